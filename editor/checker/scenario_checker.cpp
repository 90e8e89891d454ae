/*
 * Checks the loaded scenario tables against a set of consistency rules and collects the findings
 * as lines with a category, a text and a heading flag. RunScenarioCheckSections stores the ignore
 * choice, builds one CheckRun_c and passes it through the sections, which append to the same list.
 * RunScenarioCheckToReport then files the lines as event messages and writes them to a text report
 * grouped by category. CheckRun_c copies labels and turn numbers when it is built, so the tables
 * must not change during a run. The indexed functions at the end run single rules without
 * headings.
 */
#include "editor/checker/scenario_checker.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string_view>
#include <tuple>

#include "engine/files/data_path.h"
#include "engine/text/text_conv.h"
#include "engine/text/utf.h"
#include "forces/units/equipment_rules.h"
#include "platform/sys/files.h"
#include "state/game/date_advance.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "turn/forts/fort_values.h"

// Set by each full run and read again when the report is formatted, so a report must be formatted
// before a run with the other choice.
uint8_t gIgnoreDelayedUnits = 0;

namespace {

// Units with this delay or more are left out of the duplicate rule in any case, and out of
// sections that use Skip while delayed units are ignored.
constexpr int kDelayedTurns = 250;
// Units of this formation type are not reported for an available upgrade.
constexpr int kNoUpgradeCheckObType = 538;
constexpr int kDumpElementFirst = 1474, kDumpElementSecond = 1475;
constexpr int kSurrenderNationCount = 30;
// Tied to the message in MultipleLeaderMessage, which has exactly three places for unit ids.
constexpr int kLeaderCountShown = 3;
constexpr char16_t kReportFile[] = u"ScenarioCheck.txt";
constexpr int kScenFolderKey = 6;

// Indexed by the hq level of a unit, so the order must follow the level codes from 0 upward.
constexpr const char* kCheckerHqLevelNames[] = {"None",  "High Command", "Army Group",  "Army",
                                                "Corps", "Air Base",     "Construction"};
constexpr int kHqLevelNameCount = int(std::size(kCheckerHqLevelNames));

// The attribute lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer first and allocates by the exact length only when that is too small,
// so a message is not cut.
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative count is a formatting error and gives an empty text.
    if (n < 0) return {};
    // n leaves out the terminator: 511 characters still fit the buffer, 512 do not.
    if (size_t(n) < sizeof buffer) return std::string(buffer, size_t(n));
    std::string text(size_t(n) + 1, '\0');
    // The first vsnprintf has used up the argument list, so it must be started again for the
    // second pass.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Drops the extra character that made room for the terminator.
    text.resize(size_t(n));
    return text;
}

// A name of a code table, or "Unknown (code)" for a code the table lacks.
std::string CheckerCodeName(const char* name, bool known, int code) {
    // The name becomes a string only when the code is known, so whatever a lookup gives for a code
    // outside its table never reaches the message.
    return known ? std::string(name) : Format("Unknown (%d)", code);
}
std::string SideText(int side) {
    return CheckerCodeName(SideName(side), side >= 0 && side < kSideNameCount, side);
}
std::string NationText(int nation) {
    return CheckerCodeName(NationName(nation), nation >= 0 && nation < kNationNameCount, nation);
}
std::string ObClassText(int code) {
    return CheckerCodeName(ObClassName(code), code >= 0 && code < kObClassNameCount, code);
}
std::string ObTypeText(int code) {
    return CheckerCodeName(ObTypeName(code), code >= 0 && code < kObTypeNameCount, code);
}
std::string GroupSizeText(int code) {
    return CheckerCodeName(GroupSizeName(code), code >= 0 && code < kAirGroupSizeNameCount, code);
}
std::string HqLevelText(int level) {
    // The level is tested before the array is indexed, since this table is read directly and not
    // through a lookup function.
    const bool known = level >= 0 && level < kHqLevelNameCount;
    return CheckerCodeName(known ? kCheckerHqLevelNames[level] : "", known, level);
}

// A name field is blank when empty or a single blank.
bool IsBlankName(std::string_view name) {
    return name.empty() || name == " ";
}

// Formation type record of a code read from a unit: slot 0 is an ordinary
// slot here, anything outside the table reads as an empty record.
const ObType_s& ObTypeSlot(int id) {
    // Static because a reference to it is returned; it must outlive the call.
    static const ObType_s kNone{};
    return id >= 0 && id < kMaxObTypes ? gObTypes[id] : kNone;
}
// An id outside the table gives the empty fallback, so nation tests and messages read that record
// instead of running past the array. The aircraft and leader forms below work the same way.
const GroundElem_s& ElemSlot(int id) {
    static const GroundElem_s kNone{};
    return id >= 0 && id < kMaxGroundElems ? gGroundElems[id] : kNone;
}
const Aircraft_s& AircraftSlot(int id) {
    static const Aircraft_s kNone{};
    return id >= 0 && id < kMaxAircraft ? gAircraft[id] : kNone;
}
const Leader_s& LeaderSlot(int id) {
    static const Leader_s kNone{};
    return id >= 0 && id < kMaxLeaders ? gLeaders[id] : kNone;
}
// A unit reference that names a unit slot (0..8191), else none.
bool IsUnitSlot(int ref) {
    return ref >= 0 && ref < kMaxUnits;
}

// What every section reads of a unit, made once per run: its label (name,
// blank, formation suffix) and whether its slot is named.
class CheckRun_c {
  public:
    // Labels are built for all slots, unnamed ones too, since the duplicate rule compares the
    // label of any later unit. The list passed in must outlive the run, as only a reference is
    // kept.
    explicit CheckRun_c(ScenarioCheckLines& out) : out_(out) {
        label_.resize(kMaxUnits);
        named_.assign(kMaxUnits, 0);
        for (int id = 0; id < kMaxUnits; ++id) {
            const Unit_s& u = gUnits[id];
            const std::string_view name = FieldText(u.name);
            label_[id].reserve(name.size() + 1 + sizeof u.name);
            label_[id].assign(name).append(1, ' ').append(FieldText(ObTypeSlot(u.type).suffix));
            // Named means in use: a formation type other than 0 and a name that is not blank.
            named_[id] = u.type != 0 && !IsBlankName(name);
        }
        lastTurn_ = gGameState.lastTurn;
        // Counted from the current turn, so the ignore rule shifts as the game date moves on.
        turnsLeft_ = int(gGameState.lastTurn) - int(gGameState.turn);
    }

    // Refers into label_, which does not change after construction. CollectUnitDuplicates keeps
    // views of these texts and depends on that.
    const std::string& Label(int id) const { return label_[size_t(id)]; }
    const char* L(int id) const { return label_[size_t(id)].c_str(); }
    bool Named(int id) const { return named_[size_t(id)] != 0; }
    int LastTurn() const { return lastTurn_; }
    // The ignore rule: while delayed units are ignored, one that arrives in
    // 250 or more turns or not before the game ends is left out.
    bool Skip(int delay) const {
        // With last turn 200 and current turn 20, 180 turns are left: a delay of 179 is checked,
        // 180 is skipped. With the flag off nothing is skipped.
        return gIgnoreDelayedUnits && (delay >= kDelayedTurns || delay >= turnsLeft_);
    }

    // Headings carry the flag that HasScenarioFindings uses to tell them from findings.
    void Heading(int category, const char* text) { out_.push_back({category, text, true}); }
    void Add(int category, std::string text) { out_.push_back({category, std::move(text), false}); }
    ScenarioCheckLines& Out() { return out_; }

  private:
    ScenarioCheckLines& out_;
    std::vector<std::string> label_;
    std::vector<uint8_t> named_;
    int lastTurn_ = 0;
    int turnsLeft_ = 0;
};

// Relies on the Axis nation codes forming one unbroken range that starts at Germany.
bool IsAxisNation(int nat) {
    return nat >= kNationGermany && nat <= kLastAxisAllyNation;
}
// A side other than these two gives no mismatch here; the player tests of the callers report it.
bool SideNationMismatch(int side, int nat) {
    return (side == kSideAxis && !IsAxisNation(nat)) || (side == kSideSoviet && nat != kNationSoviet);
}

// ---- Unit basics (category 1) ------------------------------------------------------

// The date a delay of turns arrives on: the game date, with 22 June 1941
// counted from 19 June, advanced by the delay. Kept per delay value.
class ArrivalDates_c {
  public:
    // Many units share a delay, so each date is worked out once and then taken from the map. The
    // results hold only while the game date stays the same, which is why the object lives for one
    // pass.
    GameDate_s At(int delay) {
        auto it = dates_.find(delay);
        if (it != dates_.end()) return it->second;
        GameDate_s d{gGameState.year, gGameState.month, gGameState.day};
        if (d.year == 1941 && d.month == 6 && d.day == 22) d.day = 19;
        d = AddTurnsToDate(d, delay);
        dates_.emplace(delay, d);
        return d;
    }

  private:
    std::map<int, GameDate_s> dates_;
};

// The tests are independent, so one unit can produce several lines.
void CheckOneUnitBasics(CheckRun_c& run, ArrivalDates_c& dates, int id) {
    const Unit_s& u = gUnits[id];
    constexpr int cat = kCheckCatUnitBasics;
    // Comes before the ignore rule, so units that are otherwise left out are still reported. Delay
    // 10 with withdrawal 10 is an error; 0 in either field means not set and passes.
    if (u.delay > 0 && u.withdrawTurn > 0 && u.withdrawTurn <= u.delay)
        run.Add(cat, Format("Unit ID %d: delay %d not less than withdrawal %d", id, u.delay, u.withdrawTurn));
    if (run.Skip(u.delay)) return;

    if (u.player == 0 || u.player > 2)
        run.Add(cat, Format("Unit ID %d: %s player is set to %s", id, run.L(id), SideText(u.player).c_str()));
    if (SideNationMismatch(u.player, u.nat))
        run.Add(cat, Format("Unit ID %d: %s player/nationality mismatch", id, run.L(id)));

    const ObType_s& ob = ObTypeSlot(u.type);
    // Only Axis and Soviet units are compared with the nation of their formation; any other nation
    // is itself the finding and gets the line in the else branch.
    if (IsAxisNation(u.nat) || u.nat == kNationSoviet) {
        if (u.nat != ob.nat)
            run.Add(cat, Format("Unit ID %d: %s OB (%d) nationality mismatch (U:%d OB:%d)", id, run.L(id),
                                u.type, u.nat, ob.nat));
    } else {
        run.Add(cat,
                Format("Unit ID %d: %s nationality is set to %s", id, run.L(id), NationText(u.nat).c_str()));
    }

    // Units due on the last turn or the one before it are not tested against dates: with last turn
    // 200 a delay of 198 is checked and 199 is not.
    if (u.delay < run.LastTurn() - 1) {
        const GameDate_s at = dates.At(u.delay);
        // The formation must exist by the month of arrival: first month May 1942 is reported for
        // an arrival in March 1942 and passes for one in May.
        if (ob.firstYear > at.year || (ob.firstYear == at.year && ob.firstMonth > at.month))
            run.Add(cat,
                    Format("Unit ID %d: %s OB (%d) assigned is not available yet", id, run.L(id), u.type));
        const int up = ob.upgrade;
        // An upgrade of 0 means none, and a formation that names itself has nothing to move on to.
        if (up != u.type && u.type != kNoUpgradeCheckObType && up >= 1) {
            const ObType_s& next = ObTypeSlot(up);
            // Strictly earlier, unlike the test above: an upgrade from May 1942 is reported for an
            // arrival in June 1942, not for one in May.
            if (next.firstYear < at.year || (next.firstYear == at.year && next.firstMonth < at.month))
                run.Add(cat, Format("Unit ID %d: %s OB (%d) upgrade is available - OB (%d)", id, run.L(id),
                                    u.type, up));
        }
    }

    // Works in both directions: a guards flag without the mark in the name is reported, and so is
    // a mark without the flag. Air bases are marked by "G" alone, other units by "Guards" or
    // "Gds".
    if (u.nat == kNationSoviet) {
        const bool flagged = u.guards == 1;
        bool marked;
        if (u.hq != kHqAirBase)
            marked = UnitNameContains(id, "Guards") || UnitNameContains(id, "Gds");
        else
            marked = UnitNameContains(id, "G");
        if (flagged != marked) run.Add(cat, Format("Unit ID %d: %s guards status mismatch", id, run.L(id)));
    }
}

void CheckUnitBasics(CheckRun_c& run) {
    run.Heading(kCheckCatUnitBasics, "***** UNIT Basic checks ****");
    // Shared by all units of the pass so that equal delays are worked out once.
    ArrivalDates_c dates;
    for (int id = 0; id < kMaxUnits; ++id)
        if (run.Named(id)) CheckOneUnitBasics(run, dates, id);
}

// ---- Air group basics (category 4) -------------------------------------------------

bool IsNamedAirGroup(const AirGroup_s& g) {
    // One of the three codes is enough, so a group with a side but size 0 is still examined, which
    // is how a missing size gets reported. A record with nothing but a name is passed over.
    return (g.player != 0 || g.nat != 0 || g.type != 0) && !IsBlankName(FieldText(g.name));
}

// From 0 to 14 this leaves 1, 2, 3, 5, 6, 7, 8, 13 and 14 as accepted sizes.
bool IsBadGroupSize(int size) {
    return size == 0 || size == 4 || size == 9 || size == 10 || size == 11 || size == 12 || size > 14;
}

void CheckAirGroupBasics(CheckRun_c& run) {
    constexpr int cat = kCheckCatAirGroupBasics;
    run.Heading(cat, "***** AIR GROUP Basic checks ****");
    for (int id = 0; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (!IsNamedAirGroup(g)) continue;
        const std::string name(FieldText(g.name));
        if (g.delay > 0 && g.withdraw > 0 && g.withdraw <= g.delay)
            run.Add(cat,
                    Format("Group ID %d: delay %d not less than withdrawal %d", id, g.delay, g.withdraw));
        // Placed after the withdrawal test, as for units, so that contradiction is reported even
        // for ignored groups.
        if (run.Skip(g.delay)) continue;
        if (g.player == 0 || g.player > 2)
            run.Add(cat, Format("Group ID %d: %s player is set to %s", id, name.c_str(),
                                SideText(g.player).c_str()));
        if (!IsAxisNation(g.nat) && g.nat != kNationSoviet)
            run.Add(cat, Format("Group ID %d: %s nationality is set to %s", id, name.c_str(),
                                NationText(g.nat).c_str()));
        // A group of side 1 or 2 whose nation is neither Axis nor Soviet gets this line in
        // addition to the one above.
        if (SideNationMismatch(g.player, g.nat))
            run.Add(cat, Format("Group ID %d: %s player/nationality mismatch", id, name.c_str()));
        if (IsBadGroupSize(g.type))
            run.Add(cat, Format("Group ID %d: %s type is set to %s", id, name.c_str(),
                                GroupSizeText(g.type).c_str()));
    }
}

// ---- Unit arrivals (category 2) ----------------------------------------------------

std::string StackMessage(int k, int a, int b, int c) {
    // Word for word the text of the pairwise form, so the results of both can be compared line by
    // line.
    return Format("More than 3 units (IDs %d,%d,%d,%d ...) set to arrive into single hex at the same turn", k,
                  a, b, c);
}

// Units due on one turn in one hex, in id order: each unmarked unit looks at
// the later unmarked ones, marks each it finds and reports when it has found
// a third; then the next unmarked one looks. Units due on different turns
// or in different hexes never meet, so each group is walked alone.
void CollectArrivalStacks(CheckRun_c& run) {
    const int lastTurn = run.LastTurn();
    // (turn, x, y) -> units in id order.
    std::map<std::tuple<int, int, int>, std::vector<int>> stacks;
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // Units due on turn 1 up to the turn before the last and with an arrival hex set. They are
        // added by rising id, which the walk below needs.
        if (u.delay >= 1 && u.delay <= lastTurn - 1 && u.ax > 0) stacks[{u.delay, u.ax, u.ay}].push_back(id);
    }
    // Reported by turn, then by the id of the unit that looked.
    std::vector<std::tuple<int, int, std::string>> lines;
    for (const auto& [key, ids] : stacks) {
        // A report takes one unit that looks and three that it finds, so a smaller group cannot
        // give one.
        if (ids.size() < 4) continue;
        std::vector<uint8_t> marked(ids.size(), 0);
        // Units 10 to 16 in one hex: 10 marks 11, 12 and 13 and reports; 14 marks 15 and 16, finds
        // no third and stays silent. With a unit 17, 14 would report as well.
        for (size_t k = 0; k < ids.size(); ++k) {
            if (marked[k]) continue;
            int seen[3] = {};
            int count = 0;
            for (size_t j = k + 1; j < ids.size() && count < 3; ++j) {
                if (marked[j]) continue;
                marked[j] = 1;
                seen[count++] = ids[j];
            }
            if (count == 3)
                lines.emplace_back(std::get<0>(key), ids[k], StackMessage(ids[k], seen[0], seen[1], seen[2]));
        }
    }
    // The map orders hexes by x and y within a turn, but the lines must follow the id of the unit
    // that looked. A unit stands in one stack and reports at most once, so no two lines compare
    // equal.
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (auto& line : lines)
        run.Add(kCheckCatArrivals, std::move(std::get<2>(line)));
}

void CheckUnitArrivals(CheckRun_c& run) {
    constexpr int cat = kCheckCatArrivals;
    run.Heading(cat, "***** Check for unit arrivals *****");
    // Covers all slots, named or not, and does not apply the ignore rule. A unit with ax of 0 or
    // less has no arrival hex to test.
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.delay > 0 && u.ax > 0 && !IsHexInPlayArea(u.ax, u.ay))
            run.Add(cat, Format("Unit arrival ID %d: %s set to inactive map area at %d,%d", id, run.L(id),
                                u.ax, u.ay));
    }
    // Adds lines but no heading, so that CheckArrivalStacksIndexed can use the same code and yield
    // findings only.
    CollectArrivalStacks(run);
}

// ---- HQ links, formation classes and HQ types (category 3) -------------------------

bool IsValidSuperiorHq(int h) {
    // Keeps the array read below in range: references below 1 or past the unit table name no
    // superior.
    if (h < 1 || h >= kMaxUnits) return false;
    const int level = gUnits[h].hq;
    // An air base level lies between corps and construction and is no valid superior, hence the
    // separate test for construction.
    return (level >= kHqHighCommand && level <= kHqCorps) || level == kHqConstruction;
}

// The superior of a unit that is no valid HQ and yet is accepted.
bool IsAcceptedSuperior(int id, int h) {
    const Unit_s& u = gUnits[id];
    // A unit still to arrive may have no superior yet.
    if (u.delay > 0 && h == 0) return true;
    if (IsUnitSlot(h) && h > 0) {
        const Unit_s& s = gUnits[h];
        // A support unit may sit directly in a German division that is not itself part of a larger
        // unit.
        if (IsSupportUnit(id) && s.nat == kNationGermany && s.subTo < 1 && UnitNameContains(h, "Division"))
            return true;
        if (IsFortUnit(h)) return true;
        if (s.nat == kNationSoviet && UnitNameContains(h, "Corps")) return true;
    }
    // References above kUnitRefLocation lie outside the tests above and are accepted for
    // anti-aircraft formations only.
    return h >= kUnitRefLocation + 1 && GetUnitObType(id) == kObTypeAntiAircraft;
}

// First counts support units per superior in one pass over the table, then tests each unit, so the
// support limit costs one lookup per unit rather than a search.
void CheckHqLinkSection(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    run.Heading(cat, "***** Check for HQ links *****");
    // Support units (construction ones too) that have arrived, by superior.
    std::vector<int> supportUnder(kMaxUnits, 0);
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // The range test must come before the counter is indexed. Units still to arrive do not
        // weigh on their superior yet.
        if (u.delay > 0 || !IsUnitSlot(u.hhq) || u.hhq < 1) continue;
        // As CountHqSupportUnits counts them, construction units included.
        if (ObTypeAt(u.type).obClass == kObClassSupport) ++supportUnder[size_t(u.hhq)];
    }
    for (int id = 0; id < kMaxUnits; ++id) {
        if (!run.Named(id)) continue;
        const Unit_s& u = gUnits[id];
        if (run.Skip(u.delay)) continue;
        const int h = u.hhq;
        // A high command stands at the top of the chain, so it may name no superior or itself.
        const bool topHq = u.hq == kHqHighCommand && (h == 0 || h == id);
        if (!topHq && !IsValidSuperiorHq(h) && !IsAcceptedSuperior(id, h))
            run.Add(cat, Format("Unit ID %d: %s - bad HHQ is set (%d)", id, run.L(id), h));
        // Applies to units that are no HQ; the limit is the stack weight that GetUnitStackWeight
        // gives for that unit.
        if (u.hq < 1 && id > 0 && supportUnder[size_t(id)] > GetUnitStackWeight(id, true, true))
            run.Add(cat, Format("Unit ID %d: %s - has more then 3 support units attached", id, run.L(id)));
        // IsUnitSlot runs first so that IsAirHq is asked only about a real slot. An air base that
        // arrives on the last turn or later is left out.
        if (u.hq == kHqAirBase && u.delay < run.LastTurn() && !(IsUnitSlot(h) && IsAirHq(h)))
            run.Add(cat,
                    Format("Unit ID %d: %s - airbase is attached to non Air Hq unit (%d)", id, run.L(id), h));
        if (!IsEngineerOrConstructionUnit(id) && IsUnitSlot(h) && h > 0 && gUnits[h].hq == kHqConstruction)
            run.Add(cat, Format("Unit ID %d: %s attached to construction HQ - (%d)", id, run.L(id), h));
    }
}

// The lists differ in sense: for combat and support classes they name forbidden types, for the HQ
// class the permitted ones. Support differs from combat in allowing the construction type.
bool IsClassTypeMismatch(int cls, int type) {
    const auto any = [type](std::initializer_list<int> codes) {
        return std::find(codes.begin(), codes.end(), type) != codes.end();
    };
    switch (cls) {
    case kObClassCombat:
        return any({kObTypeCorpsHq, kObTypeArmyHq, kObTypeArmyGroupHq, kObTypeConstruction, kObTypeAviation,
                    kObTypePartisan});
    case kObClassHq:
        return !any(
            {kObTypeCorpsHq, kObTypeArmyHq, kObTypeArmyGroupHq, kObTypeConstruction, kObTypeAviation});
    case kObClassSupport:
        return any({kObTypeCorpsHq, kObTypeArmyHq, kObTypeArmyGroupHq, kObTypeAviation, kObTypePartisan});
    case kObClassPartisan:
        return type != kObTypePartisan;
    // A class without a rule never counts as a mismatch.
    default:
        return false;
    }
}

void CheckObClassSection(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    run.Heading(cat, "***** Check for TOE Class/TOE Type mismatch *****");
    for (int id = 0; id < kMaxObTypes; ++id) {
        const ObType_s& ob = gObTypes[id];
        // A formation without class or type is an unfilled record and not a contradiction.
        if (ob.obClass == 0 || ob.type <= 0 || !IsClassTypeMismatch(ob.obClass, ob.type)) continue;
        const std::string name(FieldText(ob.name)), suffix(FieldText(ob.suffix));
        run.Add(cat, Format("TOE ID %d: %s %s - TOE class (%d %s)/TOE type (%d %s) mismatch", id,
                            name.c_str(), suffix.c_str(), ob.obClass, ObClassText(ob.obClass).c_str(),
                            ob.type, ObTypeText(ob.type).c_str()));
    }
}

// Each level demands one formation type, with high command and army group sharing the same one. An
// army level on a corps HQ formation is a mismatch.
bool IsHqTypeMismatch(int hq, int t) {
    switch (hq) {
    case kHqNone:
        // Without an HQ level the unit must not use an HQ or aviation formation; a construction
        // formation passes here.
        return t == kObTypeCorpsHq || t == kObTypeArmyHq || t == kObTypeArmyGroupHq || t == kObTypeAviation;
    case kHqHighCommand:
    case kHqArmyGroup:
        return t != kObTypeArmyGroupHq;
    case kHqArmy:
        return t != kObTypeArmyHq;
    case kHqCorps:
        return t != kObTypeCorpsHq;
    case kHqAirBase:
        return t != kObTypeAviation;
    case kHqConstruction:
        return t != kObTypeConstruction;
    default:
        return false;
    }
}

void CheckHqTypeSection(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    run.Heading(cat, "***** Check for HQ Type/TOE Type mismatch *****");
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // Only the formation type has to be set, so unlike the link section this also examines
        // units with a blank name.
        if (u.type == 0 || run.Skip(u.delay)) continue;
        const ObType_s& ob = ObTypeSlot(u.type);
        if (!IsHqTypeMismatch(u.hq, ob.type)) continue;
        const std::string name(FieldText(u.name)), suffix(FieldText(ob.suffix));
        run.Add(cat, Format("Unit ID %d: %s %s - HQ type (%d %s)/TOE type (%d %s) mismatch", id, name.c_str(),
                            suffix.c_str(), u.hq, HqLevelText(u.hq).c_str(), ob.type,
                            ObTypeText(ob.type).c_str()));
    }
}

void CheckHqLinks(CheckRun_c& run) {
    CheckHqLinkSection(run);
    CheckObClassSection(run);
    CheckHqTypeSection(run);
}

// A unit's name and formation suffix as two texts, for the messages that
// print them apart.
std::string NameSuffix(int id) {
    // Gives the same text as the run's label for this id, built anew from the tables.
    const Unit_s& u = gUnits[id];
    return std::string(FieldText(u.name)) + " " + std::string(FieldText(ObTypeSlot(u.type).suffix));
}

void CheckAirBaseDumps(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    run.Heading(cat, "***** Check for air base dumps *****");
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.hq != kHqAirBase || run.Skip(u.delay)) continue;
        // Looks through the squad slots for one of the two dump elements and leaves at the first,
        // so a unit with several dumps gets one line.
        for (const Squad_s& s : u.sqd) {
            if (s.u != kDumpElementFirst && s.u != kDumpElementSecond) continue;
            run.Add(cat, Format("Unit ID %d: %s contains dumps", id, NameSuffix(id).c_str()));
            break;
        }
    }
}

// ---- Nationality (category 3) ------------------------------------------------------

void CheckElementNations(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    for (int id = 0; id < kMaxGroundElems; ++id) {
        const GroundElem_s& e = gGroundElems[id];
        const std::string name(FieldText(e.name));
        if (e.upgrade > 0 && ElemSlot(e.upgrade).nat != e.nat)
            run.Add(cat, Format("Element ID %d: %s upgrades to element of different nationality (%d %s)", id,
                                name.c_str(), e.upgrade,
                                std::string(FieldText(ElemSlot(e.upgrade).name)).c_str()));
        // Values of 0 or less mean no factory upgrade.
        const int f = GetElementUpgrade(id);
        if (f > 0 && ElemSlot(f).nat != e.nat)
            run.Add(cat,
                    Format("Element ID %d: %s factory upgrades to element of different nationality (%d %s)",
                           id, name.c_str(), f, std::string(FieldText(ElemSlot(f).name)).c_str()));
    }
    for (int id = 0; id < kMaxAircraft; ++id) {
        const Aircraft_s& a = gAircraft[id];
        const std::string name(FieldText(a.name));
        if (a.upgrade > 0 && AircraftSlot(a.upgrade).nat != a.nat)
            run.Add(cat, Format("Aircraft ID %d: %s upgrades to aircraft of different nationality (%d %s)",
                                id, name.c_str(), a.upgrade,
                                std::string(FieldText(AircraftSlot(a.upgrade).name)).c_str()));
        const int f = GetAircraftUpgrade(id);
        if (f > 0 && AircraftSlot(f).nat != a.nat)
            run.Add(cat,
                    Format("Aircraft ID %d: %s factory upgrades to aircraft of different nationality (%d %s)",
                           id, name.c_str(), f, std::string(FieldText(AircraftSlot(f).name)).c_str()));
    }
}

void CheckObTypeNations(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    for (int id = 0; id < kMaxObTypes; ++id) {
        const ObType_s& ob = gObTypes[id];
        const std::string name(FieldText(ob.name)), suffix(FieldText(ob.suffix));
        // An upgrade past the table reads as the empty formation, whose nation is then compared
        // and whose blank name is printed.
        if (ob.upgrade > 0 && ObTypeSlot(ob.upgrade).nat != ob.nat) {
            const ObType_s& to = ObTypeSlot(ob.upgrade);
            run.Add(cat,
                    Format("TOE ID %d: %s %s upgrades to TOE of different nationality (%d %s %s)", id,
                           name.c_str(), suffix.c_str(), ob.upgrade, std::string(FieldText(to.name)).c_str(),
                           std::string(FieldText(to.suffix)).c_str()));
        }
        for (int slot = 0; slot < kObTypeSlots; ++slot) {
            const int elem = ob.sqd[slot];
            if (elem <= 0) continue;
            const int n = ElemSlot(elem).nat;
            // Elements without a nation pass, and so does any pairing in which one side is Soviet.
            // What is left is an element from another non-Soviet nation in a non-Soviet formation.
            if (n <= 0 || n == ob.nat || n == kNationSoviet || ob.nat == kNationSoviet) continue;
            run.Add(cat, Format("TOE ID %d: %s %s has element of different nationality at slot %d (%d %s)",
                                id, name.c_str(), suffix.c_str(), slot, elem,
                                std::string(FieldText(ElemSlot(elem).name)).c_str()));
        }
    }
}

// Works on every slot that the ignore rule leaves in, whether named or not, and can report several
// squad slots of one unit.
void CheckUnitNations(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (run.Skip(u.delay)) continue;
        if (u.player == kSideAxis && u.nat == kNationSoviet)
            run.Add(cat,
                    Format("Unit ID %d: %s is Axis side and Soviet nationality", id, NameSuffix(id).c_str()));
        if (u.player == kSideSoviet && u.nat != kNationSoviet)
            run.Add(cat, Format("Unit ID %d: %s is Soviet side and non-Soviet nationality", id,
                                NameSuffix(id).c_str()));
        for (int slot = 0; slot < kUnitSquadSlots; ++slot) {
            const int elem = u.sqd[slot].u;
            if (elem <= 0) continue;
            const int n = ElemSlot(elem).nat;
            if (n <= 0 || n == u.nat) continue;
            // Soviet elements in Axis units and non-Soviet elements in Soviet units are accepted.
            // Another non-Soviet nation's element in an Axis unit is reported.
            if ((u.player == kSideAxis && n == kNationSoviet) ||
                (u.player == kSideSoviet && n != kNationSoviet))
                continue;
            run.Add(cat, Format("Unit ID %d: %s has element of different nationality at slot %d (%d %s)", id,
                                NameSuffix(id).c_str(), slot, elem,
                                std::string(FieldText(ElemSlot(elem).name)).c_str()));
        }
    }
}

void CheckAirGroupNations(CheckRun_c& run) {
    constexpr int cat = kCheckCatLinks;
    for (int id = 0; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        const std::string name(FieldText(g.name));
        if (g.player == kSideAxis && g.nat == kNationSoviet && !run.Skip(g.delay))
            run.Add(cat, Format("Air Group ID %d: %s is Axis side and Soviet nationality", id, name.c_str()));
        if (g.player == kSideSoviet && g.nat != kNationSoviet)
            run.Add(cat, Format("Air Group ID %d: %s is Soviet side and non-Soviet nationality", id,
                                name.c_str()));
        // Aircraft type 0 is no aircraft and has no nation to compare.
        if (g.airType > 0 && AircraftSlot(g.airType).nat != g.nat)
            run.Add(cat, Format("Air Group ID %d: %s uses aircraft of different nationality (%d %s)", id,
                                name.c_str(), g.airType,
                                std::string(FieldText(AircraftSlot(g.airType).name)).c_str()));
    }
}

void CheckNationalityMismatch(CheckRun_c& run) {
    // One heading stands for all four parts, so they print none of their own.
    run.Heading(kCheckCatLinks, "***** Check for nationality mismatch *****");
    CheckElementNations(run);
    CheckObTypeNations(run);
    CheckUnitNations(run);
    CheckAirGroupNations(run);
}

// ---- HQ leaders (category 6) -------------------------------------------------------

std::string LeaderName(int id) {
    return std::string(FieldText(LeaderSlot(id).name));
}

// Takes exactly three ids by reference; places without a unit hold 0 and are printed as 0.
std::string MultipleLeaderMessage(int leader, int count, const int (&units)[kLeaderCountShown]) {
    return Format("Leader ID %d: %s assigned to multiple (%d) units(%d,%d,%d)", leader,
                  LeaderName(leader).c_str(), count, units[0], units[1], units[2]);
}

// Gives the lines of the pairwise form, ordered by leader, with one walk over the units instead of
// one per leader.
void CheckLeaderAssignments(CheckRun_c& run) {
    // The units of each leader, counted in one pass over the units.
    std::vector<int> count(kMaxLeaders, 0);
    std::vector<std::array<int, kLeaderCountShown>> first(kMaxLeaders, {0, 0, 0});
    for (int u = 1; u < kMaxUnits; ++u) {
        const int l = gUnits[u].leader;
        // Both vectors are indexed by this number, so leader 0, meaning none, and numbers past the
        // table must be dropped first.
        if (l < 1 || l >= kMaxLeaders) continue;
        // The count before the increment is the free place: the third unit goes to place 2, a
        // fourth is counted but not stored.
        if (count[size_t(l)] < kLeaderCountShown) first[size_t(l)][size_t(count[size_t(l)])] = u;
        ++count[size_t(l)];
    }
    for (int l = 1; l < kMaxLeaders; ++l) {
        if (count[size_t(l)] < 2) continue;
        const int units[kLeaderCountShown] = {first[size_t(l)][0], first[size_t(l)][1], first[size_t(l)][2]};
        run.Add(kCheckCatLeaders, MultipleLeaderMessage(l, count[size_t(l)], units));
    }
}

void CheckLeaderRanks(CheckRun_c& run) {
    constexpr int cat = kCheckCatLeaders;
    for (int id = 0; id < kMaxLeaders; ++id) {
        const Leader_s& l = gLeaders[id];
        // Axis leaders must hold ranks 10 to 14 and Soviet ones 25 to 29. For any other nation the
        // range stays 0 to 0, so each rank but 0 is reported.
        int low = 0, high = 0;
        if (IsAxisNation(l.nat)) {
            low = 10;
            high = 14;
        } else if (l.nat == kNationSoviet) {
            low = 25;
            high = 29;
        }
        const std::string name = LeaderName(id);
        if (l.rank < low || l.rank > high)
            run.Add(cat, Format("Leader ID %d: %s has wrong rank (%d)", id, name.c_str(), l.rank));
        for (int k = 0; k < 4; ++k) {
            const LeaderPromo_s& p = l.promo[k];
            // The messages count promotions from 1.
            const int number = k + 1;
            // A promotion of rank 0 is an unused slot: only a date left in
            // it is wrong. (Taken as a rank outside the range, every leader
            // with fewer than four promotions would be reported.)
            if (p.rank == 0) {
                if (p.year != 0 || p.month != 0 || p.day != 0)
                    run.Add(cat,
                            Format("Leader ID %d: %s incomplete promo %d data", id, name.c_str(), number));
            } else if (p.rank < low || p.rank > high) {
                run.Add(cat, Format("Leader ID %d: %s has wrong promo %d rank (%d)", id, name.c_str(), number,
                                    p.rank));
                if (p.year == 0 || p.month == 0 || p.day == 0)
                    run.Add(cat,
                            Format("Leader ID %d: %s incomplete promo %d data", id, name.c_str(), number));
            }
        }
    }
}

void CheckHqLeaders(CheckRun_c& run) {
    constexpr int cat = kCheckCatLeaders;
    run.Heading(cat, "***** Check for HQ leaders *****");
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // Only named command HQs already on the map need a leader; one that is still to arrive may
        // be without.
        if (!run.Named(id) || !IsCommandHqLevel(u.hq) || u.delay >= 1) continue;
        const int l = u.leader;
        if (l < 1 || l >= kMaxLeaders) {
            run.Add(cat, Format("Unit ID %d: %s has no valid leader assigned", id, run.L(id)));
            // Without a valid number gLeaders cannot be read, so the remaining tests are passed
            // over.
            continue;
        }
        if (gLeaders[l].nat != u.nat)
            run.Add(cat, Format("Unit ID %d: %s has no valid leader assigned", id, run.L(id)));
        // The link must hold both ways: if unit 40 names leader 7, leader 7 must name unit 40.
        if (gLeaders[l].unit != id) run.Add(cat, Format("Unit ID %d: %s has leader mismatch", id, run.L(id)));
    }
    CheckLeaderAssignments(run);
    CheckLeaderRanks(run);
}

// ---- Name duplicates (category 5) --------------------------------------------------

void CollectUnitDuplicates(CheckRun_c& run) {
    // Units of one nation, delay and label, in id order.
    std::map<std::tuple<int, int, std::string_view>, std::vector<int>> same;
    for (int id = 0; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // The key holds a view of the label, not a copy, so the run must outlive the map. Ids
        // arrive in rising order, which puts the lower id first in each pair.
        if (u.delay < kDelayedTurns) same[{u.nat, u.delay, run.Label(id)}].push_back(id);
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [key, ids] : same)
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            if (run.Named(ids[i]))
                for (size_t j = i + 1; j < ids.size(); ++j)
                    pairs.push_back({ids[i], ids[j]});
    // The map delivers pairs by nation, delay and name; sorting brings them back to the order by
    // first and then second id.
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs)
        run.Add(kCheckCatDuplicates, Format("Unit duplication: IDs %d and %d - %s", i, j, run.L(i)));
}

void CollectGroupDuplicates(CheckRun_c& run) {
    std::map<std::tuple<int, int, std::string_view>, std::vector<int>> same;
    for (int id = 0; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        // The view points into the table's own name field, so the names must not change while the
        // map is in use. There is no limit on the delay here.
        same[{g.nat, g.delay, FieldText(g.name)}].push_back(id);
    }
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [key, ids] : same)
        for (size_t i = 0; i + 1 < ids.size(); ++i) {
            const AirGroup_s& g = gAirGroups[ids[i]];
            // Tested for the first of a pair only, as in the pairwise form; the others of the
            // group need only match the key.
            if (g.type == 0 || IsBlankName(FieldText(g.name))) continue;
            for (size_t j = i + 1; j < ids.size(); ++j)
                pairs.push_back({ids[i], ids[j]});
        }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs)
        run.Add(kCheckCatDuplicates, Format("Group duplication: IDs %d and %d - %s", i, j,
                                            std::string(FieldText(gAirGroups[i].name)).c_str()));
}

// The headings are added here and not by the collectors, which lets CheckNameDuplicatesIndexed
// return findings alone.
void CheckNameDuplicates(CheckRun_c& run) {
    run.Heading(kCheckCatDuplicates, "***** Check for UNIT NAME duplication *****");
    CollectUnitDuplicates(run);
    run.Heading(kCheckCatDuplicates, "***** Check for GROUP NAME duplication *****");
    CollectGroupDuplicates(run);
}

// ---- Surrendered nations (category 7) ----------------------------------------------

void CheckSurrenderedNations(CheckRun_c& run) {
    run.Heading(kCheckCatSurrenders, "***** Scenario Check *****");
    // Walks nations 0 to 29; only status 1 counts as surrendered.
    for (int n = 0; n < kSurrenderNationCount; ++n)
        if (gGameState.nationStatus[n] == 1)
            run.Add(kCheckCatSurrenders, Format("Nation %s set as 'surrendered'", NationText(n).c_str()));
}

} // namespace

ScenarioCheckLines RunScenarioCheckSections(bool ignoreDelayed) {
    // Must be set before the sections run, since CheckRun_c::Skip reads it.
    gIgnoreDelayedUnits = ignoreDelayed ? 1 : 0;
    ScenarioCheckLines lines;
    CheckRun_c run(lines);
    // The order of these calls fixes the order of lines within a category, because the report
    // groups by category but does not sort inside one.
    CheckUnitBasics(run);
    CheckAirGroupBasics(run);
    CheckUnitArrivals(run);
    CheckHqLinks(run);
    CheckAirBaseDumps(run);
    CheckNationalityMismatch(run);
    CheckHqLeaders(run);
    CheckNameDuplicates(run);
    CheckSurrenderedNations(run);
    return lines;
}

bool HasScenarioFindings(const ScenarioCheckLines& lines) {
    // Headings are added even when a section finds nothing, so a list that is not empty proves no
    // finding.
    return std::any_of(lines.begin(), lines.end(), [](const ScenarioCheckLine_s& l) { return !l.heading; });
}

// Lines end in CR and LF. The note about delayed units follows the flag of the latest run, not
// anything stored in the lines.
std::string FormatScenarioCheckReport(const ScenarioCheckLines& lines) {
    constexpr const char* kEnd = "\r\n";
    std::string text = "Scenario: '";
    text += FieldText(gGameState.scenarioName);
    text += "'";
    text += kEnd;
    text += kEnd;
    text += std::string(22, ' ') + "Scenario Check" + kEnd;
    text += std::string(69, '_') + kEnd;
    text += kEnd;
    if (gIgnoreDelayedUnits) {
        text += "Delayed units (250+) are ignored";
        text += kEnd;
        text += kEnd;
    }
    // Picks the lines of each category in turn, so the report can differ from the order of the
    // run: leader lines (6) are made before duplicates (5) but printed after them. A line with a
    // category outside 1 to kCheckCategoryCount is not printed.
    for (int c = 1; c <= kCheckCategoryCount; ++c) {
        bool any = false;
        for (const ScenarioCheckLine_s& line : lines) {
            if (line.category != c) continue;
            text += line.text;
            text += kEnd;
            any = true;
        }
        // A blank line closes a category only if it had lines.
        if (any) text += kEnd;
    }
    return text;
}

std::string ScenarioCheckReportPath() {
    char16_t path[kEngPathChars];
    // An empty result stands for failure; WriteScenarioCheckReport turns it into an error text.
    if (!EngDataPath(path, kScenFolderKey, true, u"%s", kReportFile)) return {};
    return EngUtf16ToUtf8(path);
}

bool WriteScenarioCheckReport(const std::string& path, const ScenarioCheckLines& lines, std::string* why) {
    // Refused before the text is built. why may be null here, in which case only the result tells
    // of the failure.
    if (path.empty()) {
        if (why) *why = "no report path";
        return false;
    }
    const std::string text = FormatScenarioCheckReport(lines);
    return SysWriteFileAtomic(path, text.data(), text.size(), why);
}

// Replaces the present event messages with the lines of the check, headings included.
void FileScenarioCheckMessages(const ScenarioCheckLines& lines) {
    ClearEventMessages(true);
    for (const ScenarioCheckLine_s& line : lines) {
        // The message table has a fixed number of places. Once it is full the remaining lines are
        // dropped here, while the report still holds them.
        if (FindFreeEventMessage() < 0) break;
        AddEventMessageText(line.category, EngWiden(line.text).c_str());
    }
}

// Runs the check, files the messages and writes the report. The messages are filed before the
// write, so a failed write loses no findings; it shows in written and why. An empty path selects
// the default report file.
ScenarioCheckRun_s RunScenarioCheckToReport(bool ignoreDelayed, const std::string& path) {
    ScenarioCheckRun_s result;
    ClearEventMessages(true);
    result.lines = RunScenarioCheckSections(ignoreDelayed);
    FileScenarioCheckMessages(result.lines);
    result.path = path.empty() ? ScenarioCheckReportPath() : path;
    result.written = WriteScenarioCheckReport(result.path, result.lines, &result.why);
    return result;
}

// Appends units first and then groups, the same order as the pairwise form. It does not touch
// gIgnoreDelayedUnits, and the collectors do not use the ignore rule.
void CheckNameDuplicatesIndexed(ScenarioCheckLines& out) {
    CheckRun_c run(out);
    CollectUnitDuplicates(run);
    CollectGroupDuplicates(run);
}

// The constructor still builds all labels, though this rule reads only the unit and leader tables.
void CheckLeaderAssignmentsIndexed(ScenarioCheckLines& out) {
    CheckRun_c run(out);
    CheckLeaderAssignments(run);
}

// Leaves out the test for inactive map areas, which belongs to CheckUnitArrivals and has no
// pairwise counterpart.
void CheckArrivalStacksIndexed(ScenarioCheckLines& out) {
    CheckRun_c run(out);
    CollectArrivalStacks(run);
}
