#include "tools/sample/sample_replacements.h"

#include <algorithm>

#include "engine/core/random.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

int SlotCode(const Squad_s& s) {
    return s.u > 0 && IsGroundElemId(s.u) ? gGroundElems[s.u].type : 0;
}

} // namespace

void ShapeSampleReplacements(uint32_t seed) {
    EngMt_s mt;
    EngMtInit(&mt);
    EngMtSeed(&mt, seed ^ 0x7265706cu);
    auto range = [&](int lo, int hi) { return lo + int(EngMtBelow(&mt, uint32_t(hi - lo + 1))); };
    // Every third combat unit of each side starts short of its table by a
    // tenth to a third in its fighting slots; every fifth of those is in
    // refit. German labour and support slots keep their Hiwis below the
    // share they may reach, so the replacements of 1942 may add more.
    int combat[3] = {};
    for (int id = 1; id < gUnitCount && id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (u.type <= 0 || u.x <= 0 || u.delay > 0) continue;
        if (u.nat == kNationGermany) {
            if (u.hiwi_LabId > 0 && u.hiwi_LabId <= kUnitSquadSlots)
                u.hiwi_Lab = uint8_t(std::min<int>(u.hiwi_Lab, u.sqd[u.hiwi_LabId - 1].num * 35 / 100));
            if (u.hiwi_SupId > 0 && u.hiwi_SupId <= kUnitSquadSlots)
                u.hiwi_Sup = uint8_t(std::min<int>(u.hiwi_Sup, u.sqd[u.hiwi_SupId - 1].num * 15 / 100));
        }
        const int side = u.player;
        if (side < 1 || side > 2 || u.hq != 0 || ObTypeAt(u.type).obClass != kObClassCombat) continue;
        const int n = combat[side]++;
        if (n % 3 != 1) continue;
        const int cut = range(10, 33);
        for (Squad_s& s : u.sqd) {
            const int code = SlotCode(s);
            if (s.num < 3 || code <= 0 || code >= kElemCodeVehicleRepair) continue;
            s.num = int16_t(s.num - std::max(1, s.num * cut / 100));
            s.dis = std::min(s.dis, s.num);
        }
        if (n % 15 == 1) gGameState.unitStatus[id] = kUnitStatusRefit;
    }
    // Armour is scarce: every second armoured type of Germany and the Soviet
    // Union has only a few in its pool, so its units take what there is.
    for (int nat : {kNationGermany, kNationSoviet}) {
        int armoured = 0;
        for (int id = 1; id < kMaxGroundElems; ++id) {
            const GroundElem_s& e = gGroundElems[id];
            if (e.nat != nat || e.armor <= 0 || e.type < 1 || e.type > 95) continue;
            if (armoured++ % 2 == 0) gElemPool[nat][id] = range(0, 8);
        }
    }
}
