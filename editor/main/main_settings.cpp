/*
 * Changes the scenario settings behind the Main tab, one prompt dialogue per setting, writing
 * straight into gGameState. EditMainSetting picks the dialogue by setting number, while weather,
 * nations, pilot pools and morale have functions of their own because they also need an index.
 * Their bool result tells the caller whether to redraw; a cancelled prompt generally gives false
 * with nothing stored. Answers are gathered in locals and checked or clamped where a field is
 * narrow or has a fixed range. Pilot quality reaches further than its own field, since it also
 * resets the side's groups and pilots.
 */
#include "editor/main/main_settings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "editor/main/main_commands.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/text/utf.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"

namespace {

// Highest hex indexes on the map, both valid themselves.
constexpr int kMaxMapX = 183, kMaxMapY = 139;

// One number; false when cancelled.
bool AskPair(const char16_t* first, const char16_t* second, int* a, int* b) {
    // A cancel at the first prompt skips the second. The first number may already be written when
    // the second is cancelled, so callers store the pair only after a true result.
    return AskEditorNumber(first, a) && AskEditorNumber(second, b);
}

int16_t ToI16(int v) {
    // Limits instead of wrapping: 40000 is stored as 32767, where a bare cast would turn it
    // negative.
    return int16_t(std::clamp(v, int(INT16_MIN), int(INT16_MAX)));
}

uint8_t ToByte(int v) {
    // Limits in the same way: 300 becomes 255 and -5 becomes 0, where a bare cast would give 44
    // and 251.
    return uint8_t(std::clamp(v, 0, 255));
}

bool Toggle(uint8_t& flag) {
    // Any nonzero flag becomes 0. The constant true lets EditMainSetting return the call directly
    // and get its redraw.
    flag = flag ? 0 : 1;
    return true;
}

// Asks for year, month and day in turn, since the range offered for each depends on the answers
// before it. The game state is written after the last check, so a cancel or a bad date leaves the
// old date whole.
bool SetStartingDate() {
    int year = 0, month = 0, day = 1;
    if (!AskEditorNumber(u"Enter Starting Year (1941..1945)", &year) || year < 1941 || year > 1945)
        return false;
    const char16_t* monthPrompt = year == 1941   ? u"Enter Starting Month (6..12)"
                                  : year == 1945 ? u"Enter Starting Month (1..6)"
                                                 : u"Enter Starting Month (1..12)";
    if (!AskEditorNumber(monthPrompt, &month)) return false;
    // 1 June is the one valid day in June 1945, so the question is skipped and day keeps its
    // initial 1.
    if (!(year == 1945 && month == 6)) {
        const int last = DaysInMonth(year, month);
        day = PromptNumber(year == 1941 && month == 6 ? u"Enter Starting Day (22..%d)"
                                                      : u"Enter Starting Day (1..%d)",
                           last);
        if (gInputCancelled) return false;
    }
    // The ranges in the month and day prompts are only text; this call enforces them. A day of 10
    // for June 1941, for example, is refused here.
    if (!IsValidStartingDate(year, month, day)) return false;
    gGameState.year = int16_t(year);
    gGameState.month = int16_t(month);
    gGameState.day = int16_t(day);
    return true;
}

bool SetMapCorner(bool nw) {
    int x = 0, y = 0;
    if (!AskPair(nw ? u"Enter Map NW-X Location" : u"Enter Map SE-X Location",
                 nw ? u"Enter Map NW-Y Location" : u"Enter Map SE-Y Location", &x, &y))
        return false;
    // std::min below limits the upper end only, so a negative number would get through and wrap in
    // the byte: -1 would be stored as 255.
    if (x < 0 || y < 0) return false; // a corner is never left of or above the map
    GameState_s& gs = gGameState;
    if (nw) {
        gs.playMinX = uint8_t(std::min(x, 140));
        gs.playMinY = uint8_t(std::min(y, 100));
    } else {
        // The limits lie one past the last hex, 183 and 139, so that loops which leave out the
        // upper bound, such as ResetAllCityControl, can still reach the map's edge.
        gs.playMaxX = uint8_t(std::min(x, 184));
        gs.playMaxY = uint8_t(std::min(y, 140));
    }
    return true;
}

bool SetSupplyHex(int side) {
    int x = 0, y = 0;
    if (!AskPair(side == kSideAxis ? u"Enter Axis Supply Hex X" : u"Enter Soviet Supply Hex X",
                 side == kSideAxis ? u"Enter Axis Supply Hex Y" : u"Enter Soviet Supply Hex Y", &x, &y))
        return false;
    // The supply floods from the hex whenever x is above 0: it must lie on the map.
    const bool none = x == 0;
    // An x of 0 means no supply hex, and y is then stored unchecked. A negative x does not count
    // as none and is refused.
    if (!none && (x < 1 || x > kMaxMapX || y < 0 || y > kMaxMapY)) return false;
    gGameState.supplyHex[side] = {x, y};
    return true;
}

// Two answers, each stored only within 0..max.
bool SetSidePair(const char16_t* axisPrompt, const char16_t* sovietPrompt, int max, int32_t (&field)[2]) {
    int v = 0;
    // A cancel still answers true, because the first number may already be stored and the view
    // must show it. An out-of-range answer leaves its field alone but does not stop the second
    // question: with a max of 4, answers of 7 and 3 change just the Soviet value.
    if (!AskEditorNumber(axisPrompt, &v)) return true;
    if (v >= 0 && v <= max) field[0] = v;
    if (!AskEditorNumber(sovietPrompt, &v)) return true;
    if (v >= 0 && v <= max) field[1] = v;
    return true;
}

bool SetPilotQuality(int side) {
    int q = 0;
    if (!AskEditorNumber(side == kSideAxis ? u"Enter Axis Pilot Quality (40-90):"
                                           : u"Enter Soviet Pilot Quality (40-90):",
                         &q))
        return false;
    // Stored first because SetSidePilotQuality reads the quality from the game state. That call
    // gives the side's groups and pilots new random values, and it clears all planes once both
    // sides are above 39.
    gGameState.pilotQuality[side] = q;
    SetSidePilotQuality(side);
    return true;
}

bool SetProductionUsage() {
    int german = 0, allies = 0, soviet = 0;
    // All three answers are needed before any is stored, so a cancel at the last one keeps the old
    // percentages.
    if (!AskEditorNumber(u"Enter German Production Usage % (1-100)", &german) ||
        !AskEditorNumber(u"Enter Axis Allies Production Usage % (1-100)", &allies) ||
        !AskEditorNumber(u"Enter Soviet Production Usage % (1-100)", &soviet))
        return false;
    uint8_t* usage = gGameState.productionUsage;
    usage[kProductionUsageGerman] = ToByte(german);
    usage[kProductionUsageAxisAllies] = ToByte(allies);
    usage[kProductionUsageSoviet] = ToByte(soviet);
    return true;
}

// For 32-bit fields, which take the number as entered, with no limit applied.
bool SetOne(const char16_t* prompt, int32_t& field) {
    int v = 0;
    if (!AskEditorNumber(prompt, &v)) return false;
    field = v;
    return true;
}

} // namespace

// Returns an owned string. Callers that use c_str() on the result must finish with the pointer
// within the same statement.
std::u16string EditorNationText(int nation) {
    return EngUtf8OrLatin1ToUtf16(NationName(nation));
}

bool IsValidStartingDate(int year, int month, int day) {
    // The month is tested first, so DaysInMonth is not asked about a month outside 1 to 12.
    const bool dayInMonth = month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
    switch (year) {
    case 1941:
        // Together the cases span 22 June 1941 to 1 June 1945, both included: 21 June 1941 fails,
        // 1 July 1941 passes.
        return dayInMonth && (month > 6 || (month == 6 && day >= 22));
    case 1942:
    case 1943:
    case 1944:
        return dayInMonth;
    case 1945:
        return (dayInMonth && month <= 5) || (month == 6 && day == 1);
    default:
        return false;
    }
}

GameDate_s SettleLastTurn() {
    GameState_s& gs = gGameState;
    GameDate_s start{gs.year, gs.month, gs.day};
    // A start on 22 June 1941 is counted from the 19th, so later turn dates are reckoned from that
    // day.
    if (start.year == 1941 && start.month == 6 && start.day == 22) start.day = 19;
    GameDate_s at = start;
    while (gs.lastTurn >= 2) {
        // Turn n begins n - 1 turns after the start, so a last turn of 2 lies one turn on. The
        // stored turn is lowered one at a time until its date falls before 1946; a turn below 2
        // skips the loop and the start date is returned.
        at = AddTurnsToDate(start, gs.lastTurn - 1);
        if (at.year < 1946) break;
        --gs.lastTurn;
    }
    return at;
}

bool EditMainSetting(int setting) {
    GameState_s& gs = gGameState;
    int a = 0, b = 0;
    switch (setting) {
    case kSetScenarioName:
        // One byte of the field is held back for the terminator.
        return PromptString(gs.scenarioName, int(sizeof gs.scenarioName) - 1, u"Enter Scenario Name");
    case kSetStartingDate:
        return SetStartingDate();
    case kSetLastTurn:
        if (!AskEditorNumber(u"End Before Turn 2..237", &a) || a < 1 || a > 250) return false;
        // The redraw that follows a true answer runs SettleLastTurn, which lowers the number if
        // its date falls after 1945.
        gs.lastTurn = uint8_t(a);
        return true;
    case kSetMapNw:
    case kSetMapSe:
        return SetMapCorner(setting == kSetMapNw);
    case kSetAdminPoints:
        if (!AskPair(u"Enter Axis Admin Points", u"Enter Soviet Admin Points", &a, &b)) return false;
        gs.adminPoints[kSideAxis] = a;
        gs.adminPoints[kSideSoviet] = b;
        return true;
    case kSetAdminPerTurn:
        if (!AskPair(u"Enter Axis per turn Admin Points", u"Enter Soviet per turn Admin Points", &a, &b))
            return false;
        // The per-turn income is a 16-bit field, unlike the points above, so it is limited first.
        gs.adminIncome[kSideAxis] = ToI16(a);
        gs.adminIncome[kSideSoviet] = ToI16(b);
        return true;
    case kSetScoreMods:
        if (!AskPair(u"Enter Axis Score Mod (1-1000)", u"Enter Soviet Score Mod (1-1000)", &a, &b))
            return false;
        gGameState.scoreMod[0] = ToI16(a);
        gGameState.scoreMod[1] = ToI16(b);
        return true;
    case kSetVictoryCondition:
        return Toggle(gs.campaignVictory);
    case kSetNoUnitRebuild:
        return Toggle(gs.noUnitRebuild);
    case kSetAxisSupplyHex:
        return SetSupplyHex(kSideAxis);
    case kSetSovietSupplyHex:
        return SetSupplyHex(kSideSoviet);
    case kSetAttackStance:
        return SetSidePair(u"Enter Axis Attack Stance (0-4)", u"Enter Soviet Attack Stance (0-4)", 4,
                           gs.aiAttackStance);
    case kSetAiUsage:
        return SetSidePair(u"Enter Axis AI Usage (0-2)", u"Enter Soviet AI Usage (0-2)", 2, gs.aiUsage);
    case kSetDisabledMenAxis:
        if (!AskEditorNumber(u"Enter Disabled Men For Axis Side:", &a)) return false;
        gGameState.disabledMenAxis = a;
        return true;
    case kSetDisabledHiwi:
        return SetOne(u"Enter Disabled Hiwi For Germany:", gs.hiwiDisabled);
    case kSetDisabledMenSoviet:
        if (!AskEditorNumber(u"Enter Disabled Men For Soviet Side:", &a)) return false;
        gGameState.disabledMenSoviet = a;
        return true;
    case kSetAxisPilotQuality:
        return SetPilotQuality(kSideAxis);
    case kSetSovietPilotQuality:
        return SetPilotQuality(kSideSoviet);
    case kSetLockGenericData:
        return Toggle(gs.lockGenericData);
    case kSetCvMode:
        // The view uses this number as an index into its mode names, so other values are refused,
        // not clamped.
        if (!AskEditorNumber(u"Enter CV Mode (0-5)", &a) || a < 0 || a > 5) return false;
        gs.cvMode = uint8_t(a);
        return true;
    case kSetProductionUsage:
        return SetProductionUsage();
    case kSetLendLease:
        return Toggle(gs.lendLeaseOff);
    default:
        return false;
    }
}

bool EditWeatherZone(int zone) {
    if (zone < 1 || zone > 4) return false;
    int weather = 0, ice = 0;
    weather = PromptNumber(u"Input Weather fo Zone %d: 0-Clear,1-Mud,2-Snow,3-Blizzard", zone);
    if (gInputCancelled) return false;
    ice = PromptNumber(u"Input Ice for Zone %d: from 0 to 10", zone);
    if (gInputCancelled) return false;
    // Both questions are answered before either value is stored. Unknown weather falls back to 0,
    // clear, while ice goes to the nearest limit: answers of 7 and 12 are stored as 0 and 10.
    gGameState.weather[zone - 1] = uint8_t(weather >= 0 && weather <= 3 ? weather : 0);
    gGameState.iceLevel[zone - 1] = uint8_t(std::clamp(ice, 0, 10));
    return true;
}

bool ToggleSurrenderFlag(int nation) {
    // sizeof gives bytes, so this bound equals the number of nations only while each flag is one
    // byte wide.
    if (nation < 0 || nation >= int(sizeof gGameState.nationStatus)) return false;
    gGameState.nationStatus[nation] = gGameState.nationStatus[nation] ? 0 : 1;
    return true;
}

bool EditNationDisabledMen(int nation) {
    if (nation < 0 || nation >= kLossNations) return false;
    const int v = PromptNumber(u"Enter Disabled Men For %s:", EditorNationText(nation).c_str());
    if (gInputCancelled) return false;
    gGameState.disabledManpower[nation] = v;
    return true;
}

bool EditPilotPool(int nation) {
    // std::size counts elements, which matters here because the pool's entries are wider than a
    // byte.
    if (nation < 0 || nation >= int(std::size(gGameState.pilotPool))) return false;
    const int v = PromptNumber(u"Enter %s pilot pool", EditorNationText(nation).c_str());
    if (gInputCancelled) return false;
    gGameState.pilotPool[nation] = ToI16(v);
    return true;
}

bool EditNationalMorale(int row, int year) {
    if (row < 0 || row >= 7 || year < 1941 || year > 1945) return false;
    const int v = PromptNumber(u"Enter %s's morale modifier for %d",
                               EditorNationText(kMoraleByYearNations[row]).c_str(), year);
    // Numbers outside -99 to 99 are refused with the old value kept; those accepted fit the signed
    // byte below.
    if (gInputCancelled || v < -99 || v > 99) return false;
    // The column is the distance from the first year, so 1943 goes to column 2.
    gGameState.moraleByYear[row][year - kMoraleByYearFirstYear] = int8_t(v);
    return true;
}
