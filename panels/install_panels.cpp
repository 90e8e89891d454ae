#include "panels/install_panels.h"

#include "panels/hex_list/hex_unit_list_panel.h"
#include "panels/screens/ob_display_screen.h"
#include "shell/map/map_screen.h"
#include "shell/screen_registry.h"

void InstallPanels() {
    InstallHexUnitList();
    InstallScreenCallbacks('H', BuildObDisplayScreen, PaintObDisplayScreen);
    gOpenObDisplayHook = OpenObDisplay;
}
