/*
 * Turns a row chosen in a pick list into a write to the record being edited. The opening tab
 * selects the record type, the gEdit... globals name the record and slot, and the gPick... and
 * copy globals choose between variants of the write, so they have to be set before a pick function
 * runs. Choices with side effects share helpers: formation class rules, weapon slot lookup and
 * leader rank conversion. The HQ search moves a cursor held in gPickedUnitRef, and a factory move
 * runs in two steps, with gFactoryMove carrying the source slot from the first to the second.
 */
#include "editor/picks/pick_actions.h"

#include <cstdio>
#include <cstring>

#include "air/groups/plane_records.h"
#include "editor/edit_limits.h"
#include "editor/editor_state.h"
#include "engine/gui/screen_keys.h"
#include "state/settings/editor_flags.h"
#include "state/messages/popups.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/records/unit_hex_index.h"

int32_t gPickElementTarget = 0;
uint8_t gPickFactoryUpgrade = 0;
int32_t gPickCopyMode = 0;
int32_t gObCopyTarget = 0;
uint8_t gAircraftPickFactory = 0;
int32_t gPickedUnitRef = 0;
FactoryMove_s gFactoryMove = {};

namespace {

constexpr int kWeaponSlots = 10;
constexpr int kAlwaysListedFirst = 1479, kAlwaysListedLast = 1489;
constexpr int kFactoryMaxSize = 255;
constexpr int kLowGeneral = 10, kHighGeneral = 14, kSovietRankShift = 15;

// The command point limit is kept only by the HQs that use it.
void ApplyObClassRules(ObType_s& ob, bool classChanged) {
    // Both class and type count here, so this runs after either is changed. A cleared limit is not
    // brought back when the type later becomes an HQ that uses one.
    const bool keepsLimit =
        ob.obClass == kObClassHq && EditValueInRange(ob.type, kObTypeCorpsHq, kObTypeArmyGroupHq);
    if (!keepsLimit) ob.cpLimit = 0;
    // Motorization survives only for combat and support formations, and it is dropped only on a
    // class pick; a type pick passes false and leaves it alone.
    if (classChanged && ob.obClass != kObClassCombat && ob.obClass != kObClassSupport) ob.obMotorization = 0;
}

// Finds the edited weapon slot for three kinds of record, either its device or its facing. The
// answer points into the record itself, so the caller's write takes effect at once. It is null for
// a slot outside 0 to 9, a record id that is refused, or a tab without weapons, and callers must
// test it.
int16_t* WeaponSlotOf(int tab, bool facing) {
    if (gEditSlot < 0 || gEditSlot >= kWeaponSlots) return nullptr;
    switch (tab) {
    case kTabElements:
        if (!IsGroundElemId(gEditElement)) return nullptr;
        return facing ? &GroundElemAt(gEditElement).wpnFace[gEditSlot]
                      : &GroundElemAt(gEditElement).wpn[gEditSlot];
    case kTabAircraft:
        if (!IsAircraftId(gEditAircraft)) return nullptr;
        return facing ? &AircraftAt(gEditAircraft).wpnFace[gEditSlot]
                      : &AircraftAt(gEditAircraft).wpn[gEditSlot];
    case kTabAirGroups:
        if (!IsAirGroupId(gEditAirGroup)) return nullptr;
        return facing ? &AirGroupAt(gEditAirGroup).wpnFace[gEditSlot]
                      : &AirGroupAt(gEditAirGroup).wpn[gEditSlot];
    default:
        return nullptr;
    }
}

// Shifts general ranks by 15 between the two scales: 12 becomes 27 for the Soviets, and 27 goes
// back to 12. A nonzero rank outside the general range falls to the lowest general, 25 or 10, so a
// round trip can lose the old rank. Rank 0 stays 0 both ways.
int ConvertRank(int rank, bool toSoviet) {
    if (rank == 0) return 0;
    if (toSoviet) {
        if (EditValueInRange(rank, kLowGeneral, kHighGeneral)) return rank + kSovietRankShift;
        return kLowGeneral + kSovietRankShift;
    }
    if (EditValueInRange(rank, kLowGeneral + kSovietRankShift, kHighGeneral + kSovietRankShift))
        return rank - kSovietRankShift;
    return kLowGeneral;
}

// The search texts of the HQ list's two parts.
bool UnitMatches(int unit) {
    const Unit_s& u = UnitAt(unit);
    char text[128];
    // Name and suffix form one text, so a search can span both. At 40 characters each, plus the
    // space and the terminator, at most 82 of the 128 bytes are used.
    std::snprintf(text, sizeof text, "%.40s %.40s", u.name, ObTypeAt(u.type).suffix);
    return ContainsTextNoCase(text, gEditorSearch);
}
bool LocationMatches(int location) {
    char text[48];
    std::snprintf(text, sizeof text, "%.40s", CityAt(location).name);
    return ContainsTextNoCase(text, gEditorSearch);
}

} // namespace

int EditorTabOfScreen(int key) {
    for (int tab = 0; tab < kEditorTabCount; ++tab)
        if (kEditorTabKeys[tab] == key) return tab;
    return -1;
}

void PickObClass(int id) {
    if (!EditValueInRange(id, 0, kObClassNameCount - 1) || !IsObTypeId(gEditObType)) return;
    ObType_s& ob = ObTypeAt(gEditObType);
    ob.obClass = uint8_t(id);
    ApplyObClassRules(ob, true);
}

void PickObKind(int id) {
    if (!EditValueInRange(id, 0, kObTypeNameCount - 1) || !IsObTypeId(gEditObType)) return;
    ObType_s& ob = ObTypeAt(gEditObType);
    ob.type = int16_t(id);
    ApplyObClassRules(ob, false);
}

void PickDeviceType(int id) {
    if (EditValueInRange(id, 0, kWeaponKindNameCount - 1)) DeviceAt(gEditDevice).type = int16_t(id);
}

void PickElementType(int id) {
    if (EditValueInRange(id, 0, kElemTypeNameCount - 1)) GroundElemAt(gEditElement).type = int16_t(id);
}

void PickAircraftClass(int id) {
    if (EditValueInRange(id, 0, kAircraftClassNameCount - 1)) AircraftAt(gEditAircraft).type = int16_t(id);
}

void PickGroupSize(int id) {
    if (EditValueInRange(id, 0, kAirGroupSizeNameCount - 1)) AirGroupAt(gEditAirGroup).type = uint8_t(id);
}

void PickWeaponFacing(int tab, int id) {
    // The three "----" rows are no facing.
    if (!EditValueInRange(id, 0, kWeaponFacingNameCount - 1) || EditValueInRange(id, 8, 10)) return;
    // The record is unchanged when the lookup finds no slot.
    if (int16_t* slot = WeaponSlotOf(tab, true)) *slot = int16_t(id);
}

void PickNation(int tab, int nation) {
    if (!EditValueInRange(nation, 0, kNationAbbrevCount - 1)) return;
    const auto n = int16_t(nation);
    switch (tab) {
    case kTabUnits:
        UnitAt(gEditUnit).nat = n;
        break;
    case kTabObTypes:
        ObTypeAt(gEditObType).nat = n;
        break;
    case kTabElements:
        GroundElemAt(gEditElement).nat = n;
        break;
    case kTabAircraft:
        AircraftAt(gEditAircraft).nat = n;
        break;
    case kTabLocations:
        CityAt(gEditLocation).nat = n;
        break;
    case kTabAirGroups:
        if (!IsAirGroupId(gEditAirGroup)) return;
        AirGroupAt(gEditAirGroup).nat = n;
        // The group's side follows its nation: a nation other than the Soviet one, 0 included,
        // puts it on the Axis side.
        AirGroupAt(gEditAirGroup).player = int16_t(nation == kNationSoviet ? kSideSoviet : kSideAxis);
        break;
    case kTabLeaders:
        // Leaders take their own path because their ranks have to change together with the nation.
        SetLeaderNation(gEditLeader, nation);
        break;
    default:
        break;
    }
}

void SetLeaderNation(int leader, int nation) {
    if (!IsLeaderId(leader) || !EditValueInRange(nation, 0, kNationAbbrevCount - 1)) return;
    Leader_s& l = LeaderAt(leader);
    // Ranks are converted only when the change crosses the Soviet border, in either direction. The
    // test needs the old nation, so l.nat is overwritten last; picking the same nation again
    // converts nothing.
    if (nation != l.nat && (l.nat == kNationSoviet || nation == kNationSoviet)) {
        const bool toSoviet = nation == kNationSoviet;
        l.rank = uint8_t(ConvertRank(l.rank, toSoviet));
        // Promotion entries use the same rank scale and are converted alike; those with rank 0
        // keep it.
        for (LeaderPromo_s& p : l.promo)
            p.rank = uint8_t(ConvertRank(p.rank, toSoviet));
    }
    l.nat = uint8_t(nation);
}

void PickDevice(int tab, int id) {
    if (!EditValueInRange(id, 0, kMaxDevices - 1)) return;
    if (int16_t* slot = WeaponSlotOf(tab, false)) *slot = int16_t(id);
    // The chosen device becomes the current one even when no weapon slot was written.
    gEditDevice = id;
}

void PickAircraft(int tab, int id) {
    if (!EditValueInRange(id, 0, kMaxAircraft - 1)) return;
    if (tab == kTabAircraft) {
        Aircraft_s& a = AircraftAt(gEditAircraft);
        // The two links are stored differently: aircraft 41 is written as 42 in factoryUpgrade but
        // as 41 in upgrade.
        if (gAircraftPickFactory)
            a.factoryUpgrade = int16_t(id + 1);
        else
            a.upgrade = int16_t(id);
    } else if (tab == kTabAirGroups && IsAirGroupId(gEditAirGroup)) {
        AirGroupAt(gEditAirGroup).airType = int16_t(id);
        // The call receives just the group's id, so the new type has to be in the record before
        // it.
        CopyAircraftWeaponsToGroup(gEditAirGroup);
    }
}

void PickHqRef(int tab, int ref) {
    // Units and locations share one number range, split at 8192: reference 8227 is location 35.
    // The bound is checked after taking off the offset, but the full reference is what the unit
    // stores.
    const bool location = ref >= kUnitRefLocation;
    if (location ? !EditValueInRange(ref - kUnitRefLocation, 0, kEditorLocationSlots - 1)
                 : !EditValueInRange(ref, 0, kMaxUnits - 1))
        return;
    if (tab == kTabUnits) {
        UnitAt(gEditUnit).hhq = int16_t(ref);
    } else if (tab == kTabAirGroups && !location && IsAirGroupId(gEditAirGroup)) {
        // A group's two HQ fields are set together, and only to a unit.
        AirGroupAt(gEditAirGroup).prim = int16_t(ref);
        AirGroupAt(gEditAirGroup).base = int16_t(ref);
    }
}

void PickObTypeRow(int tab, int id) {
    if (!EditValueInRange(id, 0, kMaxObTypes - 1)) return;
    if (tab == kTabUnits) {
        UnitAt(gEditUnit).type = int16_t(id);
        NoteUnitPositionChange();
    } else if (tab == kTabObTypes) {
        if (gObCopyTarget > 0) {
            // A pending copy replaces the target's whole record. Picking the target itself copies
            // nothing, yet still ends the pending state, since clearing gObCopyTarget makes the
            // next pick set an upgrade again.
            if (IsObTypeId(gObCopyTarget) && gObCopyTarget != id) ObTypeAt(gObCopyTarget) = gObTypes[id];
            gEditObType = gObCopyTarget;
            gObCopyTarget = 0;
        } else {
            ObTypeAt(gEditObType).upgrade = int16_t(id);
        }
    }
}

void PickGroundElement(int tab, int id) {
    if (!EditValueInRange(id, 0, kMaxGroundElems - 1)) return;
    const bool slotOk = EditValueInRange(gEditSlot, 0, kUnitSquadSlots - 1);
    switch (tab) {
    case kTabUnits:
        // Only the element changes; the slot's number stays as it was, unlike the NONE line, which
        // clears both.
        if (slotOk) UnitAt(gEditUnit).sqd[gEditSlot].u = int16_t(id);
        gEditElement = id;
        break;
    case kTabObTypes:
        if (slotOk) ObTypeAt(gEditObType).sqd[gEditSlot] = int16_t(id);
        gEditElement = id;
        break;
    case kTabElements:
        if (IsGroundElemId(gPickElementTarget)) {
            GroundElem_s& target = GroundElemAt(gPickElementTarget);
            if (gPickCopyMode == 1) {
                // The whole record is copied first, because the copy would overwrite a link reset
                // before it. Then one link is emptied, chosen by gPickFactoryUpgrade:
                // factoryUpgrade takes 1, which is element 0 in its plus-one form, while upgrade
                // takes 0. The other link keeps its copied value.
                if (id != gPickElementTarget) target = gGroundElems[id];
                if (gPickFactoryUpgrade)
                    target.factoryUpgrade = 1;
                else
                    target.upgrade = 0;
            } else if (gPickFactoryUpgrade) {
                target.factoryUpgrade = int16_t(id + 1);
            } else {
                target.upgrade = int16_t(id);
            }
        }
        // Copy mode lasts for one pick, even if the target was refused, and the edited element
        // returns to the target rather than to the chosen row.
        gPickCopyMode = 0;
        gEditElement = gPickElementTarget;
        break;
    default:
        break;
    }
}

void PickGroundElementNone(int tab) {
    const bool slotOk = EditValueInRange(gEditSlot, 0, kUnitSquadSlots - 1);
    switch (tab) {
    case kTabUnits:
        if (slotOk) {
            UnitAt(gEditUnit).sqd[gEditSlot].u = 0;
            UnitAt(gEditUnit).sqd[gEditSlot].num = 0;
        }
        gEditElement = 0;
        break;
    case kTabObTypes:
        if (slotOk) {
            ObTypeAt(gEditObType).sqd[gEditSlot] = 0;
            ObTypeAt(gEditObType).sqdNum[gEditSlot] = 0;
        }
        gEditElement = 0;
        break;
    case kTabElements:
        // The value 1 matches what picking element 0 would store, as factoryUpgrade holds the id
        // plus one.
        if (gPickFactoryUpgrade)
            GroundElemAt(gPickElementTarget).factoryUpgrade = 1;
        else
            GroundElemAt(gPickElementTarget).upgrade = 0;
        gEditElement = gPickElementTarget;
        break;
    default:
        break;
    }
}

void AssignLeaderToEditUnit(int leader) {
    if (!IsUnitId(gEditUnit) || !EditValueInRange(leader, 0, kMaxLeaders - 1)) return;
    Leader_s& l = LeaderAt(leader);
    // The leader's former unit has to be released while l.unit still names it. If that is the
    // edited unit itself, the last line of the function sets its leader again.
    if (IsUnitId(l.unit)) UnitAt(l.unit).leader = 0;
    l.unit = int16_t(gEditUnit);
    l.dismissDelay = 0;
    UnitAt(gEditUnit).leader = int16_t(leader);
}

void ClearEditUnitLeader() {
    if (!IsUnitId(gEditUnit)) return;
    Unit_s& u = UnitAt(gEditUnit);
    // The leader's own record is reached through u.leader, so it is cleared before that field is
    // set to 0.
    if (IsLeaderId(u.leader)) {
        LeaderAt(u.leader).unit = 0;
        LeaderAt(u.leader).dismissDelay = 0;
    }
    u.leader = 0;
}

// The sign tells the two kinds apart: row 5 gives -5, an aircraft type, and row 1029 gives 5, a
// ground element. Row 0, row 1024 and rows outside the list give 0.
int FactoryKindOfRow(int index) {
    if (EditValueInRange(index, 0, kFactoryAircraftRows - 1)) return -index;
    if (EditValueInRange(index, kFactoryAircraftRows + 1, kFactoryPickRows - 1))
        return index - kFactoryAircraftRows;
    return 0;
}

// Row 0 is listed as the empty choice, and other aircraft rows need a durability above 0. Row 1024
// would be element 0 and is refused. Elements need a type and a nation, except 1479 to 1489, which
// are rows 2503 to 2513 and are listed regardless.
bool FactoryKindRowListed(int index) {
    if (EditValueInRange(index, 0, kFactoryAircraftRows - 1)) return index == 0 || gAircraft[index].durab > 0;
    if (!EditValueInRange(index, kFactoryAircraftRows + 1, kFactoryPickRows - 1)) return false;
    const int element = index - kFactoryAircraftRows;
    const GroundElem_s& e = gGroundElems[element];
    return (e.type > 0 && e.nat > 0) || EditValueInRange(element, kAlwaysListedFirst, kAlwaysListedLast);
}

void PickFactoryKind(int index) {
    if (!FactoryKindRowListed(index) || !IsCityId(gEditLocation) ||
        !EditValueInRange(gEditSlot, 0, kFactorySlots - 1))
        return;
    // Only the kind is written; the slot's factory count is left as it was.
    CityAt(gEditLocation).factory[gEditSlot] = int16_t(FactoryKindOfRow(index));
}

// The test runs one way: the element's nation selects the table, and the formation's nation is
// looked up in it. Equal nations are not handled here but by ElementListedForObType.
bool IsElementNationAllowed(int formationNation, int elementNation) {
    static constexpr int kAmerican[] = {13, 14, 22, 24, 25, 27, 29, 30, 37};
    static constexpr int kCommonwealth[] = {8, 9, 10, 11, 15, 16, 17, 19, 20, 21, 23, 28};
    if (elementNation == kNationAmerica) {
        for (int n : kAmerican)
            if (n == formationNation) return true;
    } else if (elementNation == kNationCommonwealth) {
        for (int n : kCommonwealth)
            if (n == formationNation) return true;
    }
    return false;
}

bool ElementListedForObType(int obType, int element) {
    if (element == 0) return true;
    if (!EditValueInRange(element, 0, kMaxGroundElems - 1)) return false;
    const int formationNation = ObTypeAt(obType).nat;
    const int elementNation = gGroundElems[element].nat;
    // A formation without a nation lists the elements of every nation.
    return formationNation == 0 || formationNation == elementNation ||
           IsElementNationAllowed(formationNation, elementNation);
}

// Builds a list of up to four ranges and takes the first match. From unit 120 it looks at units
// from 121, locations from 1, then both tables again from 1, so the search wraps round. From
// location 35, NEXT begins at location 36, while FIND begins at location 1.
bool SearchHqList(bool find, bool withLocations) {
    if (gEditorSearch[0] == 0) return false;
    const int cursor = gPickedUnitRef;
    const bool onLocation = cursor >= kUnitRefLocation;
    struct Range_s {
        bool locations;
        int from;
    };
    // Units and locations both count from 1.
    Range_s order[4];
    int n = 0;
    if (!onLocation) order[n++] = {false, cursor + 1};
    if (find || !onLocation)
        order[n++] = {true, 1};
    else
        order[n++] = {true, cursor - kUnitRefLocation + 1};
    order[n++] = {false, 1};
    order[n++] = {true, 1};
    for (int r = 0; r < n; ++r) {
        if (order[r].locations && !withLocations) continue;
        const int end = order[r].locations ? kEditorLocationSlots : kMaxUnits;
        for (int i = order[r].from < 1 ? 1 : order[r].from; i < end; ++i) {
            const int ref = order[r].locations ? i + kUnitRefLocation : i;
            // The wrapped ranges pass the starting row again; skipping it means that a match on
            // that row alone counts as no hit.
            if (ref == cursor) continue;
            if (order[r].locations ? LocationMatches(i) : UnitMatches(i)) {
                gPickedUnitRef = ref;
                gEditorJumpList = 1;
                return true;
            }
        }
    }
    return false;
}

void StartFactoryMove(int location, int slot) {
    // Cleared before the checks, so a refused start also cancels an earlier move. With all kinds
    // 0, MoveFactoriesToCity finds no source slot and answers false; starting from an empty slot
    // ends the same way.
    gFactoryMove = {};
    if (!IsCityId(location) || !EditValueInRange(slot, 0, kFactorySlots - 1)) return;
    const City_s& c = CityAt(location);
    gFactoryMove.source = location;
    gFactoryMove.kinds[slot] = c.factory[slot];
    gFactoryMove.count = c.fNum[slot];
}

bool MoveFactoriesToCity(int destination) {
    const int source = gFactoryMove.source;
    int from = -1;
    for (int i = 0; i < kFactorySlots && from < 0; ++i)
        if (gFactoryMove.kinds[i] != 0) from = i;
    // The same city has to be refused: the factories could merge into their own slot, which is
    // then cleared below.
    if (from < 0 || !IsCityId(source) || !IsCityId(destination) || destination == source) return false;
    const int kind = gFactoryMove.kinds[from];
    const int count = gFactoryMove.count;
    City_s& d = CityAt(destination);
    int to = -1;
    // Joining a slot of the same kind is preferred to taking a free one. The sum must stay below
    // 255: 200 + 54 = 254 joins, while 200 + 55 goes on to look for a free slot.
    for (int j = 0; j < kFactorySlots && to < 0; ++j)
        if (d.factory[j] == kind && d.fNum[j] + count < kFactoryMaxSize) to = j;
    if (to >= 0) {
        d.fNum[to] = uint8_t(d.fNum[to] + count);
    } else {
        for (int j = 0; j < kFactorySlots && to < 0; ++j)
            if (d.factory[j] == 0) to = j;
        // Nothing has been written by this point and gFactoryMove is kept, so another destination
        // can still be tried.
        if (to < 0) {
            ShowTimedMessage(u"No available slots");
            return false;
        }
        d.factory[to] = int16_t(kind);
        d.fNum[to] = uint8_t(count);
    }
    // The source is emptied only after the destination has taken the factories, and its delay goes
    // with it.
    City_s& s = CityAt(source);
    s.factory[from] = 0;
    s.fNum[from] = 0;
    s.delay[from] = 0;
    // Ends the pending move, so a second call moves nothing; the editor then returns to the source
    // location.
    gFactoryMove = {};
    gEditLocation = source;
    gEditorJumpList = 1;
    return true;
}
