#include "ground/battle/battle_recording.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "air/mission_tallies.h"
#include "forces/units/element_combat_class.h"
#include "ground/battle/battle_support.h"
#include "ground/battle/combat_value.h"
#include "ground/move/move_execution.h"
#include "state/queries/unit_basics.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kSideEntries = 40;
constexpr int kMaxListCodes = 1000;
constexpr int kDestroyedInBattle = 1300;
constexpr int kEchelons = 8;
constexpr int kMapModeLand = 0;
constexpr int kMapModeCityBombing = 2;
constexpr int kFactorySlots = 20;
constexpr int kAircraftClasses = 13;
constexpr int kForceCodeAircraft = 8192; // + aircraft type
constexpr int kForceCodeAirGroup = 8692; // + air group
constexpr int kForceCodeFlak = 12788;    // + anti-aircraft element type

struct SideRecord_s {
    BattleUnit_s* units;
    char (*names)[40];
    uint8_t* commandPct;
    int32_t* groupOf;
    BattleListEntry_s* others;
    uint8_t* onMap;
};

SideRecord_s SideOf(Battle_s& b, int side) {
    const int k = side - 1;
    return {side == kSideSoviet ? b.sovietUnits : b.axisUnits,
            side == kSideSoviet ? b.sovietUnitNames : b.axisUnitNames,
            b.listState[k],
            b.listSortValue[k],
            b.listEntries[k],
            b.listFlags[k]};
}

void RecordingCopyName(char* to, const char* from) {
    const size_t n = strnlen(from, 39);
    memcpy(to, from, n);
    to[n] = 0;
}

int16_t Short(int64_t v) {
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The ground units of the side in the order the list shows them: by echelon,
// then formation category, then id.
std::vector<int> GatherUnits(int side) {
    std::vector<int> ids;
    const int last = UnitTableEnd();
    std::vector<int> candidates;
    for (int id = 1; id < last; ++id) {
        const Unit_s& u = gUnits[id];
        if (u.player != side || u.fighting == 0 || u.type <= 0 || u.hq >= 1) continue;
        if (!(u.delay == kDestroyedInBattle || u.x > 0 || IsSupportUnit(id))) continue;
        candidates.push_back(id);
    }
    // Each candidate's place asked once (an echelon reads the unit's full
    // name); those of no echelon or category listed are left out.
    struct Placed_s {
        int key, id;
    };
    std::vector<Placed_s> placed;
    placed.reserve(candidates.size());
    for (int id : candidates) {
        const int cat = GetUnitObType(id);
        if (cat < 1 || cat > kObTypeLast) continue;
        const int e = GetUnitEchelon(id);
        if (e < 0 || e >= kEchelons) continue;
        placed.push_back({e * (kObTypeLast + 1) + cat, id});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed_s& a, const Placed_s& b) { return a.key < b.key; });
    for (const Placed_s& p : placed) {
        if (int(ids.size()) >= kMaxListCodes) break;
        ids.push_back(p.id);
    }
    return ids;
}

// The side's air entries after its ground units: the aircraft types of its
// planes in the mission by class, the defending air groups of an airfield
// attack, and the anti-aircraft elements that fired. Entries past the 40th
// (or past the list's 1000 codes) are not kept; the rest of the entries are
// emptied so that an earlier build leaves nothing behind.
void RecordAirEntries(SideRecord_s& r, int side, int m, int codes) {
    const GameState_s& gs = gGameState;
    auto add = [&](int code, int first, int second) {
        if (m >= kSideEntries || codes >= kMaxListCodes) return;
        r.others[m++] = BattleListEntry_s{{Short(code), Short(first), Short(second)}};
        ++codes;
    };
    // The types with planes in the mission, found in one pass, then listed
    // class by class.
    struct Tally_s {
        int cls, type, planes;
    };
    std::vector<Tally_s> tallies;
    for (int t = 0; t < kMissionTallyTypes && t < kMaxAircraft; ++t) {
        const int planes = GetMissionTally(side, t);
        if (planes > 0) tallies.push_back({gAircraft[t].type, t, planes});
    }
    for (int cls = 0; cls < kAircraftClasses; ++cls)
        for (const Tally_s& k : tallies)
            if (k.cls == cls) add(kForceCodeAircraft + k.type, k.planes, 0);
    if (gs.mapMode == kMapModeAirfieldAttack && gs.playerSide != side) {
        const int n = std::clamp<int>(gs.defenders.count, 0, kUnitListMax);
        for (int i = 0; i < n; ++i) {
            const int g = gs.defenders.ids[i];
            if (!IsAirGroupId(g) || g + kForceCodeAirGroup >= kForceCodeFlak) continue;
            const AirGroup_s& a = gAirGroups[g];
            const int held = a.ready + a.reserve + a.damaged;
            if (held > 0) add(kForceCodeAirGroup + g, a.ready, held);
        }
    }
    for (int e = 0; e < kFlakElementTypes; ++e)
        if (GetFlakElementCount(side, e) > 0) add(kForceCodeFlak + e, GetFlakElementCount(side, e), 0);
    for (int k = m; k < kSideEntries; ++k)
        r.others[k] = BattleListEntry_s{};
}

void RecordSide(Battle_s& b, int side) {
    const GameState_s& gs = gGameState;
    SideRecord_s r = SideOf(b, side);
    int m = 0;
    // A bombed city leads the list of the side that was bombed.
    if (gs.mapMode == kMapModeCityBombing && gs.playerSide != side) {
        const int loc = GetLocationAtHex(gs.airSelection.targetX, gs.airSelection.targetY);
        if (loc > 0) {
            r.others[m++] = BattleListEntry_s{{Short(loc), 0, 0}};
            const City_s& c = CityAt(loc);
            for (int s = 0; s < kFactorySlots && m < kSideEntries; ++s)
                if (c.factory[s] != 0 && c.fNum[s] > 0)
                    r.others[m++] = BattleListEntry_s{{Short(kForceCodeFactory + s), c.fNum[s], c.damage[s]}};
        }
    }
    const std::vector<int> units = GatherUnits(side);
    const bool attacker = side == gs.attackerSide;
    int q = 0;
    for (int id : units) {
        if (q >= kSideEntries) break;
        const Unit_s& u = gUnits[id];
        const int p = q++;
        if (u.delay >= kDestroyedInBattle) {
            if (r.units[p].obType == 0) {
                // Destroyed before any build recorded it: it keeps its place
                // in the list (its name and type, a value of 0), so that the
                // units after it are not cut off the list.
                r.units[p].obType = u.type;
                RecordingCopyName(r.names[p], u.name);
                r.commandPct[p] = uint8_t(std::clamp(GetBattleCommandPercent(id), 0, 255));
                r.groupOf[p] = u.hhq;
                r.onMap[p] = IsSupportUnit(id) ? 0 : 1;
                continue;
            }
            // Its entry keeps what an earlier build wrote; its group is the HQ
            // that entry's group held.
            const int g = r.groupOf[p];
            const int held = g >= 0 && g < kSideEntries ? r.units[g].screenWord[0] : 0;
            r.groupOf[p] = held < 0 ? -held : 0;
            continue;
        }
        int group = u.hhq;
        if (u.x < 1 && UnitAt(u.hhq).hq < 1) group = UnitAt(u.hhq).hhq;
        r.groupOf[p] = group;
        r.onMap[p] = u.x >= 1 ? 1 : 0;
        r.units[p].obType = u.type;
        RecordingCopyName(r.names[p], u.name);
        const int pct = GetBattleCommandPercent(id);
        r.commandPct[p] = uint8_t(std::clamp(pct, 0, 255));
        if (r.units[p].screenWord[0] == 0) {
            int64_t v = int64_t(GetUnitCombatValue(id, !attacker, false, false)) * pct / 100;
            if (attacker && gs.attackType == kAttackHasty) v /= 2;
            r.units[p].screenWord[0] = Short(v / 10);
        }
        if (u.reserve != 0) r.units[p].screenWord[1] = 1;
    }
    RecordAirEntries(r, side, m, int(units.size()) + m);
    if (side < 1 || side > 2 || gBattleLeadHq[side] <= 0) return;
    int n = 0;
    while (n < kSideEntries && r.units[n].obType >= 1)
        ++n;
    int entries = n;
    while (entries < kSideEntries && r.units[entries].obType < 0)
        ++entries;
    for (int p = 0; p < n; ++p) {
        const int h = r.groupOf[p];
        if (h <= 0 || h >= kMaxUnits) {
            r.groupOf[p] = 0; // attached to no HQ: in no group
            continue;
        }
        int g = -1;
        for (int k = n; k < entries; ++k)
            if (r.units[k].screenWord[0] == -h) {
                g = k;
                break;
            }
        if (g < 0 && entries < kSideEntries) {
            g = entries++;
            const Unit_s& hq = gUnits[h];
            r.units[g].obType = Short(-int64_t(hq.type));
            r.units[g].screenWord[0] = Short(-h);
            r.units[g].screenWord[1] = Short(-int64_t(hq.hq));
            RecordingCopyName(r.names[g], hq.name);
        }
        r.groupOf[p] = g < 0 ? 0 : g;
    }
}

void RecordLosses(Battle_s& b, int side, bool capped) {
    const GameState_s& gs = gGameState;
    int64_t men = 0, guns = 0, afv = 0, ftr = 0, bmr = 0, utl = 0;
    for (int e = 1; e < kMaxGroundElems; ++e) {
        const int64_t d = gs.destroyedElems[kLossSetBattle][side][e];
        const int64_t g = gs.damagedElems[side][e];
        if (d == 0 && g == 0) continue;
        const int64_t perElem = GroundElemAt(e).men;
        men += d * perElem + (g * perElem) / 2;
        const int cls = GetElementClass(e);
        if (cls == 2 || cls == 8) guns += d + g / 2;
        if (cls == 3 || cls == 7 || cls == 9) afv += d + g / 2;
    }
    if (capped) {
        men = std::min<int64_t>(men, b.menStart[side]);
        guns = std::min<int64_t>(guns, b.gunsStart[side]);
        afv = std::min<int64_t>(afv, b.afvStart[side]);
    }
    for (int t = 0; t < kMaxAircraft; ++t) {
        const int64_t n = gs.aircraftLost[kLossSetBattle][side][t];
        if (n == 0) continue;
        switch (gAircraft[t].type) {
        case kAircraftFighter:
        case kAircraftFighterBomber:
        case kAircraftNightFighter:
        case kAircraftJetFighter:
        case kAircraftFloatFighter:
            ftr += n;
            break;
        case kAircraftTacticalBomber:
        case kAircraftLevelBomber:
        case kAircraftTorpedoBomber:
            bmr += n;
            break;
        default:
            utl += n;
            break;
        }
    }
    b.menLost[side] = ClampI32(men);
    b.gunsLost[side] = ClampI32(guns);
    b.afvLost[side] = ClampI32(afv);
    b.fightersLost[side] = ClampI32(ftr);
    b.bombersLost[side] = ClampI32(bmr);
    b.utilityLost[side] = ClampI32(utl);
}

} // namespace

void RecordBattleDetails() {
    if (gCurrentBattle < 1 || gCurrentBattle >= kMaxBattles) return;
    Battle_s& b = gBattles[gCurrentBattle];
    b.terrain = uint8_t(std::clamp(HexAt(b.x, b.y).terrain, 0, 255));
    b.groundCondition = uint8_t(std::clamp(GetHexGroundCondition(b.x, b.y), 0, 255));
    for (int side = kSideAxis; side <= kSideSoviet; ++side)
        RecordSide(b, side);
    // Losses above the forces engaged are capped in land combat only, not
    // while a moving unit's interdiction books what its strike destroyed.
    const bool capped = gGameState.mapMode == kMapModeLand && !gInterdictionActive;
    for (int side = kSideAxis; side <= kSideSoviet; ++side)
        RecordLosses(b, side, capped);
}
