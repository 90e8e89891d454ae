/*
 * Adds named support types for both sides to the generic data, and later places units that give
 * the computer's support steps something to act on in the winter scenario. The types are described
 * by element names, which are turned into ids for each nation. The placing step needs the forces
 * already on the map, because it picks an existing division and existing army HQs as anchors for
 * the new units. Both steps look types up by suffix and leave out whatever has no match.
 */
#include "tools/sample/sample_computer_support.h"

#include <string_view>
#include <vector>

#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

// Accepts the nation's own elements and those of nation 0, which belong to no single nation. The
// lowest id wins, with no preference between the two kinds.
int ElemNamedFor(int nat, const char* name) {
    for (int id = 1; id < kMaxGroundElems; ++id)
        if (std::string_view(gGroundElems[id].name) == name &&
            (gGroundElems[id].nat == nat || gGroundElems[id].nat == 0))
            return id;
    return 0;
}

int TypeNamed(int nat, const char* suffix) {
    for (int id = 1; id < kMaxObTypes; ++id)
        if (gObTypes[id].nat == nat && std::string_view(gObTypes[id].suffix) == suffix) return id;
    return 0;
}

// A support type whose elements are named; an element the nation lacks is
// left out.
void AddSupportType(FixtureWorld_c& w, int nat, const char* suffix, int code, int motor, int year, int month,
                    std::initializer_list<std::pair<const char*, int>> slots) {
    // A suffix the nation already has is left alone, so TypeNamed keeps a single answer for it.
    if (TypeNamed(nat, suffix) != 0) return;
    std::vector<FixtureSlot_s> toe;
    // Only elements that resolve get a slot, so the table closes up without gaps. "Assault Gun",
    // for instance, is made for Germany and would be dropped from a Soviet type.
    for (const auto& [name, num] : slots)
        if (const int e = ElemNamedFor(nat, name)) toe.push_back({e, num});
    // A type with no element left would have no strength at all, so none is added.
    if (toe.empty()) return;
    w.AddObType({.suffix = suffix,
                 .type = code,
                 .obClass = kObClassSupport,
                 .nat = nat,
                 .toe = std::move(toe),
                 .motorization = motor,
                 .firstYear = year,
                 .firstMonth = month});
}

// The first land hex of the side near (x, y) holding no unit, not next to
// enemy control; false when rings 1 to 6 hold none.
bool QuietFreeHexNear(int x, int y, int side, int& outX, int& outY) {
    // Scans a square around the centre and keeps the hexes at exactly distance r, so nearer rings
    // are exhausted first. Within a ring the lowest x wins, then the lowest y. The centre itself
    // is not tested, and the outputs stay untouched on failure.
    for (int r = 1; r <= 6; ++r)
        for (int hx = x - r; hx <= x + r; ++hx)
            for (int hy = y - r; hy <= y + r; ++hy) {
                if (HexDistance(x, y, hx, hy) != r || !IsHexInPlayArea(hx, hy) || IsWaterHex(hx, hy))
                    continue;
                if (HexControlAt(hx, hy).owner != side ||
                    ListUnitsAtHexByScan(hx, hy, UnitListFilter::kAll) != 0)
                    continue;
                outX = hx;
                outY = hy;
                return true;
            }
    return false;
}

} // namespace

void ShapeSampleComputerSupportTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    (void)catalog;
    AddSupportType(w, kNationSoviet, "Sapper Regiment", kObTypeEngineer, 0, 1942, 1,
                   {{"Engineer Squad", 54}, {"Support", 30}});
    // Dated to the month in which the winter scenario starts, so it is already current there,
    // while the Sapper Regiment and the Stug Brigade come later.
    AddSupportType(w, kNationSoviet, "Ski Battalion", kObTypeInfantry, 0, 1941, 11,
                   {{"Rifle Squad", 27}, {"MG Section", 6}, {"Support", 10}});
    AddSupportType(w, kNationGermany, "Pioneer Battalion", kObTypeEngineer, 2, 1939, 1,
                   {{"Engineer Squad", 27}, {"Support", 15}});
    AddSupportType(w, kNationGermany, "Stug Brigade", kObTypeSpArtillery, 2, 1942, 3,
                   {{"Assault Gun", 31}, {"Support", 30}});
}

void ShapeSampleComputerSupport(FixtureWorld_c& w, const SampleCatalog_s& catalog) {
    RebuildUnitHexIndex();
    // Two fit rifle brigades of one HQ sharing a quiet hex behind the front.
    const int brigade = TypeNamed(kNationSoviet, "Rifle Brigade");
    const SampleNation_s& sov = catalog.nation[kNationSoviet];
    // Without a Rifle Brigade type the loop does not run. Otherwise it looks for a Soviet infantry
    // division that is on the map, has arrived and has a superior HQ.
    for (int id = 1; id < gUnitCount && brigade > 0; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != kSideSoviet || u.x <= 0 || u.hq != 0 || u.delay > 0 || u.type != sov.infantry ||
            u.hhq <= 0)
            continue;
        int x = 0, y = 0;
        // The search centre lies three columns east of the division, away from the front, as the
        // Soviets hold the eastern side. If no hex fits there, the next division is tried.
        if (!QuietFreeHexNear(u.x + 3, u.y, kSideSoviet, x, y)) continue;
        const int hhq = u.hhq;
        // Both brigades use the one hex found above. A second search would reject it as occupied
        // and split the pair.
        for (int k = 0; k < 2; ++k)
            w.AddUnit({.name = kSampleWinterBrigadeName,
                       .nat = kNationSoviet,
                       .x = x,
                       .y = y,
                       .obType = brigade,
                       .hhq = hhq,
                       .toePct = 90});
        break;
    }
    // Two worn artillery regiments under the first army of each side.
    for (int side : {kSideAxis, kSideSoviet}) {
        const int nat = side == kSideAxis ? kNationGermany : kNationSoviet;
        const int artillery = catalog.nation[nat].artillery;
        for (int id = 1; id < gUnitCount && artillery > 0; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.player != side || u.nat != nat || u.hq != kHqArmy || u.x <= 0 || u.delay > 0) continue;
            // No position is given, so these regiments stay off the map and are tied to the army
            // only through their HQ. At 20 percent of their table and morale 15 they are far below
            // the units placed earlier.
            for (int k = 0; k < 2; ++k)
                w.AddUnit({.name = kSampleUnreadySupportName,
                           .nat = nat,
                           .obType = artillery,
                           .hhq = id,
                           .toePct = 20,
                           .morale = 15});
            break;
        }
    }
    // Leaves the hex index in step with the brigades just added.
    RebuildUnitHexIndex();
}
