// The game: `orvane [--data DIR] [switches]`.
#include "shell/command_line.h"

int main(int argc, char** argv) {
    return GameMain(argc, argv);
}
