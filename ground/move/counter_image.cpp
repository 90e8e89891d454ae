/*
 * Picks a picture for a unit's counter and keeps the slot in the unit record. A kept slot is
 * returned at once; otherwise formation type and nation give an image number, which the image
 * table turns into a slot. Soviet partisans skip that lookup and take a slot set from outside.
 */
#include "ground/move/counter_image.h"

#include "engine/media/image_table.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"

int gSovietPartisanCounterImage = 0;

namespace {

constexpr int kAxisCounterBase = 10025;
constexpr int kOtherCounterBase = 10300;
constexpr int kPartisanObClass = 4;

int SymbolIndex(int obTypeCode) {
    if (obTypeCode >= 1 && obTypeCode <= 8) return obTypeCode - 1;
    // The three ranges share no index: 12 to 22 end at 18, and 9 to 11 follow from 19.
    if (obTypeCode >= 9 && obTypeCode <= 11) return obTypeCode + 10;
    if (obTypeCode >= 12 && obTypeCode <= 22) return obTypeCode - 4;
    return 3;
}

bool UsesAxisCounters(int nation) {
    switch (nation) {
    // clang-format off
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 15: case 18: case 21:
        // clang-format on
        return true;
    default:
        return nation < 1 || nation > 22;
    }
}

} // namespace

int GetCounterImageNumber(int obTypeCode, int nation) {
    // Type 12 of nation 7 gives 8 + 10300 = 10308; the same type of nation 1 gives 10033.
    return SymbolIndex(obTypeCode) + (UsesAxisCounters(nation) ? kAxisCounterBase : kOtherCounterBase);
}

int GetUnitCounterImage(int unitId) {
    if (unitId < 1 || unitId >= kMaxUnits) return 0;
    Unit_s& u = UnitAt(unitId);
    if (u.sym >= 1) return u.sym;
    const ObType_s& type = ObTypeAt(u.type);
    int image = 0;
    if (type.obClass == kPartisanObClass && u.player == kSideSoviet)
        image = gSovietPartisanCounterImage;
    else
        image = EngImageSlot(GetCounterImageNumber(type.type, u.nat));
    // The image is kept with the unit until a rebuild of the index clears it.
    if (image != u.sym) NoteUnitPositionChange();
    u.sym = image;
    return image;
}
