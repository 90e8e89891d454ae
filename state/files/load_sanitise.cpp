/*
 * Repairs the global game tables in place after a load has written them, so that the ids, counts
 * and coordinates they hold stay within the tables they point into. SanitiseLoadedBlocks is the
 * entry: it takes a byte count per block and hands it to that table's pass, which turns it into a
 * number of records through Reached and repairs only those. Unit hex chains come last, because
 * they are rebuilt from positions the unit pass has already corrected. RepairAircraftWeaponSlots
 * stands apart and works on a raw table with the caller's own record stride.
 */
#include "state/files/load_sanitise.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

// Written only where it is not already zero: a load's repairs leave the
// pages of unused records untouched.
template <size_t N> void Terminate(char (&text)[N]) {
    // A text that fills the whole field loses its last character; bytes after an earlier zero are
    // left as they are.
    if (text[N - 1] != 0) text[N - 1] = 0;
}
template <size_t N> void Terminate(char16_t (&text)[N]) {
    if (text[N - 1] != 0) text[N - 1] = 0;
}

// The caller works out ok beforehand. This suits fields where 0 is an acceptable fallback; a
// plane's pilot link has another empty value and is handled separately.
template <class T> void ZeroUnless(T& value, bool ok) {
    if (!ok) value = 0;
}

// Both ends are inclusive, hence the "- 1" on table sizes at the callers. Widening to 64 bits lets
// narrow signed fields be compared by value, negatives included.
bool InRange(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

// A unit reference: a unit id, or 8192 + a location number.
bool IsUnitRef(int64_t v) {
    // For example, 8197 is location 5, and passes as long as kMaxCities is above 5.
    return InRange(v, 0, kMaxUnits - 1) || InRange(v, kUnitRefLocation, kUnitRefLocation + kMaxCities - 1);
}

// Column 0 is refused although row 0 is allowed: the callers treat x 0 as having no position.
bool OnWorkGrid(int64_t x, int64_t y) {
    return x > 0 && x < kWorkGridColumns && y >= 0 && y < kWorkGridRows;
}

void SanitiseUnitList(UnitList_s& list, int maxId) {
    // The clamp concerns only the count; the loop below repairs every id, including those past the
    // count. A bad id becomes 0 but keeps its place in the list.
    if (list.count < 0) list.count = 0;
    if (list.count > 40) list.count = 40;
    for (int32_t& id : list.ids)
        ZeroUnless(id, InRange(id, 0, maxId));
}

// The records of a table of n that the first `bytes` bytes of the load
// reach (a record written in part counts): the rest of the table was not
// written and holds what it held before, already repaired.
template <class T> size_t Reached(uint32_t bytes, size_t n, size_t head = 0) {
    // head is the size of whatever precedes the first record; a load that ends within it reaches
    // no record.
    if (bytes <= head) return 0;
    // Rounds up: with records of 100 bytes and a head of 4, 250 bytes give (246 + 99) / 100 = 3
    // records, the third only partly written.
    return std::min(n, (size_t(bytes) - head + sizeof(T) - 1) / sizeof(T));
}

void SanitiseHexes(uint32_t bytes) {
    const size_t n = Reached<Hex_s>(bytes, std::size(gHexes));
    for (Hex_s& hex : std::span(gHexes).first(n))
        ZeroUnless(hex.city, InRange(hex.city, 0, kMaxCities - 1));
}

void SanitiseCities(uint32_t bytes) {
    if (gCities.count < 0) gCities.count = 0;
    if (gCities.count > kMaxCities) gCities.count = kMaxCities;
    // The records start some way into the table, so the bytes ahead of them are taken off before
    // dividing.
    const size_t n = Reached<City_s>(bytes, std::size(gCities.city), offsetof(CityTable_s, city));
    for (City_s& city : std::span(gCities.city).first(n)) {
        Terminate(city.name);
        // x and y are reset together, so no half-valid position remains. A city with x 0 keeps its
        // y.
        if (city.x != 0 && !OnWorkGrid(city.x, city.y)) {
            city.x = 0;
            city.y = 0;
        }
        // A slot names a ground element type, or minus an aircraft type.
        for (int16_t& f : city.factory)
            ZeroUnless(f, InRange(f, -(kMaxAircraft - 1), kMaxGroundElems - 1));
    }
}

void SanitiseUnits(uint32_t bytes) {
    // Links repaired to 0 lead to this record, so it is blanked whatever the file held, and the
    // loop below starts at 1.
    std::memset(&gUnits[0], 0, sizeof gUnits[0]); // id 0 means none
    NoteUnitPositionChange();
    const int n = int(Reached<Unit_s>(bytes, kMaxUnits));
    for (int id = 1; id < n; ++id) {
        Unit_s& u = gUnits[id];
        Terminate(u.name);
        ZeroUnless(u.type, InRange(u.type, 0, kMaxObTypes - 1));
        ZeroUnless(u.leader, InRange(u.leader, 0, kMaxLeaders - 1));
        // This link may name a unit or a location, whereas subTo below accepts unit ids only.
        ZeroUnless(u.hhq, IsUnitRef(u.hhq));
        ZeroUnless(u.subTo, InRange(u.subTo, 0, kMaxUnits - 1));
        ZeroUnless(u.next, InRange(u.next, 0, kMaxUnits - 1)); // rebuilt after
        for (Squad_s& s : u.sqd)
            ZeroUnless(s.u, InRange(s.u, 0, kMaxGroundElems - 1));
        // Only a positive x is tested here: a unit with x 0 or below keeps both coordinates as
        // loaded.
        if (u.x > 0 && !OnWorkGrid(u.x, u.y)) {
            u.x = 0;
            u.y = 0;
        }
    }
}

void SanitiseObTypes(uint32_t bytes) {
    for (ObType_s& t : std::span(gObTypes).first(Reached<ObType_s>(bytes, std::size(gObTypes)))) {
        Terminate(t.name);
        Terminate(t.suffix);
        for (int16_t& s : t.sqd)
            ZeroUnless(s, InRange(s, 0, kMaxGroundElems - 1));
        ZeroUnless(t.upgrade, InRange(t.upgrade, 0, kMaxObTypes - 1));
    }
}

void SanitiseAirGroups(uint32_t bytes) {
    for (AirGroup_s& g : std::span(gAirGroups).first(Reached<AirGroup_s>(bytes, std::size(gAirGroups)))) {
        Terminate(g.name);
        ZeroUnless(g.airType, InRange(g.airType, 0, kMaxAircraft - 1));
        ZeroUnless(g.leader, InRange(g.leader, 0, kMaxLeaders - 1));
        ZeroUnless(g.base, IsUnitRef(g.base));
        ZeroUnless(g.startBase, IsUnitRef(g.startBase));
        for (int16_t& w : g.wpn)
            ZeroUnless(w, InRange(w, 0, kMaxDevices - 1));
    }
}

void SanitisePlanes(uint32_t bytes) {
    for (Plane_s& p : std::span(gPlanes).first(Reached<Plane_s>(bytes, std::size(gPlanes)))) {
        ZeroUnless(p.acType, InRange(p.acType, 0, kMaxAircraft - 1));
        // A bad link falls back to the no-pilot value, which is also the low end of the accepted
        // range, and not to 0.
        if (!InRange(p.pilot, kPlaneNoPilot, kMaxPilots - 1)) p.pilot = kPlaneNoPilot;
        ZeroUnless(p.group, InRange(p.group, 0, kMaxAirGroups - 1));
    }
}

void SanitisePilots(uint32_t bytes) {
    for (Pilot_s& p : std::span(gPilots).first(Reached<Pilot_s>(bytes, std::size(gPilots)))) {
        Terminate(p.name);
        // -1 is accepted and kept, while -2 or an id past the table becomes 0.
        if (!InRange(p.plane, -1, kMaxPlanes - 1)) p.plane = 0;
        ZeroUnless(p.group, InRange(p.group, 0, kMaxAirGroups - 1));
    }
}

void SanitiseLeaders(uint32_t bytes) {
    for (Leader_s& l : std::span(gLeaders).first(Reached<Leader_s>(bytes, std::size(gLeaders)))) {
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
    // This list holds air group ids, so its limit differs from the four unit lists above.
    SanitiseUnitList(gs.airSelection, kMaxAirGroups - 1);
    // The side to move indexes every per-side table of the turn; a value
    // outside them is no game's, and Axis moves.
    if (gs.playerSide < 0 || gs.playerSide > kSideSoviet) gs.playerSide = kSideAxis;
    if (gs.movePathLen < 0) gs.movePathLen = 0;
    if (gs.movePathLen > 300) gs.movePathLen = 300;
    // The play area lies inside the work grid; a box of 0 means the whole map.
    if (gs.playMaxX > kWorkGridColumns) gs.playMaxX = kWorkGridColumns;
    if (gs.playMaxY > kWorkGridRows) gs.playMaxY = kWorkGridRows;
    // The maxima are cut first so that the minima are compared with their final values; in the
    // reverse order a minimum could end up above its maximum.
    if (gs.playMinX > gs.playMaxX) gs.playMinX = gs.playMaxX;
    if (gs.playMinY > gs.playMaxY) gs.playMinY = gs.playMaxY;
}

void SanitiseBattles(uint32_t bytes) {
    for (Battle_s& b : std::span(gBattles).first(Reached<Battle_s>(bytes, std::size(gBattles)))) {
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
    // A stride larger than Aircraft_s is accepted, and the extra bytes of each record are left
    // untouched.
    if (!table || stride < sizeof(Aircraft_s)) return;
    auto* bytes = static_cast<uint8_t*>(table);
    // An incomplete record at the end is skipped: size 1000 with stride 300 repairs those at 0,
    // 300 and 600. The 64-bit offset keeps at + stride from wrapping.
    for (uint64_t at = 0; at + stride <= size; at += stride) {
        Aircraft_s a;
        // Copied out and back because a raw buffer with a free stride need not be aligned for
        // Aircraft_s.
        std::memcpy(&a, bytes + at, sizeof a);
        for (int i = 0; i < kEquipWeaponSlots; ++i) {
            ZeroUnless(a.wpn[i], InRange(a.wpn[i], 0, kMaxDevices - 1));
            // Catches slots that were already empty as well as those the line above has just
            // emptied.
            if (a.wpn[i] == 0) {
                a.wpnNum[i] = 0;
                a.wpnFace[i] = 0;
            }
            if (a.wpnNum[i] >= 250) a.wpnNum[i] = 0;
            // The unsigned cast covers negatives with the same test: -1 becomes 65535 and is
            // reset.
            if (uint16_t(a.wpnFace[i]) > 12) a.wpnFace[i] = 0;
        }
        std::memcpy(bytes + at, &a, sizeof a);
    }
}

void SanitiseLoadedBlocks(const uint32_t (&copied)[kBlockCount]) {
    if (copied[2]) SanitiseHexes(copied[2]);
    if (copied[3]) SanitiseCities(copied[3]);
    if (copied[5])
        for (Device_s& d : std::span(gDevices).first(Reached<Device_s>(copied[5], std::size(gDevices))))
            Terminate(d.name);
    // Only the names are handled here; weapon slots are left to RepairAircraftWeaponSlots, which
    // this function does not call.
    if (copied[6])
        for (Aircraft_s& a : std::span(gAircraft).first(Reached<Aircraft_s>(copied[6], std::size(gAircraft))))
            Terminate(a.name);
    if (copied[7])
        for (GroundElem_s& e :
             std::span(gGroundElems).first(Reached<GroundElem_s>(copied[7], std::size(gGroundElems))))
            Terminate(e.name);
    if (copied[8]) SanitiseUnits(copied[8]);
    if (copied[9]) SanitiseObTypes(copied[9]);
    if (copied[10]) SanitiseAirGroups(copied[10]);
    if (copied[11]) SanitisePlanes(copied[11]);
    if (copied[12]) SanitisePilots(copied[12]);
    if (copied[13]) SanitiseLeaders(copied[13]);
    // Here the byte count only says whether the block was loaded; the state is then repaired as a
    // whole.
    if (copied[19]) SanitiseGameState();
    if (copied[21]) SanitiseBattles(copied[21]);
    if (copied[22])
        for (EventMsg_s& m :
             std::span(gEventMsgs).first(Reached<EventMsg_s>(copied[22], std::size(gEventMsgs))))
            Terminate(m.text);
    if (copied[25])
        for (DestroyedUnit_s& d :
             std::span(gDestroyedUnits)
                 .first(Reached<DestroyedUnit_s>(copied[25], std::size(gDestroyedUnits))))
            Terminate(d.name);
    // Chains: stale heads anywhere in the 300 x 300 table go, then the work
    // grid's chains are rebuilt from the unit positions.
    if (copied[2] || copied[8]) {
        // New data in either table is reason enough to rebuild. This must stay after
        // SanitiseUnits, so that the rebuild sees repaired coordinates.
        ClearAllHexChainHeads();
        RebuildUnitHexIndex();
    }
}
