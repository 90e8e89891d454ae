/*
 * Shows a side's doctrine percentages with four step links each and two on/off switches, and
 * applies the clicks to the game state. A step link's id is its base plus the item number; its
 * handler passes base and delta to Step, which recovers the item, lets StepAirDoctrine check and
 * change the value, and refreshes the window. A lock acts in two places: the build draws the
 * arrows as plain text, and StepAirDoctrine refuses the change whoever calls it.
 */
#include "panels/screens/air_doctrine_screen.h"

#include <algorithm>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"

namespace {

// The longest label, "Interdiction Attack Escort", takes 26 characters plus its terminator. A
// literal too long for the slot does not compile.
constexpr int kLabelWidth = 30; // wide characters of a label slot, the terminator included
// The bands behind the item groups.
constexpr int kBandTops[] = {11, 60, 120, 195, 270, 350, 430, 510, 590};

// Items count from 1 and this table from 0, so item 4 is kLabels[3], "Ground Attack". The order
// must match the item numbers used in airDoctrine and in IsAirDoctrineItemLockable.
constexpr char16_t kLabels[kDoctrineItems][kLabelWidth] = {
    u"Percent Required to Fly",    u"Ground Support",  u"Ground Support Escort",  u"Ground Attack",
    u"Ground Attack Escort",       u"Airfield Attack", u"Airfield Attack Escort", u"Interdiction Attack",
    u"Interdiction Attack Escort", u"City Attack",     u"City Attack Escort",     u"Fighter Intercept",
    u"Night-Fighter Intercept",
};

void RefreshAirDoctrineScreen() {
    EngRefreshWindow(kScreenAirDoctrine, true);
}

// Id 305 with base 300 is item 5. The window is refreshed even when the step was refused.
void Step(int id, int base, int delta) {
    StepAirDoctrine(gGameState.playerSide, id - base, delta);
    RefreshAirDoctrineScreen();
}

void Arrow(int id, EngElementClickFn fn, int x, int y, const char16_t* text, const char16_t* tip,
           bool locked) {
    // Plain text has no id and no handler, so a locked arrow keeps its place but cannot be
    // clicked.
    if (locked) {
        EngAddFixedText(x, y, u"%s", text);
        return;
    }
    EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(id, u"%s", tip);
}

// The label and the state text share one id and handler, so a click on either flips the switch.
// Only the value 1 reads as ON.
void Switch(int id, EngElementClickFn fn, int y, const char16_t* label, uint8_t on, const char16_t* tip) {
    EngAddFixedTextButton(id, fn, 40, y, u"%s", label);
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(id, u"%s", tip);
    EngAddFixedTextButton(id, fn, 350, y, u"%s", on == 1 ? u"ON" : u"Off");
    EngSetListTextColour(kPanelLinkColour);
}

} // namespace

const char16_t* AirDoctrineLabel(int item) {
    return item >= 1 && item <= kDoctrineItems ? kLabels[item - 1] : u"";
}

bool IsAirDoctrineItemLockable(int item) {
    // Items 1 to 3, 8, 9, 12 and 13 stay adjustable during a lock.
    return item == 4 || item == 5 || item == 6 || item == 7 || item == 10 || item == 11;
}

bool IsAirDoctrineItemLocked(int item) {
    return gGameState.doctrineLocked != 0 && IsAirDoctrineItemLockable(item);
}

void StepAirDoctrine(int side, int item, int delta) {
    // The side and item are checked first because both index airDoctrine.
    if (!IsPlayingSide(side) || item < 1 || item > kDoctrineItems || IsAirDoctrineItemLocked(item)) return;
    int32_t& value = gGameState.airDoctrine[side][item];
    // A step down stops at 0 and a step up at 300: a value a scenario holds
    // beyond them moves by the step towards the range, not onto its edge.
    int64_t next = int64_t(value) + delta;
    // From 298 a step of +5 gives 303 and is cut to 300; from 310 a step of -5 gives 305 and stays
    // there. The sum is 64-bit, so an extreme stored value cannot overflow before the cut.
    if (delta < 0) next = std::max<int64_t>(next, 0);
    if (delta > 0) next = std::min<int64_t>(next, kDoctrineMax);
    value = int32_t(next);
}

void BuildAirDoctrineScreen(int window) {
    GameState_s& gs = gGameState;
    DrawPopupFrame(EngRect_s{}, true, 0);
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kScreenAirDoctrine;
    gReturnScreenId = kScreenMap;
    gUiTipText2.clear();

    EngSelectFont(1, true);
    EngAddFixedText(40, 15, u"AIR DOCTRINE");
    EngSelectFont(2, true);
    // Measured after font 2 is selected, since every row below is spaced by it.
    const int h = EngTextHeight(nullptr) + 10;
    EngShowWindowDefault(kTooltipWindow);
    AddInfoScreenExitButton(kDoctrineIdExit, OnInfoScreenExit, u"Exit air doctrine.");

    // Without a playing side the values of side 1 are shown, but clicks still use the real side
    // and change nothing.
    const int side = IsPlayingSide(gs.playerSide) ? gs.playerSide : 1;
    int y = h + 50;
    for (int i = 1; i <= kDoctrineItems; ++i) {
        EngAddFixedText(40, y, u"%s", AirDoctrineLabel(i));
        EngAddFixedText(350, y, u"%d", int(gs.airDoctrine[side][i]));
        const bool locked = IsAirDoctrineItemLocked(i);
        Arrow(i + kDoctrineMinus20Base, OnDoctrineMinus20, 250, y, u"<<<<", u"subtract 20", locked);
        Arrow(i + kDoctrineMinus5Base, OnDoctrineMinus5, 300, y, u"<<", u"subtract 5", locked);
        Arrow(i + kDoctrinePlus5Base, OnDoctrinePlus5, 400, y, u">>", u"add 5", locked);
        Arrow(i + kDoctrinePlus20Base, OnDoctrinePlus20, 450, y, u">>>>", u"add 20", locked);
        y += h;
        if (i % 2 == 1) y += h;
    }
    Switch(kDoctrineIdGroundSupport, OnGroundSupportToggle, 22 * h + 50, u"Ground Support",
           gs.groundSupportOn[side], u"toggle ground support on/off");
    Switch(kDoctrineIdReconEscort, OnReconEscortToggle, 23 * h + 50, u"Recon Escort", gs.reconEscortOn[side],
           u"toggle recon escort on/off");
}

void PaintAirDoctrineScreen(int) {
    DrawPopupFrame(EngRect_s{}, true, 0);
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    DrawLayoutFrame(11, 11, w - 11, h - 11);
    // Each frame runs to the bottom edge and the next is drawn over it, so the tops must stay in
    // ascending order.
    for (int top : kBandTops)
        DrawLayoutFrame(11, top, 530, h - 11);
}

// In this and the next three handlers the base must be the one the build used for the same arrow,
// or the wrong item is stepped.
void OnDoctrineMinus20(int id) {
    Step(id, kDoctrineMinus20Base, -20);
}
void OnDoctrineMinus5(int id) {
    Step(id, kDoctrineMinus5Base, -5);
}
void OnDoctrinePlus5(int id) {
    Step(id, kDoctrinePlus5Base, 5);
}
void OnDoctrinePlus20(int id) {
    Step(id, kDoctrinePlus20Base, 20);
}

void OnGroundSupportToggle(int) {
    GameState_s& gs = gGameState;
    // The side indexes the array, hence the test. Any value other than 1 turns into 1, and the
    // doctrine lock plays no part.
    if (IsPlayingSide(gs.playerSide))
        gs.groundSupportOn[gs.playerSide] = gs.groundSupportOn[gs.playerSide] == 1 ? 0 : 1;
    RefreshAirDoctrineScreen();
}

void OnReconEscortToggle(int) {
    GameState_s& gs = gGameState;
    if (IsPlayingSide(gs.playerSide))
        gs.reconEscortOn[gs.playerSide] = gs.reconEscortOn[gs.playerSide] == 1 ? 0 : 1;
    RefreshAirDoctrineScreen();
}
