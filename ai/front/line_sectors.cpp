#include "ai/front/line_sectors.h"

#include "ai/values/ai_tables.h"
#include "ai/values/area_searches.h"
#include "state/queries/calendar.h"
#include "state/queries/command_areas.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace line_sectors {
namespace {

constexpr int kFirstSectorSlot = 3;
constexpr int kLastSlot = 29;

// Southern row limits of the slots: the Axis reads entry slot, the Soviets
// slot + 25; -1 no limit.
constexpr int kSlotRowLimit[50] = {0,  10, 18, 40, 44, 49, 53, 57, 61, 65, 70, -1, -1, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, 0,  12, 22, 31, 40, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

bool HeldBy(int location, int side) {
    return FixedLocationOwner(location) == side;
}

bool SlotNumberInUse(int side, int slot) {
    return ExistsHqWithCommandNumber(side == kSideAxis ? -slot : slot);
}

} // namespace
} // namespace line_sectors

using namespace line_sectors;

bool IsSlotUsable(int slot) {
    const int side = gGameState.playerSide;
    const int hq = AiSlotHq(side, slot);
    if (IsUnitId(hq) && hq > 0 && (gUnits[hq].frozen != 0 || UnitNameContains(hq, "RHG"))) return false;
    if (side == kSideSoviet) {
        if (slot == 15 && HeldBy(124, kSideSoviet) && HeldBy(113, kSideSoviet)) return false;
        if (slot == 16 && HeldBy(144, kSideSoviet) && HeldBy(435, kSideSoviet)) return false;
        if (slot > 16) return false;
    } else if (side == kSideAxis) {
        if ((slot == 11 || slot == 13) && IsDateBefore(1942, 7, 1)) return false;
        if (slot == 22 && HeldBy(142, kSideAxis)) return false;
    }
    return true;
}

int NthUsableSlot(int side, int n) {
    int count = 0;
    for (int slot = kFirstSectorSlot; slot <= kLastSlot; ++slot) {
        if (!IsSlotUsable(slot) || !SlotNumberInUse(side, slot)) continue;
        if (++count == n) return slot;
    }
    return 0;
}

int CountUsableSlots(int side) {
    int count = 0;
    for (int slot = kFirstSectorSlot; slot <= kLastSlot; ++slot)
        if (IsSlotUsable(slot) && SlotNumberInUse(side, slot)) ++count;
    return count;
}

bool IsRowBeyondSlot(int slot, int y) {
    const int side = gGameState.playerSide;
    if (side == kSideAxis && (slot == 1 || slot == 2) && !HeldBy(13, kSideAxis)) return true;
    const int entry = side == kSideSoviet ? slot + 25 : slot;
    if (entry < 0 || entry >= 50) return false;
    const int limit = kSlotRowLimit[entry];
    return limit >= 0 && limit < y;
}

int SovietSlotByPosition(int x, int y) {
    if (y > 30 && x > 85) return 4;
    if (x > 73 && y < 18) return 2;
    if (y < 40) return 4;
    if (y < 74) return 6;
    if (y < 95) return 11;
    return 14;
}
