/*
 * Draws the scenario-wide settings and the global commands as three columns of fixed text and text
 * buttons, and turns clicks on them back into edits. Each button's id is a base for its kind plus
 * an index; its callback subtracts the base and hands the index to the matching edit function or
 * command. The edit functions answer whether the view needs redrawing, and the whole tab is then
 * rebuilt, since values are formatted into text while drawing. The columns share the row step
 * gLine, which must be set before any of them is drawn.
 */
#include "editor/main/main_scenario_view.h"

#include <algorithm>
#include <string>

#include "editor/editor_frame.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_settings.h"
#include "editor/scenario_check_command.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "shell/main_loop.h"
#include "state/files/file_info.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"

namespace {

// Each kind of button owns the ids from its base up to the next base, so the indexes must stay
// below that gap: a nation number has to be under 30 for the surrender flags and disabled men, and
// under 20 for the pools.
constexpr int kSettingIdBase = 200;
constexpr int kWeatherIdBase = 300;
constexpr int kSurrenderIdBase = 320;
constexpr int kDisabledIdBase = 350;
constexpr int kPoolIdBase = 380;
constexpr int kMoraleIdBase = 400; // + row * 10 + year - 1941
constexpr int kCommandIdBase = 500;

constexpr int kScenarioLabelX = 10, kScenarioValueX = 170, kSectionX = 430, kSectionValueX = 590;
constexpr int kScenarioCommandX = 745, kFunctionsX = 805;
// The functions frame (its rect's top at 91) draws its edge from 10 pixels
// above that, down to y 83. Font 9 puts its capitals 2 pixels below a row's
// top, so a row from y 88 on keeps them clear of the edge whatever its step.
constexpr int kFunctionsFirstRowMinY = 88;
// One x per year, in the order of the second index of moraleByYear.
constexpr int kMoraleX[5] = {540, 570, 600, 630, 660};

// Indexed by the stored weather value, in the same order as the numbers in EditWeatherZone's
// prompt.
constexpr const char16_t* kWeatherNames[4] = {u"Clear", u"Mud", u"Snow", u"Blizzard"};
// Indexed by cvMode, 0 to 5; EditMainSetting refuses numbers outside that range.
constexpr const char16_t* kCvModeNames[6] = {u"Default",        u"Better CV Math",
                                             u"Art. 1, Sup. 0", u"Art. 1, Sup. 0, Better CV Math",
                                             u"Art. 1, Sup. 1", u"Art. 1, Sup. 1, Better CV Math"};

// Height of one row in pixels. BuildMainScenarioView replaces this starting value with one
// measured from the font.
int gLine = 16;

const char16_t* YesNo(int flag) {
    return flag ? u"Yes" : u"No";
}

// Asks for the screen under the first tab's key to be built again, which reads all values anew.
void RebuildScenarioView() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[0]);
}

// A false answer means the edit was cancelled or refused, so the view is left standing. The other
// edit callbacks follow the same pattern.
void OnSetting(int id) {
    if (EditMainSetting(id - kSettingIdBase)) RebuildScenarioView();
}

// Zones count from 1, so the ids run from 301 to 304.
void OnWeather(int id) {
    if (EditWeatherZone(id - kWeatherIdBase)) RebuildScenarioView();
}

void OnSurrender(int id) {
    if (ToggleSurrenderFlag(id - kSurrenderIdBase)) RebuildScenarioView();
}

void OnDisabled(int id) {
    if (EditNationDisabledMen(id - kDisabledIdBase)) RebuildScenarioView();
}

void OnPool(int id) {
    if (EditPilotPool(id - kPoolIdBase)) RebuildScenarioView();
}

void OnMorale(int id) {
    // Undoes the row * 10 + year packing: id 432 leaves 32, which is row 3 and the third year,
    // 1943. The factor of 10 leaves room for the five years of a row.
    const int cell = id - kMoraleIdBase;
    if (EditNationalMorale(cell / 10, kMoraleByYearFirstYear + cell % 10)) RebuildScenarioView();
}

// Commands return no result, so the view is rebuilt after each of them, even when the user
// answered No. The range test protects the table lookup.
void OnCommand(int id) {
    const int i = id - kCommandIdBase;
    if (i < 0 || i >= kMainCommandCount) return;
    kMainCommandTable[i].run();
    RebuildScenarioView();
}

// A clickable value in the link colour.
template <class... A>
void ScenarioValue(int setting, int x, int y, const char16_t* format, const A&... args) {
    // The setting number travels in the id, so OnSetting can serve all values drawn through here.
    // The colour call comes straight after the button is added.
    EngAddFixedTextButton(kSettingIdBase + setting, OnSetting, x, y, format, args...);
    EngSetListTextColour(kEditorLinkColour);
}

const char16_t* ScenarioMonthName(int month) {
    return MonthName(month);
}

int ScenarioLeftColumn(int y) {
    GameState_s& gs = gGameState;
    // Draws a label, moves y down one row and returns the y the label was drawn at, so a call can
    // stand as the value's y argument. With y at 60 and a step of 16 it returns 60 and leaves y at
    // 76.
    auto row = [&](const char16_t* label) {
        EngAddFixedText(kScenarioLabelX, y, u"%s", label);
        const int at = y;
        y += gLine;
        return at;
    };
    ScenarioValue(kSetScenarioName, kScenarioValueX, row(u"Scenario Name:"), u"%s",
                  EngUtf8OrLatin1ToUtf16(gs.scenarioName).c_str());
    // In debug mode this takes up a row of its own and pushes the rest of the column down by one.
    if (gDebugMode) EngAddFixedText(kScenarioValueX, row(u"Save version:"), u"%d", int(gSaveVersion));
    ScenarioValue(kSetStartingDate, kScenarioValueX, row(u"Starting Date:"), u"%d  %.3s  %d", int(gs.day),
                  ScenarioMonthName(gs.month), int(gs.year));
    // Must come before lastTurn is shown: SettleLastTurn can lower the stored turn, so drawing the
    // view may change the game state.
    const GameDate_s end = SettleLastTurn();
    // A last turn below 2 has no end date worked out for it, so the number stands alone.
    if (gs.lastTurn >= 2)
        ScenarioValue(kSetLastTurn, kScenarioValueX, row(u"End at Start of Turn:"), u"%d (%d %.3s %d)",
                      int(gs.lastTurn), end.day, ScenarioMonthName(end.month), end.year);
    else
        ScenarioValue(kSetLastTurn, kScenarioValueX, row(u"End at Start of Turn:"), u"%d", int(gs.lastTurn));
    ScenarioValue(kSetMapNw, kScenarioValueX, row(u"Map NW Limit:"), u"%d,%d", int(gs.playMinX),
                  int(gs.playMinY));
    ScenarioValue(kSetMapSe, kScenarioValueX, row(u"Map SE Limit:"), u"%d,%d", int(gs.playMaxX),
                  int(gs.playMaxY));
    ScenarioValue(kSetAdminPoints, kScenarioValueX, row(u"Admin Points:"), u"Axis  %d     Soviet  %d",
                  gs.adminPoints[kSideAxis], gs.adminPoints[kSideSoviet]);
    ScenarioValue(kSetAdminPerTurn, kScenarioValueX, row(u"Admin per Turn:"), u"Axis  %d     Soviet  %d",
                  int(gs.adminIncome[kSideAxis]), int(gs.adminIncome[kSideSoviet]));
    ScenarioValue(kSetScoreMods, kScenarioValueX, row(u"Score Mods:"), u"Axis  %d   Soviet  %d",
                  int(gGameState.scoreMod[0]), int(gGameState.scoreMod[1]));
    ScenarioValue(kSetVictoryCondition, kScenarioValueX, row(u"Victory Condition:"), u"%s",
                  gs.campaignVictory ? u"Campaign" : u"Short Scenario");
    ScenarioValue(kSetNoUnitRebuild, kScenarioValueX, row(u"No Unit Rebuild:"), u"%s",
                  YesNo(gs.noUnitRebuild));
    ScenarioValue(kSetAxisSupplyHex, kScenarioValueX, row(u"Axis Supply Hex:"), u"%d , %d",
                  gs.supplyHex[kSideAxis].x, gs.supplyHex[kSideAxis].y);
    ScenarioValue(kSetSovietSupplyHex, kScenarioValueX, row(u"Soviet Supply Hex:"), u"%d , %d",
                  gs.supplyHex[kSideSoviet].x, gs.supplyHex[kSideSoviet].y);
    ScenarioValue(kSetAttackStance, kScenarioValueX, row(u"Attack Stance:"), u"Axis  %d  Soviet  %d",
                  gs.aiAttackStance[0], gs.aiAttackStance[1]);
    ScenarioValue(kSetAiUsage, kScenarioValueX, row(u"AI usage:"), u"Axis  %d  Soviet  %d", gs.aiUsage[0],
                  gs.aiUsage[1]);
    // Two values share this row, so its y is kept; a second call of row would start a new line.
    const int men = row(u"Axis Men/Hiwi Disabled:");
    ScenarioValue(kSetDisabledMenAxis, kScenarioValueX, men, u"%d", gGameState.disabledMenAxis);
    ScenarioValue(kSetDisabledHiwi, 250, men, u"%d", gs.hiwiDisabled);
    ScenarioValue(kSetDisabledMenSoviet, kScenarioValueX, row(u"Soviet Men Disabled:"), u"%d",
                  gGameState.disabledMenSoviet);
    ScenarioValue(kSetAxisPilotQuality, kScenarioValueX, row(u"Axis Pilot Quality:"), u"%d",
                  gGameState.pilotQuality[kSideAxis]);
    ScenarioValue(kSetSovietPilotQuality, kScenarioValueX, row(u"Soviet Pilot Quality:"), u"%d",
                  gGameState.pilotQuality[kSideSoviet]);
    ScenarioValue(kSetLockGenericData, kScenarioValueX, row(u"Lock Generic Data:"), u"%s",
                  YesNo(gs.lockGenericData));
    // A mode above 5 shows as blank rather than reading past the names.
    ScenarioValue(kSetCvMode, kScenarioValueX, row(u"CV Mode:"), u"%s",
                  gs.cvMode <= 5 ? kCvModeNames[gs.cvMode] : u"");
    return y;
}

// Draws blocks one under another, half a row apart. The pilot pools take up space in debug mode
// alone, so the morale table's position depends on it.
void ScenarioMiddleColumn(int y) {
    GameState_s& gs = gGameState;
    EngAddFixedText(kSectionX, y, u"PRODUCTION USAGE");
    y += gLine;
    const struct {
        const char16_t* label;
        int entry;
    } usage[3] = {{u"German:", kProductionUsageGerman},
                  {u"Axis Allies:", kProductionUsageAxisAllies},
                  {u"Soviet:", kProductionUsageSoviet}};
    for (const auto& u : usage) {
        EngAddFixedText(kSectionX, y, u"%s", u.label);
        // All three rows carry the same id, so a click on any of them asks for the three
        // percentages together.
        ScenarioValue(kSetProductionUsage, kSectionValueX, y, u"%d", int(gs.productionUsage[u.entry]));
        // The flag says that lend-lease is off, so a nonzero value reads "LL Off".
        if (u.entry == kProductionUsageSoviet)
            ScenarioValue(kSetLendLease, kSectionValueX + 50, y, u"%s",
                          gs.lendLeaseOff ? u"LL Off" : u"LL On");
        y += gLine;
    }
    y += gLine / 2;
    EngAddFixedText(kSectionX, y, u"WEATHER ZONES");
    y += gLine;
    for (int zone = 1; zone <= 4; ++zone) {
        EngAddFixedText(kSectionX, y, u"Zone %d:", zone);
        // Zones are numbered from 1, but the weather and ice arrays start at 0.
        const int w = gs.weather[zone - 1];
        EngAddFixedTextButton(kWeatherIdBase + zone, OnWeather, kSectionValueX, y, u"%s , ICE  %d",
                              w <= 3 ? kWeatherNames[w] : u"", int(gs.iceLevel[zone - 1]));
        EngSetListTextColour(kEditorLinkColour);
        y += gLine;
    }
    y += gLine / 2;
    EngAddFixedText(kSectionX, y, u"SURRENDER FLAGS AND DISABLED MEN");
    y += gLine;
    for (int nation : kMainTabNations) {
        EngAddFixedText(kSectionX, y, u"%s:", EditorNationText(nation).c_str());
        // The id carries the nation's number, not its place in the list, so the callback can pass
        // it straight on.
        EngAddFixedTextButton(kSurrenderIdBase + nation, OnSurrender, kSectionValueX - 50, y, u"%s",
                              YesNo(gs.nationStatus[nation]));
        EngSetListTextColour(kEditorLinkColour);
        // Nation 7 gets a surrender flag here but no disabled-men value.
        if (nation != 7) {
            EngAddFixedTextButton(kDisabledIdBase + nation, OnDisabled, kSectionValueX, y, u"%d",
                                  gs.disabledManpower[nation]);
            EngSetListTextColour(kEditorLinkColour);
        }
        y += gLine;
    }
    if (gDebugMode) {
        y += gLine / 2;
        EngAddFixedText(kSectionX, y, u"PILOT POOLS");
        y += gLine;
        for (int nation : kMainTabNations) {
            EngAddFixedText(kSectionX, y, u"%s:", EditorNationText(nation).c_str());
            EngAddFixedTextButton(kPoolIdBase + nation, OnPool, kSectionValueX, y, u"%d",
                                  int(gs.pilotPool[nation]));
            EngSetListTextColour(kEditorLinkColour);
            y += gLine;
        }
    }
    y += gLine / 2;
    EngAddFixedText(kSectionX, y, u"NATIONAL MORALE ('41-'45)");
    y += gLine;
    // The row number indexes both the nation list and moraleByYear, and it also goes into the id;
    // the last cell, row 6 and year 4, has id 464.
    for (int row = 0; row < 7; ++row) {
        EngAddFixedText(kSectionX, y, u"%s", EditorNationText(kMoraleByYearNations[row]).c_str());
        for (int year = 0; year < 5; ++year) {
            EngAddFixedTextButton(kMoraleIdBase + row * 10 + year, OnMorale, kMoraleX[year], y, u"%d",
                                  int(gs.moraleByYear[row][year]));
            EngSetListTextColour(kEditorLinkColour);
        }
        y += gLine;
    }
}

void ScenarioCommands(int y) {
    const GameState_s& gs = gGameState;
    EngAddFixedText(kFunctionsX, y, u"F U N C T I O N S");
    // With a row step of 16 the sum is 60 + 24 = 84, which is raised to 88; with a step of 20 it
    // is 90 and stands.
    y = std::max(y + gLine * 3 / 2, kFunctionsFirstRowMinY);
    for (int i = 0; i < kMainCommandCount; ++i) {
        // A skipped command leaves no gap, because y moves only for drawn ones. Ids come from the
        // table index, so they do not shift either.
        if (i == kMainCommandDisableScript && !gs.useRecordedScript) continue;
        // This label is put together here because it shows the player's side and the current rail
        // capacity. The side's name is read at 2 for the Soviets and at 1 otherwise.
        if (i == kMainCommandInitRail)
            EngAddFixedTextButton(
                kCommandIdBase + i, OnCommand, kScenarioCommandX, y, u"INIT RAIL/PORT VALUES - %s (%d)",
                EngUtf8OrLatin1ToUtf16(gSideNames[gs.playerSide == kSideSoviet ? 2 : 1]).c_str(),
                gs.railCapacity);
        else
            EngAddFixedTextButton(kCommandIdBase + i, OnCommand, kScenarioCommandX, y, u"%s",
                                  kMainCommandTable[i].label);
        EngSetListTextColour(kEditorLinkColour);
        y += gLine * 3 / 2;
    }
    // Placed from the bottom of the layout, not below the last command, so the number of commands
    // shown does not move it.
    EngAddFixedTextButton(kScenarioCheckButtonId, RunScenarioCheck, kScenarioCommandX, gUiLayoutHeight - 80,
                          u"%s", kScenarioCheckButtonLabel);
    EngSetListTextColour(kEditorLinkColour);
}

} // namespace

int BuildMainScenarioView() {
    // The font has to be selected before its height is measured, or the step would belong to
    // whichever font was in use before.
    EngSelectFont(9, true);
    gLine = EngTextHeight(nullptr, -1) + 1;
    const int top = 60;
    const int below = ScenarioLeftColumn(top);
    ScenarioMiddleColumn(top);
    ScenarioCommands(top);
    return below;
}
