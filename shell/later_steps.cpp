#include "shell/later_steps.h"

#include "engine/input.h"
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
void LoadGuiArt() {}

// The game-start hook has no use for the clamp's answer.
void ClampMapViewStep(int dx, int dy) {
    ClampMapView(dx, dy);
}

template <class F> void Keep(F& hook, F step) {
    if (hook == nullptr) hook = step;
}

} // namespace

std::string LaterStepsStillEmpty() {
    std::string names = "DrawEditorWindow, OnEditorWindowClick, "
                        "InstallMapCellCallbacks, DrawPathMarker, ResetPlannedMoveDisplay, ResetScreenState";
    if (gStartScreenHooks.loadGuiArt == &LoadGuiArt) names += ", LoadGuiArt";
    return names;
}

void InstallLaterScreenSteps() {
    StartScreenHooks_s& h = gStartScreenHooks;
    Keep(h.installMapCallbacks, &InstallMapCellCallbacks);
    Keep(h.drawPathMarker, &DrawPathMarker);
    Keep(h.centerMapOnHex, &CenterMapOnHex);
    Keep(h.resetPlannedMove, &ResetPlannedMoveDisplay);
    Keep(h.clampMapView, &ClampMapViewStep);
    Keep(h.resetScreenState, &ResetScreenState);
    Keep(h.endTurnNow, &::EndTurnNow);
    Keep(h.loadGuiArt, &LoadGuiArt);
}
