/*
 * Organises the Soviet air force: it forms regiments and air bases, renames regiments to suit
 * their aircraft, and spreads groups over bases and bases over headquarters. All steps work
 * directly on gAirGroups, gUnits and the aircraft pool. A new regiment gets a delay of 1 or 2;
 * AssignGroupToAirBase takes reserve groups only at delay 1 and sets it to 0 when it posts them.
 * OrganizeSovietAirGroups renames first, then disbands mixed divisions, and only for a computer
 * side goes on to fill and move bases. Many choices rest on substrings of names, so the order of
 * those tests matters.
 */
#include "air/groups/soviet_air_organisation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/orders/ai_orders.h"
#include "ai/deploy/safe_hex_moves.h"
#include "air/groups/group_refill.h"
#include "air/groups/plane_records.h"
#include "air/groups/plane_type_rules.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/builds/unit_builds.h"
#include "forces/units/equipment_rules.h"
#include "forces/units/unit_experience.h"
#include "forces/units/unit_numbers.h"
#include "ground/routes/hex_searches.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "turn/unit_events/disband_unit.h"

namespace {

constexpr int kMaxOrdinal = 8191;
constexpr int kFormRounds = 10;

// A third of the side's morale option, rounded down, so 100 gives 33. The clamp keeps it within
// the uint8_t morale and experience fields.
int SovietMoraleStart() {
    return std::clamp(gGameState.options.words[kSideSoviet][kOptMoraleLevel] / 3, 0, 255);
}

bool SovietComputer() {
    return IsSideComputerControlled(kSideSoviet);
}

int OrganisationGroupPlanes(const AirGroup_s& g) {
    return g.ready + g.reserve + g.damaged;
}

bool IsSovietAirBaseOnMap(int unit) {
    const Unit_s& u = gUnits[unit];
    return u.type > 0 && u.hq == kHqAirBase && u.player == kSideSoviet && IsUnitOnMap(unit);
}

// A fresh record for a new regiment: a recycled one (announced as
// disbanded) or a free slot; 0 when neither.
int TakeRegimentRecord(bool event) {
    int group = FindRegimentToRecycle(kSideSoviet, kNationSoviet);
    if (group > 0) {
        const AirGroup_s& old = gAirGroups[group];
        const Aircraft_s& a = AircraftAt(old.airType);
        if (event)
            AddEventMessage(kEventCatDisbandedAirGroups, u"%s using %s (%d/%d) was disbanded",
                            EngWiden(old.name), EngWiden(a.name), int(a.month), a.year % 100);
        else
            ShowTimedMessage(u"%s using %s (%d/%d) was disbanded", EngWiden(old.name), EngWiden(a.name),
                             int(a.month), a.year % 100);
        // The name old refers to this same record, so the message has to be built before the
        // record is cleared.
        gAirGroups[group] = AirGroup_s{};
        return group;
    }
    group = FindFreeAirGroupSlot();
    return group > 0 ? group : 0;
}

void SetUpRegiment(int group, int type, int sizeClass) {
    AirGroup_s& g = gAirGroups[group];
    g.airType = int16_t(type);
    g.player = kSideSoviet;
    g.nat = kNationSoviet;
    g.type = uint8_t(sizeClass);
}

// Leaves the regiment with no planes. FormSovietRegiment therefore fills it only after this call,
// while FormSovietRegimentOfType hands it back empty.
void FinishRegiment(int group, int delay) {
    AirGroup_s& g = gAirGroups[group];
    g.morale = uint8_t(SovietMoraleStart());
    g.exp = uint8_t(SovietMoraleStart());
    g.ready = g.reserve = g.damaged = g.total = 0;
    g.delay = int16_t(delay);
    g.upgradeAllow = 1;
    CopyAircraftWeaponsToGroup(group);
}

void RenameRegiment(int group, const char* text) {
    gAirGroups[group].type = kAirGroupClassRegiment;
    RenumberAirGroup(group, text);
}

int AircraftMissionClass(int type) {
    return MissionClassOfAircraftClass(AircraftClassOf(type));
}

} // namespace

// Folds the aircraft classes into the numbers by which bases are stocked. Class -1, from an id
// outside the table, falls to 6 with the rest, for which HasSurplus always answers false.
// RegimentNameOfMissionClass uses the result as an index, so its table must follow this order.
int MissionClassOfAircraftClass(int c) {
    switch (c) {
    case kAircraftFighter:
    case kAircraftFighterBomber:
    case kAircraftNightFighter:
    case kAircraftJetFighter:
        return 1;
    case kAircraftTacticalBomber:
        return 2;
    case kAircraftLevelBomber:
    case kAircraftTorpedoBomber:
        return 3;
    case kAircraftRecon:
        return 4;
    case kAircraftTransport:
        return 5;
    default:
        return 6;
    }
}

const char* RegimentNameOfMissionClass(int m) {
    static const char* const kNames[] = {"", "IAP", "ShAP", "BAP", "ORAP", "TAP", ""};
    return m >= 1 && m <= 6 ? kNames[m] : "";
}

// Returns true only on the call that makes the promotion, as the guards flag blocks a second one;
// RenameGroupOfKind thus renames for it once.
bool PromoteGroupToGuards(int group) {
    if (!IsAirGroupId(group) || group <= 0) return false;
    AirGroup_s& g = gAirGroups[group];
    if (g.guards != 0 || g.kills < 100) return false;
    g.guards = 1;
    // Closes a fifth of the gap to 100: morale 50 becomes 60, while 98 stays 98 because the
    // division drops the remainder.
    g.morale = uint8_t(std::min(255, g.morale + (100 - g.morale) / 5));
    return true;
}

// Finds the lowest-numbered group that has no planes, waits at delay 1 and flies a type too scarce
// in the pool. It also changes state, running ReturnAirGroupPlanesToPool on the group it finds, so
// call it only to take the record over.
int FindRegimentToRecycle(int side, int nation) {
    if (gGameState.turn <= 2) return 0;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.player != side || g.airType <= 0 || OrganisationGroupPlanes(g) != 0 || g.delay != 1) continue;
        int planes = 0, shortfall = 0;
        CountAircraftTypeGroups(g.airType, nation, &planes, &shortfall);
        // With 60 planes in use and 40 missing, b is 40 + 10 = 50, and the group can go only while
        // the pool holds fewer than 5 of the type.
        const int b = shortfall + CeilDiv(planes + shortfall, 10);
        if (AircraftPoolAt(gAircraftPool, nation, g.airType) >= CeilDiv(b, 10)) continue;
        ReturnAirGroupPlanesToPool(id);
        return id;
    }
    return 0;
}

namespace {

// The kind is also the index into kKinds in FormSovietRegiment, so both must be changed together.
// Tactical bombers named U-2 or R-Z count as light and go to kind 4 instead of 2; a U-2 in the
// transport class goes to 6 instead of 5.
bool FitsRegimentKind(int type, int kind) {
    const int c = AircraftClassOf(type);
    const bool light = AircraftNameContains(type, "U-2") || AircraftNameContains(type, "R-Z");
    switch (kind) {
    case 0:
        return c == kAircraftFighter || c == kAircraftFighterBomber || c == kAircraftNightFighter ||
               c == kAircraftJetFighter || c == kAircraftFloatFighter;
    case 1:
        return c == kAircraftFighterBomber;
    case 2:
        return c == kAircraftTacticalBomber && !light;
    case 3:
        return c == kAircraftLevelBomber;
    case 4:
        return c == kAircraftTacticalBomber && light;
    case 5:
        return c == kAircraftTransport && !AircraftNameContains(type, "U-2");
    case 6:
        return c == kAircraftTransport && AircraftNameContains(type, "U-2");
    case 7:
    case 8:
        return c == kAircraftRecon;
    default:
        return false;
    }
}

int SpareOfType(int type) {
    int planes = 0, shortfall = 0;
    CountAircraftTypeGroups(type, kNationSoviet, &planes, &shortfall);
    return std::max(0, AircraftPoolAt(gAircraftPool, kNationSoviet, type) - shortfall);
}

} // namespace

// Relaxes the conditions pass by pass: first types that are available and have a factory, then
// available ones, then any Soviet type of the kind. The first pass that finds something wins, even
// if a later one would offer a larger pool. Gives 0 when no fitting type has a plane to spare.
int PickSovietRegimentAircraft(int kind) {
    for (int pass = 0; pass < 3; ++pass) {
        int chosen = 0, chosenPool = 0, chosenSpare = 0;
        for (int t = 1; t < kMaxAircraft; ++t) {
            if (gAircraft[t].nat != kNationSoviet || !FitsRegimentKind(t, kind)) continue;
            if (pass < 2 && !IsAircraftAvailable(t, true)) continue;
            if (pass == 0 && CountAircraftFactories(t, kNationSoviet) == 0) continue;
            const int pool = AircraftPoolAt(gAircraftPool, kNationSoviet, t);
            const int spare = SpareOfType(t);
            // Both figures must beat the present choice. After a type with pool 100 and spare 40,
            // one with pool 150 and spare 30 is passed over.
            if (pool > chosenPool && spare > chosenSpare) {
                chosen = t;
                chosenPool = pool;
                chosenSpare = spare;
            }
        }
        if (chosen > 0) return chosen;
    }
    return 0;
}

int FormSovietRegiment(int kind) {
    struct Kind_s {
        int mission, trainedAs, nightFly;
        const char* name;
    };
    static const Kind_s kKinds[] = {{1, 1, 0, "IAP"},   {13, 2, 0, "IAP"},  {13, 2, 0, "ShAP"},
                                    {1, 0, 0, "BAP"},   {13, 2, 1, "NBAP"}, {10, 0, 0, "TAP"},
                                    {10, 0, 1, "LTAP"}, {9, 0, 0, "ORAP"},  {9, 0, 0, "RAE"}};
    if (kind < 0 || kind > 8) return 0;
    const int a = PickSovietRegimentAircraft(kind);
    if (a <= 0) return 0;
    // Taken only after an aircraft is found, because this call may wipe an existing regiment's
    // record.
    const int group = TakeRegimentRecord(false);
    if (group <= 0) return 0;
    SetUpRegiment(group, a, kind == 8 ? kAirGroupClassBattalion : kAirGroupClassRegiment);
    AirGroup_s& g = gAirGroups[group];
    const Kind_s& k = kKinds[kind];
    const bool nightFighter = AircraftClassOf(a) == kAircraftNightFighter;
    g.mission = int16_t(kind == 0 && nightFighter ? 8 : k.mission);
    g.trainedAs = uint8_t(k.trainedAs);
    g.nightFly = int8_t(kind == 0 ? (nightFighter ? 1 : 0) : k.nightFly);
    RenumberAirGroup(group, k.name);
    // The size class may not survive the renumbering's name search.
    g.type = uint8_t(kind == 8 ? kAirGroupClassBattalion : kAirGroupClassRegiment);
    const Aircraft_s& ac = gAircraft[a];
    ShowTimedMessage(u"%s using %s (%d/%d) was formed", EngWiden(g.name), EngWiden(ac.name), int(ac.month),
                     ac.year % 100);
    // Must come before the loop below, since it sets the plane counts to zero.
    FinishRegiment(group, 2);
    const int planes = std::min(AircraftPoolAt(gAircraftPool, kNationSoviet, a), GetAirGroupMaxPlanes(group));
    for (int i = 0; i < planes; ++i) {
        // A plane leaves the pool only after it has got a slot, so running out midway leaves a
        // smaller regiment and the remaining planes still in the pool.
        if (TakeNewGroupPlane(a, group) < 0) {
            ShowTimedMessage(u"out of plane slots (%d)", int(g.ready));
            break;
        }
        if (g.total < UINT8_MAX) ++g.total;
        if (g.ready < UINT8_MAX) ++g.ready;
        --AircraftPoolAt(gAircraftPool, kNationSoviet, a);
    }
    return group;
}

// Forms an empty regiment at delay 1. AssignGroupToAirBase can take it from the reserve only once
// more than half its planes are ready.
int FormSovietRegimentOfType(int type) {
    if (!IsAircraftId(type) || type <= 0) return 0;
    const int group = TakeRegimentRecord(true);
    if (group <= 0) return 0;
    SetUpRegiment(group, type, kAirGroupClassRegiment);
    AirGroup_s& g = gAirGroups[group];
    const int c = AircraftClassOf(type);
    const char* name = RegimentNameOfMissionClass(MissionClassOfAircraftClass(c));
    int sizeClass = kAirGroupClassRegiment;
    if (c == kAircraftFighterBomber) {
        g.mission = 1;
        g.trainedAs = kTrainedAsFighter;
    } else if (c == kAircraftNightFighter) {
        g.nightFly = 1;
    } else if (c == kAircraftTacticalBomber && AircraftNameContains(type, "U-2")) {
        if (GetAirGroupRandom(group, 100) < 91) {
            name = "NBAP";
            g.nightFly = 1;
        } else {
            name = "LBAP";
        }
    } else if (c == kAircraftRecon) {
        if (EngRandom(100) >= 91) {
            sizeClass = kAirGroupClassBattalion;
            name = "RAE";
        }
    } else if (c == kAircraftTransport && AircraftNameContains(type, "U-2")) {
        name = "LTAP";
        g.nightFly = 1;
    }
    g.type = uint8_t(sizeClass);
    RenumberAirGroup(group, name);
    g.type = uint8_t(sizeClass);
    const Aircraft_s& ac = gAircraft[type];
    AddEventMessage(kEventCatFormedAirGroups, u"%s using %s (%d/%d) was formed", EngWiden(g.name),
                    EngWiden(ac.name), int(ac.month), ac.year % 100);
    FinishRegiment(group, 1);
    return group;
}

void FormSovietAirGroups() {
    if (!SovietComputer()) {
        gGameState.sovietAirGroupsFormed = 0;
        return;
    }
    if (gGameState.turn <= 2) return;
    LogLogistics(u">> Build Soviet Air Groups");
    int n = 0;
    // Here n counts the groups on a map air base and those at delay 1 or 2. It feeds the chance
    // below and grows with each regiment formed.
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.player != kSideSoviet || g.airType <= 0) continue;
        if ((g.delay == 0 && g.base > 0 && IsGroupAtMapAirBase(id)) || g.delay == 1 || g.delay == 2) ++n;
    }
    std::vector<uint8_t> formed(kMaxAircraft, 0);
    int previous = 0;
    for (int round = 0; round < kFormRounds; ++round) {
        int c = 0, chosenPool = 100, chosenSpare = 40;
        int cPlanes = 0, cShort = 0;
        for (int t = 1; t < kMaxAircraft; ++t) {
            // No type is picked in two rounds running or formed more than twice in a call. If just
            // one type qualifies, the next round finds nothing and the loop ends after at most one
            // regiment.
            if (gAircraft[t].nat != kNationSoviet || t == previous || formed[t] >= 2) continue;
            if (!IsAircraftAvailable(t, true) || CountAircraftFactories(t, kNationSoviet) == 0) continue;
            int planes = 0, shortfall = 0;
            CountAircraftTypeGroups(t, kNationSoviet, &planes, &shortfall);
            const int pool = AircraftPoolAt(gAircraftPool, kNationSoviet, t);
            // Missing planes weigh double and planes in use count too: a pool of 500 with 100
            // missing and 200 in use leaves 100. With the starting values above, a type needs a
            // pool over 100 and a spare over 40.
            const int spare = std::max(0, pool - 2 * shortfall - planes);
            if (pool > chosenPool && spare > chosenSpare) {
                c = t;
                chosenPool = pool;
                chosenSpare = spare;
                cPlanes = planes;
                cShort = shortfall;
            }
        }
        if (c == 0) break;
        const int d = ClampedPercent(n, 600, 95, 0);
        // The chance of forming is 100 - d percent, so a d of 95 still leaves about five in a
        // hundred. A failed roll uses up the round and also bars the type from the next one.
        if (EngRandom(100) < 100 - d) {
            const Aircraft_s& a = gAircraft[c];
            LogLogistics(
                u"[%d] %s (%d/%d%s) selected (%d pool, %d in use, %d is missing, %d available, %d%% group "
                u"count)",
                c, EngWiden(a.name), int(a.month), a.year % 100, IsAircraftAvailable(c, false) ? u"" : u"*",
                chosenPool, cPlanes, cShort, chosenSpare, 100 - d);
            if (FormSovietRegimentOfType(c) > 0) {
                ++formed[c];
                ++n;
            }
        }
        previous = c;
    }
}

int MakeSovietAirBase(int x, int y, int kind) {
    static const char* const kSuffixes[] = {" IAD", " ShAD", " BAD", " NBAD", " VVS"};
    if (kind < 0 || kind > 4) return 0;
    // Not through the ground-build gate: its limit for a kind outside its
    // table is one unit per five armies, and it would count every air base
    // against that, so no division could ever be formed once the bases
    // outnumber a fifth of the armies. The step has its own trigger (six
    // groups a base).
    const int unit = CreateUnitAtHex(x, y, kSideSoviet, "Air Base", false);
    if (unit <= 0) return 0;
    Unit_s& u = gUnits[unit];
    u.hq = kHqAirBase;
    const char* suffix = kSuffixes[kind];
    const char* typeName = ObTypeAt(u.type).suffix;
    char full[96];
    // Tries numbers from 1 upwards until the full name is free; if all clash, the last one stays.
    // The suffix is only in the test text during the search and joins u.name afterwards. The
    // precisions in the format stop the reading at the field's size, should a name fill it without
    // a closing zero.
    for (int n = 1; n <= kMaxOrdinal; ++n) {
        SetUnitOrdinalName(unit, n);
        std::snprintf(full, sizeof full, "%.*s%s %.*s", int(sizeof u.name), u.name, suffix,
                      int(sizeof ObTypeAt(u.type).suffix), typeName);
        const int clash = kind == 4 ? FindUnitNameClash(unit, full) : FindUnitWithSameNameStart(unit, full);
        if (clash == 0) break;
    }
    // The name field is bounded: the suffix is cut to what fits, ended by 0.
    const size_t used = strnlen(u.name, sizeof u.name - 1);
    std::snprintf(u.name + used, sizeof u.name - used, "%s", suffix);
    return unit;
}

void AddSovietAirBases() {
    if (!SovietComputer()) {
        gGameState.sovietAirBasesBuilt = 0;
        return;
    }
    int all = 0, fighters = 0, attack = 0, night = 0, bombers = 0, others = 0;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.player != kSideSoviet || g.airType <= 0 || g.delay >= 1 || !IsGroupAtMapAirBase(id)) continue;
        ++all;
        const int c = AircraftClassOf(g.airType);
        const bool nbap = AirGroupNameContains(id, "NBAP");
        // Fighter-bombers are split by training and tactical bombers by an NBAP name: those
        // without it count as attack, so the later test for the class alone catches only the night
        // regiments.
        if (c == kAircraftFighter || c == kAircraftNightFighter || c == kAircraftJetFighter ||
            c == kAircraftFloatFighter || (c == kAircraftFighterBomber && g.trainedAs != kTrainedAsBomber))
            ++fighters;
        else if ((c == kAircraftFighterBomber && g.trainedAs == kTrainedAsBomber) ||
                 (c == kAircraftTacticalBomber && !nbap))
            ++attack;
        else if (c == kAircraftTacticalBomber)
            ++night;
        else if (c == kAircraftLevelBomber)
            ++bombers;
        else
            ++others;
    }
    int bases = 0, iad = 0, shad = 0, nbad = 0, bad = 0, otherBases = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        if (!IsSovietAirBaseOnMap(id)) continue;
        ++bases;
        // The order matters because names are matched as substrings: NBAD contains BAD and would
        // be counted among the bombers if that test came first.
        if (UnitNameContains(id, "IAD"))
            ++iad;
        else if (UnitNameContains(id, "ShAD") || UnitNameContains(id, "SHAD"))
            ++shad;
        else if (UnitNameContains(id, "NBAD"))
            ++nbad;
        else if (UnitNameContains(id, "BAD") || UnitNameContains(id, "DBAD") ||
                 UnitNameContains(id, "TBAD") || UnitNameContains(id, "AD DD"))
            ++bad;
        else
            ++otherBases;
    }
    // Ten bases need 60 groups before another is built; with no base on the map this never stops
    // the step.
    if (all < 6 * bases) return;
    const int loc = FindArrivalLocation(175, 60, kSideSoviet, kNationSoviet);
    if (loc <= 0 || !IsCityId(loc)) return;
    // Groups per base of each kind; the added 1 prevents a division by zero. With 40 fighter
    // groups and 7 IAD bases rf is 5, with 18 attack groups and 2 ShAD bases ra is 6, so attack
    // goes ahead of fighters.
    const int rf = fighters / (iad + 1), ra = attack / (shad + 1), rb = bombers / (bad + 1);
    const int rn = night / (nbad + 1), ro = others / (otherBases + 1);
    int kind = 0;
    // The comparisons are strict, so a tie goes to the lower kind number, with fighters first.
    if (ro > rf && ro > ra && ro > rb && ro > rn)
        kind = 4;
    else if (rn > std::max({rf, ra, rb}))
        kind = 3;
    else if (rb > std::max(rf, ra))
        kind = 2;
    else if (ra > rf)
        kind = 1;
    const City_s& c = gCities.city[loc];
    const int unit = MakeSovietAirBase(c.x, c.y, kind);
    if (unit <= 0) return;
    AddEventMessage(kEventCatFormedUnits, u"%s %s was formed at %d,%d", EngWiden(gUnits[unit].name),
                    EngWiden(ObTypeAt(gUnits[unit].type).suffix), int(gUnits[unit].x), int(gUnits[unit].y));
}

namespace {

// Tells whether a base can give up a group of the class. For IAD bases the limit lies above the
// one in FillDivision: that stocks up to four fighter groups, and only a fifth may go, so a
// transfer does not take the base below its own target.
bool HasSurplus(int base, int missionClass) {
    const int n = CountBaseAirGroupsOfClass(base, missionClass);
    auto named = [base](const char* t) { return UnitNameContains(base, t); };
    switch (missionClass) {
    case 1:
        return ((named("IAD") || named("PVO")) && n > 4) || (named("SAD") && n > 2) ||
               ((named("BAD") || named("BAB")) && n >= 1);
    case 2:
        return (named("SAD") && n > 2) || (!named("SAD") && n >= 1);
    case 3:
        return ((named("BAD") || named("BAB")) && n > 4) || (!named("BAD") && !named("BAB") && n >= 1);
    case 4:
        return n > 1;
    case 5:
        return n >= 3;
    default:
        return false;
    }
}

} // namespace

// Brings at most one group of the class to the base: a waiting one from the reserve if possible,
// otherwise one from another base for which HasSurplus is true. When neither exists nothing
// changes, and the caller is not told.
void AssignGroupToAirBase(int base, int missionClass) {
    if (!IsUnitId(base) || base <= 0) return;
    const int nation = gUnits[base].nat;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        AirGroup_s& g = gAirGroups[id];
        if (g.base != 0 || g.delay != 1 || g.nat != nation || g.airType <= 0) continue;
        // A waiting group must have more than half its full strength ready: with a maximum of 32,
        // 16 is not enough and 17 is.
        if (g.ready <= GetAirGroupMaxPlanes(id) / 2 || AircraftMissionClass(g.airType) != missionClass)
            continue;
        g.base = int16_t(base);
        g.delay = 0;
        return;
    }
    for (int b = 1; b < gUnitCount && b < kMaxUnits; ++b) {
        if (b == base || !IsSovietAirBaseOnMap(b) || !HasSurplus(b, missionClass)) continue;
        for (int id = 1; id < kMaxAirGroups; ++id) {
            AirGroup_s& g = gAirGroups[id];
            if (g.base != b || g.nat != nation || g.delay >= 1 || g.airType <= 0) continue;
            if (AircraftMissionClass(g.airType) != missionClass) continue;
            g.base = int16_t(base);
            g.prim = int16_t(base);
            return;
        }
    }
}

namespace {

bool BaseFitsKind(int unit, int kind) {
    if (kind == 1) return UnitNameContains(unit, "IAD");
    if (kind == 2) return UnitNameContains(unit, "SAD");
    return UnitNameContains(unit, "BAD") && !UnitNameContains(unit, "DBAD");
}

} // namespace

void MoveAirBaseToHq(int hq, int kind) {
    if (!IsUnitId(hq) || hq <= 0) return;
    const int side = gUnits[hq].player;
    int source = 0, best = 1;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (id == hq || u.player != side || u.hq < 1 || u.hq > 4 || !IsUnitOnMap(id)) continue;
        if (UnitNameContains(id, "BAK") || UnitNameContains(id, "Fleet")) continue;
        if (kind == 1 && UnitNameContains(id, "PVO")) continue;
        int c = CountHqAirBases(id, kind);
        // Bases under a headquarters that is not an air one weigh four times: a single base there
        // counts 4 and beats an air headquarters with 3. As best starts at 1, an air headquarters
        // needs two, apart from the PVO case below.
        if (!IsAirHq(id)) c *= 4;
        // A PVO headquarters holding bases of kind 2 or 3 is taken whatever the best so far; best
        // then becomes its count, and a later headquarters may still beat it.
        if (c > best || (kind >= 2 && UnitNameContains(id, "PVO") && c > 0)) {
            source = id;
            best = c;
        }
    }
    if (source == 0) return;
    const int64_t hex = FindSafeHexNear(kSideSoviet, gUnits[hq].x, gUnits[hq].y, hq);
    // The hex comes packed in one number, with x in the low 32 bits and y in the high ones; an x
    // below 1 is treated as no hex.
    const int tx = int(hex & 0xffffffff), ty = int(hex >> 32);
    if (tx < 1) return;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.hhq != source || u.hq != kHqAirBase || !IsUnitOnMap(id) || !BaseFitsKind(id, kind)) continue;
        u.hhq = int16_t(hq);
        TryAiUnitMove(id, tx, ty);
        return;
    }
}

namespace {

// Brings a group's name into line with its present aircraft. The nameHas helper looks at the
// record on each call, so the tests after a promotion already see the new name, while c, m and t
// depend on the aircraft type, which no renaming here sets.
void RenameGroupOfKind(int id) {
    const AirGroup_s& g = gAirGroups[id];
    const int c = AircraftClassOf(g.airType);
    const int m = MissionClassOfAircraftClass(c);
    const int t = g.airType;
    auto nameHas = [id](const char* s) { return AirGroupNameContains(id, s); };
    auto typeHas = [t](const char* s) { return AircraftNameContains(t, s); };
    const bool light = typeHas("U-2") || typeHas("R-Z");
    if (PromoteGroupToGuards(id)) RenameRegiment(id, RegimentNameOfMissionClass(m));
    if (nameHas("SAP") && g.type == kAirGroupClassRegiment && !IsDateBefore(1943, 3, 1) &&
        GetAirGroupRandom(id, 100) > 20) {
        RenameRegiment(id, RegimentNameOfMissionClass(m));
    } else if (c != kAircraftTacticalBomber || !light || nameHas("LBAP") || nameHas("NBAP")) {
        // Light tactical bombers without an LBAP or NBAP name skip this block and get one of the
        // two in the last branch.
        const bool attack = (c == kAircraftTacticalBomber && typeHas("IL-2")) ||
                            (c == kAircraftFighterBomber && g.trainedAs == kTrainedAsBomber);
        if ((nameHas("LBAP") || nameHas("NBAP")) && !light) {
            RenameRegiment(id, RegimentNameOfMissionClass(m));
        } else if (attack && !nameHas("ShAP")) {
            RenameRegiment(id, "ShAP");
        } else if (nameHas("ShAP") && !attack && m != 2) {
            RenameRegiment(id, RegimentNameOfMissionClass(m));
        } else if (c == kAircraftTransport && typeHas("U-2") && !nameHas("LTAP")) {
            RenameRegiment(id, "LTAP");
        } else if (nameHas("LTAP") && !typeHas("U-2")) {
            RenameRegiment(id, RegimentNameOfMissionClass(m));
        } else if ((nameHas("SBAP") && !typeHas("SB")) ||
                   (nameHas("TBAP") && !typeHas("TB") && !typeHas("Pe-8")) ||
                   (nameHas("DBAP") && !typeHas("DB") && !typeHas("IL-4") && !typeHas("Pe-8") &&
                    !typeHas("TB") && !typeHas("Yer"))) {
            if (GetAirGroupRandom(id, 100) > 50) RenameRegiment(id, RegimentNameOfMissionClass(m));
        }
    } else {
        RenameRegiment(id, GetAirGroupRandom(id, 100) <= 90 ? "NBAP" : "LBAP");
    }
    AirGroup_s& a = gAirGroups[id];
    // A group renamed above is already a regiment and fails this test; a battalion left alone has
    // roughly a one in ten chance to grow into one.
    if (a.type == kAirGroupClassBattalion && GetAirGroupRandom(id, 100) > 90)
        RenameRegiment(id, RegimentNameOfMissionClass(m));
    if (!SovietComputer()) return;
    if (c == kAircraftNightFighter) {
        a.nightFly = 1;
    } else {
        // Looked up afresh because the renaming above may just have made the group an LBAP, which
        // gets no night flag.
        const bool lbap = AirGroupNameContains(id, "LBAP");
        const bool night = (typeHas("U-2") && c != kAircraftRecon && !lbap) ||
                           (!lbap && (typeHas("R-Z") || typeHas("DB") || typeHas("IL-4") || typeHas("Pe-8") ||
                                      typeHas("TB") || typeHas("Yer")));
        a.nightFly = night ? 1 : 0;
    }
}

// Breaks up SAD bases from February 1942 on, at most three a call, each with a chance of roughly
// one in two. It runs for a human Soviet side as well, since OrganizeSovietAirGroups calls it
// before asking who plays.
void DisbandMixedDivisions() {
    if (IsDateBefore(1942, 2, 1)) return;
    int disbanded = 0;
    for (int id = 1; id < gUnitCount && id < kMaxUnits && disbanded < 3; ++id) {
        if (!IsSovietAirBaseOnMap(id) || !UnitNameContains(id, "SAD")) continue;
        if (GetUnitRandom(id, 100) <= 50) continue;
        AddEventMessage(kEventCatDisbanded, u"%s %s was disbanded", EngWiden(gUnits[id].name),
                        EngWiden(ObTypeAt(gUnits[id].type).suffix));
        for (int g = 1; g < kMaxAirGroups; ++g) {
            AirGroup_s& a = gAirGroups[g];
            if (a.base != id) continue;
            // Groups are cut loose before the unit is disbanded, so none still has it as base.
            // Delay 2 keeps them out of the reserve search in AssignGroupToAirBase, which wants 1,
            // during the FillDivision pass that follows.
            a.delay = 2;
            a.morale = uint8_t(std::min(255, a.morale + 5));
            a.prim = 0;
            a.base = 0;
        }
        DisbandUnit(id);
        ++disbanded;
    }
}

void FillDivision(int id) {
    auto named = [id](const char* t) { return UnitNameContains(id, t); };
    auto count = [id](int m) { return CountBaseAirGroupsOfClass(id, m); };
    Unit_s& u = gUnits[id];
    if (named("SAD")) {
        if (count(1) < 2) AssignGroupToAirBase(id, 1);
        if (count(2) < 2) AssignGroupToAirBase(id, 2);
        if (count(4) == 0) AssignGroupToAirBase(id, 4);
    } else if (named("ShAD") || named("SHAD")) {
        if (count(1) < 2) AssignGroupToAirBase(id, 1);
        if (count(2) <= 3) AssignGroupToAirBase(id, 2);
    } else if (named("IAD") || named("PVO")) {
        u.afRange = 1;
        if (count(1) <= 3) AssignGroupToAirBase(id, 1);
    } else if (named("BAD") || named("BAB")) {
        if (named("DBAD")) u.afRange = 3;
        if (count(1) == 0) AssignGroupToAirBase(id, 1);
        if (count(3) < 4) AssignGroupToAirBase(id, 3);
        if (count(4) == 0) AssignGroupToAirBase(id, 4);
    } else if (named("VVS")) {
        u.afRange = 3;
        // The target for transport groups grows by one a year: in 1943 it is 1943 - 1941 + 4 = 6.
        if (count(5) < gGameState.year - 1941 + 4) AssignGroupToAirBase(id, 5);
    }
}

} // namespace

void OrganizeSovietAirGroups() {
    if (gGameState.turn <= 1) return;
    for (int id = 1; id < kMaxAirGroups; ++id) {
        const AirGroup_s& g = gAirGroups[id];
        if (g.player != kSideSoviet || g.airType <= 0 || !IsAircraftId(g.airType)) continue;
        if (!IsGroupAtBaseOrReserve(id, 1, 2)) continue;
        RenameGroupOfKind(id);
    }
    DisbandMixedDivisions();
    if (!SovietComputer()) return;
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id)
        if (IsSovietAirBaseOnMap(id)) FillDivision(id);
    for (int hq = 1; hq < gUnitCount && hq < kMaxUnits; ++hq) {
        const Unit_s& u = gUnits[hq];
        if (u.player != kSideSoviet || u.hq < 1 || u.hq > 4 || !IsUnitOnMap(hq) || !IsAirHq(hq)) continue;
        const bool bak = UnitNameContains(hq, "BAK"), pvo = UnitNameContains(hq, "PVO");
        if (!bak && !pvo && !UnitNameContains(hq, "Fleet")) {
            // A call asks for at most one base per kind, so a headquarters short of several
            // reaches its 6, 3 and 3 over repeated calls. PVO headquarters ask only for kind 1,
            // BAK ones without PVO in the name only for kind 3, and Fleet ones with neither name
            // for none.
            if (CountHqAirBases(hq, 1) < 6) MoveAirBaseToHq(hq, 1);
            if (CountHqAirBases(hq, 2) < 3) MoveAirBaseToHq(hq, 2);
            if (CountHqAirBases(hq, 3) < 3) MoveAirBaseToHq(hq, 3);
        } else if (pvo) {
            if (CountHqAirBases(hq, 1) < 6) MoveAirBaseToHq(hq, 1);
        } else if (bak) {
            if (CountHqAirBases(hq, 3) < 6) MoveAirBaseToHq(hq, 3);
        }
    }
}
