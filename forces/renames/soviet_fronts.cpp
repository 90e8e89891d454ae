/*
 * Moves Soviet front HQs through their successive names as the date advances, and rebuilds the
 * Soviet row of the HQ slot table to match. SetNewFrontName empties the row and the units' front
 * numbers, then sends each front HQ on the map through one long list of name and date tests. The
 * tests read the current name, so their order matters: a rename in one step can satisfy the next,
 * and one pass may carry an HQ through several names. When the own name has changed, the front's
 * air command is renamed after it. A separate pass later turns named air commands into numbered
 * air armies, choosing the number by those names.
 */
#include "forces/renames/soviet_fronts.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/text/text_conv.h"
#include "forces/command/admin_points.h"
#include "forces/leaders/rank_titles.h"
#include "forces/renames/axis_armies.h"
#include "forces/units/unit_numbers.h"
#include "ground/move/move_execution.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/unit_events/disband_unit.h"
#include "turn/unit_events/unit_upgrades.h"

namespace {

// Granted when the Orel, North Caucasus or Transcaucasus district becomes a front.
constexpr int kNewFrontAdminPoints = 125;
constexpr int kDistrictAirFrozenStep = 2;
// Where the Kharkov district withdraws to beyond the Urals.
constexpr int kSouthernUralX = 178, kSouthernUralY = 70;

// Stays true for all later dates, so a limited window is written as FromMonth(start) &&
// !FromMonth(end).
bool FromMonth(int year, int month) {
    return !IsDateBefore(year, month, 1);
}

// The command numbers that change on 15 May 1944.
int ByMay1944(int before, int after) {
    // Three fronts trade numbers that day: 2nd Ukrainian goes from 10 to 12, 3rd Ukrainian from 12
    // to 14 and 4th Ukrainian from 14 to 10, so no two of them share one before or after.
    return IsDateBefore(1944, 5, 15) ? before : after;
}

bool LocationHeldByAxis(int location) {
    // A number out of range or a location without a map position counts as not held.
    return location > 0 && location < kMaxCities && gCities.city[location].x > 0 &&
           gCities.city[location].player == kSideAxis;
}

void SetOwnName(int unit, const char* name) {
    Unit_s& u = gUnits[unit];
    std::memset(u.name, 0, sizeof u.name);
    // The field is zeroed first and one byte is left over, so even a name that has to be cut stays
    // terminated.
    std::strncpy(u.name, name, sizeof u.name - 1);
}

// Another unit of the HQ's nation bearing the name with the HQ's own
// formation type.
bool OtherUnitNamed(int hq, const char* name) {
    // The HQ's type suffix completes the name, so asking a front for "Don" looks for a "Don
    // Front".
    const std::string full =
        std::string(name) + " " + std::string(FieldText(ObTypeAt(gUnits[hq].type).suffix));
    return FindUnitNameClash(hq, full.c_str()) != 0;
}

// One run of the front table over one HQ.
class FrontRenamer_c {
  public:
    FrontRenamer_c(int hq, bool log) : hq_(hq), log_(log) {}

    bool Has(const char* text) const { return UnitNameContains(hq_, text); }
    bool NameIs(const char* text) const { return FieldText(gUnits[hq_].name) == text; }

    void Rename(const char* name, bool frontType) {
        const std::u16string oldName = UnitNameWide(hq_), oldType = UnitTypeNameWide(hq_);
        // The type goes first: it is asked for while the name still reads as
        // a military district.
        if (frontType) UpgradeUnitType(hq_, kMilitaryDistrictToFront, false);
        // A null name means that only the type changes.
        if (name) SetOwnName(hq_, name);
        if (log_)
            AddEventMessage(kEventCatUnitUpgrades, u"%s %s was renamed %s %s", oldName.c_str(),
                            oldType.c_str(), UnitNameWide(hq_).c_str(), UnitTypeNameWide(hq_).c_str());
    }

    void Assign(int command) {
        gUnits[hq_].front = int16_t(command);
        // The front field takes any number, but the table only numbers inside its row. If two HQs
        // get the same number, the later one holds the slot.
        if (command >= 1 && command < kAiHqSlotCount) gGameState.aiHqSlots[kSideSoviet][command] = hq_;
    }

    void Disband() {
        // The message has to be built first, while the unit still has its name and type.
        if (log_)
            AddEventMessage(kEventCatDisbanded, u"%s %s was disbanded", UnitNameWide(hq_).c_str(),
                            UnitTypeNameWide(hq_).c_str());
        DisbandUnit(hq_);
        // The unit has left its hex, so the index of units by hex is rebuilt before anything else
        // looks there.
        RebuildUnitHexIndex();
        disbanded_ = true;
    }

    bool disbanded() const { return disbanded_; }

  private:
    int hq_;
    bool log_;
    bool disbanded_ = false;
};

void DumpSlots(const char* when, bool log) {
    if (!gLogisticsLogOn) return;
    const std::u16string header = u">> Set New Front Name (" + EngWiden(when) + u", log %s)";
    LogLogistics(header.c_str(), log ? u"Y" : u"N");
    const int32_t* slots = gGameState.aiHqSlots[kSideSoviet];
    for (int slot = 1; slot < kAiHqSlotCount; ++slot) {
        const int hq = slots[slot];
        if (!IsUnitId(hq) || hq == 0) continue;
        LogLogistics(u"Front %d: %d %s %s (front %d, onmap %s)", slot, hq, UnitNameWide(hq).c_str(),
                     UnitTypeNameWide(hq).c_str(), int(gUnits[hq].front), IsUnitOnMap(hq) ? u"Y" : u"N");
    }
    // This second list names units whose front number belongs to a slot held by someone else,
    // which shows up HQs competing for one number.
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.nat != kNationSoviet || u.front < 1 || u.front >= kAiHqSlotCount) continue;
        const int holder = slots[u.front];
        if (holder == 0 || holder == id) continue;
        LogLogistics(u"Unit %d %s %s: front %d, onmap %s", id, UnitNameWide(id).c_str(),
                     UnitTypeNameWide(id).c_str(), int(u.front), IsUnitOnMap(id) ? u"Y" : u"N");
    }
}

bool IsFrontAirCommand(int id, std::string_view oldName) {
    // Compared with the front's former name, since the air command still carries it when this is
    // asked.
    if (!IsAirHq(id) || FieldText(gUnits[id].name) != oldName) return false;
    if (!UnitNameContains(id, "Air Command")) return false;
    // Air commands of these kinds are not tied to a front, even if the name matches.
    for (const char* other : {"Long Range", "Fleet", "PVO", "BAK"})
        if (UnitNameContains(id, other)) return false;
    return IsUnitOnMap(id);
}

} // namespace

void ApplySovietFrontRenames(int hq, bool log) {
    if (!IsUnitId(hq) || gUnits[hq].type == 0) return;
    // A copy is needed, because the renames below overwrite the name field and the last step
    // compares against it.
    const std::string oldName(FieldText(gUnits[hq].name));
    FrontRenamer_c r(hq, log);
    auto has = [&r](std::initializer_list<const char*> texts) {
        return std::any_of(texts.begin(), texts.end(), [&r](const char* t) { return r.Has(t); });
    };

    if (has({"Karelian Front", "7th Independent Army"})) r.Assign(1);
    // Each front follows the same pattern: dated renames from the oldest name to the newest, then
    // an assignment for HQs whose date has not come. A Leningrad district first met in September
    // 1941 becomes Northern here and Leningrad in the next step.
    if (has({"Leningrad Military District"}) && FromMonth(1941, 6)) {
        r.Rename("Northern", true);
        r.Assign(2);
    }
    if (has({"Northern Front"}) && FromMonth(1941, 9)) {
        r.Rename("Leningrad", false);
        r.Assign(2);
    }
    if (has({"Leningrad Military District", "Northern Front", "Leningrad Front"})) r.Assign(2);
    if (has({"Volkhov Front"}) && FromMonth(1944, 4)) {
        r.Rename("3rd Baltic", false);
        r.Assign(3);
    }
    if (has({"Volkhov Front", "3rd Baltic Front"})) r.Assign(3);
    if (has({"Baltic Military District"}) && FromMonth(1941, 6)) {
        r.Rename("Northwest", true);
        r.Assign(4);
    }
    if (has({"Northwest Front", "Northwestern Front"}) && FromMonth(1943, 10)) {
        r.Rename("2nd Baltic", false);
        r.Assign(4);
    }
    if (has({"Baltic Military District", "Northwest Front", "Northwestern Front", "2nd Baltic Front"}))
        r.Assign(4);
    // In October 1943 or later a Reserve Front passes through both renames in one run and ends as
    // 1st Baltic.
    if (has({"Reserve Front"}) && FromMonth(1941, 10)) {
        r.Rename("Kalinin", false);
        r.Assign(5);
    }
    if (has({"Kalinin Front"}) && FromMonth(1943, 10)) {
        r.Rename("1st Baltic", false);
        r.Assign(5);
    }
    if (has({"Reserve Front", "Kalinin Front", "1st Baltic Front"})) r.Assign(5);
    if (has({"Western Military District"}) && FromMonth(1941, 6)) {
        r.Rename("Western", true);
        r.Assign(6);
    }
    if (has({"Western Front"}) && FromMonth(1944, 4)) {
        r.Rename("3rd Belorussian", false);
        r.Assign(6);
    }
    if (has({"Western Military District", "Western Front", "3rd Belorussian Front"})) r.Assign(6);
    if (has({"Orel Military District"}) && FromMonth(1941, 8)) {
        r.Rename("Bryansk", true);
        r.Assign(7);
        // Paid once, because the HQ no longer bears the district's name on later runs.
        ChangeAdminPoints(kSideSoviet, kNewFrontAdminPoints, false);
    }
    if (has({"Bryansk Front", "Briansk Front"}) && FromMonth(1943, 10)) {
        r.Disband();
        // The HQ is gone, so neither the later tests nor the air command rename may run on it.
        return;
    }
    // 2nd Belorussian has no rename leading to it; it takes over the number the Bryansk Front
    // used.
    if (has({"Orel Military District", "Bryansk Front", "Briansk Front", "2nd Belorussian Front"}))
        r.Assign(7);
    if (has({"Don Front"}) && FromMonth(1943, 2)) {
        r.Rename("Central", false);
        r.Assign(8);
    }
    if (has({"Central Front"}) && FromMonth(1943, 10)) {
        r.Rename("Belorussian", false);
        r.Assign(8);
    }
    // The text "Belorussian Front" also occurs in the names of the numbered fronts, so the own
    // name has to be exactly "Belorussian" as well.
    const auto plainBelorussian = [&] { return has({"Belorussian Front"}) && r.NameIs("Belorussian"); };
    if (plainBelorussian() && FromMonth(1944, 2)) {
        r.Rename("1st Belorussian", false);
        r.Assign(8);
    }
    if (has({"Central Front"}) || plainBelorussian() || has({"1st Belorussian Front"})) r.Assign(8);
    if (has({"Voronezh Front"}) && FromMonth(1943, 10)) {
        r.Rename("1st Ukrainian", false);
        r.Assign(9);
    }
    if (has({"Voronezh Front", "1st Ukrainian Front"})) r.Assign(9);
    if (has({"Steppe Front"}) && FromMonth(1943, 10)) {
        r.Rename("2nd Ukrainian", false);
        r.Assign(10);
    }
    if (has({"Steppe Front", "2nd Ukrainian Front"})) r.Assign(ByMay1944(10, 12));
    if (has({"Kiev Military District"}) && FromMonth(1941, 6)) {
        r.Rename("Southwestern", true);
        r.Assign(11);
    }
    // Until October 1942 a Southwestern Front has number 11; one met from then on gets the number
    // of the later 3rd Ukrainian.
    if (has({"Kiev Military District"}) || (has({"Southwestern Front"}) && !FromMonth(1942, 10)))
        r.Assign(11);
    if (has({"Southwestern Front"}) && FromMonth(1943, 10)) {
        r.Rename("3rd Ukrainian", false);
        r.Assign(12);
    }
    if ((has({"Southwestern Front"}) && FromMonth(1942, 10)) || has({"3rd Ukrainian Front"}))
        r.Assign(ByMay1944(12, 14));
    // Comes before the Stalingrad tests so that the renamed HQ is handled by them in the same run.
    if (has({"Southwestern Front"}) && FromMonth(1942, 7) && !FromMonth(1942, 10)) {
        r.Rename("Stalingrad", false);
        r.Assign(13);
    }
    // The Stalingrad HQ becomes Don only while there is no Don Front. Without this test, the HQ
    // that takes over the name Stalingrad further down would turn into a second Don on the next
    // run.
    if (has({"Stalingrad Front"}) && FromMonth(1942, 10) && !OtherUnitNamed(hq, "Don")) {
        r.Rename("Don", false);
        r.Assign(13);
    }
    if ((has({"Stalingrad Front"}) && !FromMonth(1942, 10)) || has({"Don Front"})) r.Assign(13);
    if (has({"Odessa Military District"}) && FromMonth(1941, 6)) {
        r.Rename("Southern", true);
        r.Assign(14);
    }
    // The window closes in October 1942, so the Southern Front formed from Stalingrad in 1943 is
    // not sent back to Southeastern.
    if (has({"Southern Front"}) && FromMonth(1942, 8) && !FromMonth(1942, 10)) {
        r.Rename("Southeastern", false);
        r.Assign(14);
    }
    // Waits until the Don Front exists, which frees the name. If this HQ comes earlier in the unit
    // table than the Stalingrad one, it keeps its old name for this run and changes on the next.
    if (has({"Southeastern Front"}) && FromMonth(1942, 10) && OtherUnitNamed(hq, "Don")) {
        r.Rename("Stalingrad", false);
        r.Assign(14);
    }
    // Continues into the following test: from October 1943 the new Southern Front becomes 4th
    // Ukrainian at once.
    if (has({"Stalingrad Front"}) && FromMonth(1943, 1)) {
        r.Rename("Southern", false);
        r.Assign(14);
    }
    if (has({"Southern Front"}) && FromMonth(1943, 10)) {
        r.Rename("4th Ukrainian", false);
        r.Assign(ByMay1944(14, 10));
    }
    // Stalingrad belongs here from October 1942 on; before that month the same name has number 13.
    if (has({"Odessa Military District", "Southern Front", "Southeastern Front", "4th Ukrainian Front"}) ||
        (has({"Stalingrad Front"}) && FromMonth(1942, 10)))
        r.Assign(ByMay1944(14, 10));
    if (has({"North Caucasus Military District"}) && FromMonth(1941, 11)) {
        r.Rename("Caucasus", true);
        r.Assign(15);
        ChangeAdminPoints(kSideSoviet, kNewFrontAdminPoints, false);
    }
    // "Caucasus Front" is also part of "North Caucasus Front", which must not be turned into
    // Crimea.
    if (has({"Caucasus Front"}) && !has({"North Caucasus Front"}) && FromMonth(1942, 2)) {
        r.Rename("Crimea", false);
        r.Assign(15);
    }
    // The rename is due in January 1943, or earlier once the Axis holds either of the two
    // locations.
    if (has({"Crimea Front"}) && (FromMonth(1943, 1) || LocationHeldByAxis(142) || LocationHeldByAxis(102))) {
        r.Rename("North Caucasus", false);
        r.Assign(15);
    }
    if (has({"North Caucasus Military District", "Caucasus Front", "Crimea Front", "North Caucasus Front"}))
        r.Assign(15);
    if (has({"Transcaucasus Military District"}) && FromMonth(1941, 11)) {
        // Only the type changes. The own name stays the same, so the air command is not renamed at
        // the end either.
        r.Rename(nullptr, true);
        r.Assign(16);
        ChangeAdminPoints(kSideSoviet, kNewFrontAdminPoints, false);
    }
    if (has({"Transcaucasus Military District", "Transcaucasus Front"})) r.Assign(16);
    // Depends on the loss of a location and not just on the date. The HQ stays a district and gets
    // no command number.
    if (has({"Kharkov Military District"}) && !FromMonth(1943, 1) && LocationHeldByAxis(84)) {
        r.Rename("Southern Ural", false);
        PlaceUnitInHex(hq, kSouthernUralX, kSouthernUralY, false);
        if (const int air = FindUnitByName("Kharkov Air Command")) {
            // Renamed here together with its move, so the search by old name at the end no longer
            // meets it.
            SetOwnName(air, "Southern Ural");
            PlaceUnitInHex(air, kSouthernUralX, kSouthernUralY, false);
        }
    }
    // Applies only while the HQ stands beyond x 112. The move puts it at 112 or less, so it is not
    // repeated.
    if (has({"Moscow Defense"}) && gUnits[hq].x > 112 && FromMonth(1941, 12)) {
        bool moved = false;
        for (int x = 106; x <= 112 && !moved; ++x) {
            // Takes the first hex from x 106 up that has room for another unit and belonged to the
            // Soviets at the start; if none of the seven qualifies, the HQ is disbanded.
            if (ListUnitsInHex(x, 45, UnitListFilter::kAll) < 3 &&
                HexControlAt(x, 45).startOwner == kSideSoviet) {
                PlaceUnitInHex(hq, x, 45, false);
                moved = true;
            }
        }
        if (!moved) {
            r.Disband();
            return;
        }
    }
    if (has({"Moscow Defense"}) && FromMonth(1943, 11)) {
        r.Disband();
        return;
    }
    // Only a changed own name matters, and the former name is what identifies the air command to
    // be renamed.
    if (FieldText(gUnits[hq].name) != oldName) RenameSovietAirCommand(hq, log, oldName.c_str());
}

void SetNewFrontName(bool log) {
    DumpSlots("before", log);
    GameState_s& gs = gGameState;
    // Emptied so that HQs which were disbanded, renumbered or taken off the map leave no entry
    // behind.
    std::fill(std::begin(gs.aiHqSlots[kSideSoviet]), std::end(gs.aiHqSlots[kSideSoviet]), 0);
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    for (int id = 1; id < last; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.nat != kNationSoviet) continue;
        // Every Soviet unit starts without a number, so only HQs that pass through the tests below
        // have one afterwards.
        u.front = 0;
        // The 7th Independent Army is the one army handled like a front, because it has command
        // number 1.
        if ((u.hq == kHqArmyGroup || (u.hq == kHqArmy && UnitNameContains(id, "7th Independent Army"))) &&
            IsUnitOnMap(id))
            ApplySovietFrontRenames(id, log);
        // The type is read again because the HQ may just have been disbanded. Districts turned
        // into fronts in this pass no longer match and keep their number and movement.
        if (u.type != 0 &&
            (UnitNameContains(id, "Military District") || UnitNameContains(id, "Defense Zone"))) {
            u.front = 0;
            u.curStrat = 0;
            u.move = 0;
            u.cur = 0;
            u.fortBuild = 0;
        }
    }
    DumpSlots("after", log);
}

// Runs after the front has its new name: the old one finds the air command, and the new one is
// read from the front.
void RenameSovietAirCommand(int front, bool log, const char* oldName) {
    if (!IsUnitId(front) || gUnits[front].type == 0) return;
    const std::string_view old = oldName ? std::string_view(oldName) : std::string_view();
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    int air = 0;
    for (int id = 1; id < last && air == 0; ++id)
        if (gUnits[id].type != 0 && IsFrontAirCommand(id, old)) air = id;
    if (air == 0) return;
    const std::string newName(FieldText(gUnits[front].name));
    const std::string full = newName + " " + std::string(FieldText(ObTypeAt(gUnits[air].type).suffix));
    // When another unit already has the full name, the air command keeps its old one, so no
    // duplicate arises.
    if (FindUnitNameClash(air, full.c_str()) != 0) return;
    const std::u16string before = UnitNameWide(air), beforeType = UnitTypeNameWide(air);
    SetOwnName(air, newName.c_str());
    if (log)
        AddEventMessage(kEventCatUnitUpgrades, u"%s %s was renamed %s %s", before.c_str(), beforeType.c_str(),
                        UnitNameWide(air).c_str(), UnitTypeNameWide(air).c_str());
}

namespace {

struct AirArmyRow_s {
    const char* names[3];
    // A text that rules the row out: "Southern" would otherwise also take the air command of
    // Southern Ural.
    const char* except;
    int year, month;
    const char* number;
    bool partial; // a rival whose name only contains the text also counts
};

// The first row whose name fits and whose month has come decides; rows not yet due are passed
// over.
const AirArmyRow_s kAirArmyRows[] = {
    {{"Western"}, nullptr, 1942, 5, "1st", false},
    {{"Bryansk", "Briansk"}, nullptr, 1942, 5, "2nd", false},
    {{"Kalinin"}, nullptr, 1942, 5, "3rd", false},
    {{"Southern"}, "Southern Ural", 1942, 5, "4th", true},
    {{"Caucasus", "North Caucasus", "Crimea"}, nullptr, 1942, 6, "5th", true},
    {{"Northwest", "Northwestern"}, nullptr, 1942, 6, "6th", true},
    {{"Southwest", "Southwestern"}, nullptr, 1942, 6, "8th", true},
    {{"Volkhov"}, nullptr, 1942, 8, "14th", false},
    {{"Stalingrad"}, nullptr, 1942, 9, "16th", false},
    {{"Leningrad"}, nullptr, 1942, 11, "13th", false},
    {{"Long Range"}, nullptr, 1944, 12, "18th", false},
};

} // namespace

void RenameSovietAirArmy(int airHq, bool log) {
    if (!IsUnitId(airHq) || gUnits[airHq].type == 0) return;
    const int airArmy = FindObTypeByExactName(kNationSoviet, "Air Army");
    // Only commands without a number qualify, so an air army that has its number is not renamed
    // again.
    if (airArmy <= 0 || !IsAirHq(airHq) || !IsUnitOnMap(airHq) || !IsUnitNameUnnumbered(airHq)) return;
    // Long Range is not excluded here, unlike in IsFrontAirCommand, because it has a row of its
    // own in the table.
    for (const char* other : {"Fleet", "PVO", "BAK"})
        if (UnitNameContains(airHq, other)) return;
    Unit_s& u = gUnits[airHq];
    const int superior = IsUnitId(u.hhq) ? u.hhq : 0;
    if (superior > 0 && UnitNameContains(superior, "Moscow Defense")) return;
    if (superior > 0 && UnitNameContains(superior, "Military District")) {
        // Added on each call while the superior is a district, and capped to fit the byte: 254 + 2
        // gives 255 and does not wrap to 0.
        u.frozen = uint8_t(std::min(255, u.frozen + kDistrictAirFrozenStep));
        return;
    }
    for (const AirArmyRow_s& row : kAirArmyRows) {
        const bool named = std::any_of(std::begin(row.names), std::end(row.names),
                                       [airHq](const char* t) { return t && UnitNameContains(airHq, t); });
        if (!named || (row.except && UnitNameContains(airHq, row.except)) || !FromMonth(row.year, row.month))
            continue;
        const std::string wanted = std::string(row.number) + " Air Army";
        // A number already in use ends the search; the command keeps its name and no later row is
        // tried.
        if (FindNationUnitByName(kNationSoviet, wanted.c_str(), !row.partial) != 0) return;
        const std::u16string before = UnitNameWide(airHq), beforeType = UnitTypeNameWide(airHq);
        // The own name is just the number, and the new type supplies the words after it.
        SetOwnName(airHq, row.number);
        u.type = int16_t(airArmy);
        if (log)
            AddEventMessage(kEventCatUnitUpgrades, u"%s %s was renamed %s %s", before.c_str(),
                            beforeType.c_str(), UnitNameWide(airHq).c_str(), UnitTypeNameWide(airHq).c_str());
        return;
    }
}

void RenameSovietAirArmies() {
    const int last = std::min<int>(gUnitCount, kMaxUnits);
    // Units are taken in table order, so of two commands that fit the same row the one with the
    // lower id gets the number.
    for (int id = 1; id < last; ++id)
        if (gUnits[id].type != 0 && gUnits[id].player == kSideSoviet && IsAirHq(id) && IsUnitOnMap(id))
            RenameSovietAirArmy(id, true);
}
