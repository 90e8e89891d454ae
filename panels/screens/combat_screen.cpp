/*
 * Lays out one battle as text and link buttons, either the battle being resolved or, when
 * gUiCombatReview is set, a stored one. BuildCombatScreen places the window, measures the row
 * height that the lists depend on, then hands over to BuildLiveView or DrawCombatDetails, which
 * share the helpers for headers, force lists, loss totals and values. The live view has
 * RecordBattleDetails fill the lists and reads them from a private copy, so gBattles keeps its
 * bytes except in the build that gCombatRecordBuild asks for. The scroll, navigation and details
 * handlers change a global and then refresh, so a click shows up through a full rebuild. Frames
 * are painted apart from the texts, by PaintCombatScreen, at fixed coordinates that have to match
 * theirs.
 */
#include "panels/screens/combat_screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "ground/battle/battle_odds.h"
#include "ground/battle/battle_recording.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "panels/panel_common.h"
#include "panels/screens/battle_sites.h"
#include "panels/screens/battle_statistics_panel.h"
#include "shell/main_loop.h"
#include "shell/map/map_click.h"
#include "shell/names/name_abbreviator.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "platform/sys/clock.h"
#include "turn/weather/weather.h"

uint8_t gUiBattleStatsPage = 0;

namespace {

constexpr int kFontTitle = 1, kCombatRowFont = 2, kCombatHeaderFont = 5, kCombatCaptionFont = 6;
// Slots in each per-side list of a record. Participants fill the unit array from slot 0, and the
// entries of their HQ groups stand behind them in the same array.
constexpr int kSideEntries = 40;
// Counts drawn lines, not entries: group headers, blank spacers and the air support header use up
// the same eight.
constexpr int kListLines = 8;
// Smaller than kListLines, so some of the old view stays visible after a scroll.
constexpr int kScrollStep = 5;
constexpr int kLeftListX = 20, kRightListX = 770;
// Bases of the codes in word[0] of the other entries: the code says both what an entry is and
// which table index it has. 8200 is aircraft 8 (8200 - 8192) and 8700 is air group 8 (8700 -
// 8692); codes from 1 to 8192 are cities.
constexpr int kForceCodeAircraft = 8192, kForceCodeAirGroup = 8692, kForceCodeFlak = 12788;
// Both ends are exclusive. The factory range is 20 wide, one code for each factory slot that
// ProductName can look up in a city.
constexpr int kForceCodeFlakEnd = 18001, kForceCodeFactoryEnd = kForceCodeFactory + 20;
constexpr int kMapModeLand = 0;

int gCombatRowStep = 16; // row height: font slot 2's text height + 1

// Zero and negative types give an empty text. Group entries hold their type negated, so a caller
// has to turn the sign round before asking for a group's suffix.
std::u16string SuffixOf(int obType) {
    if (obType <= 0) return u"";
    const ObType_s& t = ObTypeAt(obType);
    return EngWidenField(t.suffix, sizeof t.suffix);
}

// Any value but 1 gives 1, so callers should pass a real side, 1 or 2.
int OtherSide(int side) {
    return side == 1 ? 2 : 1;
}

// The per-side lists of a record.
struct SideLists_s {
    // A participant has obType 1 or more; a group entry has a negative obType, whose absolute
    // value is the type of the HQ.
    const BattleUnit_s* units;
    const char (*names)[40];
    // Indexed by participant; a value below 100 shows as a shortfall in the group's header.
    const uint8_t* commandPct;
    // For participant p, the slot in units of its group entry. GroupEntryOf checks it before use.
    const int32_t* groupOf;
    // Slot 0 may hold the bombed city; the rest are factories, flak, air groups and aircraft, told
    // apart by the code in word[0].
    const BattleListEntry_s* others;
    // Zero makes the unit's line indented.
    const uint8_t* onMap;
};

// Hands out pointers into the record without copying, so the result is good only as long as b
// lives and follows later writes to it. The initialisers go by position and have to keep the order
// of the struct's fields. Any side but 2 reads the Axis lists.
SideLists_s ListsOf(const Battle_s& b, int side) {
    const int k = side == 2 ? 1 : 0;
    return {side == 2 ? b.sovietUnits : b.axisUnits,
            side == 2 ? b.sovietUnitNames : b.axisUnitNames,
            b.listState[k],
            b.listSortValue[k],
            b.listEntries[k],
            b.listFlags[k]};
}

// --- The live view's copy of the record --------------------------------------
//
// Only the end-of-battle build writes the battle's record (so that a battle
// shown and the same battle fought headless leave the same bytes). The
// builds while the battle runs record into this copy instead: the record is
// put aside, the copy's recorded lists put in its place and recorded anew,
// and everything the recording touched is put back. A unit destroyed
// during the battle keeps the value the copy recorded before.
Battle_s gLiveCopy{};
// Battle whose lists gLiveCopy holds, or 0 for none; 0 cannot match a real battle, as
// BuildLiveView turns away ids below 1.
int gLiveBattle = 0;

// Copies just the eight list arrays. Totals, values and result stay those of the target, so
// seeding a record with old lists does not bring back old figures.
void CopyRecordedLists(const Battle_s& from, Battle_s& to) {
    std::memcpy(to.axisUnits, from.axisUnits, sizeof to.axisUnits);
    std::memcpy(to.sovietUnits, from.sovietUnits, sizeof to.sovietUnits);
    std::memcpy(to.axisUnitNames, from.axisUnitNames, sizeof to.axisUnitNames);
    std::memcpy(to.sovietUnitNames, from.sovietUnitNames, sizeof to.sovietUnitNames);
    std::memcpy(to.listState, from.listState, sizeof to.listState);
    std::memcpy(to.listSortValue, from.listSortValue, sizeof to.listSortValue);
    std::memcpy(to.listEntries, from.listEntries, sizeof to.listEntries);
    std::memcpy(to.listFlags, from.listFlags, sizeof to.listFlags);
}

// Guards against a record slot that now holds another battle under the same id.
bool SameBattle(const Battle_s& a, const Battle_s& b) {
    return a.x == b.x && a.y == b.y && a.turn == b.turn && a.attackerSide == b.attackerSide;
}

// The recording works on the real record, so the steps must keep their order: save, seed with the
// earlier lists, record, take the copy, restore. Needs a valid gCurrentBattle, which BuildLiveView
// checks first.
void RecordIntoLiveCopy() {
    const int id = gCurrentBattle;
    Battle_s& record = gBattles[id];
    // A full copy by value: record is a reference into gBattles and is overwritten below.
    const Battle_s saved = record;
    // The unit values that the recording computes afresh.
    const int units = UnitTableEnd();
    // Four numbers for each unit, two from combatValue and two from reconValue, each pair 8 bytes.
    // Unit 3 takes values[12] to values[15].
    std::vector<int32_t> values(size_t(units) * 4);
    for (int u = 0; u < units; ++u) {
        std::memcpy(&values[size_t(u) * 4], gUnits[u].combatValue, 8);
        std::memcpy(&values[size_t(u) * 4 + 2], gUnits[u].reconValue, 8);
    }
    // The two value tables are saved whole, as one run of 2 * kMaxUnits numbers, whereas the unit
    // fields above are saved only up to UnitTableEnd().
    std::vector<int32_t> cache(&gUnitCvCache[0][0], &gUnitCvCache[0][0] + 2 * kMaxUnits);
    std::vector<int32_t> shown(&gUnitCvShown[0][0], &gUnitCvShown[0][0] + 2 * kMaxUnits);

    // Without this seed a unit destroyed since the last build would lose the value shown for it.
    // The check keeps lists of another battle out.
    if (gLiveBattle == id && SameBattle(gLiveCopy, saved)) CopyRecordedLists(gLiveCopy, record);
    RecordBattleDetails();
    // Has to come before the record is put back, or the copy would hold the unrecorded state.
    gLiveCopy = record;
    gLiveBattle = id;

    // Undoes the recording's writes. The loop uses the unit count taken before the recording, so
    // it matches the size of the buffer.
    record = saved;
    for (int u = 0; u < units; ++u) {
        std::memcpy(gUnits[u].combatValue, &values[size_t(u) * 4], 8);
        std::memcpy(gUnits[u].reconValue, &values[size_t(u) * 4 + 2], 8);
    }
    std::copy(cache.begin(), cache.end(), &gUnitCvCache[0][0]);
    std::copy(shown.begin(), shown.end(), &gUnitCvShown[0][0]);
}

// The record the live view draws: the battle's own after the recording
// build, else the copy. The copy lives as long as one opening of the screen
// for a battle: the builds while the screen opens come before the window is
// marked open, and they start it afresh. A battle's id, hex, turn and sides
// do not tell two fights apart (the same battle fought again after a reload
// has them all), and the lists a copy carries over keep their values.
const Battle_s& LiveRecord() {
    const int id = gCurrentBattle;
    // Dropping the id is enough to start afresh, since RecordIntoLiveCopy seeds from the copy only
    // when the id matches.
    if (gCombatScreenOpen == 0) gLiveBattle = 0;
    // A request for one build: the flag is cleared here, so the next refresh goes back to
    // recording into the copy.
    if (gCombatRecordBuild != 0) {
        gCombatRecordBuild = 0;
        RecordBattleDetails();
        // The copy is brought up to date as well, so that later builds of the same opening seed
        // from these final lists.
        gLiveCopy = gBattles[id];
        gLiveBattle = id;
        return gBattles[id];
    }
    RecordIntoLiveCopy();
    return gLiveCopy;
}

// --- Force lists ---------------------------------------------------------------

enum class Entry_e : uint8_t { City, Unit, Factory, Flak, AirGroup, Aircraft };

struct Entry_s {
    Entry_e kind;
    int index; // participant index, or other-entry index
};

// The tests run from the highest base down after the factory range, and each relies on the earlier
// ones having failed. 8200 fails the flak and air group tests and comes out as Aircraft; 8700
// stops at AirGroup. Moving the Aircraft test up would swallow both.
Entry_e KindOfCode(int code) {
    if (code >= kForceCodeFactory && code < kForceCodeFactoryEnd) return Entry_e::Factory;
    if (code > kForceCodeFlak && code < kForceCodeFlakEnd) return Entry_e::Flak;
    if (code > kForceCodeAirGroup) return Entry_e::AirGroup;
    if (code > kForceCodeAircraft) return Entry_e::Aircraft;
    return Entry_e::City;
}

// The entries of a side's list in display order: the bombed city, the
// units regrouped by their HQ group (those of no group after them), then
// the other entries.
std::vector<Entry_s> ListEntries(const Battle_s& b, int side) {
    const SideLists_s l = ListsOf(b, side);
    std::vector<Entry_s> out;
    int m = 0;
    // The city is recognised by its code, 1 to 8192, in slot 0. When it is there the other entries
    // start at slot 1, which m remembers.
    if (l.others[0].word[0] > 0 && l.others[0].word[0] <= kForceCodeAircraft) {
        out.push_back({Entry_e::City, 0});
        m = 1;
    }
    // Participants have to stand without gaps from slot 0: the first obType below 1 ends the
    // count.
    int n = 0;
    while (n < kSideEntries && l.units[n].obType >= 1)
        ++n;
    // Groups exist if any slot behind the participants has a negative type; without them the
    // record's own order is kept.
    bool groups = false;
    for (int g = n; g < kSideEntries; ++g)
        groups = groups || l.units[g].obType < 0;
    // Marks units already listed, so that the second pass adds just those the groups left over and
    // no unit appears twice.
    std::vector<bool> placed(size_t(n), false);
    // Groups come in the order of their slots, and units within a group in record order. With four
    // units whose groupOf is 5, 4, 5, 0 the list runs 1, 0, 2, 3: group 4 first, then group 5,
    // then the unit without a group. Slot 0 cannot be a group, as a participant stands there.
    if (groups)
        for (int g = 1; g < kSideEntries; ++g)
            for (int p = 0; p < n; ++p)
                if (!placed[size_t(p)] && l.groupOf[p] == g) {
                    out.push_back({Entry_e::Unit, p});
                    placed[size_t(p)] = true;
                }
    for (int p = 0; p < n; ++p)
        if (!placed[size_t(p)]) out.push_back({Entry_e::Unit, p});
    // The first code of 8192 or less, zero included, ends the other entries.
    for (int k = m; k < kSideEntries; ++k) {
        const int code = l.others[k].word[0];
        if (code <= kForceCodeAircraft) break;
        out.push_back({KindOfCode(code), k});
    }
    return out;
}

// The group entry a unit belongs to, or -1.
int GroupEntryOf(const SideLists_s& l, int p) {
    // Accepts a slot only if it lies behind the unit, inside the array, and really holds a group
    // entry (negative type); anything else counts as no group and gets no header.
    const int g = l.groupOf[p];
    if (g <= p || g >= kSideEntries || l.units[g].obType >= 0) return -1;
    return g;
}

// Names what a factory slot of the battle's city makes.
std::u16string ProductName(const Battle_s& b, int side, int slot) {
    const SideLists_s l = ListsOf(b, side);
    // The city is taken from slot 0 of the side's other entries; when that holds no city code,
    // airMissionValue is used as the city index instead.
    int city = l.others[0].word[0];
    if (city <= 0 || city > kForceCodeAircraft) city = b.airMissionValue;
    // Clamped so that a slot outside 0 to 19 cannot read past the factory table.
    const int kind = CityAt(city).factory[std::clamp(slot, 0, 19)];
    // The sign picks the table: -12 is aircraft 12, while 12 is ground element 12. Zero goes the
    // aircraft way.
    if (kind <= 0) {
        const Aircraft_s& a = AircraftAt(-kind);
        return EngWidenField(a.name, sizeof a.name);
    }
    const GroundElem_s& e = GroundElemAt(kind);
    return EngWidenField(e.name, sizeof e.name);
}

// The header of the side's aircraft rows: while the battle is fought the
// side's air support HQ (its name and formation suffix abbreviated), else,
// and in the review, the name the record keeps.
std::u16string AirSupportHeader(const Battle_s& b, int side, bool review, int limit) {
    // gBattleAirHq is indexed by side, so other sides are kept out and count as having no HQ.
    const int hq = side == 1 || side == 2 ? gBattleAirHq[side] : 0;
    if (!review && hq > 0 && hq < kMaxUnits) {
        const Unit_s& u = gUnits[hq];
        // The name is bounded by its field size, so a name that fills the field without a
        // terminator is still copied correctly; the abbreviator is then given terminated strings.
        const std::string name(u.name, strnlen(u.name, sizeof u.name));
        const ObType_s& t = ObTypeAt(u.type);
        const std::string suffix(t.suffix, strnlen(t.suffix, sizeof t.suffix));
        return AbbreviateUnitName(gNameAbbreviator, limit, {name.c_str(), " ", suffix.c_str()});
    }
    const char* stored = b.airHqName[side == 2 ? 1 : 0];
    return EngWidenField(stored, sizeof b.airHqName[0]);
}

} // namespace

void RefreshCombatScreen() {
    EngRefreshWindow(kScreenCombat, true);
    EngRedrawAll(1, true);
}

// Walks the ordered entries once and turns those in view into at most eight lines. scroll and
// *entries count entries, not lines, so headers and spacers can push entries that are in range out
// of the view.
std::vector<ForceLine_s> CombatForceLines(const Battle_s& b, int side, int scroll, bool review, int* entries,
                                          int* foot) {
    const SideLists_s l = ListsOf(b, side);
    const std::vector<Entry_s> list = ListEntries(b, side);
    if (entries != nullptr) *entries = int(list.size());
    const bool right = side == 2;
    // A line kept free at the foot of a list that holds both kinds.
    bool participants = false, groundOrFactory = false, aircraft = false, others = false;
    for (const Entry_s& e : list) {
        participants = participants || e.kind == Entry_e::Unit;
        groundOrFactory = groundOrFactory || e.kind == Entry_e::Unit || e.kind == Entry_e::Factory;
        aircraft = aircraft || e.kind == Entry_e::Aircraft;
        others = others || e.kind != Entry_e::Unit;
    }
    // The live view reserves a line just for the right side, when ground units or factories share
    // the list with aircraft. The review does so on either side once units share it with anything
    // else.
    int k = 0;
    if (review)
        k = participants && others ? 1 : 0;
    else if (right)
        k = groundOrFactory && aircraft ? 1 : 0;
    if (foot != nullptr) *foot = k;
    // With scroll 5 and one reserved line, last is 5 + 8 - 1 = 12, so entries 5 to 11 are
    // candidates.
    const int last = scroll + kListLines - k; // entries from scroll up to, not including, last
    const int limit = review ? 28 : 27;

    std::vector<ForceLine_s> lines;
    // Fresh in each call and set when a header is drawn, so a group scrolled half out of view gets
    // its header again at its first visible unit.
    bool groupShown[kSideEntries] = {};
    auto add = [&](ForceLine_s line) {
        // Lines past the eighth are dropped here. A header may therefore take the last line and
        // its unit be left for the next scroll step.
        if (int(lines.size()) < kListLines) lines.push_back(std::move(line));
    };
    for (int i = 0; i < int(list.size()); ++i) {
        const Entry_s& e = list[size_t(i)];
        // Compares with the previous entry of the whole list, not of the view. Once the first
        // entry of a kind has scrolled out, its spacer and the aircraft header go with it, unlike
        // the unit group headers.
        const bool firstOfKind = i == 0 || list[size_t(i - 1)].kind != e.kind;
        if (i < scroll) {
            // Entries above the view: a group whose unit was passed over still
            // shows its header at its first unit in view.
            continue;
        }
        if (i >= last || int(lines.size()) >= kListLines) break;
        switch (e.kind) {
        case Entry_e::City: {
            const City_s& c = CityAt(l.others[0].word[0]);
            ForceLine_s line;
            line.text[0] = EngWidenField(c.name, sizeof c.name);
            add(line);
            break;
        }
        case Entry_e::Unit: {
            const int p = e.index;
            const int g = GroupEntryOf(l, p);
            if (g >= 0 && !groupShown[g]) {
                groupShown[g] = true;
                ForceLine_s header;
                header.font = kCombatHeaderFont;
                const std::u16string name = EngWidenField(l.names[g], sizeof l.names[g]);
                // The group's type is stored negated, hence the minus sign.
                const std::u16string suffix = SuffixOf(-l.units[g].obType);
                // Taken from the unit that brings up the header, not from the group entry. 85
                // prints as -15%; at 100 or more no figure is shown.
                const int pct = l.commandPct[p];
                header.text[0] = pct < 100 ? EngFormat(u"%s %s  -%d%%", name, suffix, 100 - pct)
                                           : EngFormat(u"%s %s", name, suffix);
                add(header);
            }
            const std::string name(l.names[p], strnlen(l.names[p], sizeof l.names[p]));
            const ObType_s& t = ObTypeAt(l.units[p].obType);
            const std::string suffix(t.suffix, strnlen(t.suffix, sizeof t.suffix));
            const std::u16string shortName =
                AbbreviateUnitName(gNameAbbreviator, limit, {name.c_str(), " ", suffix.c_str()});
            ForceLine_s line;
            const int value = l.units[p].screenWord[0];
            // Tested before the R mark, so an indented unit does not show one.
            if (l.onMap[p] == 0) {
                line.indent = 20;
                line.text[0] = EngFormat(u"%s (%d)", shortName, value);
            } else if (l.units[p].screenWord[1] == 1) {
                line.text[0] = EngFormat(u"%s (%d) R", shortName, value);
            } else {
                line.text[0] = EngFormat(u"%s (%d)", shortName, value);
            }
            add(line);
            break;
        }
        default: {
            if (firstOfKind) {
                // An empty line sets each new kind apart from what stands above it; it costs one
                // of the eight lines.
                add(ForceLine_s{});
                if (e.kind == Entry_e::Aircraft) {
                    ForceLine_s header;
                    header.font = kCombatHeaderFont;
                    header.text[0] = AirSupportHeader(b, side, review, limit);
                    add(header);
                }
            }
            const BattleListEntry_s& o = l.others[e.index];
            // The meaning of the two numbers depends on the kind: an air group shows both as a
            // pair, a factory shows the second as a percentage, and flak and aircraft use just the
            // first.
            const int code = o.word[0], first = o.word[1], second = o.word[2];
            ForceLine_s line;
            switch (e.kind) {
            case Entry_e::Factory:
                line.text[0] = EngFormat(u"%d", first);
                line.text[1] = EngFormat(u"%d%%", second);
                line.offset[1] = 30;
                // Taking the base off the code leaves the factory slot, 0 to 19.
                line.text[2] = ProductName(b, side, code - kForceCodeFactory);
                line.offset[2] = right ? 70 : 80;
                break;
            case Entry_e::Flak: {
                const GroundElem_s& el = GroundElemAt(code - kForceCodeFlak);
                line.text[0] = EngFormat(u"%d", first);
                line.text[1] = EngFormat(u"-> %s", EngWidenField(el.name, sizeof el.name));
                line.offset[1] = 40;
                break;
            }
            case Entry_e::AirGroup: {
                // Two lookups: the code gives the air group, and the group's airType gives the
                // aircraft to name.
                const Aircraft_s& a = AircraftAt(AirGroupAt(code - kForceCodeAirGroup).airType);
                line.text[0] = EngFormat(u"%d : %d", first, second);
                line.text[1] = EngWidenField(a.name, sizeof a.name);
                line.offset[1] = review && right ? 80 : 60;
                break;
            }
            default: {
                const Aircraft_s& a = AircraftAt(code - kForceCodeAircraft);
                line.text[0] = EngFormat(u"%d", first);
                line.text[1] = EngWidenField(a.name, sizeof a.name);
                line.offset[1] = 40;
                break;
            }
            }
            add(line);
            break;
        }
        }
    }
    return lines;
}

std::u16string CombatOddsText(int attackerValue, int defenderValue, int attackerSide, int result) {
    // Added in 64 bits, as two large values could overflow an int. A sum of zero or less leaves no
    // ratio to show.
    if (int64_t(attackerValue) + defenderValue <= 0) return u"";
    double r = 1, i = 1;
    // ComputeCombatOdds takes the Axis value first whoever attacks, so the arguments swap when the
    // attacker is not side 1, and the flag says which of the two attacks.
    if (attackerSide == 1)
        ComputeCombatOdds(attackerValue, defenderValue, true, result == kBattleScouted, &r, &i);
    else
        ComputeCombatOdds(defenderValue, attackerValue, false, result == kBattleScouted, &r, &i);
    // The side that stands at exactly 1 is printed as a bare 1: r = 2.5 and i = 1 give "Odds 2.50
    // : 1".
    if (r == 1.0) return EngFormat(u"Odds 1 : %.2f", i);
    if (i == 1.0) return EngFormat(u"Odds %.2f : 1", r);
    return EngFormat(u"Odds %.2f : %.2f", r, i);
}

namespace {

// Leaves the row font selected, so a caller that goes on in another font has to select its own
// again.
void LinkButton(int id, EngElementClickFn fn, int x, int y, const char16_t* text) {
    EngSelectFont(kCombatRowFont, true);
    EngAddFixedTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(kPanelLinkColour);
}

// A side's list with its scroll arrows.
void DrawForceList(const Battle_s& b, int side, bool review) {
    const bool right = side == 2;
    const int x = right ? kRightListX : kLeftListX;
    int32_t& scroll = gCombatListScroll[right ? 1 : 0];
    int n = 0, k = 0;
    // n returns the number of entries and k the reserved line; both are needed for the down arrow
    // below.
    const std::vector<ForceLine_s> lines = CombatForceLines(b, side, scroll, review, &n, &k);
    const int arrowX = right ? 998 : 250;
    if (scroll > 0)
        LinkButton(right ? kCombatIdRightUp : kCombatIdLeftUp,
                   right ? ScrollCombatRightUp : ScrollCombatLeftUp, arrowX, 20 + gCombatRowStep, u"[^]");
    if (scroll + 9 - k < n)
        LinkButton((right ? kCombatIdRightDown : kCombatIdLeftDown) + n,
                   right ? ScrollCombatRightDown : ScrollCombatLeftDown, arrowX, 20 + 10 * gCombatRowStep,
                   u"[v]");
    int y = 20 + 2 * gCombatRowStep;
    for (const ForceLine_s& line : lines) {
        EngSelectFont(line.font, true);
        // Up to three columns a line. Empty texts are skipped, but y still moves on, which is what
        // makes spacer lines visible.
        for (int c = 0; c < 3; ++c)
            if (!line.text[c].empty())
                EngAddFixedText(x + line.indent + line.offset[c], y, u"%s", line.text[c]);
        y += gCombatRowStep;
    }
}

void SideHeader(int side, bool attacking, bool defending, int attackType) {
    const int x = side == 1 ? 20 : 770;
    const std::u16string name = EngWiden(SideName(side));
    EngSelectFont(kFontTitle, true);
    // Defending is tested first and wins if both flags are set; a side with neither flag gets no
    // header.
    if (defending)
        EngAddFixedText(x, 20, u"%s Forces Defending:", name);
    else if (attacking && attackType == 1)
        EngAddFixedText(x, 20, u"%s Forces Attacking (H):", name);
    else if (attacking)
        EngAddFixedText(x, 20, u"%s Forces Attacking:", name);
}

// "Forces Engaged", the hex line and the turn and date line.
void CentreTop(const Battle_s& b) {
    EngSelectFont(kFontTitle, true);
    EngAddFixedText(440, 20, u"Forces Engaged");
    EngSelectFont(kCombatCaptionFont, true);
    const std::u16string terrain = EngWiden(TerrainName(b.terrain));
    const std::u16string ground = GroundConditionName(b.groundCondition);
    // A location of 0 or less means that no city stands at the hex, and the line goes without a
    // name.
    const int location = GetLocationAtHex(b.x, b.y);
    if (location > 0) {
        const City_s& c = CityAt(location);
        EngAddFixedText(400, 5, u"%d,%d - %s(%s) - %s", b.x, b.y, terrain,
                        EngWidenField(c.name, sizeof c.name), ground);
    } else {
        EngAddFixedText(400, 5, u"%d,%d - %s - %s", b.x, b.y, terrain, ground);
    }
    EngAddFixedText(620, 5, u"Turn:%d  %d-%2.2d-%2.2d", b.turn, b.year, int(b.month), int(b.day));
}

// The ATK/DEF and LOST lines of both sides, the attacker's in its own half.
void ForcesLines(const Battle_s& b, int attacker) {
    EngSelectFont(kCombatRowFont, true);
    for (int side = 1; side <= 2; ++side) {
        // Works out to a fixed place for each side: side 1 at 290 and side 2 at 525, whoever
        // attacks. Just the ATK and DEF tags change places.
        const int x = side == attacker ? (attacker == 1 ? 290 : 525) : (attacker == 1 ? 525 : 290);
        const char16_t* tag = side == attacker ? u"ATK:" : u"DEF:";
        // These totals are indexed by side itself, 1 or 2, unlike hqName and commanderName, which
        // start at 0.
        EngAddFixedText(x, 55, u"%s men %d, art %d, afv %d ", tag, b.menStart[side], b.gunsStart[side],
                        b.afvStart[side]);
        EngAddFixedText(x, 75, u"LOST: men %d, art %d, afv %d ", b.menLost[side], b.gunsLost[side],
                        b.afvLost[side]);
        // The air...Hit fields are printed here as the side's ftr, bmr and utl figures, above the
        // aircraft lost.
        EngAddFixedText(x, 105, u"%s ftr %d, bmr %d, utl %d ", tag, b.airMenHit[side], b.airGunsHit[side],
                        b.airAfvHit[side]);
        EngAddFixedText(x, 125, u"LOST: ftr %d, bmr %d, utl %d ", b.fightersLost[side], b.bombersLost[side],
                        b.utilityLost[side]);
    }
}

std::u16string DefenderName(const Battle_s& b, int listSide, int n) {
    // n counts from 1, as defenderFate stores it, so 0 stands for no unit and the name is at n -
    // 1.
    if (n < 1 || n > kSideEntries) return u"";
    const SideLists_s l = ListsOf(b, listSide);
    return EngWidenField(l.names[n - 1], sizeof l.names[0]);
}

// Writes the separate fates of up to three defending units. listSide must be the side whose list
// the numbers refer to.
void UnitResultLines(const Battle_s& b, int listSide) {
    const SideLists_s l = ListsOf(b, listSide);
    for (int i = 0; i < 3; ++i) {
        const int n = b.defenderFate[i][0];
        // An unused slot is skipped without ending the loop, and its row stays blank because y
        // follows i.
        if (n <= 0 || n > kSideEntries) continue;
        EngAddFixedText(400, 170 + 20 * i, u" %s %s %s  ", DefenderName(b, listSide, n),
                        SuffixOf(l.units[n - 1].obType), BattleOutcomeWord(b.defenderFate[i][1]));
    }
}

void CentredLine(const std::u16string& text) {
    const std::u16string line = u" " + text + u"  ";
    // Centres on x 512 by reckoning 6 pixels a character, so half the width is 3 for each. A text
    // of 17 characters becomes 20 with its padding and starts at 512 - 60 = 452.
    EngAddFixedText(512 - 3 * int(line.size()), 170, u"%s", line);
}

// Values, forts, HQs, commanders and the odds of a ground battle.
void ValueLines(const Battle_s& b, int attacker, bool review) {
    const int defender = OtherSide(attacker);
    EngSelectFont(kCombatRowFont, true);
    // Chooses the x under the given side's own list, left for side 1 and right otherwise.
    auto half = [](int side, int left, int right) { return side == 1 ? left : right; };
    // The final value is held in tenths and the starting value in whole points: a defValue of 1234
    // prints as 123.4. The odds below can use the raw tenths, since both sides share the scale.
    EngAddFixedText(half(defender, 20, 770), 220, u"CV: %d->%d.%d", b.defValueStart, b.defValue / 10,
                    b.defValue % 10);
    EngAddFixedText(half(attacker, 20, 770), 220, u"CV: %d->%d.%d", b.attValueStart, b.attValue / 10,
                    b.attValue % 10);
    // The review works from the fort level kept in the record and the reduction worked out from
    // it; the live view reads the hex as it stands now.
    if (review) {
        EngAddFixedText(half(defender, 190, 940), 220, u"Fort: %d->%d", b.fortLevelBefore,
                        b.fortLevelBefore - BattleFortReduction(b));
    } else {
        const GameState_s& gs = gGameState;
        // Fifty points make one level and the rest is cut off: 149 points show as fort 2.
        EngAddFixedText(half(defender, 190, 940), 220, u"Fort: %d",
                        HexControlAt(gs.defenders.x, gs.defenders.y).fortPoints / 50);
    }
    EngAddFixedText(half(attacker, 190, 940), 220, u"Eng Val: %d", BattleEngineerValue(b));
    for (int side = 1; side <= 2; ++side) {
        EngAddFixedText(half(side, 20, 770), 240, u"Comm HQ: %s",
                        EngWidenField(b.hqName[side - 1], sizeof b.hqName[0]));
        const std::u16string commander = EngWidenField(b.commanderName[side - 1], sizeof b.commanderName[0]);
        if (!commander.empty()) EngAddFixedText(half(side, 20, 770), 260, u"%s", commander);
    }
    const std::u16string odds = CombatOddsText(b.attValue, b.defValue, b.attackerSide, b.result);
    if (!odds.empty()) {
        EngSelectFont(kCombatHeaderFont, true);
        EngAddFixedText(review ? 460 : 440, 240, u"%s", odds);
    }
}

void BuildLiveView() {
    const GameState_s& gs = gGameState;
    // Has to come before LiveRecord, which indexes gBattles with this id. Exit is still offered,
    // so the screen can be left.
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) {
        LinkButton(kCombatIdExit, CloseCombatScreen, 700, 250, u"Exit");
        return;
    }
    const Battle_s& b = LiveRecord();
    // The sides in the game state win when they are 1 or 2; otherwise the record decides, and
    // anything but 2 there counts as side 1.
    const int attacker = gs.attackerSide >= 1 && gs.attackerSide <= 2 ? gs.attackerSide
                         : b.attackerSide == 2                        ? 2
                                                                      : 1;
    const int defender = gs.defenderSide >= 1 && gs.defenderSide <= 2 ? gs.defenderSide : OtherSide(attacker);
    for (int side = 1; side <= 2; ++side)
        SideHeader(side, side == attacker, side == defender, b.attackType);
    DrawForceList(b, 1, false);
    DrawForceList(b, 2, false);
    CentreTop(b);
    ForcesLines(b, attacker);
    if (gs.mapMode == kMapModeLand) ValueLines(b, attacker, false);

    // ValueLines may have left the header font selected for the odds.
    EngSelectFont(kCombatRowFont, true);
    const int result = b.result;
    // In this range of results the defending units fare differently, so each is named with its own
    // outcome; the list read is that of the side facing the attacker.
    if (result >= kBattleRetreated && result <= kBattleRouted) {
        UnitResultLines(b, b.attackerSide == 2 ? 1 : 2);
    } else if (result == kBattleHeld || result == kBattleScouted) {
        EngAddFixedText(400, 170, u" Defending Forces %s  ", BattleOutcomeWord(result));
    } else if (result < 0 || result == 6 || result == 11) {
        // For a negative result, 6 or 11 the latest combat message is shown in place of an outcome
        // word.
        CentredLine(gCombatMessage);
    } else {
        CentredLine(BattleOutcomeWord(result));
    }

    LinkButton(kCombatIdExit, CloseCombatScreen, 700, 250, u"Exit");
    EngSetToolTip(kCombatIdExit, u"Exit Combat Screen.");
    LinkButton(kCombatIdPause, PauseCombatScreen, 300, 250, u"Pause");
    EngSetToolTip(kCombatIdPause, u"Pause Combat Screen.");
}

} // namespace

void BuildCombatScreen(int window) {
    gActiveScreenId = kScreenCombat;
    // The tall layout needs both flags: a details flag on its own does not enlarge the live view.
    // PaintCombatScreen uses the same test, and the two have to agree.
    const bool tall = gUiCombatStatsShown != 0 && gUiCombatReview != 0;
    PlaceScreen(window, gUiLayoutOffsetX, 0, 1024, tall ? kCombatScreenDetailsHeight : kCombatScreenHeight);
    EngShowWindowDefault(kTooltipWindow);
    EngSelectFont(kCombatRowFont, true);
    // Measured on every build, after the row font is selected and before either view lays out its
    // lists.
    gCombatRowStep = EngTextHeight(nullptr, -1) + 1;
    if (gUiCombatReview != 0)
        DrawCombatDetails();
    else
        BuildLiveView();
}

void PaintCombatScreen(int) {
    // Frames are given in layout coordinates, and the lambda adds the horizontal offset at which
    // the window was placed.
    const int x0 = gUiLayoutOffsetX;
    auto frame = [&](int l, int t, int r, int bottom) {
        DrawPopupFrame(EngRect_s{x0 + l, t, x0 + r, bottom}, false, 0);
    };
    if (gUiCombatStatsShown != 0 && gUiCombatReview != 0) {
        frame(11, 11, 1013, 735);
        frame(11, 290, 1013, 735);
        // Page 0 is split by a middle column; the other pages share one wide frame with a strip at
        // the foot.
        if (gUiBattleStatsPage == 0) {
            frame(11, 325, 1013, 700);
            frame(283, 325, 739, 700);
        } else {
            frame(11, 365, 1013, 735);
            frame(11, 718, 1013, 735);
        }
    }
    // The upper part is the same in both views: the whole, the two side lists, the centre block
    // and the value boxes under each list.
    frame(11, 11, 1013, 270);
    frame(11, 11, 265, 270);
    frame(758, 11, 1013, 270);
    frame(283, 11, 740, 144);
    frame(758, 220, 1013, 270);
    frame(11, 220, 265, 270);
}

// Clears the state before pumping messages, so that whatever the pump runs already finds the
// screen marked closed. With gCombatScreenOpen at 0, the next live build also drops its old copy.
void CloseCombatScreen(int) {
    gMessageDeadline = 0;
    gUiCombatStatsShown = 0;
    gUiBattleStatsPage = 0;
    ResetBattleStatsPanel();
    gCombatScreenOpen = 0;
    gUiCombatReview = 0;
    EngPumpMessages();
    gUiInfoScreenUp = 0;
    gUiMapDirty = 1;
    EngGuiCloseScreen(&gGuiData, kScreenCombat);
    gActiveScreenId = kScreenMap;
    // Opened after the combat screen is closed, because the command bar belongs in the place that
    // screen took up.
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void PauseCombatScreen(int) {
    // Nothing is stopped here: the deadline just moves kCombatPauseMs ahead of now, and
    // CloseCombatScreen ends the wait by setting it to 0.
    gMessageDeadline = SysNowMs() + kCombatPauseMs;
}

void ScrollCombatLeftUp(int) {
    gCombatListScroll[0] = std::max(0, gCombatListScroll[0] - kScrollStep);
    RefreshCombatScreen();
}

void ScrollCombatLeftDown(int id) {
    // The id is 1000 plus the entry count, so id - 1005 is the count less 5. With 9 entries, a
    // step from 0 would reach 5, but 1009 - 1005 holds it at 4 and the last five entries stay in
    // view. The outer max keeps short lists at 0.
    gCombatListScroll[0] = std::max(0, std::min(gCombatListScroll[0] + kScrollStep, id - 1005));
    RefreshCombatScreen();
}

void ScrollCombatRightUp(int) {
    gCombatListScroll[1] = std::max(0, gCombatListScroll[1] - kScrollStep);
    RefreshCombatScreen();
}

void ScrollCombatRightDown(int id) {
    // The same limit as on the left, with the right list's ids starting at 2000.
    gCombatListScroll[1] = std::max(0, std::min(gCombatListScroll[1] + kScrollStep, id - 2005));
    RefreshCombatScreen();
}

// --- The review view -----------------------------------------------------------

void DrawCombatDetails() {
    // Draws straight from the stored record and records nothing, unlike the live view.
    const int id = gCurrentBattle;
    if (id < 1 || id >= kMaxBattles) {
        LinkButton(kCombatIdExit, CloseCombatScreen, 700, 250, u"Exit");
        return;
    }
    // An attackerSide of 11 or 12 is 10 plus the side that surrendered: 12 means side 2 gave up,
    // so side 1 is shown attacking.
    const Battle_s& b = gBattles[id];
    // The side shown attacking: a surrendering unit's side defends.
    const int a = b.attackerSide < 11 ? (b.attackerSide == 2 ? 2 : 1) : OtherSide(b.attackerSide - 10);

    // Navigation among the battles of the hex.
    const UnitList_s list = ListBattlesAtHex(b.x, b.y);
    const int c = list.count;
    // Position of the shown battle among those of the hex; it stays 0 if the id is not in the
    // list.
    int p = 0;
    for (int i = 0; i < c; ++i)
        if (list.ids[i] == id) p = i;
    EngSelectFont(kCombatRowFont, true);
    if (c == 1) {
        EngAddFixedText(320, 10, u"1 of 1");
    } else if (p == 0) {
        EngAddFixedText(320, 10, u"1 of %d", c);
        if (c > 1) {
            // The button's id carries the battle it leads to: battle 37 gives 11037, and
            // ShowNextBattle takes the 11000 off again. The tooltip must use the same id.
            LinkButton(kCombatIdNext + list.ids[1], ShowNextBattle, 370, 10, u">");
            EngSetToolTip(kCombatIdNext + list.ids[1], u"Next Battle.");
        }
    } else {
        EngAddFixedText(320, 10, u"%d of %d", p + 1, c);
        // p is at least 1 in this branch, so there is an entry before it.
        LinkButton(kCombatIdPrevious + list.ids[p - 1], ShowPreviousBattle, 290, 10, u"<");
        EngSetToolTip(kCombatIdPrevious + list.ids[p - 1], u"Previous Battle.");
        if (p < c - 1) {
            LinkButton(kCombatIdNext + list.ids[p + 1], ShowNextBattle, 370, 10, u">");
            EngSetToolTip(kCombatIdNext + list.ids[p + 1], u"Next Battle.");
        }
    }

    CentreTop(b);
    for (int side = 1; side <= 2; ++side)
        SideHeader(side, side == a, side != a, b.attackType);
    DrawForceList(b, 1, true);
    DrawForceList(b, 2, true);
    ForcesLines(b, a);

    EngSelectFont(kCombatRowFont, true);
    const int result = b.result;
    if (result >= kBattleRetreated && result <= kBattleRouted) {
        // For a surrender the list is that of the surrendering side itself (12 gives 2); otherwise
        // it is that of the side facing the attacker.
        const int listSide = b.attackerSide > 10 ? b.attackerSide - 10 : (b.attackerSide == 2 ? 1 : 2);
        UnitResultLines(b, listSide);
    } else if (result == kBattleHeld || result == kBattleScouted) {
        EngAddFixedText(400, 190, u" Defending Forces %s  ", BattleOutcomeWord(result));
    } else if (result >= 6 && result < kBattleOutcomeCount) {
        // Results from 6 up show their outcome word here; the bound keeps the number inside the
        // known outcomes, and anything beyond prints nothing.
        CentredLine(BattleOutcomeWord(result));
    }
    // Skipped for negative results and for those above kBattleScouted, which get no values, forts
    // or odds.
    if (result >= 0 && result <= kBattleScouted) ValueLines(b, a, true);

    LinkButton(kCombatIdExit, CloseCombatScreen, 700, 250, u"Exit");
    EngSetToolTip(kCombatIdExit, u"Exit Combat Screen.");
    const bool details = gUiCombatStatsShown != 0;
    // Uses the id that the live view gives its Pause button; just one of the two views is built at
    // a time, so they do not clash.
    LinkButton(kCombatIdPause, ToggleCombatDetails, 300, 250, details ? u"Hide Details" : u"Show Details");
    EngSetToolTip(kCombatIdPause, details ? u"Hide Combat Details." : u"Show Combat Details.");
    if (details) DrawBattleStatistics();
}

void ToggleCombatDetails(int) {
    gUiCombatStatsShown = gUiCombatStatsShown != 0 ? 0 : 1;
    // Twice: the first build places the screen at its new height.
    EngRefreshWindow(kScreenCombat, true);
    RefreshCombatScreen();
}

void ShowPreviousBattle(int id) {
    // Takes the base off the id to get the battle chosen when the button was built; the rebuild
    // then works out the neighbours anew.
    gCurrentBattle = id - kCombatIdPrevious;
    RefreshCombatScreen();
}

void ShowNextBattle(int id) {
    gCurrentBattle = id - kCombatIdNext;
    RefreshCombatScreen();
}
