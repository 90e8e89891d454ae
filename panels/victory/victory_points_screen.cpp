/*
 * Shows how the score stands, in one of two layouts: objectives, losses and totals for a scenario,
 * or the thresholds and date ranges of the campaign rules. BuildVictoryPointsScreen picks the
 * layout and adds the final score or the last turn below it. The calculations (rows, totals,
 * ratio, ranges) are separate functions without drawing, which the layout helpers turn into text
 * at fixed positions. In the editor the objective names become buttons that delete an entry from
 * the tables in gGameState and refresh the window.
 */
#include "panels/victory/victory_points_screen.h"

#include <cstring>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "panels/victory/final_result_screen.h"
#include "panels/victory/victory_level.h"
#include "shell/main_loop.h"
#include "shell/menus/main_menu_screen.h"
#include "shell/screen_registry.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/flow/victory.h"

namespace {

// Objective buttons get the side's base plus the slot, and OnDeleteVictoryCity reverses this. The
// ids stay distinct only while a side has at most 100 slots.
constexpr int kIdVictoryExit = 1, kIdAxisSlot = 100, kIdSovietSlot = 200;

// A location that is no city gives an empty name. The length is bounded by the array, so a name
// that fills it without a terminator is still read correctly.
std::u16string VictoryCityName(int location) {
    if (!IsCityId(location)) return {};
    const City_s& c = CityAt(location);
    return EngWiden(std::string_view(c.name, strnlen(c.name, sizeof c.name)));
}

// The half of a side: objectives and the other side's losses at x0.
struct Half_s {
    int name, et, eg, pts;
};
// Indexed directly by side 1 or 2; entry 0 is an unused filler.
constexpr Half_s kHalves[3] = {{}, {15, 180, 220, 290}, {500, 665, 705, 775}};

void ObjectiveRows(int side, bool editor) {
    const Half_s& c = kHalves[side];
    for (const VpObjectiveRow_s& r : VictoryObjectiveRows(side, editor)) {
        // The height follows the table slot, not the position in the list, so a skipped slot
        // leaves a gap: slot 3 is drawn at 180 even if slot 2 is empty.
        const int y = 120 + 20 * r.slot;
        if (editor) {
            const int id = (side == 1 ? kIdAxisSlot : kIdSovietSlot) + r.slot;
            EngAddFixedTextButton(id, OnDeleteVictoryCity, c.name, y, u"%s", VictoryCityName(r.location));
            EngSetListTextColour(kPanelLinkColour);
            EngSetToolTip(id, u"Delete Victory City");
        } else {
            EngAddFixedText(c.name, y, u"%s", VictoryCityName(r.location));
        }
        EngAddFixedText(c.et, y, u"%d", r.perTurn);
        EngAddFixedText(c.eg, y, u"%d", r.atEnd);
        EngAddFixedText(c.pts, y, u"%d", r.points);
    }
}

// The losses of a side, scored for the other, on the other's half.
void LossRows(int lossSide) {
    // Losses of side 2 land on the Axis half and those of side 1 on the Soviet half, since the
    // points belong to the side that inflicted them.
    const Half_s& c = kHalves[GetOtherSide(lossSide)];
    const SideLosses_s l = CountSideLosses(lossSide);
    const int64_t p = gGameState.lossValuePct[lossSide];
    struct Row_s {
        const char16_t* label;
        int64_t count, unit;
    };
    const Row_s rows[] = {{u"Men (1000)", l.men, 1000},
                          {u"Guns (100)", l.guns, 100},
                          {u"AFV (10)", l.armour, 10},
                          {u"Aircraft (5)", l.aircraft, 5}};
    int y = 380;
    for (const Row_s& r : rows) {
        EngAddFixedText(c.name, y, u"%s", r.label);
        EngAddFixedText(c.et, y, u"%d", r.count);
        // Whole units are counted first, then the percentage is applied, and both divisions round
        // down. With 12,345 men at 30 percent, 12 units give 360 / 100 = 3 points.
        EngAddFixedText(c.pts, y, u"%d", p * (r.count / r.unit) / 100);
        y += 20;
    }
}

// Hands the floored totals back through d and e, so that the caller can name the final level from
// the same numbers that are drawn here.
void ScenarioLayout(bool editor, int64_t* d, int64_t* e) {
    const GameState_s& gs = gGameState;
    EngSelectFont(1, true);
    EngAddFixedText(15, 90, u"AXIS");
    EngAddFixedText(180, 90, u"ET");
    EngAddFixedText(220, 90, u"EG");
    EngAddFixedText(290, 90, u"PTS");
    EngAddFixedText(500, 90, u"SOVIET");
    EngAddFixedText(665, 90, u"ET");
    EngAddFixedText(705, 90, u"EG");
    EngAddFixedText(775, 90, u"PTS");
    EngSelectFont(2, true);
    ObjectiveRows(1, editor);
    ObjectiveRows(2, editor);
    EngSelectFont(1, true);
    EngAddFixedText(15, 350, u"SU LOST (%d)", int(gs.lossValuePct[2]));
    EngAddFixedText(180, 350, u"NUM");
    EngAddFixedText(290, 350, u"PTS");
    EngAddFixedText(500, 350, u"AX LOST (%d)", int(gs.lossValuePct[1]));
    EngAddFixedText(665, 350, u"NUM");
    EngAddFixedText(775, 350, u"PTS");
    EngSelectFont(2, true);
    LossRows(2);
    LossRows(1);
    const VpTotals_s t = VictoryPointTotals();
    *d = t.axis;
    *e = t.soviet;
    EngSelectFont(1, true);
    EngAddFixedText(15, 500, u"AXIS POINTS");
    EngAddFixedText(290, 500, u"%d", t.axis);
    EngAddFixedText(500, 500, u"SOVIET POINTS");
    EngAddFixedText(775, 500, u"%d", t.soviet);
    const VpRatioLine_s ratio = VictoryRatioLine(t.axis, t.soviet);
    EngAddFixedText(ratio.x, gUiLayoutHeight - 110, u"%s", ratio.text);
}

void CampaignLayout() {
    const GameState_s& gs = gGameState;
    EngSelectFont(1, true);
    EngAddFixedText(15, 90, u"AXIS VPs");
    EngAddFixedText(15, 120, u"%d", CountVictoryPoints());
    EngAddFixedText(500, 90, u"TOTAL POSSIBLE VPs");
    EngAddFixedText(500, 120, u"%d", CountMaxVictoryPoints());
    // Each range ends one below the next higher threshold, so the ranges meet without overlapping.
    const int t1 = gs.vpDecisive, t2 = gs.vpMajor, t3 = gs.vpMinor;
    EngAddFixedText(15, 200, u"Automatic Axis Decisive Victory:");
    EngAddFixedText(15, 220, u"%d+ VPs", t1);
    EngAddFixedText(15, 280, u"Axis Major Victory:");
    EngAddFixedText(15, 300, u"%d to %d VPs on Ending Turn", t2, t1 - 1);
    EngAddFixedText(15, 360, u"Axis Minor Victory:");
    EngAddFixedText(15, 380, u"%d to %d VPs on Ending Turn", t3, t2 - 1);
    const CampaignRanges_s ranges = CampaignVictoryRanges(gs.lastTurn);
    EngAddFixedText(500, 200, u"Soviet Decisive Victory:");
    EngAddFixedText(500, 220, u"39 or less VPs and Berlin Captured");
    EngAddFixedText(500, 240, u"Before 1945");
    EngAddFixedText(500, 280, u"Soviet Major Victory:");
    EngAddFixedText(500, 300, u"39 or less VPs and Berlin Captured");
    EngAddFixedText(500, 320, u"%s", ranges.major);
    EngAddFixedText(500, 360, u"Soviet Minor Victory:");
    EngAddFixedText(500, 380, u"39 or less VPs and Berlin Captured");
    EngAddFixedText(500, 400, u"%s", ranges.minor);
    EngAddFixedText(15, 440, u"Draw:");
    EngAddFixedText(15, 460, u"If the ending turn is reached and");
    EngAddFixedText(15, 480, u"neither player has met a victory condition");
    // The campaign level is drawn here; BuildVictoryPointsScreen names a level only for the
    // scenario layout.
    if (CheckGameEnd()) {
        EngSelectFont(3, true);
        EngAddFixedText(400, 520, u"%s", VictoryLevelText(GetCampaignVictoryLevel()));
        EngSelectFont(1, true);
    }
}

} // namespace

// Collects the used slots of one side; a side that does not play gives an empty list. The tables
// hold both sides in one run, side 1 first, so side 2 starts at kVpLocationsPerSide.
std::vector<VpObjectiveRow_s> VictoryObjectiveRows(int side, bool editor) {
    std::vector<VpObjectiveRow_s> rows;
    if (!IsPlayingSide(side)) return rows;
    const GameState_s& gs = gGameState;
    const bool atEnd = gs.turn >= gs.lastTurn;
    for (int k = 0; k < kVpLocationsPerSide; ++k) {
        const int slot = (side - 1) * kVpLocationsPerSide + k;
        const int location = gs.vpLocations[slot];
        if (location <= 0) continue;
        // An objective worth nothing is hidden from players but kept in the editor, where it must
        // remain deletable.
        if (gs.vpPerTurn[slot] + gs.vpAtEnd[slot] <= 0 && !editor) continue;
        VpObjectiveRow_s r{k, location, gs.vpPerTurn[slot], gs.vpAtEnd[slot], gs.vpScore[slot]};
        // From the last turn on, the holder's end bonus is added to the displayed row: a score of
        // 40 with a bonus of 25 shows 65. The row is a copy, so vpScore itself does not change.
        if (atEnd && IsCityId(location) && CityAt(location).player == side) r.points += gs.vpAtEnd[slot];
        rows.push_back(r);
    }
    return rows;
}

// Applies the same floor of 1 as ComputeVictoryLevel, so the displayed totals lead to the same
// level.
VpTotals_s VictoryPointTotals() {
    VpTotals_s t{CountScenarioPoints(1), CountScenarioPoints(2)};
    if (t.axis < 1) t.axis = 1;
    if (t.soviet < 1) t.soviet = 1;
    return t;
}

VpRatioLine_s VictoryRatioLine(int64_t d, int64_t e) {
    const int64_t larger = d > e ? d : e, smaller = d > e ? e : d;
    // The ratio in tenths, rounded down: 250 to 100 gives 25, split into 2 and 5 for the text. At
    // 109 to 100 it is 10, below the 11 needed for an advantage, which is the same limit as for a
    // minor victory. Equal totals, or a smaller one of zero, count as 10 and avoid the division.
    const int64_t r = smaller > 0 && d != e ? 10 * larger / smaller : 10;
    if (d > e && r >= 11) return {EngScreenText(u"Axis VP Advantage %d . %d to 1", r / 10, r % 10), 350};
    if (e > d && r >= 11) return {EngScreenText(u"Soviet VP Advantage %d.%d to 1", r / 10, r % 10), 340};
    return {u"No Significant VP Advantage", 340};
}

// Supplies display text only, chosen by the scenario's last turn; any turn other than the two
// listed gets the last pair of ranges.
CampaignRanges_s CampaignVictoryRanges(int lastTurn) {
    if (lastTurn == 131) return {u"from 1/1/1945 to 3/10/1945", u"from 3/11/1945 to 5/16/1945"};
    if (lastTurn == 212) return {u"from 1/1/1945 to 3/31/1945", u"from 4/1/1945 to 6/30/1945"};
    return {u"from 1/1/1945 to 5/31/1945", u"from 6/1/1945 to 9/30/1945"};
}

bool RemoveVictoryObjective(int side, int k) {
    if (!IsPlayingSide(side) || k < 0 || k >= kVpLocationsPerSide) return false;
    GameState_s& gs = gGameState;
    const int first = (side - 1) * kVpLocationsPerSide, last = first + kVpLocationsPerSide - 1;
    // Only the objective's own tables move: the earned points stay in their
    // slots.
    for (int16_t* table : {gs.vpLocations, gs.vpPerTurn, gs.vpAtEnd}) {
        // Closes the gap by moving the later entries of this side down by one. The loop stops
        // before the side's last slot, so nothing is pulled in from the other side's half, and the
        // freed last slot is zeroed, which VictoryObjectiveRows treats as empty.
        for (int s = first + k; s < last; ++s)
            table[s] = table[s + 1];
        table[last] = 0;
    }
    return true;
}

void BuildVictoryPointsScreen(int window) {
    const GameState_s& gs = gGameState;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngShowWindowDefault(kTooltipWindow);
    AddInfoScreenExitButton(kIdVictoryExit, OnVictoryPointsExit, u"Exit Victory Screen.");
    gActiveScreenId = kScreenVictoryPoints;
    gReturnScreenId = kScreenMap;
    EngSelectFont(1, true);
    EngAddFixedText(400, 15, u"VICTORY POINTS");
    const bool campaign = UsesCampaignVictoryRules();
    // Placeholders that ScenarioLayout overwrites; the campaign branch leaves them alone and does
    // not use them.
    int64_t d = 1, e = 1;
    if (campaign)
        CampaignLayout();
    else
        ScenarioLayout(gEditorMode != 0, &d, &e);
    EngSelectFont(1, true);
    // Reaching the last turn is enough for the final score, even if CheckGameEnd does not report
    // an end.
    if (gs.turn >= gs.lastTurn || CheckGameEnd()) {
        EngAddFixedText(400, gUiLayoutHeight - 180, u"FINAL SCORE");
        if (!campaign)
            EngAddFixedText(380, gUiLayoutHeight - 150, u"%s",
                            VictoryLevelText(VictoryLevelFromPoints(d, e)));
    } else {
        EngAddFixedText(400, gUiLayoutHeight - 180, u"Ends at Start of Turn %d", int(gs.lastTurn));
    }
    EngSelectFont(2, true);
}

void PaintVictoryPointsScreen(int) {
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    const auto frame = DrawLayoutFrame;
    frame(11, 11, w - 11, h - 11);
    frame(11, 76, w - 11, h - 211);
    // The frame around the left half is dropped once the game has ended. The campaign layout then
    // writes its level from x 400, across the place where the frame's right edge at 470 would run.
    if (!CheckGameEnd()) frame(11, 76, 470, h - 211);
}

// The way back depends on CheckGameEnd, not on gReturnScreenId: a finished game returns to the
// result screen, a running one to the command bar and the map.
void OnVictoryPointsExit(int) {
    CloseInfoScreens();
    gUiInfoScreenUp = 0;
    if (CheckGameEnd()) {
        // The game is over: back to its result.
        EngGuiCloseScreen(&gGuiData, kScreenVictoryPoints);
        gUiInfoScreenUp = 1;
        OpenScreenCentred(kScreenFinalResult);
        return;
    }
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void OnDeleteVictoryCity(int id) {
    // Undoes the id scheme of ObjectiveRows: 203 is side 2, slot 3. The range check then rejects
    // ids outside the side's slots before the table is read.
    const int side = id >= kIdSovietSlot ? 2 : 1;
    const int k = id - (side == 2 ? kIdSovietSlot : kIdAxisSlot);
    if (k < 0 || k >= kVpLocationsPerSide) return;
    const int location = gGameState.vpLocations[(side - 1) * kVpLocationsPerSide + k];
    // Any answer other than 1 leaves the tables as they are.
    if (AskYesNo(u"Delete Victory City (%s) ?", VictoryCityName(location)) != 1) return;
    RemoveVictoryObjective(side, k);
    // The entries behind the deleted one have moved to new slots, so the rows and button ids on
    // screen no longer match the tables.
    EngRefreshWindow(kScreenVictoryPoints, true);
}
