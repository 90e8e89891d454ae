// Formation type upgrades and the renames that follow them.
#include "turn/unit_events/unit_upgrades.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/text/text_conv.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/element_upkeep.h"
#include "forces/units/unit_numbers.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/unit_needs.h"
#include "turn/unit_events/order_of_battle.h"

namespace {

constexpr int kAutomaticChance = 20; // changes when the roll below 100 is at most this
constexpr int kLastUpgradeSupply = 30;

std::u16string ObTypeNameWide(int type) {
    return EngWiden(FieldText(ObTypeAt(type).name));
}
std::u16string ObTypeSuffixWide(int type) {
    return EngWiden(FieldText(ObTypeAt(type).suffix));
}

// The field is cleared first, so text must not point into it. At most N - 1 bytes are copied,
// which leaves a closing zero and cuts longer names.
template <size_t N> void UpgradeSetName(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

// With keepMessage the message is held back even when the unit belongs to the player's side.
int UpgradeCategory(int unit, bool keepMessage) {
    return keepMessage ? kEventCatUnitUpgrades + kEventHeldBack
                       : UnitEventCategory(unit, kEventCatUnitUpgrades);
}

// The new name is read from the record here, so callers save the old name and type first and call
// this after the change.
void AnnounceRename(int unit, int category, const std::u16string& oldName, const std::u16string& oldType) {
    AddEventMessage(category, u"%s %s was renamed %s %s", oldName.c_str(), oldType.c_str(),
                    UnitNameWide(unit).c_str(), UnitTypeNameWide(unit).c_str());
}

// The unit that U's subTo names, when it is another unit in use.
int ParentUnit(int unit) {
    const int parent = gUnits[unit].subTo;
    return parent != unit && IsUnitId(parent) && gUnits[parent].type != 0 ? parent : 0;
}

bool HexHasSupply(int x, int y) {
    return SupplyGridAt(x, y) > 0;
}

bool InUpgradeSupply(int inSupply) {
    return inSupply >= 1 && inSupply <= kLastUpgradeSupply;
}

bool PassesUpgradeSupply(int unit) {
    const Unit_s& u = gUnits[unit];
    // A support unit off the map has no hex of its own, so its holder stands in: for a location
    // only the supply grid at its hex counts, for a unit that unit's supply state and hex both do.
    // Other references fail.
    if (IsSupportUnit(unit) && u.x < 1) {
        if (u.hhq > kUnitRefLocation) {
            const int loc = UnitRefLocation(u.hhq);
            return loc > 0 && HexHasSupply(gCities.city[loc].x, gCities.city[loc].y);
        }
        if (u.hhq < kUnitRefLocation && IsUnitId(u.hhq)) {
            const Unit_s& holder = gUnits[u.hhq];
            return InUpgradeSupply(holder.inSupply) && HexHasSupply(GetUnitHexX(u.hhq), GetUnitHexY(u.hhq));
        }
        return false;
    }
    return InUpgradeSupply(u.inSupply) && HexHasSupply(GetUnitHexX(unit), GetUnitHexY(unit));
}

bool HasEliteNaming(int unit) {
    return gUnits[unit].guards == 3 || gUnits[unit].guards == 4;
}

} // namespace

void UpgradeUnitTypes(int side) {
    if (gGameState.turn < 1 || IsDateBefore(1941, 7, 1)) return;
    for (int unit = 1; unit < kMaxUnits; ++unit) {
        const Unit_s& u = gUnits[unit];
        if (u.player != side || u.type <= 0 || u.delay >= 1 || u.routed != 0 || !IsUnitOnMap(unit)) continue;
        if (!PassesUpgradeSupply(unit)) continue;
        if (!UpgradeUnitType(unit, 0, false)) continue;
        if (HasEliteNaming(unit)) RenameSsDivision(unit);
        // Parts follow at once: the parent already has its new type, so a part whose upgrade leads
        // to the same type passes without the chance or date test. Parts are not tested for supply
        // or delay here.
        for (int part = 1; part < std::min<int>(gUnitCount, kMaxUnits); ++part) {
            if (gUnits[part].subTo != unit || gUnits[part].type == 0 ||
                gUnits[part].type == gUnits[unit].type)
                continue;
            UpgradeUnitType(part, 0, false);
            if (HasEliteNaming(part)) RenameSsDivision(part);
        }
    }
}

// Returns true only when the type was changed. A newType of 0 or less takes the upgrade named by
// the present type, and is then subject to the chance roll unless the unit is an HQ or follows its
// parent.
bool UpgradeUnitType(int unit, int newType, bool keepMessage) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return false;
    Unit_s& u = gUnits[unit];
    const int oldType = u.type;
    // Settled before the type changes, because the name tests must see the old full name.
    const bool keepsNumber =
        u.player == kSideAxis ||
        (u.player == kSideSoviet &&
         (UnitFullNameContains(unit, "Motorized Division") || UnitFullNameContains(unit, "Pol.") ||
          UnitFullNameContains(unit, "Rum.") || UnitFullNameContains(unit, "Czech")));
    const bool district = UnitFullNameContains(unit, "Military District");
    int target = 0;
    bool automatic = false;
    if (district && newType == kMilitaryDistrictToFront) {
        target = FindObTypeByName(kNationSoviet, "Front");
    } else {
        if (district || UnitFullNameContains(unit, "Defense Zone")) return false;
        if (newType <= 0) {
            target = ObTypeAt(oldType).upgrade;
            automatic = true;
        } else {
            target = newType;
        }
    }
    const int parent = ParentUnit(unit);
    // True when the parent already has the type this part is heading for. The part then skips the
    // type, chance and date tests below.
    const bool followsParent = target > 0 && target != oldType && parent > 0 && gUnits[parent].type == target;
    if (!followsParent) {
        if (target < 1 || !IsObTypeId(target) || target == oldType) return false;
        // A part with a parent of another type waits, so it does not get ahead of the parent.
        if (parent > 0 && gUnits[parent].type != target) return false;
        // About one try in five succeeds. The draw comes before the date test, so it is spent even
        // when the new type is not yet available.
        if (automatic && u.hq <= 0 && GetUnitRandom(unit, 100) > kAutomaticChance) return false;
        const ObType_s& t = gObTypes[target];
        if (IsDateBefore(t.firstYear, t.firstMonth, 1)) return false;
    }
    const int category = UpgradeCategory(unit, keepMessage);
    const bool support = IsSupportUnit(unit);
    const std::u16string oldName = UnitNameWide(unit);
    const std::u16string oldTypeName = ObTypeSuffixWide(oldType);
    if (!support && newType != kMilitaryDistrictToFront)
        AddEventMessage(category, u"%s %s was upgraded to %s %s", oldName.c_str(), oldTypeName.c_str(),
                        ObTypeNameWide(target).c_str(), ObTypeSuffixWide(target).c_str());
    u.type = int16_t(target);
    u.motorized = IsMotorizedUnit(unit) ? 1 : 0;
    RecomputeUnitNeeds(unit, false);

    // Searched after the type has changed, so the clash is looked for under the name the unit
    // would now carry.
    const int clash = FindUnitNameClash(unit, UnitFullName(unit).c_str());
    const bool sameKind = ObTypeAt(oldType).type == ObTypeAt(target).type;
    const bool typeNameChanged = oldTypeName != ObTypeSuffixWide(target);
    // Axis units and the Soviet ones picked out above keep their number even on a clash and are
    // announced only if the type name differs. Others keep it when the kind is the same and no
    // name clashes; otherwise they get a new number, unless they are unnumbered.
    if ((sameKind && clash == 0) || keepsNumber) {
        if (keepsNumber && typeNameChanged && !support) AnnounceRename(unit, category, oldName, oldTypeName);
    } else if (!IsUnitNameUnnumbered(unit)) {
        AssignUnitNumber(unit, 1);
        if (!support) AnnounceRename(unit, category, oldName, oldTypeName);
    }
    ReorderUnitElements(unit, nullptr, nullptr);
    return true;
}

void RenameSsDivision(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    struct Row {
        const char* division;
        const char* number;
    };
    // The first division is named in the scenario data by the abbreviation
    // of its patron's name.
    static const Row rows[] = {
        {"LSSAH", "1st"}, {"Das Reich", "2nd"}, {"Totenkopf", "3rd"}, {"Wiking", "5th"}};
    Unit_s& u = gUnits[unit];
    for (const Row& row : rows) {
        const std::string ss = std::string(row.division) + " SS Panzer Division";
        const std::string plain = std::string(row.division) + " Panzer Division";
        if (!UnitFullNameContains(unit, ss.c_str()) && !UnitFullNameContains(unit, plain.c_str())) continue;
        const std::u16string oldName = UnitNameWide(unit);
        const std::u16string oldType = UnitTypeNameWide(unit);
        std::string name;
        // A leading character before a slash is kept: for Das Reich, a name starting 2/ becomes
        // 2/2nd SS.
        if (u.name[0] != 0 && u.name[1] == '/') name = std::string(1, u.name[0]) + "/";
        name += row.number;
        name += " SS";
        UpgradeSetName(u.name, name.c_str());
        AnnounceRename(unit, UnitEventCategory(unit, kEventCatUnitUpgrades), oldName, oldType);
    }
}

void RenameMilitiaUnits() {
    if (IsDateBefore(1941, 9, 26)) return;
    // Bounded by the table: a unit whose type name itself carries the text
    // would match again after its number changed.
    for (int guard = 0; guard < kMaxUnits; ++guard) {
        // Each pass renumbers the unit found, so the next search can return another; 0 means none
        // is left.
        const int unit = FindUnitByName("PM Rifle Division");
        if (unit == 0) return;
        const std::u16string oldName = UnitNameWide(unit);
        const std::u16string oldType = UnitTypeNameWide(unit);
        AssignUnitNumber(unit, 1);
        AnnounceRename(unit, UnitEventCategory(unit, kEventCatUnitUpgrades), oldName, oldType);
        // A unit that still matches could be found again, so the whole run ends here and does not
        // spend new numbers on it.
        if (UnitFullNameContains(unit, "PM Rifle Division")) return;
    }
}
