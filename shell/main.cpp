// The game: `orvane [--data DIR] [--no-video] [switches]`.
#include "panels/install_panels.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    InstallPanels();
    return GameMain(argc, argv);
}
