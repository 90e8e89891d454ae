#include "shell/later_steps.h"

#include "engine/gui/input.h"
#include "shell/map/command_bar_screen.h"
#include "shell/map/map_screen.h"
#include "shell/map/map_view.h"
#include "state/hooks/start_hooks.h"

// Each body is empty on purpose, or does only the part its comment names:
// see the header for the list and why.

void DrawEditorWindow(int, int) {}
int OnEditorWindowClick(int, int, int, int) {
    return 1; // pass the click on to the window below
}

namespace {

void InstallMapCellCallbacks() {}
void DrawPathMarker(int, int) {}
void ResetPlannedMoveDisplay() {}
void ResetScreenState() {}
// LoadGuiArt's empty step; the art loading's own (shell/art/art_loading.h)
// takes its place when it is installed first.
void LoadGuiArtStandIn() {}

// The game-start hook has no use for the clamp's answer.
void ClampMapViewStep(int dx, int dy) {
    ClampMapView(dx, dy);
}

template <class F> void SetHookIfEmpty(F& hook, F step) {
    if (hook == nullptr) hook = step;
}

} // namespace

std::string LaterStepsStillEmpty() {
    std::string names = "DrawEditorWindow, OnEditorWindowClick, "
                        "InstallMapCellCallbacks, DrawPathMarker, ResetPlannedMoveDisplay, ResetScreenState";
    if (gStartScreenHooks.loadGuiArt == &LoadGuiArtStandIn) names += ", LoadGuiArt";
    return names;
}

void InstallLaterScreenSteps() {
    StartScreenHooks_s& h = gStartScreenHooks;
    SetHookIfEmpty(h.installMapCallbacks, &InstallMapCellCallbacks);
    SetHookIfEmpty(h.drawPathMarker, &DrawPathMarker);
    SetHookIfEmpty(h.centerMapOnHex, &CenterMapOnHex);
    SetHookIfEmpty(h.resetPlannedMove, &ResetPlannedMoveDisplay);
    SetHookIfEmpty(h.clampMapView, &ClampMapViewStep);
    SetHookIfEmpty(h.resetScreenState, &ResetScreenState);
    SetHookIfEmpty(h.endTurnNow, &::EndTurnNow);
    SetHookIfEmpty(h.loadGuiArt, &LoadGuiArtStandIn);
}
