/*
 * Bulk edits made in place on the open scenario's global tables: planes, pilots, air groups,
 * units, locations, map hexes and script records. The functions in the table at the end take no
 * argument and return nothing, so a caller can run one by its index alone; those that need a
 * number or a consent ask for it themselves and return early on a refusal. Commands that take
 * units off the map end with RebuildUnitHexIndex, as the index by hex would otherwise be out of
 * step with the unit table. Setting a side's pilot quality can run on into the full air reset.
 */
#include "editor/main/main_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "air/combat/strike_state.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "air/missions/air_doctrine_defaults.h"
#include "air/missions/air_mission_modes.h"
#include "engine/core/random.h"
#include "forces/units/equipment_rules.h"
#include "forces/units/move_wear.h"
#include "forces/production/city_requirements.h"
#include "forces/units/toe_upkeep.h"
#include "state/files/file_sets.h"
#include "state/game/post_load.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/stacks/stack_placement.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/supply_network.h"
#include "turn/unit_events/unit_upgrades.h"

namespace {

// Last valid indexes, not sizes: loops over the map use <=, which makes 184 columns by 140 rows.
constexpr int kLastColumn = 183, kLastRow = 139;
constexpr int kFactoryLocations = 2000;
constexpr int kFighterBomberClass = 1;
constexpr int kGeneralMission = 1;
constexpr int kGroundAttackTraining = 2, kGeneralTraining = 1;

// The question goes in as an argument to "%s", so a percent sign in it is not read as a format.
// Only an answer of 1 counts as consent.
bool Confirmed(const char16_t* question) {
    return AskYesNo(u"%s", question) == 1;
}

bool OutsidePlayBox(int x, int y) {
    const GameState_s& gs = gGameState;
    return x < gs.playMinX || x > gs.playMaxX || y < gs.playMinY || y > gs.playMaxY;
}

// strnlen stops at the field's size, so a name that fills the array without a terminator is not
// read past its end. The view points into the record and changes with it, so a caller that clears
// the record must copy the name first.
std::string_view PilotName(const Pilot_s& p) {
    return std::string_view(p.name, strnlen(p.name, sizeof p.name));
}

// The quality a group or pilot of the side starts from: the Axis allies'
// pilots are a fifth weaker.
int BaseQuality(int side, int nation) {
    // The cast drops the fraction: quality 64 for an Axis group of nation 3 gives 51.2, stored as
    // 51. Soviet records keep the side's value whatever their nation.
    const int q = gGameState.pilotQuality[side];
    return side == kSideAxis && nation > 2 ? int(q * 0.8) : q;
}

// One step of a factory slot's type along its upgrade chain; the type data
// both kinds of factory share.
struct FactoryType_s {
    // These defaults also stand for a type outside its table: upgrade 0 stops the chain walk, and
    // ended being false keeps the slot from being closed.
    bool ended = false;
    bool available = false;
    int buildLimit = 0;
    int upgrade = 0;
};

// Ground element types end with `last`, aircraft types with `lastYear`.
template <class T> FactoryType_s FactoryFields(const T& r, int lastYear, int upgrade) {
    // The braces fill FactoryType_s in the order of its fields, so reordering the struct means
    // reordering this list.
    return {IsPastEndDate(lastYear, r.lastMonth, -1), IsOnOrAfterMonth(r.month, r.year), r.buildLimit,
            upgrade};
}

// Takes the positive type number; the sign that marks aircraft in a factory slot must be stripped
// before the call. The range test comes before any table is read.
FactoryType_s FactoryTypeOf(bool aircraft, int type) {
    if (aircraft)
        return type > 0 && type < kMaxAircraft
                   ? FactoryFields(gAircraft[type], gAircraft[type].lastYear, GetAircraftUpgrade(type))
                   : FactoryType_s{};
    return type > 0 && type < kMaxGroundElems
               ? FactoryFields(gGroundElems[type], gGroundElems[type].last, GetElementUpgrade(type))
               : FactoryType_s{};
}

// Moves one slot along its upgrade chain. The slot's sign tells the table: positive is a ground
// element, negative an aircraft, 0 empty, so -12 means aircraft type 12. The slot is rewritten at
// each step, and closed at the end if the last type reached has ended and has no successor.
void UpgradeFactorySlot(City_s& c, int slot) {
    // Cleared before the empty test, so empty slots lose their delay too.
    c.delay[slot] = 0;
    const int kind = c.factory[slot];
    if (kind == 0) return;
    const bool aircraft = kind < 0;
    int cur = aircraft ? -kind : kind;
    FactoryType_s ct = FactoryTypeOf(aircraft, cur);
    int next = ct.upgrade;
    // A chain is never longer than its table.
    for (int steps = 0; next > 0 && next != cur && steps < kMaxGroundElems; ++steps) {
        const FactoryType_s nt = FactoryTypeOf(aircraft, next);
        // A type still in production gives way only to an available successor, while an ended one
        // moves on even to a type that is not out yet. Say A has ended and B and C are not yet
        // available: the slot moves from A to B, then stops there because B has not ended.
        if (!ct.ended && !nt.available) break;
        c.factory[slot] = int16_t(aircraft ? -next : next);
        // A successor that is not yet available, or has no build limit, leaves the slot's number
        // as it was.
        if (nt.available && nt.buildLimit > 0) c.fNum[slot] = uint8_t(nt.buildLimit);
        cur = next;
        ct = nt;
        next = nt.upgrade;
    }
    // Leaving the loop by its break keeps next positive and different from cur, so a slot that is
    // merely waiting for a successor is not closed here.
    const bool chainEnded = next <= 0 || next == cur;
    if (chainEnded && ct.ended) {
        c.factory[slot] = 0;
        c.fNum[slot] = 0;
        c.damage[slot] = 0;
    }
}

bool ObTypeAvailable(int type) {
    // Type 0 and numbers past the table count as unavailable, which also guards the index below.
    if (type <= 0 || type >= kMaxObTypes) return false;
    return IsOnOrAfterMonth(gObTypes[type].firstMonth, gObTypes[type].firstYear);
}

} // namespace

void InitializeAirUnits() {
    // Plane 0 is cleared along with the others. Pilot 0 needs its own line because the pilot loop
    // starts at 1.
    std::fill(gPlanes, gPlanes + kMaxPlanes, Plane_s{});
    gPilots[0] = Pilot_s{};
    UpdatePlaneHighWater();
    RecountGroupPilots();
    // A later pilot with the name and rank of an earlier one is a copy.
    std::unordered_set<std::string> seen;
    for (int i = 1; i < kMaxPilots; ++i) {
        Pilot_s& p = gPilots[i];
        const std::string_view name = PilotName(p);
        // Records without a name are neither compared nor unassigned; they stay as they are.
        if (name.empty()) continue;
        // The key is the name, a zero byte and the rank byte. A name cannot contain a zero byte,
        // so the parts cannot run together. The string is an owned copy, so it outlives a cleared
        // record.
        std::string key(name);
        key.push_back('\0');
        key.push_back(char(p.rank));
        // insert reports false when the key is already there, so the record with the lowest index
        // survives and later ones are wiped.
        if (!seen.insert(std::move(key)).second) {
            p = Pilot_s{};
            continue;
        }
        p.status = 0;
        p.group = -1;
        p.plane = -1;
    }
    ResetAirGroupMissions();
}

// Works in three passes: missions of fighter-bomber groups, then morale and experience of the
// side's groups, then experience of its pilots. The side is checked first because it indexes
// pilotQuality.
void SetSidePilotQuality(int side) {
    if (side != kSideAxis && side != kSideSoviet) return;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (a.player != side || a.airType <= 0 || a.airType >= kMaxAircraft) continue;
        if (gAircraft[a.airType].type != kFighterBomberClass) continue;
        // Any one of the signs is enough: the present mission, the training, aircraft type 44 or
        // 45, or "ShAP" in the group's name. A fighter-bomber group with none of them goes to the
        // general mission, whatever it flew before.
        const bool attack = a.mission == kGroundAttackMission || a.trainedAs == kGroundAttackTraining ||
                            a.airType == 44 || a.airType == 45 || AirGroupNameContains(g, "ShAP");
        a.mission = int16_t(attack ? kGroundAttackMission : kGeneralMission);
        a.trainedAs = uint8_t(attack ? kGroundAttackTraining : kGeneralTraining);
    }
    for (int g = 1; g < kMaxAirGroups; ++g) {
        AirGroup_s& a = gAirGroups[g];
        if (a.player != side) continue;
        const int r1 = EngRandom(5);
        const int r2 = EngRandom(5);
        // The floor of 40 applies before the random spread, so the result can still end below 40.
        // With a base of 38 and draws of 1 and 3, the sum is 1 + 40 - 3 = 38. Morale and
        // experience share the one result.
        const int v = std::clamp(r1 + std::max(BaseQuality(side, a.nat), 40) - r2, 0, 255);
        a.morale = a.exp = uint8_t(v);
    }
    for (int i = 1; i < kMaxPilots; ++i) {
        Pilot_s& p = gPilots[i];
        if (p.side != side) continue;
        const int up = EngRandom(15);
        const int down = EngRandom(15);
        // Pilots have no floor on the base; the limits apply to the sum. A base of 32 with draws
        // of 2 up and 9 down gives 25, stored as 30.
        p.exp = uint8_t(std::clamp(BaseQuality(side, p.nat) + up - down, 30, 98));
    }
    // The reset wipes the planes of both sides, even though a single side's quality was set.
    if (gGameState.pilotQuality[kSideAxis] > 39 && gGameState.pilotQuality[kSideSoviet] > 39)
        InitializeAirUnits();
}

void ReduceReinforcementDelays(int weeks) {
    if (weeks < 1) return;
    const int end = UnitTableEnd();
    for (int u = 1; u < end; ++u) {
        Unit_s& unit = gUnits[u];
        if (unit.x >= 1 || unit.delay < 1 || unit.delay > 899) continue;
        // A delay not longer than the cut becomes 1, so the unit still counts as delayed: a cut of
        // 5 weeks turns 12 into 7, and 5 or 3 into 1.
        unit.delay = int16_t(weeks < unit.delay ? unit.delay - weeks : 1);
        NoteUnitPositionChange();
    }
}

void AskReduceReinforcementDelays() {
    const int weeks = PromptNumber(u"Reduce delays by how many weeks (1-200)");
    // A cancelled prompt is reported through gInputCancelled, so the flag is tested before the
    // number is used.
    if (!gInputCancelled) ReduceReinforcementDelays(weeks);
}

void UpdateAllUnitObs() {
    if (!Confirmed(u"Update OBs ?")) return;
    for (int u = 1; u < kMaxUnits; ++u) {
        Unit_s& unit = gUnits[u];
        if (unit.delay >= 1 || unit.type <= 0 || unit.type >= kMaxObTypes || unit.player == 0) continue;
        int cur = unit.type;
        // The step limit ends the walk if upgrades form a loop. The walk also stops at the first
        // type not yet available, so a later one behind it is not reached.
        for (int steps = 0; steps < kMaxObTypes; ++steps) {
            const int next = gObTypes[cur].upgrade;
            if (next <= 0 || next >= kMaxObTypes || next == cur || !ObTypeAvailable(next)) break;
            cur = next;
        }
        // Units already at the end of their chain skip the refill and keep their present elements.
        if (cur == unit.type) continue;
        UpgradeUnitType(u, cur, true);
        // Set afresh for every upgraded unit, ahead of its fill. The experience is the unit's own
        // morale, read after the type change.
        gNewBuildExperience = gUnits[u].morale;
        gNewBuildSize = 100;
        FillUnitFromToe(u, false);
    }
    RebuildUnitHexIndex();
}

void ResetAllCityControl() {
    const GameState_s& gs = gGameState;
    for (int x = gs.playMinX; x < gs.playMaxX; ++x)
        for (int y = gs.playMinY; y < gs.playMaxY; ++y) {
            const int loc = GetLocationAtHex(x, y);
            // Hexes without a location, or with a number outside the table, are passed over.
            if (loc > 0 && loc < kMaxCities) gCities.city[loc].player = HexControlAt(x, y).startOwner;
        }
}

void SetAllCitySupplyRequirements() {
    RecomputeCityProduction(true);
}

void UpgradeAllFactories() {
    if (!Confirmed(u"Upgrade All Factories ?")) return;
    for (int loc = 1; loc < kFactoryLocations; ++loc)
        for (int s = 0; s < kFactorySlots; ++s)
            UpgradeFactorySlot(gCities.city[loc], s);
}

void DamageOffMapRail() {
    for (int x = 0; x <= kLastColumn; ++x)
        for (int y = 0; y <= kLastRow; ++y)
            if (OutsidePlayBox(x, y)) HexAt(x, y).railDamage = 100;
}

void RepairAllRail() {
    if (!Confirmed(u"Repair All Rail ?")) return;
    for (int x = 1; x <= kLastColumn; ++x)
        for (int y = 0; y <= kLastRow; ++y)
            HexAt(x, y).railDamage = 0;
    // The grids were built with the old damage, so they are rebuilt once all hexes are repaired.
    BuildSupplyGrids();
}

void RemoveAllUnits() {
    if (!Confirmed(u"Remove All Units ?")) return;
    // Only the position is cleared; type, delay and strength stay in the record.
    for (Unit_s& u : gUnits)
        u.x = u.y = 0;
    NoteUnitPositionChange();
    RebuildUnitHexIndex();
}

void RemoveOffMapUnits() {
    if (!Confirmed(u"Remove All 'Off Map' Units ?")) return;
    // Outside the box as play knows it: a hex on its upper bounds is out of
    // play too (unlike the rail damage, which spares those bounds).
    for (Unit_s& u : gUnits) {
        if (u.delay >= 1 || u.x <= 0 || IsHexInPlayArea(u.x, u.y)) continue;
        // With x at 0 and a delay between 1 and 899 the unit now meets the conditions of
        // ReduceReinforcementDelays: a cut of 50 weeks makes this 200.
        u.delay = 250;
        u.x = u.y = 0;
        NoteUnitPositionChange();
    }
    RebuildUnitHexIndex();
}

void RemoveAllForts() {
    if (!Confirmed(u"Remove All Forts?")) return;
    for (int x = 0; x <= kLastColumn; ++x)
        for (int y = 0; y <= kLastRow; ++y)
            HexControlAt(x, y).fortPoints = 0;
}

void LoadRecordedScript() {
    // A failed load returns before the recount and leaves the flag as it was.
    if (!LoadScriptRecords()) return;
    CountScriptRecords();
    gGameState.useRecordedScript = 1;
}

// Wipes the records and their count as well as the flag, whereas DisableRecordedScript drops the
// flag alone and keeps the records for later use.
void ClearRecordedScript() {
    std::fill(gScriptRecs, gScriptRecs + kMaxScriptRecs, ScriptRec_s{});
    gScriptRecCount = 0;
    gGameState.useRecordedScript = 0;
}

void DisableRecordedScript() {
    gGameState.useRecordedScript = 0;
}

// Gives SetRailPortValues the plain form that the table needs, for whichever side is the player's
// at the time of the click.
void InitRailPortValues() {
    SetRailPortValues(gGameState.playerSide);
}

// The order is part of the interface: kMainCommandInitRail (3) and kMainCommandDisableScript (15)
// in the header must keep pointing at their entries. An entry left out would shift those after it
// and leave a null function at the end.
const MainCommand_s kMainCommandTable[kMainCommandCount] = {
    {u"INITIALIZE AIR UNITS", InitializeAirUnits},
    {u"SET MOTORIZED FLAG", RefreshAllMovementClasses},
    {u"REDUCE REINFORCEMENT DELAYS", AskReduceReinforcementDelays},
    {u"INIT RAIL/PORT VALUES", InitRailPortValues},
    {u"UPDATE ALL UNIT OBS", UpdateAllUnitObs},
    {u"RESET ALL CITY CONTROL", ResetAllCityControl},
    {u"SET ALL CITY SUPPLY REQUIREMENTS", SetAllCitySupplyRequirements},
    {u"UPGRADE ALL FACTORIES", UpgradeAllFactories},
    {u"DAMAGE OFF-MAP RAIL", DamageOffMapRail},
    {u"REPAIR ALL RAIL", RepairAllRail},
    {u"REMOVE UNITS", RemoveAllUnits},
    {u"REMOVE 'OFFMAP' UNITS", RemoveOffMapUnits},
    {u"REMOVE ALL FORTS", RemoveAllForts},
    {u"LOAD RECORDED SCRIPT", LoadRecordedScript},
    {u"CLEAR RECORDED SCRIPT", ClearRecordedScript},
    {u"DISABLE RECORDED SCRIPT", DisableRecordedScript},
};
