/*
 * Classifies units and walks the chain of superiors that Unit_s::hhq forms. That field holds
 * either a unit id or a location reference; SuperiorHqUnit reduces it to a unit id or 0, and the
 * walks for supply, command cost and carriers go through it. Strength, motorization and stack
 * weight combine the unit's own record with its formation type in gObTypes. Most functions only
 * read the game tables; DelayStrandedUnits writes to units, and IsAirHq keeps a cache of name
 * tests. The walks and the recursion are limited in depth, because superiors can form a ring.
 */
#include "state/queries/unit_categories.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "state/queries/calendar.h"
#include "state/settings/game_options.h"
#include "state/queries/hex_queries.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"
#include "state/records/unit_hex_index.h"

namespace {

constexpr int kSupplyingHqSteps = 10; // the HQ walks look at most this far up

const ObType_s& UnitObType(const Unit_s& u) {
    return ObTypeAt(u.type);
}

// Bookkeeping elements do not count toward a unit's strength; support
// elements count only in an HQ.
bool CountsTowardStrength(int elemId, bool isHq) {
    // GroundElemAt read in place (an id outside the table reads as code 0):
    // a strength asks this of 64 slots.
    const int code = elemId >= 1 && elemId < kMaxGroundElems ? gGroundElems[elemId].type : 0;
    if (code == kElemCodeSupplyDump || code == kElemCodeFuelDump) return false;
    if (code == kElemCodeSupport && !isHq) return false;
    return true;
}

// A unit of HQ level 0 that names a carrier (not an HQ) with its own vehicles.
bool HasMotorizedCarrier(int unitId) {
    // Looks one step up only: a carrier that is itself carried by a motorized unit does not count
    // unless its own motorized field is 1.
    const int carrier = SuperiorHqUnit(unitId);
    return carrier > 0 && gUnits[carrier].hq == kHqNone && gUnits[carrier].motorized == 1;
}

// Loop end over the units in use.
int CategoryUnitScanEnd() {
    // gUnitCount serves as an exclusive end. The clamp keeps a bad count from running a scan past
    // the unit table, and a count of 0 leaves a loop from 1 empty.
    return std::clamp<int>(gUnitCount, 1, kMaxUnits);
}

} // namespace

int SuperiorHqUnit(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const int hhq = gUnits[unitId].hhq;
    // A location reference is not a unit id and gives 0 here, so callers that need the location
    // must read hhq themselves.
    return IsUnitId(hhq) ? hhq : 0;
}

int GetUnitStrength(int unitId, bool withDamaged) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    const bool isHq = u.hq >= 1;
    int64_t unitSum = 0;
    for (const Squad_s& q : u.sqd) {
        if (q.u == 0 || !CountsTowardStrength(q.u, isHq)) continue;
        unitSum += q.num;
        if (withDamaged) unitSum += q.dam;
    }
    const ObType_s& ob = UnitObType(u);
    int64_t tableSum = 0;
    for (int i = 0; i < kObTypeSlots; ++i) {
        if (ob.sqd[i] == 0 || !CountsTowardStrength(ob.sqd[i], isHq)) continue;
        const int n = ob.sqdNum[i];
        // A unit split in three is measured against its share of the table. For n = 10 the part
        // whose subTo is its own id takes 10 - 2 * 3 = 4 and each of the other two takes 3, which
        // adds up to 10 again.
        if (u.subTo > 0)
            tableSum += u.subTo == unitId ? n - 2 * (n / 3) : n / 3; // one of three parts
        else
            tableSum += n;
    }
    return ClampedPercent(unitSum, tableSum, 999, 0);
}

// The average is weighted by the elements in each slot, damaged ones included: 10 elements at
// fatigue 20 and 30 at 40 give (200 + 1200) / 40 = 35. A unit without elements divides 0 by 1 and
// gives 0.
int GetUnitAverageFatigue(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    int64_t sum = 0, weight = 0;
    for (const Squad_s& q : gUnits[unitId].sqd) {
        const int n = int(q.num) + int(q.dam);
        if (q.u == 0 || n <= 0) continue;
        sum += int64_t(q.fat) * n;
        weight += n;
    }
    return int(sum / std::max<int64_t>(weight, 1));
}

bool IsSupportUnit(int unitId) {
    if (!IsUnitId(unitId)) return false;
    const Unit_s& u = gUnits[unitId];
    const ObType_s& ob = UnitObType(u);
    // A construction formation counts as support only while it is no HQ, but class kObClassSupport
    // counts at any HQ level.
    return ob.obClass == kObClassSupport || (ob.type == kObTypeConstruction && u.hq < 1);
}

bool IsMotorizedUnit(int unitId) {
    if (!IsUnitId(unitId)) return false;
    const Unit_s& u = gUnits[unitId];
    if (!IsObTypeId(u.type)) return false;
    const ObType_s& ob = gObTypes[u.type];
    if (ob.type < kObTypeNone || ob.type > kObTypeLast) return false;
    bool motorized;
    // A value set in the formation type decides by itself: 1 means not motorized and any other
    // nonzero value motorized. Only 0 leaves it to the type and the names. The carrier rule
    // further down still applies to a formation set to 1.
    if (ob.obMotorization != 0) {
        motorized = ob.obMotorization != 1;
    } else {
        switch (ob.type) {
        case kObTypeArmor:
        case kObTypeMechanized:
        case kObTypeMotorizedInfantry:
        case kObTypeCorpsHq:
        case kObTypeArmyHq:
        case kObTypeArmyGroupHq:
        case kObTypeSpArtillery:
        case kObTypeAviation:
            motorized = true;
            break;
        default:
            motorized = false;
            break;
        }
        const std::string_view suffix = FieldText(ob.suffix);
        // The blank after SP keeps a longer word that starts with SP from matching.
        if (TextContains(suffix, "Motorized") || TextContains(suffix, "SP ") ||
            TextContains(FieldText(u.name), "Motorized"))
            motorized = true;
    }
    // A support unit carried by a motorised unit moves with it.
    if (!motorized && IsSupportUnit(unitId) && HasMotorizedCarrier(unitId)) motorized = true;
    return motorized;
}

int GetUnitBaseMovePoints(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    // Motorized movement is tested before cavalry, so a cavalry unit with its own vehicles gets 50
    // and not 22. HQs from kHqHighCommand to kHqAirBase get 50 whatever their formation.
    if (IsMotorizedUnit(unitId) || u.motorized == 1 || (u.hq >= kHqHighCommand && u.hq <= kHqAirBase) ||
        (IsSupportUnit(unitId) && u.x < 1 && HasMotorizedCarrier(unitId)))
        return 50;
    if (UnitFullNameContains(unitId, "Cavalry") || UnitObType(u).type == kObTypeCavalry) return 22;
    return 16;
}

namespace {

// The answer of the name test of IsAirHq by unit, with the name and the type
// suffix it was found for: the air missions ask it of the same few HQs for
// every group in every pass, and the names rarely change.
struct AirHqName_s {
    // An entry counts only once known is set, so a unit whose name and suffix are blank is still
    // tested the first time.
    bool known = false, air = false;
    char name[sizeof Unit_s::name];
    char suffix[sizeof ObType_s::suffix];
};
std::vector<AirHqName_s> gAirHqNames;

bool AirHqNameTest(int unitId);

} // namespace

bool IsAirHq(int unitId) {
    if (!IsUnitId(unitId)) return false;
    const Unit_s& u = gUnits[unitId];
    // The stored flag settles the matter without a name test. Units that are neither flagged nor
    // at a command level leave before the cache is touched.
    if (u.airHq != 0) return true;
    if (!IsCommandHqLevel(u.hq)) return false;
    // Sized once, on the first call that needs it, with one entry per unit id; the reference taken
    // next relies on the vector not being resized afterwards.
    if (gAirHqNames.empty()) gAirHqNames.resize(size_t(kMaxUnits));
    AirHqName_s& k = gAirHqNames[size_t(unitId)];
    const char* suffix = ObTypeAt(u.type).suffix;
    // Whole fields are compared, including bytes behind the end of the text, so a leftover
    // difference costs one more name test but cannot give a wrong answer. If the name test came to
    // depend on anything besides these two fields, they would no longer be enough to notice a
    // change.
    if (k.known && std::memcmp(k.name, u.name, sizeof k.name) == 0 &&
        std::memcmp(k.suffix, suffix, sizeof k.suffix) == 0)
        return k.air;
    k.air = AirHqNameTest(unitId);
    std::memcpy(k.name, u.name, sizeof k.name);
    std::memcpy(k.suffix, suffix, sizeof k.suffix);
    k.known = true;
    return k.air;
}

namespace {

bool AirHqNameTest(int unitId) {
    static const char* const kAirHqWords[] = {"Air Command",
                                              "HAF",
                                              "Aereo",
                                              "Air Army",
                                              "Fliegerkorps",
                                              "Luftflotte",
                                              "Luftwaffenkommando",
                                              "Fliegerfuhrer",
                                              "Flieger Division",
                                              "Air Bde",
                                              "AF Bde",
                                              "Jagdabschnittsfuhrer"};
    char buf[kFullNameSize];
    const std::string_view full = UnitFullNameInto(unitId, buf);
    // One match anywhere in the full name is enough, so the order of the words affects only the
    // time taken.
    for (const char* word : kAirHqWords)
        if (TextContains(full, word)) return true;
    return false;
}

} // namespace

bool IsAaElementType(int elemId) {
    if (!IsGroundElemId(elemId)) return false;
    switch (gGroundElems[elemId].type) {
    case kElemCodeMediumFlak:
    case kElemCodeSpFlak:
    case kElemCodeSpAamg:
    case kElemCodeAamg:
    case kElemCodeLightFlak:
    case kElemCodeHeavyFlak:
        return true;
    default:
        return false;
    }
}

int GetUnitStackWeight(int unitId, bool countForts, bool countHqs) {
    if (!IsUnitId(unitId) || unitId >= kFirstScratchUnit) return 0;
    const Unit_s& u = gUnits[unitId];
    const ObType_s& ob = UnitObType(u);
    // Construction and support units skip this block and weigh 0 unless the HQ test below applies
    // to them.
    if (u.hq == kHqNone && ob.type != kObTypeConstruction && ob.obClass != kObClassSupport) {
        if ((u.nat == kNationGermany && UnitNameContains(unitId, "Division")) ||
            (u.nat == kNationSoviet && UnitNameContains(unitId, "Corps")))
            return u.subTo < 1 ? 3 : 1;
        return countForts && IsFortUnit(unitId) ? 3 : 0;
    }
    if (countHqs && (IsCommandHqLevel(u.hq) || u.hq == kHqConstruction)) return 999;
    return 0;
}

int GetSupplyingHq(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    // Where a walk ends on a value that names no unit, that value is the
    // answer: 0, or a location reference. Anything else reads as none.
    const auto endValue = [](int hhq) { return hhq >= kUnitRefLocation ? hhq : 0; };
    // A unit at a command level supplies itself, so its own superior is not looked at.
    if (IsCommandHqLevel(gUnits[unitId].hq)) return unitId;
    int cur = unitId;
    for (int step = 1; step <= kSupplyingHqSteps; ++step) {
        // The unit itself (step 1) is known not to be an HQ of level 1-4.
        if (step > 1 && IsCommandHqLevel(gUnits[cur].hq)) return cur;
        const int next = SuperiorHqUnit(cur);
        if (next == 0) return endValue(gUnits[cur].hhq);
        // A unit that names itself as superior ends the walk and is the answer, although it has no
        // command level. Longer rings are ended by the step limit.
        if (next == cur) return cur;
        cur = next;
    }
    // Ten steps up: the superior of the last unit reached, tested no further.
    const int last = SuperiorHqUnit(cur);
    return last > 0 ? last : endValue(gUnits[cur].hhq);
}

int GetRemoteHqCommandCost(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& u = gUnits[unitId];
    const int obCode = UnitObType(u).type;
    if (u.hq >= 1 || obCode == kObTypeFort || obCode == kObTypeConstruction) return 0;
    // The side is checked first because it indexes the option words. Units of a
    // computer-controlled side pay nothing.
    if ((u.player == kSideAxis || u.player == kSideSoviet) &&
        gGameState.options.words[u.player][kOptComputerControlled] != 0)
        return 0;
    int cur = unitId;
    for (int step = 0; step < kSupplyingHqSteps; ++step) {
        const int next = SuperiorHqUnit(cur);
        if (next == 0 || next == cur) return 0;
        cur = next;
        const int level = gUnits[cur].hq;
        // Superiors below command level, such as a carrier, are passed over. The first command HQ
        // found settles the cost, and a chain that ends without one costs nothing.
        if (!IsCommandHqLevel(level)) continue;
        if (level == kHqCorps) return 0;
        // Soviet armies were too many and too close in the first days to
        // charge for distance after June 1941.
        if (level == kHqArmy && gUnits[cur].nat == kNationSoviet && !IsDateBefore(1941, 7, 1)) return 0;
        // Beyond a distance of 4, level 1 costs 6, level 2 costs 4 and level 3 costs 2, so a unit
        // pays more the higher the HQ it is attached to.
        return UnitDistance(unitId, cur) > 4 ? 8 - 2 * level : 0;
    }
    return 0;
}

// Counts direct subordinates only; a unit that is off the map or still delayed is left out.
int CountHqCombatUnits(int hqId) {
    if (hqId < 1) return 0;
    int count = 0;
    for (int i = 1; i < CategoryUnitScanEnd(); ++i) {
        const Unit_s& u = gUnits[i];
        if (u.hhq == hqId && UnitObType(u).obClass == kObClassCombat && u.x > 0 && u.delay <= 0) ++count;
    }
    return count;
}

int CountHqCombatUnitsDeep(int hqId, int depth) {
    if (hqId < 1) return 0;
    int count = CountHqCombatUnits(hqId);
    // Called with depth 0, this counts the HQ's own units and those of three levels of HQs below
    // it. The limit also ends the recursion when two HQs name each other as superior.
    if (depth >= 3) return count;
    for (int i = 1; i < CategoryUnitScanEnd(); ++i) {
        const Unit_s& u = gUnits[i];
        // An HQ that names itself as its own superior is not its own subordinate.
        if (i == hqId || u.hhq != hqId || UnitObType(u).obClass != kObClassHq || u.x <= 0 || u.delay > 0)
            continue;
        count += CountHqCombatUnitsDeep(i, depth + 1);
    }
    return count;
}

// Ready here means no delay left: neither strength nor position is looked at, so a support unit
// carried off the map counts as well.
bool IsReadySupportUnit(int unitId, bool withConstruction) {
    const Unit_s& u = UnitAt(unitId);
    if (u.delay > 0) return false;
    const ObType_s& ob = UnitObType(u);
    if (ob.obClass != kObClassSupport) return false;
    return withConstruction || ob.type != kObTypeConstruction;
}

int CountHqSupportUnits(int hqId, bool withConstruction) {
    if (hqId < 1) return 0;
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i)
        if (gUnits[i].hhq == hqId && IsReadySupportUnit(i, withConstruction)) ++count;
    return count;
}

int CountHqOffMapUnits(int hqId) {
    if (hqId < 1) return 0;
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // The test on type leaves out records without a formation, which would otherwise pass as
        // off-map units.
        if (u.hhq == hqId && u.x < 1 && u.type > 0 && u.delay < 1) ++count;
    }
    return count;
}

int CountLocationAaElements(int locationId) {
    if (!IsCityId(locationId)) return 0;
    // A unit in a location stores the location's id plus kUnitRefLocation in hhq, so comparing
    // with this sum finds the garrison without a walk. Units of a side other than the present
    // holder are not counted.
    const int ref = locationId + kUnitRefLocation;
    const int side = gCities.city[locationId].player;
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.hhq != ref || u.player != side) continue;
        const ObType_s& ob = UnitObType(u);
        if (ob.obClass != kObClassSupport || ob.type != kObTypeAntiAircraft) continue;
        for (const Squad_s& q : u.sqd)
            if (IsAaElementType(q.u)) count += int(q.num) + int(q.dam);
    }
    return count;
}

int GetAircraftMissionClass(int aircraftClass) {
    // By aircraft class 0..12: Fighter, Fighter Bomber, Night Fighter,
    // Tactical Bomber, Level Bomber, Recon, Jet Fighter, EW, Transport,
    // Patrol, Float Plane, Float Fighter, Torpedo Bomber.
    static constexpr int kMissionClass[13] = {1, 1, 1, 2, 3, 4, 1, 6, 5, 6, 6, 6, 3};
    // An unknown aircraft class gives -1, which is none of the mission classes 1 to 6.
    return aircraftClass >= 0 && aircraftClass < 13 ? kMissionClass[aircraftClass] : -1;
}

int CountBaseAirGroupsOfClass(int unitId, int missionClass) {
    if (!IsUnitId(unitId)) return 0;
    int count = 0;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (a.base != unitId || a.delay > 0) continue;
        // Mission class 0 counts every arrived group at the base, also those whose aircraft class
        // is unknown.
        if (missionClass == 0 || GetAircraftMissionClass(AircraftAt(a.airType).type) == missionClass) ++count;
    }
    return count;
}

void DelayStrandedUnits() {
    for (int i = 1; i < kMaxUnits; ++i) {
        Unit_s& u = gUnits[i];
        if (u.fortBuild != 0) u.fortBuild = 0; // the pages of unused records stay untouched
        // Units on the map and units already delayed are left alone, so a second call does not
        // touch a delay set by the first.
        if (u.x >= 1 || u.delay >= 1) continue;
        const ObType_s& ob = UnitObType(u);
        if ((ob.type == kObTypeConstruction && u.hq < 1) || ob.obClass == kObClassSupport) continue;
        const int superior = SuperiorHqUnit(i);
        // The test reads the superior's position and not its delay, so the result does not depend
        // on the order of the scan. A unit without a superior, or in a location, has superior 0
        // and is not delayed.
        if (superior > 0 && gUnits[superior].x < 1) {
            u.delay = 998;
            NoteUnitPositionChange();
        }
    }
}

int FindLeaderToPromote(int group) {
    if (group != 1 && group != 2) return 0;
    int best = 0;
    int64_t bestScore = 0;
    for (int l = 1; l < kMaxLeaders; ++l) {
        const Leader_s& leader = gLeaders[l];
        const bool inGroup =
            group == kSideSoviet ? leader.nat == kNationSoviet : leader.nat <= kLastAxisAllyNation;
        if (!inGroup || !IsUnitId(leader.unit)) continue;
        const Unit_s& u = gUnits[leader.unit];
        if (!IsCommandHqLevel(u.hq) || u.x < 1 || u.frozen != 0) continue;
        // At least two victories are required, and the rank limit is 12 for group 1 and 27 for
        // group 2; a leader above it is passed over.
        if (leader.aWon < 2 || leader.rank > (group == 1 ? 12 : 27)) continue;
        const int64_t level = u.hq;
        // The fourth power lets the HQ level outweigh the record: 3 victories and 1 defeat at
        // level 4 give 2 * 256 = 512, while 20 victories without defeat at level 2 give 20 * 16 =
        // 320.
        const int64_t score = (int64_t(leader.aWon) - int64_t(leader.aLost)) * level * level * level * level;
        // The test for best == 0 admits a first candidate with a negative score, such as 2
        // victories against 5 defeats. On equal scores the lower leader id stays.
        if (best == 0 || score > bestScore) {
            best = l;
            bestScore = score;
        }
    }
    return best;
}
