/*
 * Finds the battles recorded at a map hex and either writes a summary of one for the hover tip or,
 * on a click, opens the combat window. GetHexBattleSummary drives this: ListBattlesAtHex collects
 * the ids the side to move may see, gUiHexBattleIndex picks one, and ComposeBattleSummary builds
 * the text that FormatBattleSummary stores in gUiTipText2. The text grows by appending to a single
 * fixed buffer, so the order of the calls is the order of the sections.
 */
#include "panels/screens/battle_sites.h"

#include <algorithm>
#include <cstring>

#include "air/combat/strike_state.h"
#include "engine/media/draw.h"
#include "engine/gui/input.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "ground/battle/combat_window.h"
#include "shell/map/map_click.h"
#include "shell/map/panel_flags.h"
#include "state/messages/game_logs.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"

namespace {

// Counted in characters and passed to each append as the size of the buffer.
constexpr int kSummaryCapacity = 2048;
constexpr size_t kHoverTextMax = 3072;
constexpr int kFirstAirResult = 6;
constexpr int kMaxDamageLines = 99;
constexpr char16_t kRule[] = u"________________________";

std::u16string SideText(int side) {
    return EngWiden(SideName(side));
}

// A battle without an air mission is visible to both sides. One with an air mission is hidden from
// a side that is not its attacker when that side's own fog of war option is 1. The range test
// keeps other side numbers out of the options array, and these see everything.
bool VisibleToSideToMove(const Battle_s& b) {
    const GameState_s& gs = gGameState;
    const int side = gs.playerSide;
    if (b.airMissionFlag == 0 || side == b.attackerSide) return true;
    const bool fog = side >= 1 && side <= 2 && gs.options.words[side][kOptFogOfWar] == 1;
    return !fog;
}

// The participant n (1-based) of a side's recorded list: its name and the
// suffix of its formation type, empty when the entry holds none.
std::u16string ParticipantName(const Battle_s& b, int side, int n) {
    if (n < 1 || n > 40) return u"";
    // Any side other than the Soviet one reads the Axis list; n counts from 1, the array from 0.
    const auto& names = side == kSideSoviet ? b.sovietUnitNames : b.axisUnitNames;
    return EngWidenField(names[n - 1], sizeof names[0]);
}

std::u16string ParticipantSuffix(const Battle_s& b, int side, int n) {
    if (n < 1 || n > 40) return u"";
    const int type = (side == kSideSoviet ? b.sovietUnits : b.axisUnits)[n - 1].obType;
    if (type <= 0) return u"";
    const ObType_s& t = ObTypeAt(type);
    return EngWidenField(t.suffix, sizeof t.suffix);
}

// The bombed city's damage lines: the worst damage first, slots in order
// within one damage.
void AppendFactoryDamage(char16_t* buffer, const Battle_s& b) {
    const int city = b.airMissionValue; // the bombed location
    const City_s& c = CityAt(city);
    EngAppendText(kSummaryCapacity, buffer, u" ~ ~ ", u" %s bombed", EngWidenField(c.name, sizeof c.name));
    const uint8_t* damage = b.airMissionValues; // 20 bytes: the 4 here and reserved412
    int lines = 0;
    // Trying each damage value from 100 down sorts without moving anything: slots 0, 1 and 2 with
    // damage 40, 90 and 40 are written as 1, 0, 2. A slot with damage 0 is never matched and gets
    // no line.
    for (int d = 100; d >= 1 && lines < kMaxDamageLines; --d)
        for (int s = 0; s < kFactorySlots && lines < kMaxDamageLines; ++s) {
            if (damage[s] != d) continue;
            ++lines;
            // The sign tells the two kinds of factory apart: -12 stands for aircraft type 12,
            // while 12 is ground element type 12.
            const int kind = c.factory[s];
            if (kind <= 0) {
                const Aircraft_s& a = AircraftAt(-kind);
                EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" %s production damaged %d%% ",
                              EngWidenField(a.name, sizeof a.name), d);
                continue;
            }
            const GroundElem_s& e = GroundElemAt(kind);
            const std::u16string name = EngWidenField(e.name, sizeof e.name);
            // Manpower is reported as population without its name, and railyards and ports drop
            // the word "production".
            if (e.type == kElemCodeManpower)
                EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" population damaged %d%% ", d);
            else if (e.type == kElemCodeRailyard || e.type == kElemCodePort)
                EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" %s damaged %d%% ", name, d);
            else
                EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" %s production damaged %d%% ", name, d);
        }
}

// All six arrays have four entries and are indexed without a check, so the caller must pass a side
// from 0 to 3.
void AppendCounts(char16_t* buffer, const int32_t (&men)[4], const int32_t (&art)[4], const int32_t (&afv)[4],
                  const int32_t (&ftr)[4], const int32_t (&bmr)[4], const int32_t (&utl)[4], int side) {
    EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ men %d,  art %d,  afv %d ", men[side], art[side],
                  afv[side]);
    EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ ftr %d,  bmr %d,  utl %d ~ ", ftr[side], bmr[side],
                  utl[side]);
}

} // namespace

// Stored under the record's older names: fortLevelsLost holds the levels
// the fort lost, fortReduction the fort points the engineers took.
int BattleFortReduction(const Battle_s& b) {
    return b.fortLevelsLost;
}

int BattleEngineerValue(const Battle_s& b) {
    return b.fortReduction;
}

UnitList_s ListBattlesAtHex(int x, int y) {
    UnitList_s list{};
    // The first pass takes results below kFirstAirResult, the second the rest, with ids ascending
    // in each. If battle 3 has result 8 and battle 5 has result 1, the list is 5, 3. Both passes
    // share the limit kUnitListMax.
    for (int pass = 0; pass < 2; ++pass)
        for (int id = 1; id < kMaxBattles && list.count < kUnitListMax; ++id) {
            const Battle_s& b = gBattles[id];
            if (b.x != x || b.y != y || b.x <= 0) continue;
            if ((b.result < kFirstAirResult) != (pass == 0)) continue;
            if (!VisibleToSideToMove(b)) continue;
            list.ids[list.count++] = id;
        }
    return list;
}

std::u16string ComposeBattleSummary(int battle, int count) {
    if (battle < 1 || battle >= kMaxBattles) return u"";
    Battle_s& b = gBattles[battle];
    // This writes to the record itself, so a battle with a negative result counts as held from
    // then on, also for other readers.
    if (b.result < 0) b.result = kBattleHeld;
    const int attacker = b.attackerSide;
    if (attacker < 1) return u"";

    char16_t buffer[kSummaryCapacity] = {};
    int shown = 0;
    // An attacker number above 10 marks a surrender and carries the side in the remainder: 11
    // means side 1. There is then no section on the opposing forces, only the losses of that side.
    const bool surrender = attacker > 10;
    if (surrender) {
        buffer[0] = u' ';
        buffer[1] = 0;
        shown = attacker - 10;
    } else {
        const int defender = attacker == kSideAxis ? kSideSoviet : kSideAxis;
        if (count < 2)
            EngAppendText(kSummaryCapacity, buffer, u"", u" ~ %s Forces Attacking:", SideText(attacker));
        else
            EngAppendText(kSummaryCapacity, buffer, u"", u" ~ Battle  %d  of  %d ~ ~ %s Forces Attacking:",
                          gUiHexBattleIndex + 1, count, SideText(attacker));
        // The count arrays have four entries, so the index is held to 0 to 3, while the name is
        // looked up with the number as it stands.
        const int a = std::clamp(attacker, 0, 3);
        // In the forces sections the ftr, bmr and utl numbers come from airMenHit, airGunsHit and
        // airAfvHit; the losses sections use the fields for lost aircraft.
        AppendCounts(buffer, b.menStart, b.gunsStart, b.afvStart, b.airMenHit, b.airGunsHit, b.airAfvHit, a);
        EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ %s Forces Defending:", SideText(defender));
        AppendCounts(buffer, b.menStart, b.gunsStart, b.afvStart, b.airMenHit, b.airGunsHit, b.airAfvHit,
                     defender);
        EngAppendText(kSummaryCapacity, buffer, u" ", u"%s", kRule);
        EngAppendText(kSummaryCapacity, buffer, u" ~ ~ ", u"%s Losses:", SideText(attacker));
        AppendCounts(buffer, b.menLost, b.gunsLost, b.afvLost, b.fightersLost, b.bombersLost, b.utilityLost,
                     a);
        // From here on shown is the side whose losses close the count: the defender, or the side
        // that surrendered.
        shown = defender;
    }
    const int s = std::clamp(shown, 0, 3);
    // An attack has already printed its place among several battles above; a surrender has not, so
    // its buffer is started afresh with that heading.
    if (surrender && count >= 2) {
        buffer[0] = 0;
        EngAppendText(kSummaryCapacity, buffer, u"", u" ~ Battle  %d  of  %d ~ ~ %s Losses:",
                      gUiHexBattleIndex + 1, count, SideText(shown));
    } else {
        EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ %s Losses:", SideText(shown));
    }
    AppendCounts(buffer, b.menLost, b.gunsLost, b.afvLost, b.fightersLost, b.bombersLost, b.utilityLost, s);
    // The first term is widened so that the three counts cannot overflow when added. With nobody
    // escaped the section is left out.
    if (int64_t(b.menEscaped[s]) + b.gunsEscaped[s] + b.afvEscaped[s] > 0) {
        EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ %s Escaped:", SideText(shown));
        EngAppendText(kSummaryCapacity, buffer, u" ", u" ~ men %d,  art %d,  afv %d ~ ", b.menEscaped[s],
                      b.gunsEscaped[s], b.afvEscaped[s]);
    }
    EngAppendText(kSummaryCapacity, buffer, u" ", u"%s", kRule);

    const int result = b.result;
    // For this range of results each defending unit gets its own line with its fate; the branches
    // below describe the outcome as a whole.
    if (result >= kBattleRetreated && result <= kBattleRouted) {
        const int listSide = surrender ? shown : (attacker == kSideSoviet ? kSideAxis : kSideSoviet);
        for (const auto& entry : b.defenderFate) {
            // entry[0] is the unit's number in the side's recorded list, counted from 1, and
            // entry[1] its outcome. An entry of 0 or less is skipped, not taken as the end.
            const int n = entry[0];
            if (n <= 0) continue;
            EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" %s %s %s   ", ParticipantName(b, listSide, n),
                          ParticipantSuffix(b, listSide, n), BattleOutcomeWord(entry[1]));
        }
        EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" ");
    } else if (result == kBattleHeld || result == kBattleScouted) {
        EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" ~ Defending Forces %s  ~ ",
                      BattleOutcomeWord(result));
        if (BattleFortReduction(b) > 0)
            EngAppendText(kSummaryCapacity, buffer, u" ~ ", u"Fort level reduced by %d",
                          BattleFortReduction(b));
    } else if (result == 8) {
        // Result 8 reads airMissionValue as a city and the values beside it as damage per factory
        // slot, so it must not be reached for other results.
        AppendFactoryDamage(buffer, b);
    } else {
        EngAppendText(kSummaryCapacity, buffer, u" ~ ", u" ~ %s  ~ ", BattleOutcomeWord(result));
    }
    return buffer;
}

void FormatBattleSummary(int battle, int count) {
    std::u16string text = ComposeBattleSummary(battle, count);
    // Without a summary the tip keeps the text it had.
    if (text.empty()) return;
    if (text.size() > kHoverTextMax) text.resize(kHoverTextMax);
    gUiTipText2 = text;
}

void GetHexBattleSummary(int x, int y, bool clickPending) {
    const UnitList_s list = ListBattlesAtHex(x, y);
    // The index is kept between calls and may belong to a hex with more battles, so it starts
    // again at 0 once it lies past this list.
    if (gUiHexBattleIndex >= list.count || list.count < 1) gUiHexBattleIndex = 0;
    const int battle = list.count > 0 ? list.ids[std::max(0, gUiHexBattleIndex)] : 0;
    if (battle < 1 || list.count < 1) return;
    if (clickPending) {
        gUiCombatReview = 1;
        // The press is cleared before messages are pumped and the window opens, so that it does
        // not count as a second click.
        gInput.leftPressed = 0;
        EngPumpMessages();
        // A click opens the first battle of the list, whichever one the hover text was showing.
        gUiHexBattleIndex = 0;
        gCurrentBattle = list.ids[0];
        OpenCombatWindow();
        return;
    }
    FormatBattleSummary(battle, list.count);
}
