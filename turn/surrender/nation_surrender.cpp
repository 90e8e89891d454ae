/*
 * Takes nations out of the war and clears up what they leave behind. RunSurrenderEvents refreshes
 * the supply maps and runs one check per nation; a check that succeeds declares the surrender,
 * then removes the nation's air groups, units and pools, or, for Rumania, hands units, pools and
 * land to the Soviet side. Unit removals go through ProcessRemoval, driven by an array with one
 * mark per unit id. The order of the steps matters, since many of them find their records by the
 * nation code that later steps overwrite or wipe.
 */
#include "turn/surrender/nation_surrender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "ai/values/force_values.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/leader_careers.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/truck_loss.h"
#include "ground/attacks/displacement.h"
#include "ground/battle/combat_class_table.h"
#include "state/hooks/unit_hooks.h"
#include "state/records/random_streams.h"
#include "state/hooks/query_hooks.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"
#include "turn/steps/small_steps.h"
#include "turn/supply/supply_network.h"
#include "turn/unit_events/arrivals.h"
#include "turn/unit_events/disband_unit.h"

namespace {

// A mark of 0 leaves the unit alone. Marks 1 and 2 remove it, 3 keeps it but gives it a new HQ,
// and 255 is a passing state that must be settled before ProcessRemoval runs.
constexpr int kMarkOnMap = 1;
constexpr int kMarkOffMap = 2;
constexpr int kMarkReattach = 3;
constexpr int kMarkFlipping = 255;
// Grid values above this still count as supply in InSovietSupply, but not as part of the net in
// InSovietNet.
constexpr int kSovietNetLimit = 30000;
constexpr int kLastLocationTested = 2000; // locations 1..1999
constexpr int kItalianWithdrawalTurns = 4;

using Marks = uint8_t[kRemovalMarks];

const char* NationName(int nation) {
    return nation >= 0 && nation < kNationNameCount ? gNationNames[nation] : "";
}
std::u16string NationNameWide(int nation) {
    // At most 20 characters are read, so a name that fills all of them needs no terminator.
    return EngWiden(std::string_view(NationName(nation), strnlen(NationName(nation), 20)));
}

int SurrenderPlayMaxY() {
    return gGameState.playMaxY == 0 ? kWholeMapPlayMaxY : gGameState.playMaxY;
}

bool IsLocationOwnedBy(int loc, int side) {
    return IsLiveLocation(loc) && CityAt(loc).player == side;
}

// A location's hex in Soviet supply (> 0) or in the Soviet net (1..30000).
bool InSovietSupply(int loc) {
    return IsLiveLocation(loc) && SupplyGridAt(CityAt(loc).x, CityAt(loc).y) > 0;
}
bool InSovietNet(int loc) {
    if (!IsLiveLocation(loc)) return false;
    const int32_t v = SupplyGridAt(CityAt(loc).x, CityAt(loc).y);
    return v >= 1 && v <= kSovietNetLimit;
}

// Some location of the nation owned by side 2 in the Soviet net (and, when
// minY is given, with y above it).
bool NationLocationInSovietNet(int nation, int minY) {
    // The end is exclusive and capped, so a larger location table is searched only up to id 1999.
    const int last = std::min(LocationCount(), kLastLocationTested);
    for (int loc = 1; loc < last; ++loc) {
        if (!IsLiveLocation(loc)) continue;
        const City_s& c = CityAt(loc);
        // The row test is strict: a minY of 104 admits rows from 105 on, and -1 admits row 0 as
        // well.
        if (c.nat == nation && c.player == kSideSoviet && c.y > minY && InSovietNet(loc)) return true;
    }
    return false;
}

// Wipes ownership, fort and both sides' rail together, so that neither side keeps a rail line
// through neutral ground; a location in the hex changes hands with it.
void NeutralizeHex(int x, int y) {
    HexControl_s& hc = HexControlAt(x, y);
    hc.startOwner = kSideNeutral;
    hc.owner = kSideNeutral;
    hc.fortPoints = 0;
    Hex_s& h = HexAt(x, y);
    h.railAxis = 0;
    h.railSoviet = 0;
    h.railDamage = 0;
    const int loc = GetLocationAtHex(x, y);
    if (IsLiveLocation(loc)) CityAt(loc).player = kSideNeutral;
}

// The free hexes of the box in the nation's territory become neutral.
void NeutralizeBox(int x0, int x1, int y0, bool (*inTerritory)(int, int)) {
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y < SurrenderPlayMaxY(); ++y) {
            if (!IsHexInTable(x, y) || IsWaterHex(x, y) || !inTerritory(x, y)) continue;
            // Hexes near or under troops keep their owner for now. The box is run again at each
            // later check of a nation already out, so they turn neutral once the troops have gone.
            if (IsEnemyAdjacent(x, y, kSideAxis) || IsEnemyAdjacent(x, y, kSideSoviet)) continue;
            if (ListSideUnitsInHex(x, y, kSideAxis) > 0 || ListSideUnitsInHex(x, y, kSideSoviet) > 0)
                continue;
            NeutralizeHex(x, y);
        }
    }
}

void SovietHex(int x, int y) {
    HexControl_s& hc = HexControlAt(x, y);
    hc.owner = kSideSoviet;
    hc.startOwner = kSideSoviet;
    hc.fortPoints = 0;
    Hex_s& h = HexAt(x, y);
    // An Axis rail value moves over to the Soviet field. Without one, the Soviet value already
    // there stays, and rail damage is left as it is in both cases.
    if (h.railAxis != 0) {
        h.railSoviet = h.railAxis;
        h.railAxis = 0;
    }
}

// What sets the two nations of CheckReachSurrender apart. The unit box only limits which Soviet
// units are tested; the territory test decides.
struct BoxTest_s {
    int nation;
    int maxX, minY; // unit box: x 1..maxX, y above minY
    bool (*inTerritory)(int, int);
    void (*neutralize)();
};

// Yugoslavia and Bulgaria: out once a supplied Soviet unit stands next to
// their territory.
bool CheckReachSurrender(const BoxTest_s& t) {
    // A nation already out goes through the clean-up again on every call, which catches hexes that
    // were occupied the time before.
    if (IsNationOutOfWar(t.nation)) {
        t.neutralize();
        ClearNationFactories(t.nation, 0);
        RebuildUnitHexIndex();
        return true;
    }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.player != kSideSoviet || u.hq >= 1) continue;
        // Only supply values 1 to 101 qualify, so a cut-off unit cannot bring a nation down.
        if (u.inSupply < 1 || u.inSupply > 101) continue;
        if (u.x < 1 || u.x > t.maxX || u.y <= t.minY) continue;
        if (!IsUnitOnMap(id) || IsPartisanUnit(id) || IsSupportUnit(id)) continue;
        // The unit's six neighbours are tested, not its own hex; water hexes do not count as
        // reaching the territory.
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(u.x, u.y, d, &nx, &ny) || IsWaterHex(nx, ny) || !t.inTerritory(nx, ny))
                continue;
            DeclareNationSurrender(t.nation);
            t.neutralize();
            ClearNationFactories(t.nation, 0);
            RebuildUnitHexIndex();
            return true;
        }
    }
    return false;
}

// German divisions ready in the key location's hex stiffen the ally.
int GermanDivisionResistance(int loc) {
    if (!IsLiveLocation(loc)) return 0;
    UnitList_s list{};
    const int n = ListCombatUnitsInHex(CityAt(loc).x, CityAt(loc).y, kSideAxis, &list);
    int b = 0;
    for (int i = 0; i < n; ++i) {
        const int id = list.ids[i];
        if (!IsUnitId(id)) continue;
        const Unit_s& u = gUnits[id];
        if (u.nat != kNationGermany || !UnitFullNameContains(id, "Division") || !IsUnitReady(id) ||
            u.subTo >= 1)
            continue;
        // The weight does not rise in step with the guards value: 3 gives 3, 4 gives 2 and the
        // rest 1. Two divisions at 3 and one at 0 add 7.
        b += u.guards == 4 ? 2 : u.guards == 3 ? 3 : 1;
    }
    return b;
}

// The figures of one nation for KeyTestSurrenders. The resistance is the number the die must beat,
// before German divisions are added and the limits applied.
struct KeyTest_s {
    int nation;
    int keyLocation;
    bool (*further)();
    int resistance;
    int computerFloor; // 0 none
    int ceiling;       // 0 none
};

// The die of a minor ally: true when it gives up.
bool RollSurrender(const KeyTest_s& t) {
    int b = t.resistance + GermanDivisionResistance(t.keyLocation);
    // The floor holds only for a computer Axis and comes before the ceiling, so the ceiling wins
    // where both apply.
    if (IsSideComputerControlled(kSideAxis) && t.computerFloor > 0 && b < t.computerFloor)
        b = t.computerFloor;
    if (t.ceiling > 0) b = std::min(b, t.ceiling);
    // With a die of 1 to 10, a resistance of 2 gives way on 3 or more, eight times in ten; the
    // ceiling of 9 always leaves the 10. At 10 or more the nation holds.
    return EngRandom(10) + 1 > b;
}

// Whether the nation's test says it leaves the war now.
bool KeyTestSurrenders(const KeyTest_s& t) {
    // Losing the key location to a supplied Soviet side ends it at once, whatever the date and
    // without a die.
    if (IsLocationOwnedBy(t.keyLocation, kSideSoviet) && InSovietSupply(t.keyLocation)) return true;
    if (IsDateBefore(1942, 1, 1)) return false;
    // The die comes last, so no random number is drawn for a nation that has not met its further
    // condition.
    if (!t.further()) return false;
    return RollSurrender(t);
}

// The common end of a surrender whose units leave the map.
void RemoveNation(int nation) {
    // The air groups go before the units because their removal looks at the base's unit record,
    // which is blank once the unit is gone. The pools follow, so that whatever the disbanding puts
    // into them is cleared too, and the HQ links are mended last, when no more units leave.
    DeclareNationSurrender(nation);
    RemoveNationAirGroups(nation);
    RemoveNationUnits(nation);
    MoveNationPools(nation, 0);
    FixCrossSideHqLinks();
}

bool FinlandFurther() {
    return (IsLocationOwnedBy(101, kSideSoviet) && IsLocationOwnedBy(74, kSideSoviet) &&
            IsLocationOwnedBy(255, kSideSoviet)) ||
           NationLocationInSovietNet(kNationFinland, -1);
}
bool HungaryFurther() {
    // Losing either of the two locations is enough, and one that has turned neutral counts as
    // lost.
    return !(IsLocationOwnedBy(316, kSideAxis) && IsLocationOwnedBy(349, kSideAxis));
}
bool SlovakiaFurther() {
    return IsLocationOwnedBy(89, kSideSoviet) || NationLocationInSovietNet(kNationSlovakia, -1);
}
bool RumaniaFurther() {
    return NationLocationInSovietNet(kNationRumania, 104);
}

const char16_t* RemovalWord(int mark, int kind) {
    // Units that are off the map read as erased whatever the kind, since nothing of theirs was
    // disbanded or captured.
    if (mark != kMarkOnMap) return u"erased";
    return kind == kRemoveDisbanded     ? u"disbanded voluntarily"
           : kind == kRemoveInvoluntary ? u"disbanded involuntarily"
                                        : u"captured";
}

void ClearGroupAndPlanes(int group, bool countLost, int side) {
    // The pilots are released first, while the group record still exists. The planes point to the
    // group by number, so the whole plane table is searched; a plane left behind would belong to
    // whatever group later takes that number.
    ReleaseGroupPilots(group);
    for (int p = 1; p < kMaxPlanes; ++p) {
        Plane_s& plane = gPlanes[p];
        if (plane.group != group) continue;
        if (countLost) {
            AddAircraftLoss(plane.acType, side);
            // The side indexes a table of four, so the count is skipped outside 0 to 3.
            if (side >= 0 && side < 4)
                gGameState.planesLost[side] = ClampI32(int64_t(gGameState.planesLost[side]) + 1);
        }
        plane = Plane_s{};
    }
    gAirGroups[group] = AirGroup_s{};
}

std::u16string GroupNameWide(int group) {
    return EngWiden(FieldText(gAirGroups[group].name));
}

// Clears both ends of the link, so the leader is free for another post and does not point to a
// wiped unit.
void ReleaseLeaderOf(Unit_s& u) {
    if (IsLeaderId(u.leader)) {
        Leader_s& l = LeaderAt(u.leader);
        l.unit = 0;
        l.dismissDelay = 0;
    }
    u.leader = 0;
}

// Marks every unit attached to a marked one (in id order, so that a mark
// given here passes on to later ids).
void MarkAttached(uint8_t* marks) {
    // If unit 10 is to go, unit 50 under it gets mark 3, and so does unit 70 under 50. Unit 40
    // under 50 was passed before 50 was marked, so it keeps its HQ, which stays in play.
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        if (marks[id] != 0 || u.type == 0) continue;
        if (u.hhq >= 1 && u.hhq < kMaxUnits && marks[u.hhq] != 0) marks[id] = kMarkReattach;
    }
}

void RemoveOneUnit(int id, int mark, int kind) {
    // The groups must go first, because RemoveBaseAirGroups recognises the base by the record
    // wiped below. For the same reason the names are fetched before the wipe.
    RemoveBaseAirGroups(id, mark, kind);
    Unit_s& u = gUnits[id];
    ReleaseLeaderOf(u);
    const std::u16string name = UnitNameWide(id), type = UnitTypeNameWide(id);
    // Only units on the map have their elements disbanded and are entered as lost; a unit off the
    // map just vanishes with its elements.
    if (mark == kMarkOnMap) {
        if (kind == kRemoveCaptured) {
            DisbandUnitElements(id, true, kDisbandCaptured,
                                u.nat == kNationSoviet ? kNationGermany : kNationSoviet);
            RecordLostUnit(id, 0);
        } else {
            DisbandUnitElements(id, true, kind == kRemoveDisbanded ? kDisbandReturn : kDisbandLeave, 0);
            RecordLostUnit(id, 1);
        }
    }
    LogLogistics(u"[%d] %s %s was %s", id, name.c_str(), type.c_str(), RemovalWord(mark, kind));
    gGameState.unitStatus[id] = 0;
    gGameState.unitWithdrawal[id] = 0;
    // This call needs the record still filled in, so it stands before the wipe, while the position
    // change is noted after it.
    NoteUnitLeavesPlay(id);
    gUnits[id] = Unit_s{};
    NoteUnitPositionChange();
    gUnitAux[id] = UnitAux_s{};
}

void ReattachMarked(const uint8_t* marks) {
    // Runs after the removals, so that the new superior is sought among the units that remain.
    for (int id = 1; id < kMaxUnits; ++id) {
        if (marks[id] != kMarkReattach || gUnits[id].type == 0) continue;
        const int hq = FindArrivalHq(id, true);
        gUnits[id].hhq = int16_t(hq);
        if (IsUnitOnMap(id))
            LogLogistics(u"[%d] %s %s reassigned to [%d] %s %s", id, UnitNameWide(id).c_str(),
                         UnitTypeNameWide(id).c_str(), hq, UnitNameWide(hq).c_str(),
                         UnitTypeNameWide(hq).c_str());
    }
}

// Steps 2 to 4 of a removal: attached units are marked for a new superior,
// the marked units leave, the attached ones are given their new HQ.
void ProcessRemoval(uint8_t* marks, int kind) {
    // The order is fixed: attachments can be read only while the superiors' records still exist.
    // The caller's array is changed, as it gains the reattach marks.
    MarkAttached(marks);
    for (int id = 1; id < kMaxUnits; ++id)
        if (marks[id] == kMarkOnMap || marks[id] == kMarkOffMap) RemoveOneUnit(id, marks[id], kind);
    ReattachMarked(marks);
}

bool IsInfrastructureCode(int code) {
    // These codes survive when ClearNationFactories empties a nation's locations.
    return (code >= kElemCodeVehicleRepair && code <= kElemCodeFuelDump) ||
           (code >= kElemCodeManpower && code <= 110);
}

int SurrenderFactoryCode(int kind) {
    // A factory slot holds a ground element id. An id outside the table gives code 0, which both
    // factory clean-ups treat as something to clear.
    return IsGroundElemId(kind) ? GroundElemAt(kind).type : 0;
}

void ClearFactorySlot(City_s& c, int slot) {
    c.factory[slot] = 0;
    c.fNum[slot] = 0;
    c.damage[slot] = 0;
}

void AddVehicleFlow(int side, int which, int amount) {
    // The counters come in neighbouring pairs and both get the amount, so the index passed must be
    // the first of its pair.
    for (int half = 0; half < 2; ++half) {
        int32_t& counter = gGameState.vehicleFlowStats[side][which + half];
        counter = ClampI32(int64_t(counter) + amount);
    }
}

} // namespace

void RunSurrenderEvents(int side) {
    // Runs once per round, in the Axis part, and never in the editor.
    if (side != kSideAxis || gEditorMode) return;
    // The checks below read the supply grid, so it must be up to date before the first of them.
    BuildSupplySourceMaps();
    CheckYugoslaviaSurrender();
    CheckBulgariaSurrender();
    CheckHungarySurrender();
    CheckSlovakiaSurrender();
    CheckRumaniaSurrender();
    CheckFinlandSurrender(true);
    RunItalyEvents();
}

void DeclareNationSurrender(int nation) {
    // A nation already out returns here, so its messages appear only once even if a check declares
    // it again.
    if (nation < 0 || nation >= 30 || IsNationOutOfWar(nation)) return;
    gGameState.nationStatus[nation] = 1;
    const std::u16string name = NationNameWide(nation);
    // Bulgaria and Yugoslavia get no event message, though the popup and the log still name them.
    // The others get two entries, the second with the keep bit.
    if (nation != kNationBulgaria && nation != kNationYugoslavia) {
        AddEventMessage(kEventCatSurrenders, u"%s SURRENDERED!", name.c_str());
        AddEventMessage(kEventCatSurrenders | kEventKeepBit, u"%s SURRENDERED!", name.c_str());
    }
    if (!AreBothSidesComputer()) ShowTimedMessage(u"%s SURRENDERS!", name.c_str());
    LogLogistics(u">> %s SURRENDERS!", name.c_str());
}

bool CheckYugoslaviaSurrender() {
    // Soviet units in columns 1 to 43 and rows from 97 on are tested, while the box made neutral
    // ends at column 41.
    return CheckReachSurrender({kNationYugoslavia, 43, 96, IsHexInYugoslavia, NeutralizeYugoslavia});
}

bool CheckBulgariaSurrender() {
    return CheckReachSurrender({kNationBulgaria, 70, 119, IsHexInBulgaria, NeutralizeBulgaria});
}

void NeutralizeYugoslavia() {
    NeutralizeBox(1, 41, 97, IsHexInYugoslavia);
}

void NeutralizeBulgaria() {
    NeutralizeBox(37, 70, 121, IsHexInBulgaria);
}

void NeutralizeFinland() {
    // Unlike NeutralizeBox, this fixed box does not look for troops: every Finnish land hex in it
    // turns neutral, even one that holds units.
    for (int x = 45; x <= 79; ++x)
        for (int y = 0; y <= 15; ++y)
            if (IsHexInTable(x, y) && !IsWaterHex(x, y) && IsHexInFinland(x, y)) NeutralizeHex(x, y);
}

bool CheckFinlandSurrender(bool apply) {
    if (IsNationOutOfWar(kNationFinland)) {
        // The flag governs only the repeated clean-up of a Finland already out. A surrender that
        // happens in this call is carried out in full either way.
        if (apply) {
            NeutralizeFinland();
            ClearNationFactories(kNationFinland, 0);
            RebuildUnitHexIndex();
        }
        return true;
    }
    if (!KeyTestSurrenders({kNationFinland, 2, FinlandFurther, 2, 7, 9})) return false;
    RemoveNation(kNationFinland);
    NeutralizeFinland();
    ClearNationFactories(kNationFinland, 0);
    RebuildUnitHexIndex();
    return true;
}

bool CheckHungarySurrender() {
    if (IsNationOutOfWar(kNationHungary)) return true;
    // With a floor of 10 and no ceiling, the die can never beat the resistance under a computer
    // Axis; then only the loss of location 61 takes Hungary out.
    if (!KeyTestSurrenders({kNationHungary, 61, HungaryFurther, 7, 10, 0})) return false;
    RemoveNation(kNationHungary);
    ClearNationFactories(kNationHungary, 0);
    RebuildUnitHexIndex();
    return true;
}

bool CheckSlovakiaSurrender() {
    if (IsNationOutOfWar(kNationSlovakia)) return true;
    if (!KeyTestSurrenders({kNationSlovakia, 100, SlovakiaFurther, 2, 0, 9})) return false;
    RemoveNation(kNationSlovakia);
    ClearNationFactories(kNationSlovakia, 0);
    RebuildUnitHexIndex();
    return true;
}

bool CheckRumaniaSurrender() {
    if (IsNationOutOfWar(kNationRumania)) return true;
    if (!KeyTestSurrenders({kNationRumania, 139, RumaniaFurther, 2, 5, 9})) return false;
    DeclareNationSurrender(kNationRumania);
    // The air groups are found by nation and do not change sides, so they go before the units take
    // the Soviet nation code. The pools move before the territory, because MoveNationPools finds
    // the factories by the locations' old nation, which TransferRumanianTerritory replaces.
    RemoveNationAirGroups(kNationRumania);
    SurrenderFlipRumanianUnits();
    MoveNationPools(kNationRumania, kNationSoviet);
    FixCrossSideHqLinks();
    TransferRumanianTerritory();
    RebuildUnitHexIndex();
    return true;
}

bool RunItalyEvents() {
    GameState_s& gs = gGameState;
    if (IsNationOutOfWar(kNationItaly)) return true;
    if (IsDateBefore(1943, 5, 1)) return false;
    if (!IsDateBefore(1943, 8, 1)) {
        RemoveNation(kNationItaly);
        ClearNationFactories(kNationItaly, 0);
        RebuildUnitHexIndex();
        return true;
    }
    // In May and June 1943 only some units are picked at each call; in July all that remain are
    // scheduled, and from August on the nation is removed outright.
    const bool partial = IsDateBefore(1943, 7, 1);
    int count = 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.nat != kNationItaly || !IsUnitOnMap(id) || u.withdraw != 0) continue;
        // A unit without a map column counts only if a location holds it; one attached to another
        // unit is left out.
        if (u.x <= 0 && u.hhq < kUnitRefLocation) continue;
        if (partial) {
            // The running count slows this test down as more units are picked. The test for
            // columns up to 50 works the other way: at a count of 0 none passes, and the chance
            // grows with each unit scheduled.
            if (u.hq < 1 && !(GetUnitRandom(id, 40) > count)) continue;
            // An HQ is not scheduled while it still has combat units under it.
            if (u.hq >= 1 && CountHqCombatUnits(id) > 0) continue;
            if (u.x <= 50 && !(GetUnitRandom(id, 6) < count)) continue;
        }
        const int turn = gs.turn + kItalianWithdrawalTurns;
        u.withdrawTurn = int16_t(turn);
        gs.unitWithdrawal[id] = uint8_t(turn);
        // A value other than 0 also keeps the unit from being scheduled again at the next call.
        u.withdraw = 3;
        AddEventMessage(kEventCatWithdrawals, u"%s %s is scheduled to withdraw on turn %d",
                        UnitNameWide(id).c_str(), UnitTypeNameWide(id).c_str(), turn);
        ++count;
    }
    return false;
}

void SurrenderFlipRumanianUnits() {
    Marks marks = {};
    PlaceFirstRumanianArmy();
    // The marks are set while the nation code still tells the units apart, as the next loop
    // overwrites it. Units off the map change sides too, but are erased at the end.
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type != 0 && gUnits[id].nat == kNationRumania)
            marks[id] = IsUnitOnMap(id) ? kMarkFlipping : kMarkOffMap;
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type == 0 || u.nat != kNationRumania) continue;
        // All units change sides before the first conflict is looked at, since
        // ResolveStackConflict weighs a hex by side and would otherwise count some of them as
        // Axis.
        u.player = kSideSoviet;
        u.nat = kNationSoviet;
        if (u.truck > 0) TruckWithdrawal(u.truck, -u.truck, "SurrenderFlipRumanianUnits");
    }
    ComputeForceTotals();
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = gUnits[id];
        // The mark is read afresh for each unit: one removed in an earlier conflict has had its
        // mark set to 0 and is passed over.
        if (marks[id] == kMarkFlipping && (u.x > 0 || u.hhq >= kUnitRefLocation))
            ResolveStackConflict(id, marks);
    }
    const bool sovietHuman = gGameState.options.words[kSideSoviet][kOptComputerControlled] == 0;
    for (int id = 1; id < kMaxUnits; ++id) {
        if (marks[id] != kMarkFlipping) continue;
        Unit_s& u = gUnits[id];
        const int level = u.hq;
        // These HQ kinds and the air bases do not serve on; they are marked for removal and
        // disbanded with the off-map units at the end.
        if (level == kHqHighCommand || level == kHqArmyGroup || level == kHqAirBase ||
            level == kHqConstruction || IsAirHq(id)) {
            marks[id] = kMarkOnMap;
            continue;
        }
        // A unit that stays must lose its passing mark, because MarkAttached takes any mark other
        // than 0 as a superior that is leaving.
        marks[id] = 0;
        if (level == kHqArmy || level == kHqCorps) {
            ReleaseLeaderOf(u);
            // The old leader is released first. If no valid leader is found, the HQ stays without
            // one.
            const int leader = AssignBestLeader(id, false);
            if (IsLeaderId(leader)) {
                u.leader = int16_t(leader);
                Leader_s& l = LeaderAt(leader);
                l.unit = int16_t(id);
                l.dismissDelay = 0;
                AddEventMessage(kEventCatLeaders, u"%s %s %s took command of %s %s",
                                LeaderTitleText(leader).c_str(), LeaderFirstNameText(leader).c_str(),
                                LeaderSurnameText(leader).c_str(), UnitNameWide(id).c_str(),
                                UnitTypeNameWide(id).c_str());
            }
            if (sovietHuman) u.combatSupport = -1;
            u.supplyDumpCity = 0;
        }
        u.maxTOE = 100;
        if (IsUnitOnMap(id)) u.routed = 0;
    }
    RemoveMarkedUnits(marks, kRemoveDisbanded);
}

bool ResolveStackConflict(int unit, uint8_t* marks) {
    if (!IsUnitId(unit)) return false;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    // One unit or none cannot be in conflict, so the hex is left as it is.
    if (ListUnitsInHex(x, y, UnitListFilter::kAll) <= 1) return false;
    const auto attack = [&](int side) {
        UnitList_s list{};
        const int n = ListCombatUnitsInHex(x, y, side, &list);
        int64_t sum = 0;
        for (int i = 0; i < n; ++i)
            if (IsUnitId(list.ids[i])) sum += gAiUnitValues[list.ids[i]].attack;
        return ClampI32(sum);
    };
    const int av = attack(kSideAxis), sv = attack(kSideSoviet);
    LogLogistics(u"Stack conflict in %d,%d (%d av, %d sv)", x, y, av, sv);
    // A tie goes against the Axis: 50 to 50 removes the Axis units, as does a hex where neither
    // side has attack value.
    const int loser = av > sv ? kSideSoviet : kSideAxis;
    UnitList_s losers{};
    const int n = ListSideUnitsInHex(x, y, loser, &losers);
    // Removing one unit takes its support units along, so a later entry of this list may already
    // be blank; the type test skips it.
    for (int i = 0; i < n; ++i)
        if (IsUnitId(losers.ids[i]) && gUnits[losers.ids[i]].type != 0)
            RemoveUnitGroup(losers.ids[i], true, marks, kRemoveCaptured, 0);
    const int loc = GetLocationAtHex(x, y);
    // A location reference stands for the support units held there. Those of the winner's main
    // nation, Germany or the Soviet Union, are spared and the others go.
    if (IsLiveLocation(loc))
        RemoveUnitGroup(loc + kUnitRefLocation, true, marks, kRemoveCaptured,
                        loser == kSideSoviet ? kNationGermany : kNationSoviet);
    // The removed records are gone from the hex chains only once the index
    // is rebuilt; the next conflict of the same hex walks the chain again.
    RebuildUnitHexIndex();
    return true;
}

void RemoveNationUnits(int nation) {
    Marks marks = {};
    for (int id = 1; id < kMaxUnits; ++id)
        if (gUnits[id].type != 0 && gUnits[id].nat == nation)
            marks[id] = IsUnitOnMap(id) ? kMarkOnMap : kMarkOffMap;
    ProcessRemoval(marks, kRemoveInvoluntary);
}

void RemoveUnitGroup(int ref, bool withSupport, uint8_t* marksOut, int kind, int exemptNation) {
    // Each call works on its own marks, so a caller in the middle of a larger pass keeps its marks
    // apart from this removal.
    Marks marks = {};
    const auto mark = [&](int id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || (exemptNation != 0 && u.nat == exemptNation)) return;
        marks[id] = IsUnitOnMap(id) ? kMarkOnMap : kMarkOffMap;
        // Tells the caller's pass that this unit has been dealt with; the flip of the Rumanian
        // units relies on it.
        if (marksOut) marksOut[id] = 0;
    };
    // The referenced unit itself is marked only for a unit id; for a location, only the support
    // units attached to it are.
    if (IsUnitId(ref)) mark(ref);
    if (withSupport)
        for (int id = 1; id < kMaxUnits; ++id)
            if (gUnits[id].hhq == ref && gUnits[id].type != 0 && IsSupportUnit(id)) mark(id);
    ProcessRemoval(marks, kind);
}

void RemoveMarkedUnits(uint8_t* marks, int kind) {
    ProcessRemoval(marks, kind);
}

void RemoveBaseAirGroups(int base, int mark, int kind) {
    if (!IsUnitId(base) || gUnits[base].hq != kHqAirBase) return;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& group = gAirGroups[g];
        if (group.player == 0 || group.base != base) continue;
        LogLogistics(u"[%d] %s was %s", g, GroupNameWide(g).c_str(), RemovalWord(mark, kind));
        // The planes count as lost only when the base was captured on the map; in a disbanding
        // they vanish without entering the losses.
        ClearGroupAndPlanes(g, mark == kMarkOnMap && kind == kRemoveCaptured, group.player);
    }
}

void RemoveNationAirGroups(int nation) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& group = gAirGroups[g];
        if (group.player == 0 || group.nat != nation) continue;
        const int base = group.base;
        const bool atBase =
            group.delay == 0 && IsUnitId(base) && gUnits[base].hq == kHqAirBase && IsUnitOnMap(base);
        // This decides only the word in the log. The groups are cleared alike, and no aircraft
        // loss is booked.
        const bool destroyed = group.delay == 1 || group.delay == 2 || atBase;
        LogLogistics(u"[%d] %s was %s", g, GroupNameWide(g).c_str(), destroyed ? u"destroyed" : u"erased");
        ClearGroupAndPlanes(g, false, 0);
    }
    LogLogistics(u"%d pilots were erased", ErasePilotsOfNation(nation));
}

void MoveNationPools(int nation, int receiver) {
    if (!IsPoolNation(nation)) return;
    // A receiver that has no pools is treated as 0, which means the stocks are dropped and not
    // handed over.
    if (receiver != 0 && !IsPoolNation(receiver)) receiver = 0;
    for (int loc = 1; loc < LocationCount(); ++loc) {
        if (!IsLiveLocation(loc) || CityAt(loc).nat != nation) continue;
        City_s& c = CityAt(loc);
        for (int s = 0; s < 20; ++s) {
            const int kind = c.factory[s];
            // Only slots that build elements, with codes below vehicle repair, are emptied here;
            // ClearNationFactories takes the stricter cut afterwards.
            if (kind < 0 || (kind > 0 && SurrenderFactoryCode(kind) < kElemCodeVehicleRepair))
                ClearFactorySlot(c, s);
        }
    }
    // Aircraft are never handed over, even when there is a receiver.
    for (int a = 1; a < kMaxAircraft; ++a) {
        gAircraftPool[nation][a] = 0;
        gAircraftTransitPool[nation][a] = 0;
    }
    const std::u16string from = NationNameWide(nation), to = NationNameWide(receiver);
    for (int e = 1; e < kMaxGroundElems; ++e) {
        int32_t& active = gElemPool[nation][e];
        int32_t& transit = gElemTransitPool[nation][e];
        // Negative stocks count as 0. The log shows both pools together, while only the active one
        // is booked: 300 active and 50 in transit are logged as 350 and booked as 300.
        const int32_t amount = ClampI32(int64_t(std::max(active, 0)) + std::max(transit, 0));
        const GroundElem_s& el = gGroundElems[e];
        const int code = el.type;
        const bool vehicles = code == kElemCodeVehicle || code == kElemCodeVehicleRepair;
        const char16_t* damaged = code == kElemCodeVehicleRepair ? u"damaged " : u"";
        // The accounts hold the Axis's ready vehicles in its main nation's
        // pool and the damaged ones in the pools of nations 1 to 11, the
        // Soviet ones in its own; transfer pools are in neither. Only what
        // leaves or enters those is booked, so each side's total less its
        // change stays as it was.
        const bool axisHeld =
            code == kElemCodeVehicle ? nation == MainNation(kSideAxis) : nation >= 1 && nation <= 11;
        const int32_t booked = std::max(active, 0);
        if (vehicles) {
            if (axisHeld) AddVehicleFlow(kSideAxis, kVehicleFlowWithdrawn, booked);
            LogLogistics(u">> %d %sAxis vehicles withdrawn (surrender)", amount, damaged);
        }
        // Only these kinds pass to the receiver. A support element goes over only if its type
        // belongs to the surrendering nation.
        const bool qualifies = code < kElemCodeVehicleRepair ||
                               (code == kElemCodeSupport && el.nat == nation) || code == kElemCodeManpower ||
                               code == kElemCodeArtilleryFactory || vehicles;
        if (receiver != 0 && qualifies) {
            if (vehicles) {
                if (receiver == MainNation(kSideSoviet))
                    AddVehicleFlow(kSideSoviet, kVehicleFlowArrived, booked);
                LogLogistics(u">> %d %sSoviet vehicles arrived (surrender)", amount, damaged);
            }
            const std::u16string name = EngWiden(FieldText(el.name));
            if (active > 0) {
                gElemPool[receiver][e] = ClampI32(int64_t(gElemPool[receiver][e]) + active);
                LogLogistics(u"%d x [%d] %s moved from %s's to %s's active pool", int(active), e,
                             name.c_str(), from.c_str(), to.c_str());
            }
            if (transit > 0) {
                gElemTransitPool[receiver][e] = ClampI32(int64_t(gElemTransitPool[receiver][e]) + transit);
                LogLogistics(u"%d x [%d] %s moved from %s's to %s's transfer pool", int(transit), e,
                             name.c_str(), from.c_str(), to.c_str());
            }
        }
        // Both pools are emptied in any case, so what did not qualify, or had no receiver, is
        // gone.
        active = 0;
        transit = 0;
    }
    // This must come after the loop, whose support test compares the element's nation with the old
    // one that this call replaces.
    if (receiver != 0) TransferNationEquipmentTypes(nation, receiver, true);
}

void TransferNationEquipmentTypes(int nation, int receiver, bool logIt) {
    const GameState_s& gs = gGameState;
    const auto ownCode = [](int code) { return code < kElemCodeVehicleRepair || code == kElemCodeSupport; };
    for (int e = 1; e < kMaxGroundElems; ++e) {
        GroundElem_s& el = gGroundElems[e];
        if (el.nat != nation || !ownCode(el.type)) continue;
        const int from = el.importFrom;
        // An element without an import source needs no new terms; it only changes nation in the
        // loop further down.
        if (from <= 0 || !IsGroundElemId(from)) continue;
        const GroundElem_s& src = gGroundElems[from];
        const bool soft = IsSoftElementClass(GetElementCombatClass(el.type));
        // The source already belongs to the receiver, so there is nothing left to convert: the
        // import terms are cleared and the source becomes the upgrade.
        if (src.nat == receiver) {
            if (logIt)
                LogLogistics(
                    u"[%d] %s was converting captured [%d] %s, switching to upgrade and making obsolete", e,
                    EngWiden(FieldText(el.name)).c_str(), from, EngWiden(FieldText(src.name)).c_str());
            el.upgrade = int16_t(from);
            el.importFrom = 0;
            if (soft) el.disallowBuild = 1;
            el.importCost = 0;
            el.minImport = 0;
            el.maxImport = 0;
            el.importPct = 0;
            // In service until the last day of its last month; on that day
            // it is already at its end and keeps its dates.
            if (IsDateBefore(el.last, el.lastMonth, -1)) {
                // Service ends with the month before the current one: in September 1944 that is
                // August 1944, in January 1945 December 1944.
                el.last = int16_t(gs.month == 1 ? gs.year - 1 : gs.year);
                el.lastMonth = int16_t(gs.month == 1 ? 12 : gs.month - 1);
            }
        } else {
            if (logIt)
                LogLogistics(
                    u"[%d] %s was importing [%d] %s, switching to converting captured making obsolete", e,
                    EngWiden(FieldText(el.name)).c_str(), from, EngWiden(FieldText(src.name)).c_str());
            // The import costs the difference in build cost plus 1, or half of it for types that
            // are not soft. With costs of 300 and 200 that is 101 for a soft type and 51 for
            // another.
            const int diff = el.buildCost - src.buildCost;
            if (soft) {
                el.importCost = int16_t(std::clamp(diff + 1, int(INT16_MIN), int(INT16_MAX)));
                el.disallowBuild = 1;
            } else {
                el.importCost = int16_t(std::clamp(diff * 50 / 100 + 1, int(INT16_MIN), int(INT16_MAX)));
            }
            el.minImport = 1;
            el.maxImport = -9999;
            el.importPct = 10;
        }
        el.initialBuild = 0;
    }
    // The nation codes change only after the loop above is done. Changed on the way, an element
    // already handed over would look like one of the receiver's own when a later element imports
    // from it.
    for (int e = 1; e < kMaxGroundElems; ++e)
        if (gGroundElems[e].nat == nation && ownCode(gGroundElems[e].type))
            gGroundElems[e].nat = int16_t(receiver);
    for (int t = 1; t < kMaxObTypes; ++t)
        if (gObTypes[t].nat == nation) gObTypes[t].nat = int16_t(receiver);
}

void ClearNationFactories(int nation, int newNat) {
    for (int loc = 1; loc < LocationCount(); ++loc) {
        if (!IsLiveLocation(loc) || CityAt(loc).nat != nation) continue;
        City_s& c = CityAt(loc);
        // With a new nation the location is no longer found under the old code, so whatever still
        // searches by that code must run before.
        if (newNat != 0) c.nat = int16_t(newNat);
        for (int s = 0; s < 20; ++s) {
            const int kind = c.factory[s];
            // Negative entries are cleared as well, while 0 is an empty slot and needs nothing.
            if (kind < 0 || (kind > 0 && !IsInfrastructureCode(SurrenderFactoryCode(kind))))
                ClearFactorySlot(c, s);
        }
    }
}

void FixCrossSideHqLinks() {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        // References from kMaxUnits up do not name a superior unit and are left alone, as are
        // units without a superior.
        if (u.type == 0 || u.hhq < 1 || u.hhq >= kMaxUnits || gUnits[u.hhq].player == u.player) continue;
        const int hq = FindArrivalHq(id, true);
        u.hhq = int16_t(hq);
        if (IsUnitOnMap(id))
            LogLogistics(u"[%d] %s %s reassigned to [%d] %s %s", id, UnitNameWide(id).c_str(),
                         UnitTypeNameWide(id).c_str(), hq, UnitNameWide(hq).c_str(),
                         UnitTypeNameWide(hq).c_str());
    }
}

void TransferRumanianTerritory() {
    const int last = std::min(LocationCount(), kLastLocationTested);
    for (int loc = 1; loc < last; ++loc) {
        if (!IsLiveLocation(loc)) continue;
        City_s& c = CityAt(loc);
        if (c.nat != kNationRumania || c.player != kSideAxis) continue;
        const int x = c.x, y = c.y;
        // The Rumanian units have changed sides by now, so Axis units found here belong to other
        // nations, and their location stays with them.
        if (ListSideUnitsInHex(x, y, kSideAxis) > 0) continue;
        // Support units held by the location leave as captured, except those of the Soviet nation,
        // which include the ones that have just changed sides.
        RemoveUnitGroup(loc + kUnitRefLocation, true, nullptr, kRemoveCaptured, kNationSoviet);
        SovietHex(x, y);
        c.player = kSideSoviet;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(x, y, d, &nx, &ny) || !IsHexInRumania(nx, ny)) continue;
            // A neighbour with a location of its own is skipped here, as it has its own turn in
            // the outer loop.
            if (IsEnemyAdjacent(nx, ny, kSideSoviet) || GetLocationAtHex(nx, ny) != 0) continue;
            SovietHex(nx, ny);
        }
    }
    // Takes the remaining Rumanian land hexes of the box, including those far from any location.
    for (int x = 31; x <= 74; ++x)
        for (int y = 95; y <= 127; ++y)
            if (IsHexInTable(x, y) && !IsWaterHex(x, y) && IsHexInRumania(x, y) &&
                !IsEnemyAdjacent(x, y, kSideSoviet))
                SovietHex(x, y);
    // This comes last because it gives the locations the Soviet nation code, and the loop above
    // finds them by the Rumanian one.
    ClearNationFactories(kNationRumania, kNationSoviet);
}
