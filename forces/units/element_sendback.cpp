#include "forces/units/element_sendback.h"

#include <algorithm>
#include <string>

#include "engine/text_conv.h"
#include "forces/manpower/manpower.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_result.h"
#include "state/files/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "turn/weather/weather.h"

namespace {

constexpr int kSlots = 32;

void Add(int32_t& field, int64_t n) {
    field = ClampI32(int64_t(field) + n);
}

bool IsSide(int side) {
    return side >= 0 && side <= 3;
}

// The Hiwis among count elements leaving the slot: the slot's share of the
// unit's labour or support assignment goes first by chance.
int TakeHiwis(int unit, int slot, int count) {
    Unit_s& u = gUnits[unit];
    const int code = IsGroundElemId(u.sqd[slot].u) ? int(gGroundElems[u.sqd[slot].u].type) : 0;
    uint8_t* assigned = nullptr;
    uint8_t* id = nullptr;
    if (code == kElemCodeLaborSquad && u.hiwi_LabId == slot + 1) assigned = &u.hiwi_Lab, id = &u.hiwi_LabId;
    if (code == kElemCodeSupport && u.hiwi_SupId == slot + 1) assigned = &u.hiwi_Sup, id = &u.hiwi_SupId;
    if (!assigned) return 0;
    const Squad_s& s = u.sqd[slot];
    int e = std::max(0, int(s.num)) + std::max(0, int(s.dam));
    int hiwis = 0;
    for (int i = 0; i<count&& * assigned> 0; ++i, --e) {
        if (GetUnitRandom(unit, e) < *assigned) {
            ++hiwis;
            --*assigned;
        }
    }
    if (*assigned == 0) *id = 0;
    return hiwis;
}

// A slot left with nothing takes its table's type again.
void ResetEmptySlot(int unit, int slot) {
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    if (s.num > 0 || s.dam > 0) return;
    s = Squad_s{};
    s.u = ObTypeAt(u.type).sqd[slot];
}

int32_t& TransitManpower(int nation) {
    static int32_t none = 0;
    const int manpower = ManpowerElemType();
    if (manpower <= 0) return none = 0;
    return ElemPoolAt(gElemTransitPool, nation, manpower);
}

void LogSlot(const char16_t* format, int unit, int slot, int count, int men, int hiwis) {
    const Unit_s& u = gUnits[unit];
    const int t = u.sqd[slot].u;
    const GroundElem_s& e = GroundElemAt(t);
    LogLogistics(format, unit, slot, EngWiden(FieldText(u.name)),
                 EngWiden(FieldText(ObTypeAt(u.type).suffix)), count, t, EngWiden(FieldText(e.name)),
                 EngWiden(NationCode(e.nat)), int(e.month), int(e.year), u"", men, hiwis);
}

} // namespace

int RollSendBackLosses(int unit, int elemType, int distance, int count) {
    if (!IsUnitId(unit) || count < 1) return 0;
    const int64_t roll = GetUnitRandom(unit, 100);
    const int lost = int(std::min<int64_t>(count, (roll + int64_t(count) * (distance / 2 + 15)) / 100));
    const int side = gUnits[unit].player;
    if (lost > 0 && IsSide(side) && elemType >= 0 && elemType < kMaxGroundElems)
        for (int set = 0; set < kLossSets; ++set)
            Add(gGameState.destroyedElems[set][side][elemType], lost);
    return std::max(0, lost);
}

int SendBackExtraElements(int unit, int slot, int count) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kSlots) return 0;
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    count = std::min<int>(count, s.num);
    if (count < 1 || !IsGroundElemId(s.u)) return 0;
    const int hiwis = TakeHiwis(unit, slot, count);
    s.num = int16_t(s.num - count);
    const int men = std::max(0, int(gGroundElems[s.u].men));
    const int hiwiMen = hiwis * men, regular = count * men - hiwiMen;
    Add(ElemPoolAt(gElemTransitPool, u.nat, s.u), count);
    Add(TransitManpower(u.nat), regular);
    Add(gGameState.hiwiTransferPool, hiwiMen);
    LogSlot(u"[%d.%d] %s %s sent back extra %d x [%d] %s (%s %d/%d%s), %d men and %d Hiwis", unit, slot,
            count, regular, hiwiMen);
    ResetEmptySlot(unit, slot);
    return count;
}

int SendBackDamagedElements(int unit, int slot, int distance, int count, bool extra, bool killed) {
    if (!IsUnitId(unit) || slot < 0 || slot >= kSlots) return 0;
    Unit_s& u = gUnits[unit];
    Squad_s& s = u.sqd[slot];
    count = std::min<int>(count, s.dam);
    if (count < 1 || !IsGroundElemId(s.u)) return 0;
    const int type = s.u, side = u.player;
    const int hiwis = TakeHiwis(unit, slot, count);
    s.dam = int16_t(s.dam - count);
    UncountDamagedElements(type, side, count);
    const int men = std::max(0, int(gGroundElems[type].men));
    const int h = hiwis * men, w = count * men - h;
    int lost = 0;
    if (killed) {
        lost = count;
        if (IsSide(side))
            for (int set = 0; set < kLossSets; ++set)
                Add(gGameState.destroyedElems[set][side][type], lost);
    } else {
        lost = RollSendBackLosses(unit, type, distance, count);
    }
    Add(ElemPoolAt(gElemTransitPool, u.nat, type), count - lost);
    GameState_s& gs = gGameState;
    const int lostMen = killed ? w : w * 3 / 10, lostHiwis = killed ? h : h * 3 / 10;
    Add(TransitManpower(u.nat), w - lostMen);
    Add(gs.hiwiTransferPool, h - lostHiwis);
    if (IsSide(side)) {
        const int cause = killed ? kMenLostKilled : kMenLostDisabled;
        Add(gs.turnMenLost[side][cause], int64_t(lostMen) + lostHiwis);
        if (killed) {
            if (u.nat >= 0 && u.nat < kLossNations) Add(gs.menKilledByNation[u.nat], lostMen);
            Add(gs.hiwiKilled, lostHiwis);
        } else {
            if (u.nat >= 0 && u.nat < kLossNations) Add(gs.disabledManpower[u.nat], lostMen);
            Add(gs.hiwiDisabled, lostHiwis);
        }
    }
    const GroundElem_s& e = gGroundElems[type];
    LogLogistics(
        u"[%d.%d] %s %s sends back %sdamaged %d x [%d] %s (%s %d/%d%s), %d men and %d Hiwis (%d lost, %d "
        u"men and %d Hiwis %s)",
        unit, slot, EngWiden(FieldText(u.name)), EngWiden(FieldText(ObTypeAt(u.type).suffix)),
        extra ? u"extra " : u"", count, type, EngWiden(FieldText(e.name)), EngWiden(NationCode(e.nat)),
        int(e.month), int(e.year), u"", w, h, lost, lostMen, lostHiwis, killed ? u"killed" : u"disabled");
    ResetEmptySlot(unit, slot);
    return count;
}

void SendBackUnitElements(int unit, int distance, bool killed) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = gUnits[unit];
    const int condition = GetUnitGroundCondition(unit);
    const int share = condition == kWeatherMud || condition == kWeatherBlizzard ? 40
                      : condition == kWeatherSnow                               ? 60
                                                                                : 80;
    for (int slot = 0; slot < kSlots; ++slot) {
        const Squad_s& s = u.sqd[slot];
        if (s.u <= 0 || s.dam <= 0 || !IsGroundElemId(s.u)) continue;
        const GroundElem_s& e = gGroundElems[s.u];
        if (e.type >= 96 && e.type != kElemCodeSupport) continue;
        int n = std::max(1, s.dam / 2);
        if (e.armor > 0) n = std::max(1, n * share / 100);
        SendBackDamagedElements(unit, slot, distance, n, false, killed);
    }
}
