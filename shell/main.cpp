// The game: `orvane [--data DIR] [--no-video] [switches]`.
#include "editor/editor_frame.h"
#include "panels/install_panels.h"
#include "server/screens/wait_box_screen.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    InstallPanels();
    InstallEditor();
    InstallServerClient();
    return GameMain(argc, argv);
}
