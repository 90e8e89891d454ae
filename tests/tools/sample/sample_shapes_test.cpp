// The generated sample scenarios read back from their files and measured
// against the shapes and scales the rules read: a table of field, rule and
// expected range, so the data cannot drift back to values the rules ignore.
#include "tools/sample/sample_data.h"
#include "tools/sample/sample_air_report.h"
#include "tools/sample/sample_info.h"
#include "tools/sample/sample_leaders.h"
#include "tools/sample/sample_merge_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ai/values/slot_objectives.h"
#include "forces/units/equipment_rules.h"
#include "air/groups/aircraft_range.h"
#include "ground/battle/combat_class_table.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/queries/unit_categories.h"
#include "state/game/post_load.h"
#include "state/queries/hex_queries.h"
#include "state/records/unit_hex_index.h"
#include "state/queries/unit_lists.h"
#include "state/queries/hex_access.h"
#include "state/queries/adjacency.h"
#include "forces/units/unit_numbers.h"
#include "state/queries/hq_queries.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "ground/move/sea_zones.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "turn/rail/rail_repair.h"
#include "turn/supply/supply_network.h"

namespace {

// Looks up a ground element type, giving record 0 for an id that IsGroundElemId refuses. The
// checks below can therefore read a field before testing the id itself, as SuppliesNeed does with
// its squads. A caller for which "no type" must not count still has to test the id for being above
// 0.
const GroundElem_s& Elem(int id) {
    return IsGroundElemId(id) ? gGroundElems[id] : gGroundElems[0];
}
// The code tells the kinds apart: the checks treat 1 to 95 as fighting elements, 96 to 110 as
// stocks and factory kinds, and 99 as an exception that goes with the fighting elements.
int CodeOf(int elemId) {
    return Elem(elemId).type;
}
// The map is stored column by column, so the next y is the next record and the next x is kMapDim
// records on. There is no bounds check: callers pass coordinates of the play area, of a placed
// unit or location, or ones tested before.
const Hex_s& HexAt(int x, int y) {
    return gHexes[x * kMapDim + y];
}
// The control records lie in a second array with the same index as gHexes, so HexAt and ControlAt
// describe the same hex for the same x and y. This one is not bounds-checked either.
const HexControl_s& ControlAt(int x, int y) {
    return gHexControl[x * kMapDim + y];
}
// A location record with x 0 is an empty entry. Such gaps may lie below gCities.count, which is
// why the count alone does not tell which locations exist.
bool Used(const City_s& c) {
    return c.x > 0;
}
// A unit can have arrived and still not be on the map: support units attached to an HQ or a
// division have x at 0 or below. Checks on those test x and delay themselves instead of calling
// this.
bool OnMap(const Unit_s& u) {
    return u.type != 0 && u.x > 0 && u.delay <= 0;
}
// Joins the unit's own name and its formation type's suffix with a space, so that a text may lie
// in either part or run across both. A name "Army Group" with a suffix "Center" would match "Army
// Group Center". The match is case-sensitive and may start anywhere.
bool NameHas(const Unit_s& u, const char* text) {
    const std::string full = std::string(u.name) + " " + ObTypeAt(u.type).suffix;
    return full.find(text) != std::string::npos;
}

// Counts from id 1, as id 0 stands for "no unit", and skips records without a type before the test
// is called. The test gets the id as well as the record because several tables are indexed by unit
// id. Some rows use it as a plain loop: their test fills captured variables and the count is
// dropped.
template <class F> int CountUnits(F pred) {
    int n = 0;
    for (int id = 1; id < gUnitCount; ++id)
        if (gUnits[id].type != 0 && pred(id, gUnits[id])) ++n;
    return n;
}
// Unused entries are passed over before the test sees them. The test gets only the record, so a
// row that needs the location's id has to loop for itself.
template <class F> int CountCities(F pred) {
    int n = 0;
    for (int i = 1; i < gCities.count; ++i)
        if (Used(gCities.city[i]) && pred(gCities.city[i])) ++n;
    return n;
}
// Passes the kind as stored, negative for an aircraft type, together with the slot's size. Slots
// of size 0 are counted too, unlike in CountFactoryTypes, so a test that wants working plants must
// look at the size.
template <class F> int CountFactorySlots(F pred) {
    int n = 0;
    for (int i = 1; i < gCities.count; ++i)
        for (int s = 0; s < 20; ++s)
            if (gCities.city[i].factory[s] != 0 && pred(gCities.city[i].factory[s], gCities.city[i].fNum[s]))
                ++n;
    return n;
}
// The upper bounds of the play area are exclusive. The visit order is by column, and each hex is
// seen once, which lets a row use this as a loop over the area with a test that returns false
// throughout.
template <class F> int CountHexes(F pred) {
    int n = 0;
    for (int x = gGameState.playMinX; x < gGameState.playMaxX; ++x)
        for (int y = gGameState.playMinY; y < gGameState.playMaxY; ++y)
            if (pred(x, y)) ++n;
    return n;
}
// Gives the lowest id with this code. When no type has it the result is 0, so a caller that uses
// it as an index reads entry 0 of the table or pool and its range check decides.
int ElemIdOfCode(int code) {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (gGroundElems[id].type == code) return id;
    return 0;
}
// The index is not checked; the rows call it with fixed location ids or with an id that
// LocationNamed has found.
int Owner(int location) {
    return gCities.city[location].player;
}
// A side other than 1 is read as the Soviet one, so callers must pass 1 or 2. The value is a mask
// and only its being non-zero matters here.
bool OwnRail(int x, int y, int side) {
    return side == 1 ? HexAt(x, y).railAxis != 0 : HexAt(x, y).railSoviet != 0;
}
// Supplies a unit needs by the need rules: men x supplies per man (21 for
// side 1, 18 for side 2) for every element that is not a stock or factory.
int64_t SuppliesNeed(const Unit_s& u) {
    // Summed in 64 bits, as the product of men, supplies per man and squads is taken over all
    // squad slots of a large unit.
    int64_t need = 0;
    for (const Squad_s& q : u.sqd) {
        const int code = CodeOf(q.u);
        // Codes from 96 up are stocks and factories, which eat nothing, except 99, whose squads
        // are men and are counted. Empty slots leave here as well.
        if (q.u <= 0 || (code >= 96 && code != 99)) continue;
        // Damaged squads eat like ready ones. A side 1 slot with 10 ready and 2 damaged squads of
        // 10 men needs 10 x 21 x 12 = 2520.
        need += int64_t(Elem(q.u).men) * (u.player == 2 ? 18 : 21) * (q.num + q.dam);
    }
    return need;
}

// Sizes of a side's production slots of one code (of aircraft: code -1; of
// ground element types that are no production code: -2), optionally only
// those with a damage in [dLo, dHi].
int SideSlotSizes(int side, int code, int dLo = 0, int dHi = 255) {
    // Adds up sizes and not slots, so a side whose only slot of a kind has size 0 gets 0 and
    // counts as lacking that kind.
    int n = 0;
    for (int i = 1; i < gCities.count; ++i) {
        const City_s& c = gCities.city[i];
        if (!Used(c) || c.player != side) continue;
        for (int s = 0; s < 20; ++s) {
            const int k = c.factory[s];
            // An aircraft slot or an empty one gets kind 0, which no real code equals, so neither
            // can slip into a search for a ground element code.
            const int kind = k > 0 ? CodeOf(k) : 0;
            const bool element = kind > 0 && (kind < 96 || kind == 99);
            // The two negative codes are tested first because they name groups: -1 takes the
            // negative kinds (aircraft), -2 takes the fighting elements and code 99. What is left
            // compares the code itself.
            const bool match = code == -1 ? k < 0 : code == -2 ? element : kind == code;
            // Both damage limits are inclusive. With the limits 0 and 49 a slot at damage 49 is
            // added and one at 50 is not; the default limits take slots of whatever damage from 0
            // to 255.
            if (match && c.damage[s] >= dLo && c.damage[s] <= dHi) n += c.fNum[s];
        }
    }
    return n;
}
// The size of a location's slots of one code.
int LocationSizes(const City_s& c, int code) {
    // Damage is not looked at, so this is the built size of the location and not what it can
    // produce this turn.
    int n = 0;
    for (int s = 0; s < 20; ++s)
        if (c.factory[s] > 0 && CodeOf(c.factory[s]) == code) n += c.fNum[s];
    return n;
}
// Months since the year 0, for dates of types.
int MonthIndex(int year, int month) {
    // Months become consecutive numbers, so dates can be compared and subtracted across a year's
    // end. June 1941 gives 1941 x 12 + 5 = 23297, December 1941 gives 23303 and January 1942 gives
    // 23304.
    return year * 12 + month - 1;
}
// Ground element types that stand in a factory slot of a location.
template <class F> int CountFactoryTypes(F pred) {
    // A set, because a type built in several cities must count once. Slots of size 0 and aircraft
    // slots are left out before the test is asked.
    std::set<int> types;
    for (int i = 1; i < gCities.count; ++i)
        for (int s = 0; s < 20; ++s) {
            const int k = gCities.city[i].factory[s];
            if (k > 0 && gCities.city[i].fNum[s] > 0 && pred(Elem(k))) types.insert(k);
        }
    return int(types.size());
}
// The name must match exactly, case included. The first match wins, and 0 means that no location
// has the name, since real ids start at 1.
int LocationNamed(const char* name) {
    for (int i = 1; i < gCities.count; ++i)
        if (std::strcmp(gCities.city[i].name, name) == 0) return i;
    return 0;
}

// One row of a check table. The measurement is a function and not a number, so building a table
// reads nothing: the data is measured only when the row is run, after a scenario has been loaded
// or deliberately spoilt.
struct Shape_s {
    // Both texts serve the failure message only and do not steer the check. The row does not own
    // them, so they must be string literals or otherwise outlive the table.
    const char* field;
    const char* rule;
    // Both ends belong to the allowed range. A check for violations uses 0 and 0, an exact value
    // uses the same number twice, and "at least" uses a huge upper end.
    int64_t lo, hi;
    // May capture helpers of the function that builds the row. A table returned from its function
    // must capture them by value; a table used up inside one test may capture by reference.
    std::function<int64_t()> measure;
};

// Reads a scenario file of the sample data set into the tables: the
// generator's files, copied from the test binary's cache.
void LoadSample(const char* file, uint32_t seed) {
    // The data set is written into a directory of this call, so tests never share files, and only
    // the tables in memory carry over to the caller.
    TempDir_c dir;
    std::string error;
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    // It ends this helper and not the test that called it.
    ASSERT_TRUE(WriteCachedSampleDataSet(dir.File("d"), seed, error)) << error;
    // The unit table is cleared before the load, so that no unit of a scenario loaded earlier in
    // the same process is left over. Loops that run to kMaxUnits instead of gUnitCount rely on
    // unused records having type 0.
    std::memset(gUnits, 0, sizeof gUnits);
    const std::u16string path = EngUtf8ToUtf16(dir.File("d") + "/dat/scen/" + file + ".scn");
    // Loading fills the global tables that every row measures, so this has to come before a table
    // is run. The message takes the name or reason that the loader leaves in gBlockFileError.
    ASSERT_TRUE(LoadBlocks(path.c_str(), kGameFileList)) << gBlockFileError;
}

// Uses EXPECT and not ASSERT, so one run reports every row that has drifted and not just the
// first.
void ExpectShapes(const std::vector<Shape_s>& shapes) {
    for (const Shape_s& s : shapes) {
        // Measured once and kept, so the value in the message is the very one that was judged.
        // Some measurements also change tables for a moment, so they should not be run twice
        // without need.
        const int64_t v = s.measure();
        EXPECT_TRUE(v >= s.lo && v <= s.hi)
            << s.field << " (" << s.rule << "): " << v << " outside " << s.lo << ".." << s.hi;
    }
}

// The rows that both the border scenario and the winter scenario must meet; each test adds its own
// rows after them. The rejection test also runs this table on spoilt data and counts the failures,
// so a new row that depends on one of the spoilt fields changes the number expected there.
std::vector<Shape_s> CommonShapes() {
    // An upper end that no count of records reaches, for rows in which only the lower end matters.
    const int64_t kMany = INT32_MAX;
    return {
        {"objective towns", "slot HQs present (of the computer opponent)", 3, 60,
         [] {
             // Adding a comparison adds 1 for each slot with an HQ, over both sides. Slot 0 is
             // left out of the walk, as in the next row.
             int slots = 0;
             for (int side = 1; side <= 2; ++side)
                 for (int slot = 1; slot < kObjectiveSlots; ++slot)
                     slots += FindAiSlotHqByName(side, slot) > 0;
             return int64_t(slots);
         }},
        {"objective towns", "ids a slot HQ's objective list names with no location", 0, 0,
         [] {
             int missing = 0;
             for (int side = 1; side <= 2; ++side)
                 for (int slot = 1; slot < kObjectiveSlots; ++slot) {
                     // A slot without an HQ is passed over, so its objective list is not held
                     // against the data.
                     if (FindAiSlotHqByName(side, slot) <= 0) continue;
                     const int32_t* ids = GetSlotObjectiveList(side, slot);
                     // The order matters: an id at or beyond the count is reported at once and is
                     // not used as an index into the locations.
                     for (int i = 0; i < SlotObjectiveListLength(side, slot); ++i)
                         missing += ids[i] >= gCities.count || gCities.city[ids[i]].x <= 0;
                 }
             return int64_t(missing);
         }},
        {"Unit_s::type of HQs", "HQ types stand at id 500 and above", kFirstHqObType, kMaxObTypes - 1,
         [] {
             // Starts at the largest value, so a scenario without any HQ fails the upper end
             // instead of passing for want of something to measure. The other rows that look for a
             // lowest value work the same way.
             int lowest = INT32_MAX;
             for (int id = 1; id < gUnitCount; ++id)
                 if (gUnits[id].type && gUnits[id].hq > 0) lowest = std::min(lowest, int(gUnits[id].type));
             return int64_t(lowest);
         }},
        {"HQ slot 1", "Supply Dump (97) in every HQ of levels 1-4", 0, 0,
         [] {
             // Counts violations, so 0 is the only good result. Levels 1 to 4 are the command HQs;
             // level 5 is an air base and is not held to this. The dump must stand at index 1 of
             // the squad array, not merely somewhere in it.
             return CountUnits(
                 [](int, const Unit_s& u) { return u.hq >= 1 && u.hq <= 4 && CodeOf(u.sqd[1].u) != 97; });
         }},
        {"HQ slot 2", "Fuel Dump (98) in every HQ of levels 1-4", 0, 0,
         [] {
             // Same check for index 2. The two dumps have fixed places, so swapping them would
             // make every command HQ fail both rows.
             return CountUnits(
                 [](int, const Unit_s& u) { return u.hq >= 1 && u.hq <= 4 && CodeOf(u.sqd[2].u) != 98; });
         }},
        {"HQ supply dump", "tons of stock, at most 32767", 100, 32767,
         [] {
             // Judges the weakest dump: if the lowest stock is at least 100, every command HQ has
             // that much.
             int lowest = INT32_MAX;
             for (int id = 1; id < gUnitCount; ++id)
                 if (gUnits[id].hq >= 1 && gUnits[id].hq <= 4)
                     lowest = std::min(lowest, int(gUnits[id].sqd[1].num));
             return int64_t(lowest);
         }},
        {"Device_s::rg", "longest weapon in metres (battles open at 20-35 km)", 10000, 35000,
         [] {
             int longest = 0;
             for (const Device_s& d : gDevices)
                 longest = std::max(longest, int(d.rg));
             return int64_t(longest);
         }},
        {"GroundElem_s::range", "armed element types that can never fire (range 0)", 0, 0,
         [] {
             // A first weapon above 0 marks the type as armed. Types without one may have range 0
             // and are not counted.
             int n = 0;
             for (const GroundElem_s& e : gGroundElems)
                 n += e.wpn[0] > 0 && e.range == 0;
             return int64_t(n);
         }},
        {"GroundElem_s::supplyUse", "distinct ammunition uses of armed types (graded)", 8, 100,
         [] {
             // The set keeps each value once, so the row measures how many grades there are. If
             // all armed types had the same use, the result would be 1 and the row would fail.
             std::set<int> uses;
             for (const GroundElem_s& e : gGroundElems)
                 if (e.wpn[0] > 0) uses.insert(e.supplyUse);
             return int64_t(uses.size());
         }},
        {"GroundElem_s::supplyUse", "Heavy Artillery (32) above 1000, so it reduces forts", 1001, 5000,
         [] { return int64_t(Elem(ElemIdOfCode(32)).supplyUse); }},
        {"GroundElem_s::relib", "distinct reliabilities of armoured types", 3, 50,
         [] {
             std::set<int> r;
             for (const GroundElem_s& e : gGroundElems)
                 if (e.armor > 0) r.insert(e.relib);
             return int64_t(r.size());
         }},
        {"GroundElem_s id", "infrastructure kinds (96-110) at ids that survive capture (>= 1480)", 1480, 3595,
         [] {
             int lowest = INT32_MAX;
             for (int id = 1; id < kMaxGroundElems; ++id) {
                 const int c = gGroundElems[id].type;
                 // Codes 99 and 100 are left out although they lie inside the span named in the
                 // row. The lowest id alone decides: if it is at 1480 or above, so are the ids of
                 // the other types tested here.
                 if ((c >= 96 && c <= 98) || (c >= 101 && c <= 110)) lowest = std::min(lowest, id);
             }
             return int64_t(lowest);
         }},
        {"City_s::factory", "slots naming no element type or aircraft type", 0, 0,
         [] {
             // A positive kind must name a type with a code. A negative one is first tested as an
             // aircraft id and only then used as an index, and the aircraft must also have a name.
             return CountFactorySlots([](int k, int) {
                 return k > 0 ? Elem(k).type == 0 : !IsAircraftId(-k) || gAircraft[-k].name[0] == 0;
             });
         }},
        {"City_s::factory", "aircraft factories (negative ids)", 2, kMany,
         [] { return CountFactorySlots([](int k, int) { return k < 0; }); }},
        {"City_s::factory", "locations without a Manpower (101) slot", 0, 0,
         [] {
             // The test is turned round: it returns true for a location in which no slot has the
             // code, so the count is that of locations breaking the rule.
             return CountCities([](const City_s& c) {
                 for (int s = 0; s < 20; ++s)
                     if (c.factory[s] > 0 && CodeOf(c.factory[s]) == 101) return false;
                 return true;
             });
         }},
        {"City_s::factory", "Port (110) slots", 1, kMany,
         [] { return CountFactorySlots([](int k, int) { return k > 0 && CodeOf(k) == 110; }); }},
        {"railCapacity side 1", "Railyard (109) sizes x 100 in side-1 locations", 10000, kMany,
         [] {
             // Captured Soviet towns are left out through the nationality test, so side 1 has to
             // reach the figure with its own railyards: sizes of 100 in total give 10000.
             int64_t t = 0;
             for (int i = 1; i < gCities.count; ++i)
                 for (int s = 0; s < 20; ++s)
                     if (gCities.city[i].player == 1 && gCities.city[i].nat != 12 &&
                         gCities.city[i].factory[s] > 0 && CodeOf(gCities.city[i].factory[s]) == 109)
                         t += 100 * gCities.city[i].fNum[s];
             return t;
         }},
        {"railCapacity side 2", "Railyard (109) sizes x 100 x 5 in Soviet locations", 10000, kMany,
         [] {
             // The Soviet factor is five times as large, so sizes of 20 in total are enough for
             // 10000. Here too only towns of the side's own nationality count.
             int64_t t = 0;
             for (int i = 1; i < gCities.count; ++i)
                 for (int s = 0; s < 20; ++s)
                     if (gCities.city[i].player == 2 && gCities.city[i].nat == 12 &&
                         gCities.city[i].factory[s] > 0 && CodeOf(gCities.city[i].factory[s]) == 109)
                         t += 500 * gCities.city[i].fNum[s];
             return t;
         }},
        {"City_s::pop", "largest population (the scale runs to about 30)", 20, 30,
         [] {
             // The largest value is held to both ends: at most 30 means no town is above the
             // scale, at least 20 means the scale is really used.
             int64_t m = 0;
             for (int i = 1; i < gCities.count; ++i)
                 m = std::max<int64_t>(m, gCities.city[i].pop);
             return m;
         }},
        {"City_s::player", "side-1 sources 49, 2, 355 held by side 1", 3, 3,
         [] { return int64_t((Owner(49) == 1) + (Owner(2) == 1) + (Owner(355) == 1)); }},
        {"City_s::player", "side-2 sources 469, 46 held by side 2", 2, 2,
         [] { return int64_t((Owner(469) == 2) + (Owner(46) == 2)); }},
        {"City_s::player", "surrender keys 2 and 61 not Soviet", 2, 2,
         [] { return int64_t((Owner(2) == 1) + (Owner(61) == 1)); }},
        {"Hex_s rail", "sources standing on their side's rail", 5, 5,
         [] {
             // Each source is tested for the rail of the side that owns it now. A source that
             // changed hands would be tested for the other side's rail, and the ownership rows
             // above would fail as well.
             int n = 0;
             for (int id : {49, 2, 355, 469, 46})
                 n += OwnRail(gCities.city[id].x, gCities.city[id].y, Owner(id));
             return int64_t(n);
         }},
        {"Hex_s rail", "hexes with the rail mask of a side not holding them", 0, 0,
         [] {
             // A hex held by neither side breaks the rule with rail of either kind, because both
             // comparisons are then true.
             return CountHexes([](int x, int y) {
                 const int o = ControlAt(x, y).owner;
                 return (o != 1 && HexAt(x, y).railAxis) || (o != 2 && HexAt(x, y).railSoviet);
             });
         }},
        {"Unit_s::sup", "worst stock of a unit on the map, percent of its supply need", 85, 100,
         [] {
             // Starting at 100 caps the result, so a unit with more than it needs cannot push the
             // value over the upper end. With a need of 2520 and a stock of 2200 the result is
             // 220000 / 2520 = 87, which passes; 2100 gives 83, which fails.
             int64_t worst = 100;
             for (int id = 1; id < gUnitCount; ++id) {
                 const Unit_s& u = gUnits[id];
                 const int64_t need = SuppliesNeed(u);
                 // The need is tested before the division is made, because a unit with only stocks
                 // or empty slots has a need of 0.
                 if (OnMap(u) && need > 0) worst = std::min(worst, int64_t(u.sup) * 100 / need);
             }
             return worst;
         }},
        {"gElemPool Vehicle (108)", "side 1's vehicle pool (nation 1)", 10000, kMany,
         [] { return int64_t(gElemPool[1][ElemIdOfCode(108)]); }},
        {"gElemPool Vehicle (108)", "side 2's vehicle pool (nation 12)", 10000, kMany,
         [] { return int64_t(gElemPool[12][ElemIdOfCode(108)]); }},
        {"Leader_s::rank", "Axis ranks outside 10-14", 0, 0,
         [] {
             // Nationalities 1 to 6 are the Axis ones, and leaders outside them are not judged
             // here.
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat >= 1 && l.nat <= 6 && (l.rank < 10 || l.rank > 14);
             return int64_t(n);
         }},
        {"Leader_s::rank", "Soviet ranks outside 25-29", 0, 0,
         [] {
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat == 12 && (l.rank < 25 || l.rank > 29);
             return int64_t(n);
         }},
        {"Leader_s ratings", "ratings above the caps (8 political/morale, 6 others)", 0, 0,
         [] {
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.pol > 8 || l.morale > 8 || l.admin > 6 || l.initiative > 6 || l.armor > 6 ||
                      l.land > 6 || l.air > 6;
             return int64_t(n);
         }},
        {"Leader_s::won, lost", "leaders with more career defeats than victories", 20, kMany,
         [] {
             // The nationality test leaves out empty records of the table.
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat != 0 && l.won < l.lost;
             return int64_t(n);
         }},
        {"Leader_s::lastYear", "leaders without an end of service", 0, 0,
         [] {
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat != 0 && l.lastYear == 0;
             return int64_t(n);
         }},
        {"Leader_s::lastYear", "leaders leaving the service from 1942 to 1944", 20, kMany,
         [] {
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat != 0 && l.lastYear >= 1942 && l.lastYear <= 1944 && l.lastMonth >= 1;
             return int64_t(n);
         }},
        {"Leader_s::promo", "Axis leaders of rank 10 with a dated promotion to rank 11", 5, kMany,
         [] {
             // Only the first promotion entry is looked at, and year, month and day must all be
             // set; a promotion with one of them at 0 does not count as dated.
             int n = 0;
             for (const Leader_s& l : gLeaders)
                 n += l.nat >= 1 && l.nat <= 6 && l.rank == 10 && l.promo[0].rank == 11 &&
                      l.promo[0].year != 0 && l.promo[0].month != 0 && l.promo[0].day != 0;
             return int64_t(n);
         }},
        {"Leader_s::aWon", "commanders of HQs on the map with two or more victory credits", 1, kMany,
         [] {
             // The leader's id is tested before it is used as an index, because an HQ may have no
             // leader.
             return CountUnits([](int, const Unit_s& u) {
                 return OnMap(u) && u.hq >= 1 && u.hq <= 4 && IsLeaderId(u.leader) &&
                        gLeaders[u.leader].aWon >= 2;
             });
         }},
        {"Leader_s::aLost", "commanders of HQs on the map with more defeat than victory credits", 1, kMany,
         [] {
             return CountUnits([](int, const Unit_s& u) {
                 return OnMap(u) && u.hq >= 1 && u.hq <= 4 && IsLeaderId(u.leader) &&
                        gLeaders[u.leader].aWon < gLeaders[u.leader].aLost;
             });
         }},
        {"Unit_s::leader", "HQs of levels 1-4 on the map without a leader", 0, 0,
         [] {
             return CountUnits(
                 [](int, const Unit_s& u) { return OnMap(u) && u.hq >= 1 && u.hq <= 4 && u.leader == 0; });
         }},
        {"Unit_s::airHq", "air HQs, one per side, and the border fronts' three air commands", 2, 5,
         [] {
             return CountUnits(
                 [](int, const Unit_s& u) { return OnMap(u) && u.airHq && u.hq >= 1 && u.hq <= 4; });
         }},
        {"Unit_s::leader", "air HQs led by air leaders (restriction 3)", 2, 2,
         [] {
             return CountUnits([](int, const Unit_s& u) {
                 return u.airHq && IsLeaderId(u.leader) && gLeaders[u.leader].special == 3;
             });
         }},
        {"Unit_s::name", "HQ names the rules look up", 4, 4,
         [] {
             // Each of the four terms is turned into 0 or 1, so many corps of one kind cannot make
             // up for a name that is missing. Only a sum of 4 means that all four names were
             // found.
             return int64_t(CountUnits([](int, const Unit_s& u) { return NameHas(u, "Army Group Center"); }) >
                            0) +
                    (CountUnits([](int, const Unit_s& u) { return NameHas(u, "Panzer Corps"); }) > 0) +
                    (CountUnits([](int, const Unit_s& u) { return NameHas(u, "Mechanized Corps"); }) > 0) +
                    (CountUnits([](int, const Unit_s& u) { return NameHas(u, "STAVKA"); }) > 0);
         }},
        {"ObType_s::obClass", "partisan formation types (class 4)", 1, kMany,
         [] {
             int n = 0;
             for (const ObType_s& o : gObTypes)
                 n += o.obClass == 4 && std::strcmp(o.suffix, "Partisan Battalion") == 0;
             return int64_t(n);
         }},
        {"Unit_s", "partisans on side-1 hexes with no unit next to them", 1, kMany,
         [] {
             // A partisan unit qualifies only if no other unit stands within one step in x and in
             // y. The unit's own hex is part of that box, so another unit stacked with it also
             // rules it out.
             return CountUnits([](int id, const Unit_s& u) {
                 if (!OnMap(u) || ObTypeAt(u.type).obClass != 4 || ControlAt(u.x, u.y).owner != 1)
                     return false;
                 // A second walk over all units for each partisan unit. The unit itself is
                 // skipped, since it would otherwise always be its own neighbour.
                 for (int o = 1; o < gUnitCount; ++o)
                     if (o != id && OnMap(gUnits[o]) && std::abs(gUnits[o].x - u.x) <= 1 &&
                         std::abs(gUnits[o].y - u.y) <= 1)
                         return false;
                 return true;
             });
         }},
        {"City_s::nat", "Soviet towns (pop above 4) held by side 1", 1, kMany,
         [] {
             return CountCities([](const City_s& c) { return c.player == 1 && c.nat == 12 && c.pop > 4; });
         }},
        {"ObType_s::obClass", "air base formation types (22) not of class 2 HQ", 0, 0,
         [] {
             int n = 0;
             for (const ObType_s& o : gObTypes)
                 n += o.type == 22 && o.obClass != 2;
             return int64_t(n);
         }},
        {"Unit_s::hhq",
         "sides with construction units (type 16, no HQ) off the map under an HQ of levels 1-4", 2, 2,
         [] {
             // Indexed by side, so entry 0 stays unused. One entry per side and not a count makes
             // sure that plenty of units on one side do not hide their absence on the other.
             bool side[3] = {};
             for (int id = 1; id < gUnitCount; ++id) {
                 const Unit_s& u = gUnits[id];
                 if (u.type == 0 || u.hq > 0 || u.x > 0 || u.delay > 0 || ObTypeAt(u.type).type != 16)
                     continue;
                 // The parent's id is range-checked before the HQ level is read through it on the
                 // next line.
                 if (u.hhq <= 0 || u.hhq >= gUnitCount) continue;
                 const int level = gUnits[u.hhq].hq;
                 if (level >= 1 && level <= 4 && u.player >= 1 && u.player <= 2) side[u.player] = true;
             }
             return int64_t(side[1] + side[2]);
         }},
        {"Unit_s::hhq", "engineer units (type 15) attached to divisions on the map", 2, kMany,
         [] {
             // The engineers themselves are off the map. Their place is that of the parent, which
             // must be a unit on the map that is no HQ.
             return CountUnits([](int, const Unit_s& u) {
                 return ObTypeAt(u.type).type == 15 && u.x <= 0 && u.hhq > 0 && u.hhq < gUnitCount &&
                        OnMap(gUnits[u.hhq]) && gUnits[u.hhq].hq == 0;
             });
         }},
        {"Hex_s::railDamage", "sides with damaged rail (2-100) on their own hexes", 2, 2,
         [] {
             bool side[3] = {};
             // CountHexes serves as a loop here: the test notes the side in the captured array and
             // returns false, and the count is not used.
             CountHexes([&side](int x, int y) {
                 const int o = ControlAt(x, y).owner;
                 // Damage of 1 is not taken as damaged rail; the row needs 2 or more. Damage on
                 // rail that does not belong to the hex's holder is left out.
                 if (o >= 1 && o <= 2 && OwnRail(x, y, o) && HexAt(x, y).railDamage >= 2) side[o] = true;
                 return false;
             });
             return int64_t(side[1] + side[2]);
         }},
        {"Hex_s::railDamage", "damaged rail hexes light enough (2-10) to vanish at once", 1, kMany,
         [] {
             return CountHexes(
                 [](int x, int y) { return HexAt(x, y).railDamage >= 2 && HexAt(x, y).railDamage <= 10; });
         }},
        {"HexControl_s::fortPoints", "fortified regions (type 20) on the map off fort works", 0, 0,
         [] {
             // Counts regions standing on hexes with fewer than 50 fort points, the same threshold
             // by which the next row calls a hex fortified.
             return CountUnits([](int, const Unit_s& u) {
                 return OnMap(u) && ObTypeAt(u.type).type == 20 && ControlAt(u.x, u.y).fortPoints < 50;
             });
         }},
        {"HexControl_s::fortPoints", "fortified hexes", 3, kMany,
         [] { return CountHexes([](int x, int y) { return ControlAt(x, y).fortPoints >= 50; }); }},
        {"Hex_s::terrain", "Mountains (4)", 4, kMany,
         [] { return CountHexes([](int x, int y) { return HexAt(x, y).terrain == kTerrainMountains; }); }},
        {"Hex_s::terrain", "Water (2): a lake", 1, kMany,
         [] { return CountHexes([](int x, int y) { return HexAt(x, y).terrain == kTerrainWater; }); }},
        {"Hex_s::impassable", "impassable hexsides", 1, kMany,
         [] { return CountHexes([](int x, int y) { return HexAt(x, y).impassable != 0; }); }},
        {"Unit_s::delay", "HQs arriving within 20 turns without a leader", 1, kMany,
         [] {
             return CountUnits([](int, const Unit_s& u) {
                 return u.hq >= 1 && u.hq <= 4 && u.delay >= 1 && u.delay <= 20 && u.leader == 0;
             });
         }},
        {"Unit_s::delay", "armoured divisions (type 1) arriving within 20 turns", 1, kMany,
         [] {
             return CountUnits([](int, const Unit_s& u) {
                 return ObTypeAt(u.type).type == 1 && u.delay >= 1 && u.delay <= 20;
             });
         }},
        {"Unit_s::withdrawTurn", "withdrawals within 20 turns, in both places", 1, kMany,
         [] {
             // The turn is kept in the unit and in an array indexed by unit id, and both must
             // agree. A unit with the turn in one place only does not count.
             return CountUnits([](int id, const Unit_s& u) {
                 return u.withdrawTurn >= 1 && u.withdrawTurn <= 20 &&
                        gGameState.unitWithdrawal[id] == u.withdrawTurn;
             });
         }},
        {"Unit_s::name", "units of a nation and arrival turn (below 250) named as an earlier one", 0, 0,
         [] {
             // The set belongs to one measurement, so running the row again starts afresh. It is
             // captured by reference because the test has to remember what it has seen from one
             // unit to the next.
             std::set<std::tuple<int, int, std::string>> seen;
             return CountUnits([&seen](int id, const Unit_s& u) {
                 // The insertion reports false when the same nation, delay and full name are
                 // already there, so three units alike count as two repeats. Units with a delay of
                 // 250 or more are stopped by the first test and never enter the set.
                 return u.delay < 250 && !seen.insert({u.nat, u.delay, UnitFullName(id)}).second;
             });
         }},
        {"Unit_s::hhq", "units with more arrived support units under them than their stacking weight", 0, 0,
         [] {
             // For each unit that is no HQ a second count runs over all units to find the arrived
             // support units attached to it. HQs are let off, since the limit by stacking weight
             // is not applied to them here.
             return CountUnits([](int id, const Unit_s& u) {
                 if (u.hq >= 1) return false;
                 const int under = CountUnits([id](int, const Unit_s& s) {
                     return s.hhq == id && s.delay <= 0 && ObTypeAt(s.type).obClass == kObClassSupport;
                 });
                 return under > GetUnitStackWeight(id, true, true);
             });
         }},
        {"ObType_s::upgrade", "units whose type upgrades to a type available before 1942", 1, kMany,
         [] {
             // The target type must exist, with an id above 0 and a type set, before its first
             // year is read. This keeps units whose type has no upgrade from counting.
             return CountUnits([](int, const Unit_s& u) {
                 const int to = ObTypeAt(u.type).upgrade;
                 return OnMap(u) && to > 0 && ObTypeAt(to).type != 0 && ObTypeAt(to).firstYear <= 1941;
             });
         }},
        {"GroundElem_s::upgrade", "element types in units that upgrade to a type of 1941", 1, kMany,
         [] {
             // One squad slot with such a type is enough, and the unit counts once however many
             // slots have one. The record is read before the id is tested, which Elem allows.
             return CountUnits([](int, const Unit_s& u) {
                 for (const Squad_s& q : u.sqd) {
                     const int to = Elem(q.u).upgrade;
                     if (q.u > 0 && to > 0 && Elem(to).type != 0 && Elem(to).year <= 1941) return true;
                 }
                 return false;
             });
         }},
        {"command points", "a corps over its limit (8 before April 1942, 2 per division)", 1, kMany,
         [] {
             // Each division on the map directly under the corps costs 2 points. Four divisions
             // make 8, which is still within the limit; with five the sum is 10 and the corps is
             // counted.
             return CountUnits([](int id, const Unit_s& u) {
                 if (!OnMap(u) || u.hq != 4) return false;
                 const int divisions = CountUnits([id](int, const Unit_s& d) {
                     return OnMap(d) && d.hhq == id && d.hq == 0 && ObTypeAt(d.type).obClass == 1;
                 });
                 return 2 * divisions > 8;
             });
         }},
        {"Unit_s::nat", "a minor ally corps within 5 hexes of its key town 61", 1, kMany,
         [] {
             // The nationality is read from the town, so the row follows the scenario if the town
             // is given to another ally. Near means at most 5 in x and at most 5 in y, a box and
             // not a hex distance.
             return CountUnits([](int, const Unit_s& u) {
                 const City_s& key = gCities.city[61];
                 return OnMap(u) && u.hq == 4 && u.nat == key.nat && std::abs(u.x - key.x) <= 5 &&
                        std::abs(u.y - key.y) <= 5;
             });
         }},
        {"HexControl_s::owner", "easternmost side-1 hex (west of x 80)", 60, 79,
         [] {
             // If side 1 held no hex the result would stay 0 and fail the lower end of the range.
             int64_t m = 0;
             for (int x = gGameState.playMinX; x < gGameState.playMaxX; ++x)
                 for (int y = gGameState.playMinY; y < gGameState.playMaxY; ++y)
                     if (ControlAt(x, y).owner == 1) m = std::max<int64_t>(m, x);
             return m;
         }},
        {"GameState_s::lastTurn", "reached within 20 turns", 1, 20,
         [] { return int64_t(gGameState.lastTurn); }},
        {"City_s::factory",
         "production kinds missing on a side (resource, heavy industry, oil, refinery, "
         "armaments, vehicles, aircraft, ground elements)",
         0, 0,
         [] {
             // Eight kinds on each of two sides give at most 16. The last two codes stand for
             // aircraft and for ground elements as groups, as SideSlotSizes reads them.
             int missing = 0;
             for (int side = 1; side <= 2; ++side) {
                 for (int code : {106, 102, 103, 104, 107, 108, -1, -2})
                     missing += SideSlotSizes(side, code) == 0;
             }
             return int64_t(missing);
         }},
        {"City_s::factory",
         "locations whose heavy industry and synthetic fuel (500 a size) outrun the resources they "
         "make (1000 a size) or whose refinery (300) the oil they make (300 a size at 60 %)",
         0, 0,
         [] {
             // Every location must feed itself. Heavy industry of size 2 uses 1000 and is covered
             // by resources of size 1; size 3 uses 1500 and would be counted. In the refinery test
             // both factors are 300, so it comes down to comparing the two sizes. A location with
             // none of these kinds compares 0 with 0 and is not counted.
             return CountCities([](const City_s& c) {
                 return (LocationSizes(c, 102) + LocationSizes(c, 105)) * 500 >
                            LocationSizes(c, 106) * 1000 ||
                        LocationSizes(c, 104) * 300 > LocationSizes(c, 103) * 300;
             });
         }},
        {"City_s::factory", "side 1's heavy industry and refinery output a turn, tons", 2000, 6000,
         [] { return int64_t(SideSlotSizes(1, 102, 0, 49) * 500 + SideSlotSizes(1, 104, 0, 49) * 300); }},
        {"City_s::factory", "side 2's heavy industry and refinery output a turn, tons", 1000, 4000,
         [] { return int64_t(SideSlotSizes(2, 102, 0, 49) * 500 + SideSlotSizes(2, 104, 0, 49) * 300); }},
        {"City_s::damage", "production slots damaged 1-49 (work on some turns) and 50 and more (none)", 2, 2,
         [] {
             // Counts damage bands and not slots. A result of 2 means that slots were found in the
             // band 1 to 49 and in the band 50 to 255, taking both sides and the three codes
             // together.
             int kinds = 0;
             for (auto [lo, hi] : {std::pair{1, 49}, std::pair{50, 255}}) {
                 int n = 0;
                 for (int code : {102, 107, 108})
                     n += SideSlotSizes(1, code, lo, hi) + SideSlotSizes(2, code, lo, hi);
                 kinds += n > 0;
             }
             return int64_t(kinds);
         }},
        {"GroundElem_s::buildLimit", "factory types with a build limit, a start limit, an expansion rate", 3,
         3,
         [] {
             // Three terms of 0 or 1, one for each of the limits named in the row, so each must
             // occur on at least one type that stands in a factory slot of non-zero size.
             return int64_t(CountFactoryTypes([](const GroundElem_s& e) { return e.buildLimit > 0; }) > 0) +
                    (CountFactoryTypes([](const GroundElem_s& e) {
                         // A start limit counts on the type itself and also on the type it
                         // upgrades to. The upgrade id is checked before it is used as an index.
                         return e.startLimit > 0 ||
                                (IsGroundElemId(e.upgrade) && gGroundElems[e.upgrade].startLimit > 0);
                     }) > 0) +
                    (CountFactoryTypes([](const GroundElem_s& e) { return e.expRate > 0; }) > 0);
         }},
        {"City_s::name", "Soviet Lend-Lease North, South and Pacific linked to the network", 3, 3,
         [] {
             int n = 0;
             for (const char* name : {"Lend-Lease North", "Lend-Lease South", "Lend-Lease Pacific"}) {
                 const int id = LocationNamed(name);
                 // The id is tested first, so a missing location adds 0 and is not looked up. The
                 // whole chain gives 0 or 1, and the sum is 3 only if each of the three is owned,
                 // Soviet and linked.
                 n += id > 0 && Owner(id) == 2 && gCities.city[id].nat == 12 && gCities.city[id].linkedToMain;
             }
             return int64_t(n);
         }},
        {"GameState_s::productionUsage", "German, Soviet and Axis Allies bytes set (1-100)", 3, 3,
         [] {
             // The count runs over the whole array, so exactly three bytes may lie in the range 1
             // to 100. A fourth one would fail the row just as a missing one would.
             return int64_t(std::count_if(std::begin(gGameState.productionUsage),
                                          std::end(gGameState.productionUsage),
                                          [](uint8_t b) { return b >= 1 && b <= 100; }));
         }},
        {"GameState_s::productionLevels", "production levels stored (26-101: 25-100 %), below 100 %", 8, 8,
         [] {
             // Levels are stored as percent + 1, so 76 stands for 75 % and 101 for 100 %. The
             // first four entries of each side are looked at, and all eight must be set.
             int set = 0, below = 0;
             for (const auto& side : gGameState.productionLevels)
                 for (int i = 0; i < 4; ++i) {
                     set += side[i] >= 26 && side[i] <= 101;
                     below += side[i] >= 26 && side[i] < 101;
                 }
             // If every level were at full production the row returns 0 and fails, so the data has
             // to keep at least one level below 100 %.
             return int64_t(below > 0 ? set : 0);
         }},
        {"Squad_s::num", "combat units of each side below 90 % of their table (replacements fill them)", 10,
         kMany,
         [] {
             // The strengths are counted for each side and the smaller number is returned, so both
             // sides need ten such units on their own.
             int sides[3] = {};
             for (int id = 1; id < gUnitCount; ++id) {
                 const Unit_s& u = gUnits[id];
                 if (OnMap(u) && u.hq == 0 && u.player >= 1 && u.player <= 2 &&
                     GetUnitStrength(id, true) < 90)
                     ++sides[u.player];
             }
             return int64_t(std::min(sides[1], sides[2]));
         }},
        {"GameState_s::unitStatus", "combat units in refit (5)", 3, kMany,
         [] {
             return CountUnits([](int id, const Unit_s& u) {
                 return OnMap(u) && u.hq == 0 && gGameState.unitStatus[id] == 5;
             });
         }},
        {"Unit_s::hiwi_Lab, hiwi_Sup",
         "German labour (below 70 %) or support (below 30 %) slots with Hiwi room", 1, kMany,
         [] {
             return CountUnits([](int, const Unit_s& u) {
                 if (!OnMap(u) || u.nat != 1) return false;
                 // Squad slots are numbered from 0 here, but the unit stores the slot that holds
                 // its Hiwis as the number + 1, with 0 for none yet. A slot has room only if it is
                 // that slot or none has been chosen.
                 for (int i = 0; i < 32; ++i) {
                     const Squad_s& q = u.sqd[i];
                     const int held = q.num + q.dam;
                     // Slots with fewer than 4 squads are passed over. With 3 squads 30 percent is
                     // 90 / 100, which is cut to 0, so there could be no room for support Hiwis
                     // there.
                     if (held < 4) continue;
                     // With 10 squads, ready and damaged together, labour (code 54) has room while
                     // fewer than 7 Hiwis are in it; the support test below, for code 99, stops at
                     // 3.
                     if (CodeOf(q.u) == 54 && (u.hiwi_LabId == 0 || u.hiwi_LabId == i + 1) &&
                         u.hiwi_Lab < held * 70 / 100)
                         return true;
                     if (CodeOf(q.u) == 99 && (u.hiwi_SupId == 0 || u.hiwi_SupId == i + 1) &&
                         u.hiwi_Sup < held * 30 / 100)
                         return true;
                 }
                 return false;
             });
         }},
        {"gElemPool", "German and Soviet element types whose pool is below 10 (they run short)", 2, kMany,
         [] {
             // Each nation's own fighting types are looked up in its own pool. Captured or
             // imported types and factory kinds do not count, whatever their stock.
             int n = 0;
             for (int nat : {1, 12})
                 for (int id = 1; id < kMaxGroundElems; ++id)
                     n += CodeOf(id) >= 1 && CodeOf(id) <= 95 && Elem(id).nat == nat &&
                          gElemPool[nat][id] < 10;
             return int64_t(n);
         }},
    };
}

// Sides (0 to 2) with an air base on the map whose arrived groups reach,
// within their radius on the air mission map (range / 31 hexes), a hex that
// passes the test for the other side.
template <class Target> int64_t SidesReaching(Target target) {
    // Counts sides and not groups, so a row asking for 2 needs at least one fitting group on each
    // side.
    int sides = 0;
    for (int side = 1; side <= 2; ++side) {
        // Ends the walk at the first group that reaches a target, as one is enough for its side.
        bool found = false;
        for (int g = 1; g < kMaxAirGroups && !found; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            // The group must have arrived and have a real base. The base id is tested here because
            // the next line uses it as an index.
            if (a.player != side || a.delay > 0 || !IsUnitId(a.base) || a.base <= 0) continue;
            const Unit_s& b = gUnits[a.base];
            if (!OnMap(b) || b.hq != 5) continue;
            // 3 - side turns 1 into 2 and 2 into 1, so the target test is asked about the enemy.
            // The division cuts down: a range of 620 gives a radius of 20 and 619 gives 19.
            found = target(3 - side, b.x, b.y, AircraftAt(a.airType).range / 31);
        }
        sides += found;
    }
    return sides;
}

// The flag picks one of two separate groups: with true only air bases match, with false only units
// that are none. A unit exactly at the radius counts as within it.
bool UnitWithin(int side, int x, int y, int radius, bool airBase) {
    for (int id = 1; id < gUnitCount; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player == side && OnMap(u) && (u.hq == 5) == airBase && HexDistance(x, y, u.x, u.y) <= radius)
            return true;
    }
    return false;
}

// Rows on whether air groups can do anything from where they stand. SidesReaching finds the groups
// and their radius, and each row hands it the kind of target to look for.
std::vector<Shape_s> AirReachShapes() {
    return {
        {"Aircraft_s::endurance",
         "aircraft types whose range is not the range rule's (every load recomputes it)", 0, 0,
         [] {
             int64_t n = 0;
             for (int id = 1; id < kMaxAircraft; ++id) {
                 if (gAircraft[id].name[0] == 0) continue;
                 // The rule writes its result into the record, so a copy is kept, the two ranges
                 // are compared and the copy is put back. Without that step the rows after this
                 // one would measure recomputed ranges instead of those in the file.
                 const Aircraft_s kept = gAircraft[id];
                 RecomputeAircraftRange(id);
                 n += gAircraft[id].range != kept.range;
                 gAircraft[id] = kept;
             }
             return n;
         }},
        {"Aircraft_s::range", "groups of both sides reach an enemy air base", 2, 2,
         [] {
             return SidesReaching([](int s, int x, int y, int r) { return UnitWithin(s, x, y, r, true); });
         }},
        {"Aircraft_s::range", "groups of both sides reach an enemy unit", 2, 2,
         [] {
             return SidesReaching([](int s, int x, int y, int r) { return UnitWithin(s, x, y, r, false); });
         }},
        {"Aircraft_s::range", "fighter types that escort as far as 20 hexes (range 600)", 2, INT32_MAX,
         [] {
             int64_t n = 0;
             for (int a = 1; a < kMaxAircraft; ++a)
                 n += gAircraft[a].name[0] != 0 && gAircraft[a].type == 0 && gAircraft[a].range >= 600;
             return n;
         }},
        {"Aircraft_s::range", "groups of both sides reach an enemy factory town", 2, 2,
         [] {
             return SidesReaching([](int s, int x, int y, int r) {
                 // A location out of reach or of the wrong side is skipped before its slots are
                 // read. A slot must hold a kind and have a size above 0, since a plant of size 0
                 // gives a raid nothing to hit.
                 for (int id = 1; id < LocationCount(); ++id) {
                     const City_s& c = gCities.city[id];
                     if (c.player != s || HexDistance(x, y, c.x, c.y) > r) continue;
                     for (int k = 0; k < 20; ++k)
                         if (c.factory[k] != 0 && c.fNum[k] > 0) return true;
                 }
                 return false;
             });
         }},
        {"Unit_s::type", "Parachute brigades on the map, experienced enough to drop", 2, 2,
         [] {
             return int64_t(CountUnits([](int id, const Unit_s& u) {
                 if (!OnMap(u) || ObTypeAt(u.type).type != kObTypeParachute) return false;
                 // Experience is averaged over the squads, weighted by their number. Ten squads at
                 // 50 and thirty at 35 give (500 + 1050) / 40 = 38, which is below the 40 asked
                 // for.
                 int64_t n = 0, exp = 0;
                 for (const Squad_s& q : u.sqd)
                     if (q.u > 0 && q.num > 0) {
                         n += q.num;
                         exp += int64_t(q.num) * q.exp;
                     }
                 // The number of squads is tested before the division, so an empty brigade is
                 // merely not counted.
                 return n > 0 && exp / n >= 40 && std::strstr(gObTypes[u.type].suffix, "Brigade") != nullptr;
             }));
         }},
    };
}

// The factory changes the first 20 turns of a summer game bring: a
// successor whose first date comes, a type whose production ends.
// The renames by date and the Guards: fronts under their 1941 names with
// air commands named after them, the types they become, and divisions that
// have won enough to turn Guards.
std::vector<Shape_s> RenameShapes() {
    // The full name must be equal to one of the names given, not just contain it, so a longer name
    // with the same beginning does not count. The flag separates air commands from the rest. The
    // list is read only while the call runs, as long as its elements exist.
    const auto fullNamed = [](std::initializer_list<const char*> names, bool air) {
        return int64_t(CountUnits([names, air](int id, const Unit_s& u) {
            if (!OnMap(u) || u.nat != 12 || (u.airHq != 0) != air) return false;
            const std::string full = UnitFullName(id);
            return std::any_of(names.begin(), names.end(), [&full](const char* n) { return full == n; });
        }));
    };
    // Adds up matching type records over all suffixes. The rows ask for exactly four, so a suffix
    // that appears on two Soviet types upsets the sum just as a missing one does.
    const auto sovietTypes = [](std::initializer_list<const char*> suffixes) {
        int64_t n = 0;
        for (int t = 1; t < kMaxObTypes; ++t)
            for (const char* s : suffixes)
                n += gObTypes[t].nat == 12 && std::string(FieldText(gObTypes[t].suffix)) == s;
        return n;
    };
    // The rows that use the helpers capture them by value, because the table is returned and
    // measured after this function has ended.
    return {
        {"Unit_s::name", "fronts under 1941 names: Western and Orel Military District, Reserve Front", 3, 3,
         [=] {
             return fullNamed({"Western Military District", "Orel Military District", "Reserve Front"},
                              false);
         }},
        {"Unit_s::name", "air commands named after those fronts", 3, 3,
         [=] {
             return fullNamed({"Western Air Command", "Orel Air Command", "Reserve Air Command"}, true);
         }},
        {"ObType_s::suffix", "Soviet Military District, Front, Air Army and Guards Rifle Division types", 4,
         4,
         [=] {
             return sovietTypes({"Military District", "Front", "Air Army", "Guards Rifle Division"});
         }},
        {"Unit_s::won", "Soviet rifle divisions on the map with 12 battles won and 2 lost", 4, 4,
         [] {
             // The two figures are compared for equality, so one more battle in the record of a
             // division takes it out of the count.
             return int64_t(CountUnits([](int id, const Unit_s& u) {
                 return OnMap(u) && u.nat == 12 && u.won == 12 && u.lost == 2 &&
                        UnitFullNameContains(id, "Rifle Division");
             }));
         }},
        {"ObType_s::name", "formation types without their prefix", 0, 0,
         [] {
             // A record counts as a formation type only if it has both a type and a nationality.
             // Empty entries of the table have no name either and must not be reported.
             int64_t n = 0;
             for (int t = 1; t < kMaxObTypes; ++t)
                 n += gObTypes[t].type != 0 && gObTypes[t].nat != 0 && gObTypes[t].name[0] == 0;
             return n;
         }},
    };
}

std::vector<Shape_s> FirstMonthsFactoryShapes() {
    // Takes the four months after the scenario's month. With a start in June 1941 (23297) the
    // months July to October (23298 to 23301) qualify; June itself does not, and neither does
    // November.
    const auto within = [](int year, int month) {
        // Read from the loaded game when the row is measured, so the same rows fit a scenario with
        // another date.
        const int start = MonthIndex(gGameState.year, gGameState.month);
        const int at = MonthIndex(year, month);
        return at > start && at <= start + 4;
    };
    return {
        {"GroundElem_s::factoryUpgrade", "factory types whose successor appears within 20 turns", 1,
         INT32_MAX,
         [within] {
             return CountFactoryTypes([within](const GroundElem_s& e) {
                 // The factory successor is stored as its id + 1, so that 0 can mean "none given"
                 // and the ordinary upgrade is used. A stored 801 names type 800.
                 const int to = e.factoryUpgrade > 0 ? e.factoryUpgrade - 1 : e.upgrade;
                 return IsGroundElemId(to) && to > 0 && within(Elem(to).year, Elem(to).month);
             });
         }},
        {"GroundElem_s::last", "factory types whose production ends within 20 turns", 1, INT32_MAX,
         [within] {
             return CountFactoryTypes(
                 [within](const GroundElem_s& e) { return within(e.last, e.lastMonth); });
         }},
    };
}

// What the equipment pool steps act on: captured stock a German type
// converts, an allied type importing a German one, an initial build, an
// obsolete type with stock, and the Hungarian armaments below the level
// Germany exports to.
std::vector<Shape_s> PoolStepShapes() {
    // The id is tested before it indexes the pool, so a type that imports from nothing simply has
    // no stock.
    const auto withStock = [](int nation, int type) {
        return IsGroundElemId(type) && type > 0 && gElemPool[nation][type] > 0;
    };
    // Adds up what the test returns for each record, starting at 1 so that record 0 is not taken
    // for a type.
    const auto countTypes = [](auto pred) {
        int64_t n = 0;
        for (int id = 1; id < kMaxGroundElems; ++id)
            n += pred(gGroundElems[id]);
        return n;
    };
    return {
        {"GroundElem_s::importFrom", "German types drawing on Soviet types held in the German pool", 1,
         INT32_MAX,
         [=] {
             // The outer function copies the helpers because it outlives this one; the inner test
             // may refer to them, since it is used up within the call.
             return countTypes([&](const GroundElem_s& e) {
                 return e.nat == 1 && e.maxImport != 0 && withStock(1, e.importFrom) &&
                        Elem(e.importFrom).nat == 12;
             });
         }},
        {"GroundElem_s::importFrom",
         "allied types importing a German type in stock (percent, cost and a cap)", 1, INT32_MAX,
         [=] {
             // The stock is looked for in pool 1, the German one, and not in the pool of the
             // importing nation. All the import figures must be set together; with a cost or cap
             // of 0 the type would not count.
             return countTypes([&](const GroundElem_s& e) {
                 return e.nat >= 2 && e.nat <= 6 && withStock(1, e.importFrom) &&
                        Elem(e.importFrom).nat == 1 && e.importPct >= 1 && e.importPct <= 100 &&
                        e.importCost > 0 && e.maxImport > 0;
             });
         }},
        {"GroundElem_s::initialBuild", "German types with an initial build from the summer of 1941", 1,
         INT32_MAX,
         [=] {
             return countTypes([](const GroundElem_s& e) {
                 // The first date may be October 1941 at the latest; MonthIndex puts it at 23301.
                 // Types that have been available for longer also pass.
                 return e.nat == 1 && e.initialBuild > 0 && e.buildCost >= 1 &&
                        MonthIndex(e.year, e.month) <= MonthIndex(1941, 10);
             });
         }},
        {"GroundElem_s::scrapType", "types obsolete at the start (no scrap delay) with stock in a pool", 1,
         INT32_MAX,
         [=] {
             // Counts pairs of nation and type, so an obsolete type lying in two pools counts
             // twice.
             int64_t n = 0;
             for (int id = 1; id < kMaxGroundElems; ++id) {
                 const GroundElem_s& e = gGroundElems[id];
                 // A last year of 0 means that no end is set and is not taken as long past. The
                 // year must be before 1941.
                 if (e.scrapType != 254 || e.last <= 0 || e.last >= 1941) continue;
                 for (int nation = 1; nation < kPoolNationCount; ++nation)
                     n += withStock(nation, id);
             }
             return n;
         }},
        {"gElemPool", "Hungarian armaments, below the export threshold of 20000 and above 999", 1000, 19999,
         [] { return int64_t(gElemPool[5][ElemIdOfCode(107)]); }},
    };
}

// What the air battles, the flak and the sorties read: bombs at the ids the
// loadout steps between, the special devices, guns by facing, a night
// fighter's radar and upward guns, and flak on the map and under the HQs.
std::vector<Shape_s> AirCombatShapes() {
    // The test is asked for one weapon slot at a time and only for slots with a weapon. The walk
    // leaves the type at its first hit, so an aircraft with four forward guns counts once.
    const auto typesWith = [](auto pred) {
        int64_t n = 0;
        for (int a = 1; a < kMaxAircraft; ++a)
            if (gAircraft[a].name[0] != 0)
                for (int i = 0; i < kEquipWeaponSlots; ++i)
                    if (gAircraft[a].wpn[i] > 0 && pred(gAircraft[a], i)) {
                        ++n;
                        break;
                    }
        return n;
    };
    // Reads the device through the slot without testing it, which is right only where typesWith
    // has already found a weapon there.
    const auto kindOf = [](const Aircraft_s& a, int i) { return int(gDevices[a.wpn[i]].type); };
    // Needs a slot with ready squads whose element type carries a device of kind 23. A unit whose
    // flak is all damaged does not count.
    const auto hasFlak = [](int unit) {
        for (const Squad_s& sq : gUnits[unit].sqd)
            if (sq.num > 0 && IsGroundElemId(sq.u))
                for (int k = 0; k < kEquipWeaponSlots; ++k)
                    if (gGroundElems[sq.u].wpn[k] > 0 && gDevices[gGroundElems[sq.u].wpn[k]].type == 23)
                        return true;
        return false;
    };
    return {
        {"Device_s", "bombs (kinds 12, 13) at ids 157 and 159 to 165", 8, 8,
         [] {
             int64_t n = 0;
             // Id 158 is not in the list. Each of the eight others must be of one of the two bomb
             // kinds, or the sum falls short of 8.
             for (int id : {157, 159, 160, 161, 162, 163, 164, 165})
                 n += gDevices[id].type == 12 || gDevices[id].type == 13;
             return n;
         }},
        {"Aircraft_s::wpnFace", "types with a forward gun", 4, INT32_MAX,
         [=] {
             return typesWith(
                 [&](const Aircraft_s& a, int i) { return kindOf(a, i) == 0 && a.wpnFace[i] == 0; });
         }},
        {"Aircraft_s::wpnFace", "types with a rear gun", 2, INT32_MAX,
         [=] {
             return typesWith(
                 [&](const Aircraft_s& a, int i) { return kindOf(a, i) == 0 && a.wpnFace[i] == 4; });
         }},
        {"Aircraft_s::wpnFace", "types with a turret gun", 2, INT32_MAX,
         [=] {
             return typesWith(
                 [&](const Aircraft_s& a, int i) { return kindOf(a, i) == 0 && a.wpnFace[i] == 3; });
         }},
        {"Aircraft_s::wpn", "types with a drop tank (kind 15)", 2, INT32_MAX,
         [=] { return typesWith([&](const Aircraft_s& a, int i) { return kindOf(a, i) == 15; }); }},
        {"Aircraft_s::wpn", "types with an air-to-air rocket (kind 9)", 1, INT32_MAX,
         [=] { return typesWith([&](const Aircraft_s& a, int i) { return kindOf(a, i) == 9; }); }},
        {"Aircraft_s::wpn", "night fighters with an air radar (kind 19) and upward guns", 1, INT32_MAX,
         [=] {
             // typesWith offers one slot at a time, and this slot must be the radar. The upward
             // gun stands in another slot, so the test walks all slots of the type again to find
             // one with facing 7.
             return typesWith([&](const Aircraft_s& a, int i) {
                 bool up = false;
                 for (int k = 0; k < kEquipWeaponSlots; ++k)
                     up = up || (a.wpn[k] > 0 && a.wpnFace[k] == 7);
                 return a.type == kAircraftNightFighter && kindOf(a, i) == 19 && up;
             });
         }},
        {"Aircraft_s", "types with every combat figure above 0", 10, INT32_MAX,
         [] {
             int64_t n = 0;
             for (const Aircraft_s& a : gAircraft)
                 n += a.name[0] != 0 && a.maxSpeed > 0 && a.cruSpeed > 0 && a.climb > 0 && a.mvr > 0 &&
                      a.maxAlt > 0 && a.endurance > 0 && a.durab > 0 && a.crew > 0 && a.sortieAmmo > 0 &&
                      a.sortieFuel > 0 && a.relib > 0;
             return n;
         }},
        {"Unit_s", "units on the map with flak (kind 23)", 20, INT32_MAX,
         [=] {
             return int64_t(CountUnits([&](int id, const Unit_s& u) { return OnMap(u) && hasFlak(id); }));
         }},
        {"Unit_s::hhq", "Anti-aircraft support units off the map under an HQ, both sides", 2, 2,
         [] {
             bool side[3] = {};
             // CountUnits serves as a loop here. Type and parent are checked as ids before they
             // are used as indices, and the HQ may be of whatever level above 0.
             CountUnits([&](int, const Unit_s& u) {
                 if (u.x <= 0 && u.player >= 1 && u.player <= 2 && IsObTypeId(u.type) &&
                     gObTypes[u.type].type == kObTypeAntiAircraft && IsUnitId(u.hhq) && gUnits[u.hhq].hq > 0)
                     side[u.player] = true;
                 return false;
             });
             return int64_t(side[1]) + side[2];
         }},
    };
}

// What the Soviet build panel needs in each scenario: a built-up town of
// the Soviet nation held by the Soviet side, away from the enemy, with a free
// land hex beside it; the formation types its kinds are named by.
std::vector<Shape_s> BuildPanelShapes() {
    std::vector<Shape_s> shapes;
    shapes.push_back(
        {"City_s + Hex_s::terrain", "built-up Soviet towns with a free hex beside them", 1, INT32_MAX, [] {
             // Loading has replaced the units, so the index of units by hex is built anew before
             // the questions below about neighbours and free hexes.
             RebuildUnitHexIndex();
             int64_t n = 0;
             for (int c = 1; c < gCities.count && c < kMaxCities; ++c) {
                 const City_s& city = gCities.city[c];
                 const int t = HexAt(city.x, city.y).terrain;
                 // Towns that fail on owner, nationality or terrain, or that have an enemy beside
                 // them, are dropped before their neighbours are looked at.
                 if (city.player != 2 || city.nat != kNationSoviet ||
                     (t != kTerrainUrban && t != kTerrainHeavyUrban) || IsEnemyAdjacent(city.x, city.y, 2))
                     continue;
                 // One suitable neighbour is enough, and the walk stops there, so the row counts
                 // towns and not free hexes.
                 for (int dir = 0; dir < 6; ++dir) {
                     int x = 0, y = 0;
                     // The neighbour's coordinates are set only if the call succeeds, so this test
                     // must come first. The hex itself must also have no enemy beside it, although
                     // the town has been tested already.
                     if (GetHexNeighbour(city.x, city.y, dir, &x, &y) && IsHexInPlayArea(x, y) &&
                         !IsWaterHex(x, y) && HexControlAt(x, y).owner == 2 && !IsEnemyAdjacent(x, y, 2) &&
                         ListUnitsAtHexByScan(x, y, UnitListFilter::kAll) == 0) {
                         ++n;
                         break;
                     }
                 }
             }
             return n;
         }});
    // One row for each name, so a failure says which formation type is missing. The name doubles
    // as the rule text and is captured by value, because the loop variable is gone when the row is
    // measured.
    for (const char* name :
         {"Rifle Brigade", "Tank Brigade", "Rifle Division", "HQ Combined Arms Army", "HQ Air Base"})
        shapes.push_back({"ObType_s", name, 1, 1,
                          [name] { return int64_t(FindObTypeByBestName(kNationSoviet, name, false) > 0); }});
    return shapes;
}

TEST(SampleShapes, BorderBattlesHoldTheRulesShapes) {
    // The rows below only describe what to measure. The tables have to be loaded before
    // ExpectShapes runs them at the end.
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    std::vector<Shape_s> shapes = CommonShapes();
    // Sea moves: ports of the Axis on the Baltic with port value, and its
    // shipping and landing capacity there.
    shapes.push_back(
        {"naval transport", "Axis Baltic ports with a port value of 100 or more", 2, INT32_MAX, [] {
             int64_t n = 0;
             for (int i = 1; i < gCities.count; ++i) {
                 const City_s& c = gCities.city[i];
                 // The port value is tested before the sea zone is asked for, so locations without
                 // a port cost nothing.
                 n += c.player == 1 && c.portValue >= 100 && GetSeaZone(c.x, c.y) == kSeaZoneBaltic;
             }
             return n;
         }});
    // The capacity is stored by sea zone first and by side second; index 1 is the Axis.
    shapes.push_back({"naval transport", "Axis shipping in the Baltic", 1, INT32_MAX,
                      [] { return int64_t(gGameState.seaCapacity[kSeaZoneBaltic][1]); }});
    shapes.push_back({"amphibious transport", "Axis landing capacity in the Baltic", 1, INT32_MAX,
                      [] { return int64_t(gGameState.amphibCapacity[kSeaZoneBaltic][1]); }});
    shapes.push_back(
        {"first-turn surprise", "Soviet units on the map with x below 80 and y above 31", 10, INT32_MAX, [] {
             return int64_t(CountUnits(
                 [](int, const Unit_s& u) { return OnMap(u) && u.player == 2 && u.x < 80 && u.y > 31; }));
         }});
    // The rows of each group are moved and not copied, as the vector they come from is a temporary
    // that ends with the loop.
    for (Shape_s& s : FirstMonthsFactoryShapes())
        shapes.push_back(std::move(s));
    // What the information screens show: points at the end, the weight of
    // the losses, and late arrivals sent to hexes the enemy holds.
    shapes.push_back({"GameState_s::vpAtEnd", "objectives with points at the end", 6, INT32_MAX, [] {
                          int64_t n = 0;
                          // The two arrays run in parallel: the points at index k belong to the
                          // location at index k. An objective counts only if both are set.
                          for (int k = 0; k < kVpLocations; ++k)
                              n += gGameState.vpLocations[k] > 0 && gGameState.vpAtEnd[k] > 0;
                          return n;
                      }});
    shapes.push_back({"GameState_s::lossValuePct", "both sides' losses weigh", 1, 1, [] {
                          return int64_t(gGameState.lossValuePct[1] > 0 && gGameState.lossValuePct[2] > 0);
                      }});
    // One row for each side, so that one side's arrivals cannot stand in for the other's. The side
    // is captured by value, as it changes after the row is built.
    for (int side = 1; side <= 2; ++side)
        shapes.push_back({"Unit_s::ax",
                          side == 1 ? "Axis late arrivals at a Soviet-held hex"
                                    : "Soviet late arrivals at an Axis-held hex",
                          1, INT32_MAX, [side] {
                              return int64_t(CountUnits([side](int, const Unit_s& u) {
                                  // The delay must lie in the span the sample sets aside for these
                                  // units, both ends included. The target hex is tested for being
                                  // given before its owner is read.
                                  return u.player == side && u.delay >= kSampleInfoFirstDelay &&
                                         u.delay <= kSampleInfoLastDelay && u.ax > 0 &&
                                         HexControlAt(u.ax, u.ay).owner == (side == 1 ? 2 : 1);
                              }));
                          }});
    for (Shape_s& s : PoolStepShapes())
        shapes.push_back(std::move(s));
    for (Shape_s& s : AirReachShapes())
        shapes.push_back(std::move(s));
    for (Shape_s& s : RenameShapes())
        shapes.push_back(std::move(s));
    for (Shape_s& s : AirCombatShapes())
        shapes.push_back(std::move(s));
    // What the commander's report's E/G column and frozen filter show.
    shapes.push_back({"Unit_s::guards", "elite (2) German divisions on the map", 1, INT32_MAX, [] {
                          // The suffix only has to contain the word, so all kinds of divisions
                          // count, while brigades and corps with the same mark do not.
                          return int64_t(CountUnits([](int, const Unit_s& u) {
                              return OnMap(u) && u.nat == kNationGermany && u.guards == 2 &&
                                     strstr(gObTypes[u.type].suffix, "Division") != nullptr;
                          }));
                      }});
    shapes.push_back(
        {"Unit_s::guards", "Soviet Guards (1) units with Guards in their names", 1, INT32_MAX, [] {
             return int64_t(CountUnits([](int, const Unit_s& u) {
                 return OnMap(u) && u.player == 2 && u.guards == 1 && strstr(u.name, "Guards") != nullptr;
             }));
         }});
    shapes.push_back({"Unit_s::frozen", "frozen Axis command HQs", 1, INT32_MAX, [] {
                          return int64_t(CountUnits([](int, const Unit_s& u) {
                              return OnMap(u) && u.player == 1 && u.hq >= 1 && u.hq <= 4 && u.frozen > 0;
                          }));
                      }});
    // A construction HQ of each side may order the repair of its hex's rail
    // on the first turn (with the rail grid of its side built).
    for (int side = 1; side <= 2; ++side)
        shapes.push_back({"Unit_s::hq",
                          side == 1 ? "Axis construction HQs that may repair rail at once"
                                    : "Soviet construction HQs that may repair rail at once",
                          1, INT32_MAX, [side] {
                              // The cost question depends on the side to move and on the grids
                              // built for it. The side is therefore set first, the grids are
                              // built, the units are counted and the side is put back, so that
                              // later rows find the game as it was loaded.
                              const int16_t saved = gGameState.playerSide;
                              gGameState.playerSide = int16_t(side);
                              BuildSupplyGrids();
                              const int n = CountUnits([side](int id, const Unit_s& u) {
                                  // A repair counts as possible at once if its cost is no more
                                  // than what the HQ has left in cur.
                                  return OnMap(u) && u.player == side && u.hq == kHqConstruction &&
                                         GetRailRepairStepCost(id) <= u.cur;
                              });
                              gGameState.playerSide = saved;
                              return int64_t(n);
                          }});
    for (Shape_s& s : BuildPanelShapes())
        shapes.push_back(std::move(s));
    // The date is packed into one number: 1941 x 10000 + 6 x 100 + 22 = 19410622. With both ends
    // equal the row asks for exactly this day.
    shapes.push_back({"GameState_s date", "22 June 1941", 19410622, 19410622, [] {
                          return int64_t(gGameState.year) * 10000 + gGameState.month * 100 + gGameState.day;
                      }});
    ExpectShapes(shapes);
}

TEST(SampleShapes, WinterScenarioStartsInSnowAndBlizzard) {
    // This scenario replaces the one in the tables, so the test does not depend on which of the
    // others ran before it.
    LoadSample(kWinterScenarioFile, kDefaultSampleSeed);
    std::vector<Shape_s> shapes = CommonShapes();
    for (Shape_s& s : BuildPanelShapes())
        shapes.push_back(std::move(s));
    // Dates packed like this keep their order, so a span of days in one month is a plain range: 20
    // to 30 November.
    shapes.push_back({"GameState_s date", "late November 1941", 19411120, 19411130, [] {
                          return int64_t(gGameState.year) * 10000 + gGameState.month * 100 + gGameState.day;
                      }});
    shapes.push_back({"GameState_s::weather", "zones in Snow (2)", 1, 3, [] {
                          // Counts zones with exactly this weather. Together with the next row it
                          // asks for both kinds at once, so neither may cover the whole map.
                          return int64_t(std::count(std::begin(gGameState.weather),
                                                    std::end(gGameState.weather), kWeatherSnow));
                      }});
    shapes.push_back({"GameState_s::weather", "zones in Blizzard (3)", 1, 3, [] {
                          return int64_t(std::count(std::begin(gGameState.weather),
                                                    std::end(gGameState.weather), kWeatherBlizzard));
                      }});
    shapes.push_back({"GameState_s::iceLevel", "highest ice level", 3, 10, [] {
                          return int64_t(*std::max_element(std::begin(gGameState.iceLevel),
                                                           std::end(gGameState.iceLevel)));
                      }});
    shapes.push_back({"first winter", "side-1 units on the map with x above 72 (the first-winter hexes)", 10,
                      INT32_MAX, [] {
                          return int64_t(CountUnits(
                              [](int, const Unit_s& u) { return OnMap(u) && u.player == 1 && u.x > 72; }));
                      }});
    // The computer's support and force-building steps: the types they name,
    // a pair of rifle brigades to combine and worn support under armies.
    for (const char* type :
         {"Sapper Regiment", "Ski Battalion", "Pioneer Battalion", "Stug Brigade", "Rifle Brigade",
          "Rifle Corps", "Tank Brigade", "Motorized Brigade", "Tank Corps"})
        shapes.push_back({"ObType_s", type, 1, 1, [type] {
                              // The suffix must be equal and must occur once among all nations'
                              // types: a second type with the same suffix gives 2 and fails the
                              // row.
                              int64_t n = 0;
                              for (int t = 1; t < kMaxObTypes; ++t)
                                  if (std::string_view(gObTypes[t].suffix) == type) ++n;
                              return n;
                          }});
    shapes.push_back({"computer force building", "hexes holding two or more Soviet rifle brigades", 1, 3, [] {
                          // The first set holds hexes with at least one such brigade, the second
                          // those where another was found. The size of the second is the answer,
                          // so three brigades in a hex still make one hex.
                          std::set<int> hexes, twice;
                          CountUnits([&](int id, const Unit_s& u) {
                              if (!OnMap(u) || u.player != 2 || !UnitNameContains(id, "Rifle Brigade"))
                                  return false;
                              // Column and row are packed into one key, which is unique while y
                              // stays below 1000: the hex (85, 30) becomes 85030.
                              if (!hexes.insert(u.x * 1000 + u.y).second) twice.insert(u.x * 1000 + u.y);
                              return true;
                          });
                          return int64_t(twice.size());
                      }});
    for (int side : {1, 2})
        shapes.push_back({"computer support",
                          side == 1 ? "unready Axis support units under an army"
                                    : "unready Soviet support units under an army",
                          2, 40, [side] {
                              return int64_t(CountUnits([side](int id, const Unit_s& u) {
                                  // Support units under an HQ have no place on the map, so x at 0
                                  // or below together with an elapsed delay picks the ones that
                                  // have arrived. The HQ must be of level 3, an army.
                                  return u.player == side && u.x <= 0 && u.delay <= 0 && IsSupportUnit(id) &&
                                         IsUnitId(u.hhq) && gUnits[u.hhq].hq == 3 && !IsUnitReady(id);
                              }));
                          }});
    ExpectShapes(shapes);
}

// The table must catch a drift: the same checks on data put back into the
// old shapes fail row by row.
TEST(SampleShapes, TableRejectsTheOldShapes) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    // Makes every armed type one that can never fire, which the row on GroundElem_s::range must
    // report. The weapons' own ranges are in the device table and stay as they are.
    for (GroundElem_s& e : gGroundElems)
        e.range = 0;
    // Rank 3 lies outside 25 to 29, so only the row on Soviet ranks is hit. Axis leaders keep
    // theirs, and the Axis row still passes.
    for (Leader_s& l : gLeaders)
        if (l.nat == 12) l.rank = 3;
    // Puts the largest population far above the upper end of 30. The row that asks for Soviet
    // towns of more than 4 under side 1 only gains by this and still passes.
    for (int i = 1; i < gCities.count; ++i)
        gCities.city[i].pop = gCities.city[i].pop * 10000;
    // 30 lies above the upper end of 20 in the row on the last turn.
    gGameState.lastTurn = 30;
    int failed = 0;
    for (const Shape_s& s : CommonShapes()) {
        const int64_t v = s.measure();
        // The rows are judged here and not by ExpectShapes, which would report each expected
        // failure as a failure of this test.
        failed += !(v >= s.lo && v <= s.hi);
    }
    // Four fields were spoilt and four rows must fail. More would mean that a row fails on sound
    // data or hangs on two of the fields; fewer would mean that a row no longer notices its drift.
    EXPECT_EQ(4, failed);
}

// The reorganisation orders have something to act on in the played sample.
TEST(SampleShapes, ReorganisationFindsItsStacksTypesAndSupportWishes) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    auto suffix = [](const Unit_s& u) { return std::string(gObTypes[u.type].suffix); };
    // Counts the units at these coordinates whose type has exactly this suffix. Callers first make
    // sure that x is above 0, as all attached units would otherwise seem to share a hex.
    auto inHex = [&](int x, int y, const char* type) {
        return CountUnits([&](int, const Unit_s& u) { return u.x == x && u.y == y && suffix(u) == type; });
    };
    // Counts whatever stands at the coordinates, HQs included, so "alone in its hex" means that
    // really nothing else is there.
    auto allInHex = [](int x, int y) {
        return CountUnits([&](int, const Unit_s& u) { return u.x == x && u.y == y; });
    };
    // Gives the lowest id whose own name is exactly the text, without the type's suffix. It
    // searches up to kMaxUnits, which works because LoadSample cleared the table. 0 means not
    // found.
    auto topId = [](const char* name) {
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].type > 0 && std::strcmp(gUnits[id].name, name) == 0) return id;
        return 0;
    };
    // The rows capture the helpers above by reference. That holds here because the table is run
    // inside this test and not returned.
    std::vector<Shape_s> shapes = {
        {"ObType_s::suffix", "the ten Soviet reorganisation types", 10, 10,
         [] {
             const char* const names[] = {"Rifle Corps",       "Guards Rifle Division", "Guards Rifle Corps",
                                          "Rifle Brigade",     "Tank Brigade",          "Tank Corps",
                                          "Motorized Brigade", "Mechanized Brigade",    "Mechanized Corps",
                                          "Cavalry Corps"};
             int found = 0;
             for (const char* n : names)
                 for (int t = 1; t < kMaxObTypes; ++t)
                     if (gObTypes[t].nat == 12 && std::strcmp(gObTypes[t].suffix, n) == 0 &&
                         gObTypes[t].obClass == 1) {
                         ++found;
                         break;
                     }
             return int64_t(found);
         }},
        {"Unit_s stack", "a hex of two rifle divisions and a rifle brigade under one HQ", 1, INT32_MAX,
         [&] {
             // Starts from the brigade: its hex must hold three units in all, and two of them must
             // be rifle divisions. As a stack has only one brigade, each such hex counts once.
             return int64_t(CountUnits([&](int, const Unit_s& u) {
                 if (u.x <= 0 || suffix(u) != "Rifle Brigade" || allInHex(u.x, u.y) != 3) return false;
                 // The brigade counts itself, so 3 means that all the units of the hex answer to
                 // the same HQ.
                 const int same = CountUnits(
                     [&](int, const Unit_s& o) { return o.x == u.x && o.y == u.y && o.hhq == u.hhq; });
                 return same == 3 && inHex(u.x, u.y, "Rifle Division") == 2;
             }));
         }},
        {"Unit_s::divn", "a combat rifle corps recording three divisions", 1, INT32_MAX,
         [&] {
             // The first three entries must all be filled. A corps on the map that is an HQ does
             // not count, as only a combat unit records the divisions it was made from.
             return int64_t(CountUnits([&](int, const Unit_s& u) {
                 return u.x > 0 && u.hq == 0 && suffix(u) == "Rifle Corps" && u.divn[0] > 0 &&
                        u.divn[1] > 0 && u.divn[2] > 0;
             }));
         }},
        {"Unit_s stack", "a hex of three tank brigades", 1, INT32_MAX,
         [&] {
             // Each of the three brigades finds the other two, so one such hex counts as three.
             // The row only asks for at least one and does not mind. Other units may stand there
             // as well.
             return int64_t(CountUnits([&](int, const Unit_s& u) {
                 return u.x > 0 && suffix(u) == "Tank Brigade" && inHex(u.x, u.y, "Tank Brigade") == 3;
             }));
         }},
        {"Unit_s", "a German infantry division alone in its hex", 1, INT32_MAX,
         [&] {
             return int64_t(CountUnits([&](int, const Unit_s& u) {
                 return u.x > 0 && u.nat == 1 && u.hq == 0 && suffix(u) == "Infantry Division" &&
                        allInHex(u.x, u.y) == 1;
             }));
         }},
        {"Unit_s stack",
         "two worn German divisions of one corps alone in a hex, either may merge into the other", 1, 1,
         [&] {
             // Both units are found by name. A name that is missing gives id 0, and the chain
             // below stops at its first two tests before anything else is judged.
             int pair[2] = {};
             for (int k = 0; k < 2; ++k)
                 pair[k] = topId(kSampleMergePairNames[k]);
             const Unit_s &a = gUnits[pair[0]], &b = gUnits[pair[1]];
             // Merging is asked in both directions, because the answer may depend on which unit
             // takes in the other. The parent's id is tested before its level is read, and level 4
             // is a corps.
             const bool shaped = pair[0] > 0 && pair[1] > 0 && a.x > 0 && a.x == b.x && a.y == b.y &&
                                 allInHex(a.x, a.y) == 2 && a.nat == 1 && a.hhq == b.hhq && IsUnitId(a.hhq) &&
                                 gUnits[a.hhq].hq == 4 && CanMergeUnits(pair[0], pair[1]) &&
                                 CanMergeUnits(pair[1], pair[0]);
             return int64_t(shaped);
         }},
        {"Unit_s::combatSupport", "corps HQs wanting 2 of a support type, armies 3", 2, 2,
         [] {
             // Two flags, so that many corps do not hide the lack of an army. Air HQs are left
             // out, since their wishes are not the ones meant.
             bool corps = false, army = false;
             for (int id = 1; id < kMaxUnits; ++id) {
                 const Unit_s& u = gUnits[id];
                 if (u.type <= 0 || u.airHq) continue;
                 corps |= u.hq == 4 && u.combatSupport == 2;
                 army |= u.hq == 3 && u.combatSupport == 3;
             }
             return int64_t(corps) + int64_t(army);
         }},
        {"Unit_s::hhq", "support units in the O.K.H. and STAVKA reserves", 2, 2,
         [&] {
             int tops = 0;
             for (const char* name : {"O.K.H.", "STAVKA"}) {
                 const int top = topId(name);
                 // Each reserve needs at least three support units directly under its top HQ. If
                 // the HQ is not found, nothing is counted for it.
                 tops += top > 0 && CountUnits([&](int, const Unit_s& u) {
                                        return u.x <= 0 && u.hhq == top && gObTypes[u.type].obClass == 3;
                                    }) >= 3;
             }
             return int64_t(tops);
         }},
        {"Unit_s::sqd", "worn-out support units (below 11 percent) under armies", 2, INT32_MAX,
         [] {
             return int64_t(CountUnits([](int, const Unit_s& u) {
                 if (u.x > 0 || gObTypes[u.type].obClass != 3 || u.hhq <= 0 || u.hhq >= kMaxUnits ||
                     gUnits[u.hhq].hq != 3)
                     return false;
                 // Compares the ready squads with the type's table over all 32 slots; damaged
                 // squads are not added. For a table of 50 squads, 5 give 500 against 550 and
                 // count as worn out, while 6 give 600 and do not.
                 int have = 0, want = 0;
                 for (int i = 0; i < 32; ++i) {
                     have += u.sqd[i].num;
                     want += gObTypes[u.type].sqdNum[i];
                 }
                 // Multiplying both sides avoids the rounding of a division. A type with an empty
                 // table is ruled out first, as it has nothing to fall short of.
                 return want > 0 && have * 100 < want * 11;
             }));
         }},
        {"Unit_s::sqd", "sides whose worn support units under armies hold guns no pool or factory gives", 2,
         2,
         [] {
             // Looks for one slot with a hard type that the nation's pool does not hold and that
             // no factory slot anywhere builds. Soft types are passed over, and so are empty
             // slots.
             auto unrefittable = [](const Unit_s& u) {
                 for (const Squad_s& q : u.sqd) {
                     const int code = Elem(q.u).type;
                     if (q.u <= 0 || code == 0 || IsSoftElementClass(GetElementCombatClass(code))) continue;
                     if (gElemPool[u.nat][q.u] == 0 &&
                         CountFactorySlots([&](int k, int) { return k == q.u; }) == 0)
                         return true;
                 }
                 return false;
             };
             int64_t sides = 0;
             for (int nat : {1, 12})
                 sides += CountUnits([&](int id, const Unit_s& u) {
                              return u.nat == nat && u.x <= 0 && IsSupportUnit(id) && IsUnitId(u.hhq) &&
                                     gUnits[u.hhq].hq == 3 && GetUnitStrength(id, true) < 11 &&
                                     unrefittable(u);
                          }) > 0;
             return sides;
         }},
    };
    ExpectShapes(shapes);
}

TEST(SampleShapes, AirGroupsTabFindsReserveArrivingFrozenAndTwoAxisNations) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    // Groups without an aircraft type are empty records and are skipped before the test, so a test
    // may read the type's record.
    const auto countGroups = [](auto pred) {
        int64_t n = 0;
        for (int g = 1; g < kMaxAirGroups; ++g)
            if (gAirGroups[g].airType > 0 && pred(gAirGroups[g])) ++n;
        return n;
    };
    // The base id must be above 0 before the base is read through it, since a group in the reserve
    // has no base.
    const auto atFrozenBase = [](const AirGroup_s& a) {
        return a.delay == 0 && a.base > 0 && gUnits[a.base].hq == kHqAirBase && gUnits[a.base].frozen > 0;
    };
    const std::vector<Shape_s> shapes = {
        {"AirGroup_s::delay", "an Axis group in the national reserve", 1, 1,
         [&] {
             // A delay of 1 without a base is how the rows tell a group in the reserve from one
             // still on its way, which has 2. Exactly one is asked for, so a second such group
             // fails the row.
             return countGroups(
                 [](const AirGroup_s& a) { return a.player == 1 && a.delay == 1 && a.base == 0; });
         }},
        {"AirGroup_s::delay", "a Soviet group in the national reserve", 1, 1,
         [&] {
             return countGroups(
                 [](const AirGroup_s& a) { return a.player == 2 && a.delay == 1 && a.base == 0; });
         }},
        {"AirGroup_s::delay", "a Soviet group on its way to the reserve", 1, 1,
         [&] {
             return countGroups(
                 [](const AirGroup_s& a) { return a.player == 2 && a.delay == 2 && a.base == 0; });
         }},
        {"AirGroup_s::nat", "a Hungarian squadron of its own fighter", 1, 1,
         [&] {
             // Nationality of the group and of the aircraft must both be Hungarian, which rules
             // out a squadron flying an imported type. The name fixes which group is meant.
             return countGroups([](const AirGroup_s& a) {
                 return a.nat == kNationHungary && gAircraft[a.airType].nat == kNationHungary &&
                        a.delay == 0 && std::strcmp(a.name, kSampleHungarianGroup) == 0;
             });
         }},
        {"Aircraft_s::type", "aircraft classes flown by Axis groups at bases", 3, INT32_MAX,
         [] {
             // A set of aircraft classes, so the number of groups does not matter, only how many
             // different classes they fly.
             std::set<int> classes;
             for (int g = 1; g < kMaxAirGroups; ++g)
                 if (gAirGroups[g].player == 1 && gAirGroups[g].delay == 0 && gAirGroups[g].airType > 0)
                     classes.insert(gAircraft[gAirGroups[g].airType].type);
             return int64_t(classes.size());
         }},
        {"Unit_s::frozen", "Axis groups at a frozen air base", 1, INT32_MAX,
         [&] { return countGroups([&](const AirGroup_s& a) { return a.player == 1 && atFrozenBase(a); }); }},
        {"Unit_s::frozen", "the frozen air base's turns", kSampleFrozenAirBaseTurns,
         kSampleFrozenAirBaseTurns,
         [] {
             // Takes the first frozen air base by id, and its remaining turns must be exactly the
             // sample's number. If there is none, the result is 0.
             for (int id = 1; id < gUnitCount; ++id)
                 if (gUnits[id].hq == kHqAirBase && gUnits[id].frozen > 0) return int64_t(gUnits[id].frozen);
             return int64_t(0);
         }},
    };
    ExpectShapes(shapes);
}

TEST(SampleShapes, LocationsTabFindsACapturedTownAndADamagedFactory) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    const auto countListed = [](auto pred) {
        int64_t n = 0;
        // The walk ends at 2000 even if the count is higher. Locations without a name are left out
        // together with unused ones.
        for (int id = 1; id < std::min<int>(gCities.count, 2000); ++id)
            if (Used(gCities.city[id]) && gCities.city[id].name[0] != 0 && pred(gCities.city[id])) ++n;
        return n;
    };
    const std::vector<Shape_s> shapes = {
        {"City_s::nat", "Axis-held locations of Soviet nationality", 1, INT32_MAX,
         [&] {
             return countListed(
                 [](const City_s& c) { return c.player == kSideAxis && c.nat == kNationSoviet; });
         }},
        {"City_s::damage", "Axis locations with a damaged built factory", 1, INT32_MAX,
         [&] {
             return countListed([](const City_s& c) {
                 // Kind, size and damage must be set on the same slot. A damaged plant of size 0
                 // does not count as built.
                 if (c.player != kSideAxis) return false;
                 for (int j = 0; j < 20; ++j)
                     if (c.factory[j] != 0 && c.fNum[j] > 0 && c.damage[j] > 0) return true;
                 return false;
             });
         }},
    };
    ExpectShapes(shapes);
}

} // namespace

TEST(SampleShapes, EquipmentTabFindsLinksWeaponKindsAndNeutralTypes) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    // A weapon counts only if its number is above 0 and its id is a real device, so a slot with an
    // id but no pieces is not taken for a mounted weapon. It works for aircraft and ground
    // elements, as both keep ids and numbers in parallel arrays.
    const auto mounts = [](const int16_t* wpn, const int16_t* num, int kind) {
        for (int i = 0; i < kEquipWeaponSlots; ++i)
            if (num[i] > 0 && IsDeviceId(wpn[i]) && gDevices[wpn[i]].type == kind) return true;
        return false;
    };
    // A name marks a record as used. The id is handed on with it because the successor lookup
    // works by id and not by record.
    const auto countAircraft = [](auto pred) {
        int64_t n = 0;
        for (int id = 1; id < kMaxAircraft; ++id)
            if (gAircraft[id].name[0] != 0 && pred(id, gAircraft[id])) ++n;
        return n;
    };
    const auto countElements = [](auto pred) {
        int64_t n = 0;
        for (int id = 1; id < kMaxGroundElems; ++id)
            if (gGroundElems[id].name[0] != 0 && pred(id, gGroundElems[id])) ++n;
        return n;
    };
    // Whatever is neither Axis (1 to 6) nor Soviet is neutral here, and that includes nation 0.
    // Rows that must tell "no nation" apart have to test for it themselves.
    const auto neutral = [](int nat) { return !(nat >= 1 && nat <= 6) && nat != kNationSoviet; };
    const std::vector<Shape_s> shapes = {
        {"Aircraft_s::factoryUpgrade", "a Soviet aircraft whose upgrade and factory successor differ", 1,
         INT32_MAX,
         [&] {
             // The factory successor is asked through the rule's own function and not read from
             // the field, so the row judges what the game would use.
             return countAircraft([](int id, const Aircraft_s& a) {
                 const int factory = GetAircraftUpgrade(id);
                 return a.nat == kNationSoviet && a.upgrade > 0 && factory > 0 && factory != a.upgrade;
             });
         }},
        {"GroundElem_s::factoryUpgrade", "a German element type whose upgrade and factory successor differ",
         1, INT32_MAX,
         [&] {
             // A type that names itself as its upgrade is ruled out, as that leads nowhere. Both
             // successors must exist, and they must be different types.
             return countElements([](int id, const GroundElem_s& e) {
                 const int factory = GetElementUpgrade(id);
                 return e.nat == kNationGermany && e.upgrade > 0 && e.upgrade != id && factory > 0 &&
                        factory != e.upgrade;
             });
         }},
        {"Aircraft_s::wpn", "aircraft with a drop tank", 2, INT32_MAX,
         [&] {
             return countAircraft(
                 [&](int, const Aircraft_s& a) { return mounts(a.wpn, a.wpnNum, kDeviceKindDropTank); });
         }},
        {"Aircraft_s::wpn", "aircraft with air-to-air rockets (kind 11)", 1, INT32_MAX,
         [&] {
             return countAircraft([&](int, const Aircraft_s& a) { return mounts(a.wpn, a.wpnNum, 11); });
         }},
        {"Aircraft_s::wpn", "aircraft with bombs", 3, INT32_MAX,
         [&] {
             return countAircraft(
                 [&](int, const Aircraft_s& a) { return mounts(a.wpn, a.wpnNum, kDeviceKindGpBomb); });
         }},
        {"GroundElem_s::wpn", "element types that lay mines (kind 27)", 1, INT32_MAX,
         [&] {
             return countElements([&](int, const GroundElem_s& e) { return mounts(e.wpn, e.wpnNum, 27); });
         }},
        {"GroundElem_s::nat", "element types of a classed kind listed as neutral", 2, INT32_MAX,
         [&] {
             return countElements([&](int, const GroundElem_s& e) {
                 return neutral(e.nat) && GetElementCombatClass(e.type) > 0;
             });
         }},
        {"Aircraft_s::nat", "aircraft of a neutral nation", 1, INT32_MAX,
         [&] {
             // The test for a nation above 0 keeps this row apart from the next one, which wants
             // an aircraft of nation 0.
             return countAircraft([&](int, const Aircraft_s& a) { return a.nat > 0 && neutral(a.nat); });
         }},
        {"Aircraft_s::nat", "aircraft of no nation (never listed)", 1, INT32_MAX,
         [&] { return countAircraft([](int, const Aircraft_s& a) { return a.nat == 0; }); }},
    };
    ExpectShapes(shapes);
}

TEST(SampleShapes, LeadersTabFindsADismissedGeneral) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    // Two results: how often the name occurs at all, and the id of the entry that has every mark
    // of a dismissed general. A second leader of the same name would make the later look-up
    // ambiguous.
    int dismissed = 0, named = 0;
    for (int id = 1; id < kMaxLeaders; ++id) {
        const Leader_s& l = gLeaders[id];
        if (std::strcmp(l.name, kSampleDismissedLeader) != 0) continue;
        ++named;
        // He must hold no command and have a first name besides the marks of nationality and
        // dismissal. If one of these is missing the id stays 0.
        if (l.delay == 254 && l.nat == kNationGermany && l.unit == 0 && l.fname[0] != 0) dismissed = id;
    }
    EXPECT_EQ(named, 1);
    // Stops the test here if he was not found, because the lines below use the id as an index.
    ASSERT_GT(dismissed, 0) << "a German general out of service, listed as \"EXC\"";
    // A new game's leader dates keep him, dismissed, for the tab in play.
    ApplyLeaderDates();
    // The same id is read again after the dates have been applied, so the entry must not have been
    // cleared, reused or moved.
    EXPECT_EQ(std::strcmp(gLeaders[dismissed].name, kSampleDismissedLeader), 0);
    EXPECT_EQ(gLeaders[dismissed].delay, kLeaderDismissed);
}

namespace {

// These three kinds are counted as labour in the evacuation check, and every other kind in a slot
// is weighed against them.
bool IsLabourCode(int code) {
    return code == kElemCodeManpower || code == kElemCodeRailyard || code == kElemCodePort;
}

// Hex distance from (x, y) to the nearest Axis-held hex of the box around it.
int AxisHexDistance(int x, int y) {
    // Stays at the largest value if the box has no Axis hex, so a caller's test for "near" fails
    // without a special case. The box reaches 12 hexes each way, more than the 10 the caller asks
    // about. Coordinates off the map are dropped before ControlAt, which does not check them.
    int best = INT_MAX;
    for (int hx = x - 12; hx <= x + 12; ++hx)
        for (int hy = y - 12; hy <= y + 12; ++hy)
            if (IsHexOnRulesMap(hx, hy) && ControlAt(hx, hy).owner == kSideAxis)
                best = std::min(best, HexDistance(x, y, hx, hy));
    return best;
}

} // namespace

// The Soviet factory evacuation's work in the border scenario: factory
// cities on the Soviet rail within reach of the front, eastern cities on the
// rail whose labour can take plants in, and a transport group of each side
// for the air supply.
TEST(SampleShapes, EvacuationFindsFactoryCitiesNearTheFrontAndLabourInTheEast) {
    LoadSample(kSampleScenarioFile, kDefaultSampleSeed);
    // Sets the common conditions of an evacuation city: Soviet by side and by nationality, linked
    // to the network and standing on Soviet rail. The test then only has to judge the factories
    // and the place.
    const auto countCities = [](auto pred) {
        int64_t n = 0;
        for (int id = 1; id < std::min<int>(gCities.count, 2000); ++id) {
            const City_s& c = gCities.city[id];
            if (Used(c) && c.player == kSideSoviet && c.nat == kNationSoviet && c.linkedToMain &&
                gHexes[c.x * kMapDim + c.y].railSoviet != 0 && pred(c))
                ++n;
        }
        return n;
    };
    // The aircraft type is held to the table's range before it is used as an index. A delay below
    // 1 means the group is already there; a base is not asked for.
    const auto transports = [](int side) {
        int64_t n = 0;
        for (int g = 1; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            n += a.player == side && a.airType > 0 && a.airType < kMaxAircraft &&
                 gAircraft[a.airType].type == kAircraftTransport && a.delay < 1;
        }
        return n;
    };
    const std::vector<Shape_s> shapes = {
        {"City_s::factory", "Soviet cities with heavy industry, armaments and vehicle plants near the front",
         3, INT32_MAX,
         [&] {
             return countCities([](const City_s& c) {
                 bool heavy = false, arms = false, vehicle = false;
                 for (int j = 0; j < 20; ++j) {
                     // A slot of size 0 is given code 0 and so matches none of the three kinds.
                     // All three must be found in the same city, though in different slots.
                     const int code = c.fNum[j] > 0 ? CodeOf(c.factory[j]) : 0;
                     heavy |= code == kElemCodeHeavyIndustry;
                     arms |= code == kElemCodeArtilleryFactory;
                     vehicle |= code == kElemCodeVehicle;
                 }
                 // The distance is worked out last, because it walks up to 625 hexes and is needed
                 // only for cities that have all three plants.
                 return heavy && arms && vehicle && AxisHexDistance(c.x, c.y) <= 10;
             });
         }},
        {"City_s::factory", "eastern Soviet cities whose labour slots outweigh their other plants", 3,
         INT32_MAX,
         [&] {
             return countCities([](const City_s& c) {
                 // The slot's size goes to one of two sums according to its kind. A city with
                 // labour 12 and other plants of 8 in total qualifies; at 12 and 12 it does not,
                 // because labour has to be larger. It also needs at least 10 labour and a place
                 // at x 87 or beyond.
                 int labour = 0, other = 0;
                 for (int j = 0; j < 20; ++j)
                     if (c.factory[j] != 0)
                         (IsLabourCode(CodeOf(c.factory[j])) ? labour : other) += c.fNum[j];
                 return c.x >= 87 && labour >= 10 && labour > other;
             });
         }},
        {"AirGroup_s::airType", "Axis transport groups", 1, INT32_MAX, [&] { return transports(kSideAxis); }},
        {"AirGroup_s::airType", "Soviet transport groups", 1, INT32_MAX,
         [&] { return transports(kSideSoviet); }},
    };
    ExpectShapes(shapes);
}
