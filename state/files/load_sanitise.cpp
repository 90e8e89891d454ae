#include "state/files/load_sanitise.h"

#include <cstring>

#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

// Written only where it is not already zero: a load's repairs leave the
// pages of unused records untouched.
template <size_t N> void Terminate(char (&text)[N]) {
    if (text[N - 1] != 0) text[N - 1] = 0;
}
template <size_t N> void Terminate(char16_t (&text)[N]) {
    if (text[N - 1] != 0) text[N - 1] = 0;
}

template <class T> void ZeroUnless(T& value, bool ok) {
    if (!ok) value = 0;
}

bool InRange(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

// A unit reference: a unit id, or 8192 + a location number.
bool IsUnitRef(int64_t v) {
    return InRange(v, 0, kMaxUnits - 1) || InRange(v, kUnitRefLocation, kUnitRefLocation + kMaxCities - 1);
}

bool OnWorkGrid(int64_t x, int64_t y) {
    return x > 0 && x < kWorkGridColumns && y >= 0 && y < kWorkGridRows;
}

void SanitiseUnitList(UnitList_s& list, int maxId) {
    if (list.count < 0) list.count = 0;
    if (list.count > 40) list.count = 40;
    for (int32_t& id : list.ids)
        ZeroUnless(id, InRange(id, 0, maxId));
}

void SanitiseHexes() {
    for (Hex_s& hex : gHexes)
        ZeroUnless(hex.city, InRange(hex.city, 0, kMaxCities - 1));
}

void SanitiseCities() {
    if (gCities.count < 0) gCities.count = 0;
    if (gCities.count > kMaxCities) gCities.count = kMaxCities;
    for (City_s& city : gCities.city) {
        Terminate(city.name);
        if (city.x != 0 && !OnWorkGrid(city.x, city.y)) {
            city.x = 0;
            city.y = 0;
        }
        // A slot names a ground element type, or minus an aircraft type.
        for (int16_t& f : city.factory)
            ZeroUnless(f, InRange(f, -(kMaxAircraft - 1), kMaxGroundElems - 1));
    }
}

void SanitiseUnits() {
    std::memset(&gUnits[0], 0, sizeof gUnits[0]); // id 0 means none
    NoteUnitPositionChange();
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        Terminate(u.name);
        ZeroUnless(u.type, InRange(u.type, 0, kMaxObTypes - 1));
        ZeroUnless(u.leader, InRange(u.leader, 0, kMaxLeaders - 1));
        ZeroUnless(u.hhq, IsUnitRef(u.hhq));
        ZeroUnless(u.subTo, InRange(u.subTo, 0, kMaxUnits - 1));
        ZeroUnless(u.next, InRange(u.next, 0, kMaxUnits - 1)); // rebuilt after
        for (Squad_s& s : u.sqd)
            ZeroUnless(s.u, InRange(s.u, 0, kMaxGroundElems - 1));
        if (u.x > 0 && !OnWorkGrid(u.x, u.y)) {
            u.x = 0;
            u.y = 0;
        }
    }
}

void SanitiseObTypes() {
    for (ObType_s& t : gObTypes) {
        Terminate(t.name);
        Terminate(t.suffix);
        for (int16_t& s : t.sqd)
            ZeroUnless(s, InRange(s, 0, kMaxGroundElems - 1));
        ZeroUnless(t.upgrade, InRange(t.upgrade, 0, kMaxObTypes - 1));
    }
}

void SanitiseAirGroups() {
    for (AirGroup_s& g : gAirGroups) {
        Terminate(g.name);
        ZeroUnless(g.airType, InRange(g.airType, 0, kMaxAircraft - 1));
        ZeroUnless(g.leader, InRange(g.leader, 0, kMaxLeaders - 1));
        ZeroUnless(g.base, IsUnitRef(g.base));
        ZeroUnless(g.startBase, IsUnitRef(g.startBase));
        for (int16_t& w : g.wpn)
            ZeroUnless(w, InRange(w, 0, kMaxDevices - 1));
    }
}

void SanitisePlanes() {
    for (Plane_s& p : gPlanes) {
        ZeroUnless(p.acType, InRange(p.acType, 0, kMaxAircraft - 1));
        if (!InRange(p.pilot, kPlaneNoPilot, kMaxPilots - 1)) p.pilot = kPlaneNoPilot;
        ZeroUnless(p.group, InRange(p.group, 0, kMaxAirGroups - 1));
    }
}

void SanitisePilots() {
    for (Pilot_s& p : gPilots) {
        Terminate(p.name);
        if (!InRange(p.plane, -1, kMaxPlanes - 1)) p.plane = 0;
        ZeroUnless(p.group, InRange(p.group, 0, kMaxAirGroups - 1));
    }
}

void SanitiseLeaders() {
    for (Leader_s& l : gLeaders) {
        Terminate(l.name);
        Terminate(l.fname);
        ZeroUnless(l.unit, InRange(l.unit, 0, kMaxUnits - 1));
    }
}

void SanitiseGameState() {
    GameState_s& gs = gGameState;
    Terminate(gs.scenarioName);
    for (auto& pw : gs.passwords)
        Terminate(pw);
    SanitiseUnitList(gs.selection, kMaxUnits - 1);
    SanitiseUnitList(gs.attackers, kMaxUnits - 1);
    SanitiseUnitList(gs.defenders, kMaxUnits - 1);
    SanitiseUnitList(gs.combatResultList, kMaxUnits - 1);
    SanitiseUnitList(gs.airSelection, kMaxAirGroups - 1);
    // The side to move indexes every per-side table of the turn; a value
    // outside them is no game's, and Axis moves.
    if (gs.playerSide < 0 || gs.playerSide > kSideSoviet) gs.playerSide = kSideAxis;
    if (gs.movePathLen < 0) gs.movePathLen = 0;
    if (gs.movePathLen > 300) gs.movePathLen = 300;
    // The play area lies inside the work grid; a box of 0 means the whole map.
    if (gs.playMaxX > kWorkGridColumns) gs.playMaxX = kWorkGridColumns;
    if (gs.playMaxY > kWorkGridRows) gs.playMaxY = kWorkGridRows;
    if (gs.playMinX > gs.playMaxX) gs.playMinX = gs.playMaxX;
    if (gs.playMinY > gs.playMaxY) gs.playMinY = gs.playMaxY;
}

void SanitiseBattles() {
    for (Battle_s& b : gBattles) {
        for (auto& n : b.axisUnitNames)
            Terminate(n);
        for (auto& n : b.sovietUnitNames)
            Terminate(n);
        for (auto& n : b.hqName)
            Terminate(n);
        for (auto& n : b.airHqName)
            Terminate(n);
        for (auto& n : b.commanderName)
            Terminate(n);
    }
}

} // namespace

void RepairAircraftWeaponSlots(void* table, uint32_t size, uint32_t stride) {
    if (!table || stride < sizeof(Aircraft_s)) return;
    auto* bytes = static_cast<uint8_t*>(table);
    for (uint64_t at = 0; at + stride <= size; at += stride) {
        Aircraft_s a;
        std::memcpy(&a, bytes + at, sizeof a);
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            ZeroUnless(a.wpn[i], InRange(a.wpn[i], 0, kMaxDevices - 1));
            if (a.wpn[i] == 0) {
                a.wpnNum[i] = 0;
                a.wpnFace[i] = 0;
            }
            if (a.wpnNum[i] >= 250) a.wpnNum[i] = 0;
            if (uint16_t(a.wpnFace[i]) > 12) a.wpnFace[i] = 0;
        }
        std::memcpy(bytes + at, &a, sizeof a);
    }
}

void SanitiseLoadedBlocks(const bool (&copied)[kBlockCount]) {
    if (copied[2]) SanitiseHexes();
    if (copied[3]) SanitiseCities();
    if (copied[5])
        for (Device_s& d : gDevices)
            Terminate(d.name);
    if (copied[6])
        for (Aircraft_s& a : gAircraft)
            Terminate(a.name);
    if (copied[7])
        for (GroundElem_s& e : gGroundElems)
            Terminate(e.name);
    if (copied[8]) SanitiseUnits();
    if (copied[9]) SanitiseObTypes();
    if (copied[10]) SanitiseAirGroups();
    if (copied[11]) SanitisePlanes();
    if (copied[12]) SanitisePilots();
    if (copied[13]) SanitiseLeaders();
    if (copied[19]) SanitiseGameState();
    if (copied[21]) SanitiseBattles();
    if (copied[22])
        for (EventMsg_s& m : gEventMsgs)
            Terminate(m.text);
    if (copied[25])
        for (DestroyedUnit_s& d : gDestroyedUnits)
            Terminate(d.name);
    // Chains: stale heads anywhere in the 300 x 300 table go, then the work
    // grid's chains are rebuilt from the unit positions.
    if (copied[2] || copied[8]) {
        ClearAllHexChainHeads();
        RebuildUnitHexIndex();
    }
}
