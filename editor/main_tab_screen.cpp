/*
 * Lays out one editor tab in one of three states and paints the frames behind it. The build tests
 * for open generic data first, then for an open scenario, and otherwise shows a prompt to load one
 * of them. The paint step makes the same distinction, so the extra settings frames appear only for
 * a scenario without generic data open. The table choices live in gGenericSelection: the rows read
 * it as they are drawn, and the build empties it when nothing is open.
 */
#include "editor/main_tab_screen.h"

#include "editor/editor_files.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/main/main_scenario_view.h"
#include "engine/media/fonts.h"
#include "engine/core/hex_grid.h"
#include "engine/gui/screen_api.h"
#include "engine/media/shapes.h"
#include "engine/text/utf.h"
#include "shell/main_loop.h"
#include "state/settings/editor_flags.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kSideChipAxis = 4000, kSideChipSoviet = 4001;
constexpr int kCheckMarkImage = 9050;
constexpr int kUpdateGenericId = 110;

// The file text is tested by its first character, so a row without a file needs an empty string,
// not a null pointer.
struct SelectionRow_s {
    const char16_t* label;
    const char16_t* file;
    int selection; // gGenericSelection index; its toggle is 100 + index
};

// "Ground Elements" and "Devices" share "tvdevice.dat" and so one toggle.
constexpr SelectionRow_s kGenericRows[] = {
    {u"Leaders", u".\\Dat\\tvleader.dat", kGenericLeaders},
    {u"TOE(OB)", u".\\Dat\\tvob.dat", kGenericObTypes},
    {u"Aircraft", u".\\Dat\\tvac.dat", kGenericAircraft},
    {u"Ground Elements", u".\\Dat\\tvdevice.dat", kGenericDevices},
    {u"Devices", u".\\Dat\\tvdevice.dat", kGenericDevices},
};
// A scenario that keeps its own generic data updates each table apart.
constexpr SelectionRow_s kScenarioRows[] = {
    {u"Leaders", u"", kGenericLeaders},   {u"TOE(OB)", u"", kGenericObTypes},
    {u"Aircraft", u"", kGenericAircraft}, {u"Ground Elements", u"", kGenericElements},
    {u"Devices", u"", kGenericDevices},
};

void DrawSideChips(int y) {
    EngAddImageElementById(kSideChipAxis, 420, y, 0, 0);
    EngAddImageElementById(kSideChipSoviet, 560, y, 0, 0);
}

template <size_t N> void DrawSelectionRows(const SelectionRow_s (&rows)[N], int x, int y, int pitch) {
    for (const SelectionRow_s& r : rows) {
        // The id comes from the selection index, not from the row's position, so rows can be
        // reordered and two rows can share one toggle. Image 9050 shows a table not chosen, 9051 a
        // chosen one.
        const int id = kGenericToggleFirstId + r.selection;
        EngAddImageButton(kCheckMarkImage + (gGenericSelection[r.selection] ? 1 : 0), id,
                          OnToggleGenericSelection, x, y, x + 24, y + 24, true);
        EngSelectFont(2, true);
        EngAddFixedText(x + 40, y + 4, u"%s", r.label);
        if (r.file[0] != 0) EngAddFixedText(x + 220, y + 4, u"%s", r.file);
        y += pitch;
    }
}

bool AnySelected() {
    for (uint8_t chosen : gGenericSelection)
        if (chosen) return true;
    return false;
}

} // namespace

void BuildEditorMainScreen(int window) {
    BeginEditorTab(window, 0);
    EngSelectFont(1, true);
    if (gEditorGenericOpen) {
        EngAddFixedText(300, 100, u"G E N E R I C    D A T A    L O A D E D");
        DrawSideChips(140);
        EngAddFixedText(300, 260, u"S E T    D A T A    T O     B E     S A V E D");
        DrawSelectionRows(kGenericRows, 300, 300, 34);
    } else if (gEditorScenarioOpen) {
        // The generic-data toggles follow the settings' column.
        const int y = BuildMainScenarioView() + 8;
        if (gGameState.lockGenericData) {
            DrawSelectionRows(kScenarioRows, 10, y, 28);
            // The offset 5 * 28 = 140 puts the button just below the five rows, so it has to
            // follow a change of their number or pitch.
            if (AnySelected()) {
                EngSelectFont(5, true);
                EngAddFixedTextButton(kUpdateGenericId, OnUpdateGenericData, 10, y + 5 * 28,
                                      u"UPDATE GENERIC DATA");
                EngSetListTextColour(kEditorLinkColour);
            }
        }
    } else {
        EngAddFixedText(200, 200, u"L O A D    S C E N A R I O    O R    G E N E R I C    D A T A");
        DrawSideChips(260);
        // Dropped here so that old choices do not carry over to whatever is opened next.
        for (uint8_t& chosen : gGenericSelection)
            chosen = 0;
    }
    DrawEditorFileBar();

    gEditAircraft = 0;
    gEditDevice = 0;
    gEditElement = 0;
    gEditLeader = 0;
    gEditAirGroup = 0;
    gEditLocation = 0;
    gMapGeometry.zoom = kEditorMapZoom;
    gCities.count = kEditorLocationSlots;
    gGameState.mapMode = 0;
}

void PaintEditorMainScreen(int) {
    // A reference: the default side set below stays in the game state after painting.
    GameState_s& gs = gGameState;
    // The frames take the art of the side to move.
    if (gs.playerSide == 0) gs.playerSide = 1;
    const int X = gUiLayoutOffsetX, Y = gUiLayoutOffsetY, W = gUiLayoutWidth, H = gUiLayoutHeight;
    const int side = gs.playerSide;
    DrawPopupFrame(EngRect_s{X + 11, Y + 11, X + W - 11, Y + H - 11}, false, side);
    // The frames nest: the body from 51 down, its right column from 733, and that column again
    // from 91, which leaves a strip 40 high above it.
    if (gEditorScenarioOpen && !gEditorGenericOpen) {
        DrawPopupFrame(EngRect_s{X + 11, Y + 51, X + W - 11, Y + H - 11}, false, side);
        DrawPopupFrame(EngRect_s{X + 733, Y + 51, X + W - 11, Y + H - 11}, false, side);
        DrawPopupFrame(EngRect_s{X + 733, Y + 91, X + W - 11, Y + H - 11}, false, side);
    }
    // The bottom strip, 18 high, comes last because the larger frames end on the same lower edge.
    DrawPopupFrame(EngRect_s{X + 11, Y + H - 29, X + W - 11, Y + H - 11}, false, side);
}
