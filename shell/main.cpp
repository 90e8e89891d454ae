// The game: `orvane [--data DIR] [--no-video] [switches]`.
#include "editor/csv/editor_csv_screen.h"
#include "editor/editor_frame.h"
#include "panels/install_panels.h"
#include "server/screens/wait_box_screen.h"
#include "shell/command_line.h"

// Installs the panels, the editor and the server client, then hands over to GameMain, whose result
// is the exit code.
int main(int argc, char** argv) {
    InstallPanels();
    InstallEditorCsvScreen();
    InstallEditor();
    InstallServerClient();
    return GameMain(argc, argv);
}
