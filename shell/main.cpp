// The game: `orvane [--data DIR] [--no-video] [switches]`.
#include "shell/command_line.h"

int main(int argc, char** argv) {
    return GameMain(argc, argv);
}
