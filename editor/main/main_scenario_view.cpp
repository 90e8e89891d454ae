#include "editor/main/main_scenario_view.h"

#include <string>

#include "editor/editor_frame.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_settings.h"
#include "editor/scenario_check_command.h"
#include "engine/fonts.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/utf.h"
#include "shell/main_loop.h"
#include "state/files/file_info.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"

namespace {

constexpr int kSettingIdBase = 200;
constexpr int kWeatherIdBase = 300;
constexpr int kSurrenderIdBase = 320;
constexpr int kDisabledIdBase = 350;
constexpr int kPoolIdBase = 380;
constexpr int kMoraleIdBase = 400; // + row * 10 + year - 1941
constexpr int kCommandIdBase = 500;

constexpr int kLabelX = 10, kValueX = 170, kSectionX = 430, kSectionValueX = 590;
constexpr int kCommandX = 745, kFunctionsX = 805;
constexpr int kMoraleX[5] = {540, 570, 600, 630, 660};

constexpr const char16_t* kWeatherNames[4] = {u"Clear", u"Mud", u"Snow", u"Blizzard"};
constexpr const char16_t* kCvModeNames[6] = {u"Default",        u"Better CV Math",
                                             u"Art. 1, Sup. 0", u"Art. 1, Sup. 0, Better CV Math",
                                             u"Art. 1, Sup. 1", u"Art. 1, Sup. 1, Better CV Math"};

int gLine = 16;

const char16_t* YesNo(int flag) {
    return flag ? u"Yes" : u"No";
}

std::u16string Nation(int nation) {
    return EngUtf8OrLatin1ToUtf16(NationName(nation));
}

void Rebuild() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[0]);
}

void OnSetting(int id) {
    if (EditMainSetting(id - kSettingIdBase)) Rebuild();
}

void OnWeather(int id) {
    if (EditWeatherZone(id - kWeatherIdBase)) Rebuild();
}

void OnSurrender(int id) {
    if (ToggleSurrenderFlag(id - kSurrenderIdBase)) Rebuild();
}

void OnDisabled(int id) {
    if (EditNationDisabledMen(id - kDisabledIdBase)) Rebuild();
}

void OnPool(int id) {
    if (EditPilotPool(id - kPoolIdBase)) Rebuild();
}

void OnMorale(int id) {
    const int cell = id - kMoraleIdBase;
    if (EditNationalMorale(cell / 10, kMoraleByYearFirstYear + cell % 10)) Rebuild();
}

void OnCommand(int id) {
    const int i = id - kCommandIdBase;
    if (i < 0 || i >= kMainCommandCount) return;
    kMainCommandTable[i].run();
    Rebuild();
}

// A clickable value in the link colour.
template <class... A> void Value(int setting, int x, int y, const char16_t* format, const A&... args) {
    EngAddFixedTextButton(kSettingIdBase + setting, OnSetting, x, y, format, args...);
    EngSetListTextColour(kEditorLinkColour);
}

const char16_t* Month3(int month) {
    return MonthName(month);
}

int LeftColumn(int y) {
    GameState_s& gs = gGameState;
    auto row = [&](const char16_t* label) {
        EngAddFixedText(kLabelX, y, u"%s", label);
        const int at = y;
        y += gLine;
        return at;
    };
    Value(kSetScenarioName, kValueX, row(u"Scenario Name:"), u"%s",
          EngUtf8OrLatin1ToUtf16(gs.scenarioName).c_str());
    if (gDebugMode) EngAddFixedText(kValueX, row(u"Save version:"), u"%d", int(gSaveVersion));
    Value(kSetStartingDate, kValueX, row(u"Starting Date:"), u"%d  %.3s  %d", int(gs.day), Month3(gs.month),
          int(gs.year));
    const GameDate_s end = SettleLastTurn();
    if (gs.lastTurn >= 2)
        Value(kSetLastTurn, kValueX, row(u"End at Start of Turn:"), u"%d (%d %.3s %d)", int(gs.lastTurn),
              end.day, Month3(end.month), end.year);
    else
        Value(kSetLastTurn, kValueX, row(u"End at Start of Turn:"), u"%d", int(gs.lastTurn));
    Value(kSetMapNw, kValueX, row(u"Map NW Limit:"), u"%d,%d", int(gs.playMinX), int(gs.playMinY));
    Value(kSetMapSe, kValueX, row(u"Map SE Limit:"), u"%d,%d", int(gs.playMaxX), int(gs.playMaxY));
    Value(kSetAdminPoints, kValueX, row(u"Admin Points:"), u"Axis  %d     Soviet  %d",
          gs.adminPoints[kSideAxis], gs.adminPoints[kSideSoviet]);
    Value(kSetAdminPerTurn, kValueX, row(u"Admin per Turn:"), u"Axis  %d     Soviet  %d",
          int(gs.adminIncome[kSideAxis]), int(gs.adminIncome[kSideSoviet]));
    Value(kSetScoreMods, kValueX, row(u"Score Mods:"), u"Axis  %d   Soviet  %d", int(gGameState.scoreMod[0]),
          int(gGameState.scoreMod[1]));
    Value(kSetVictoryCondition, kValueX, row(u"Victory Condition:"), u"%s",
          gs.campaignVictory ? u"Campaign" : u"Short Scenario");
    Value(kSetNoUnitRebuild, kValueX, row(u"No Unit Rebuild:"), u"%s", YesNo(gs.noUnitRebuild));
    Value(kSetAxisSupplyHex, kValueX, row(u"Axis Supply Hex:"), u"%d , %d", gs.supplyHex[kSideAxis].x,
          gs.supplyHex[kSideAxis].y);
    Value(kSetSovietSupplyHex, kValueX, row(u"Soviet Supply Hex:"), u"%d , %d", gs.supplyHex[kSideSoviet].x,
          gs.supplyHex[kSideSoviet].y);
    Value(kSetAttackStance, kValueX, row(u"Attack Stance:"), u"Axis  %d  Soviet  %d", gs.aiAttackStance[0],
          gs.aiAttackStance[1]);
    Value(kSetAiUsage, kValueX, row(u"AI usage:"), u"Axis  %d  Soviet  %d", gs.aiUsage[0], gs.aiUsage[1]);
    const int men = row(u"Axis Men/Hiwi Disabled:");
    Value(kSetDisabledMenAxis, kValueX, men, u"%d", gGameState.disabledMenAxis);
    Value(kSetDisabledHiwi, 250, men, u"%d", gs.hiwiDisabled);
    Value(kSetDisabledMenSoviet, kValueX, row(u"Soviet Men Disabled:"), u"%d", gGameState.disabledMenSoviet);
    Value(kSetAxisPilotQuality, kValueX, row(u"Axis Pilot Quality:"), u"%d",
          gGameState.pilotQuality[kSideAxis]);
    Value(kSetSovietPilotQuality, kValueX, row(u"Soviet Pilot Quality:"), u"%d",
          gGameState.pilotQuality[kSideSoviet]);
    Value(kSetLockGenericData, kValueX, row(u"Lock Generic Data:"), u"%s", YesNo(gs.lockGenericData));
    Value(kSetCvMode, kValueX, row(u"CV Mode:"), u"%s", gs.cvMode <= 5 ? kCvModeNames[gs.cvMode] : u"");
    return y;
}

void MiddleColumn(int y) {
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
        Value(kSetProductionUsage, kSectionValueX, y, u"%d", int(gs.productionUsage[u.entry]));
        if (u.entry == kProductionUsageSoviet)
            Value(kSetLendLease, kSectionValueX + 50, y, u"%s", gs.lendLeaseOff ? u"LL Off" : u"LL On");
        y += gLine;
    }
    y += gLine / 2;
    EngAddFixedText(kSectionX, y, u"WEATHER ZONES");
    y += gLine;
    for (int zone = 1; zone <= 4; ++zone) {
        EngAddFixedText(kSectionX, y, u"Zone %d:", zone);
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
        EngAddFixedText(kSectionX, y, u"%s:", Nation(nation).c_str());
        EngAddFixedTextButton(kSurrenderIdBase + nation, OnSurrender, kSectionValueX - 50, y, u"%s",
                              YesNo(gs.nationStatus[nation]));
        EngSetListTextColour(kEditorLinkColour);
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
            EngAddFixedText(kSectionX, y, u"%s:", Nation(nation).c_str());
            EngAddFixedTextButton(kPoolIdBase + nation, OnPool, kSectionValueX, y, u"%d",
                                  int(gs.pilotPool[nation]));
            EngSetListTextColour(kEditorLinkColour);
            y += gLine;
        }
    }
    y += gLine / 2;
    EngAddFixedText(kSectionX, y, u"NATIONAL MORALE ('41-'45)");
    y += gLine;
    for (int row = 0; row < 7; ++row) {
        EngAddFixedText(kSectionX, y, u"%s", Nation(kMoraleByYearNations[row]).c_str());
        for (int year = 0; year < 5; ++year) {
            EngAddFixedTextButton(kMoraleIdBase + row * 10 + year, OnMorale, kMoraleX[year], y, u"%d",
                                  int(gs.moraleByYear[row][year]));
            EngSetListTextColour(kEditorLinkColour);
        }
        y += gLine;
    }
}

void Commands(int y) {
    const GameState_s& gs = gGameState;
    EngAddFixedText(kFunctionsX, y, u"F U N C T I O N S");
    y += gLine * 3 / 2;
    for (int i = 0; i < kMainCommandCount; ++i) {
        if (i == kMainCommandDisableScript && !gs.useRecordedScript) continue;
        if (i == kMainCommandInitRail)
            EngAddFixedTextButton(
                kCommandIdBase + i, OnCommand, kCommandX, y, u"INIT RAIL/PORT VALUES - %s (%d)",
                EngUtf8OrLatin1ToUtf16(gSideNames[gs.playerSide == kSideSoviet ? 2 : 1]).c_str(),
                gs.railCapacity);
        else
            EngAddFixedTextButton(kCommandIdBase + i, OnCommand, kCommandX, y, u"%s",
                                  kMainCommandTable[i].label);
        EngSetListTextColour(kEditorLinkColour);
        y += gLine * 3 / 2;
    }
    EngAddFixedTextButton(kScenarioCheckButtonId, RunScenarioCheck, kCommandX, gUiLayoutHeight - 80, u"%s",
                          kScenarioCheckButtonLabel);
    EngSetListTextColour(kEditorLinkColour);
}

} // namespace

int BuildMainScenarioView() {
    EngSelectFont(9, true);
    gLine = EngTextHeight(nullptr, -1) + 1;
    const int top = 60;
    const int below = LeftColumn(top);
    MiddleColumn(top);
    Commands(top);
    return below;
}
