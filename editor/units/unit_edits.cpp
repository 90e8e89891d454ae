/*
 * Holds the rules behind the unit tab: what each typed value may be, what else changes with it,
 * and how whole units are refilled, moved or copied. Setters check the id or the range and then
 * write the record; those that alter elements, helpers or motorization also recompute the unit's
 * needs. Edits that change where a unit stands or which slot it occupies must be followed by a
 * position note or a hex index rebuild. The formation commands apply the single-unit refills to
 * each unit under an HQ.
 */
#include "editor/units/unit_edits.h"

#include <algorithm>
#include <limits>

#include "editor/edit_limits.h"
#include "editor/editor_state.h"
#include "forces/units/move_wear.h"
#include "ground/move/entry_cost.h"
#include "state/game/date_advance.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/unit_needs.h"

int32_t gResupplyPercent[4] = {};
int32_t gUnitCutSource = 0;
int32_t gUnitCopySource = 0;
int32_t gAttachedPage = 0;
uint8_t gElementValueMode = 0;
uint8_t gUnitLinkView = 0;

namespace {

constexpr int kMaxMorale = 99, kMinMorale = 10, kMaxSpecial = 6;
constexpr int kMaxHqLevel = 6, kMinMaxToe = 50, kMaxMaxToe = 100;
constexpr int kLastWithdrawalTurn = 249, kCommandSlots = 30;
constexpr int kCavalryCorpsBase = 1000, kMountainCorpsBase = 2000;

int16_t ToInt16(int v) {
    return int16_t(std::clamp<int>(v, 0, std::numeric_limits<int16_t>::max()));
}

bool SlotOk(int unit, int slot) {
    return IsUnitId(unit) && EditValueInRange(slot, 0, kUnitSquadSlots - 1);
}

// The product is formed in 64 bits because a need of 3,000,000 at 1000 percent passes the 32-bit
// range before the division. The result is cut down, not rounded: a need of 3 at 50 percent gives
// 1.
int32_t Share(int32_t need, int32_t percent) {
    const int64_t v = int64_t(need) * percent / 100;
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

void SetStoresFromNeeds(Unit_s& u, const int32_t percent[4]) {
    u.ammo = Share(u.aNeed, percent[kResupplyAmmo]);
    u.sup = Share(u.sNeed, percent[kResupplySupplies]);
    u.fuel = Share(u.fNeed, percent[kResupplyFuel]);
    u.truck = Share(u.vNeed, percent[kResupplyVehicles]);
}

// Everything a unit slot carries: the record and its two bytes in the game
// state.
void MoveUnitSlot(int from, int to, bool clearSource) {
    GameState_s& gs = gGameState;
    UnitAt(to) = gUnits[from];
    gs.unitStatus[to] = gs.unitStatus[from];
    gs.unitWithdrawal[to] = gs.unitWithdrawal[from];
    if (clearSource) {
        UnitAt(from) = Unit_s{};
        gs.unitStatus[from] = 0;
        gs.unitWithdrawal[from] = 0;
    }
    // Pasting past the end of the used range extends the count, so that a unit placed in slot 500
    // is covered by a count of at least 501.
    if (to >= gUnitCount) gUnitCount = to + 1;
    NoteUnitPositionChange();
}

} // namespace

// A unit still to arrive cannot stand on the map, so a positive delay clears its hex. A delay of 0
// clears the arrival hex instead, as no arrival is pending. A negative delay leaves both pairs of
// coordinates alone.
void SetUnitDelay(int unit, int value) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    u.delay = int16_t(
        std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    if (value > 0) {
        u.x = 0;
        u.y = 0;
    } else if (value == 0) {
        u.ax = 0;
        u.ay = 0;
    }
    NoteUnitPositionChange();
}

void SetUnitSpecial(int unit, int value) {
    const auto special = uint8_t(value);
    UnitAt(unit).guards = special > kMaxSpecial ? 0 : special;
}

// An answer outside 10 to 99 stores the minimum, so 120 gives 10 and not 99.
void SetUnitMorale(int unit, int value) {
    UnitAt(unit).morale = int16_t(EditValueInRange(value, kMinMorale, kMaxMorale) ? value : kMinMorale);
}

void SetUnitDetect(int unit, int value) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    const auto detect = uint8_t(value);
    u.detect = detect > kEditMaxDetect ? kEditMaxDetect : detect;
    // The hidden flag is derived from the stored level, so the two must be written together: level
    // 0 hides the unit and a higher level shows it.
    u.hidden = u.detect == 0 ? 1 : 0;
}

void SetUnitHqLevel(int unit, int value) {
    if (!IsUnitId(unit) || !EditValueInRange(value, 0, kMaxHqLevel)) return;
    Unit_s& u = UnitAt(unit);
    u.hq = int16_t(value);
    // A command limit belongs to levels 1 to 4 that are not air HQs. Leaving that group drops the
    // old limit, so it cannot linger behind a field the tab no longer shows.
    if (!EditValueInRange(value, 1, 4) || IsAirHq(unit)) u.cpLimit = 0;
}

void SetUnitCpLimit(int unit, int value) {
    if (EditValueInRange(value, 0, kEditMaxCpLimit)) UnitAt(unit).cpLimit = int16_t(value);
}

void SetUnitPlayer(int unit, int value) {
    if (value == kSideAxis || value == kSideSoviet) UnitAt(unit).player = int16_t(value);
}

void SetUnitMaxToe(int unit, int value) {
    if (EditValueInRange(value, kMinMaxToe, kMaxMaxToe)) UnitAt(unit).maxTOE = uint8_t(value);
}

void SetUnitCommandNumber(int unit, int value) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    u.front = int16_t(value);
    // The number is stored on the unit in any case, but the side's slot table is written only for
    // a valid side and numbers 1 to 29, which keeps the index inside the table.
    if (EditValueInRange(u.player, 0, kSideSoviet) && EditValueInRange(u.front, 1, kCommandSlots - 1))
        gGameState.aiHqSlots[u.player][u.front] = unit;
}

// Units that share a positive subTo withdraw together, so one edit sets them all; a unit without
// such a link changes alone. The turn is kept twice, in the record and in a byte of the game
// state, and both are written here. The limit of 249 fits that byte.
void SetUnitWithdrawalTurn(int unit, int value) {
    if (!IsUnitId(unit) || !EditValueInRange(value, 0, kLastWithdrawalTurn)) return;
    const int subTo = UnitAt(unit).subTo;
    for (int i = 1; i < kMaxUnits; ++i) {
        if (i != unit && (subTo <= 0 || gUnits[i].subTo != subTo)) continue;
        gUnits[i].withdrawTurn = int16_t(value);
        gGameState.unitWithdrawal[i] = uint8_t(value);
    }
}

void SetNewBuildReady(int value) {
    gNewBuildReady = std::min(value, gNewBuildSize);
}

void SetResupplyPercent(int index, int value) {
    if (EditValueInRange(index, 0, 3)) gResupplyPercent[index] = std::max(value, 0);
}

void SetSlotExperience(int unit, int slot, int value) {
    if (SlotOk(unit, slot)) UnitAt(unit).sqd[slot].exp = uint8_t(value);
}

void SetSlotNumber(int unit, int slot, int value) {
    if (!SlotOk(unit, slot) || value < 0) return;
    UnitAt(unit).sqd[slot].num = ToInt16(value);
    RecomputeUnitNeeds(unit, false);
}

void SetSlotModeValue(int unit, int slot, int mode, int value) {
    if (!SlotOk(unit, slot) || value < 0) return;
    Squad_s& s = UnitAt(unit).sqd[slot];
    if (mode == 0)
        s.dam = ToInt16(value);
    else if (mode == 1)
        s.fat = uint8_t(std::min(value, 255));
    else if (mode == 2)
        s.dis = ToInt16(value);
}

// A unit has one helper count for support and one for labor, each tied to a single slot. The slot
// is stored plus one so that 0 can mean none: slot 4 is kept as 5. Setting a count on another slot
// therefore moves the helpers there.
void SetUnitHiwis(int unit, int slot, bool labor, int value) {
    if (!SlotOk(unit, slot) || value < 0) return;
    Unit_s& u = UnitAt(unit);
    uint8_t& count = labor ? u.hiwi_Lab : u.hiwi_Sup;
    uint8_t& id = labor ? u.hiwi_LabId : u.hiwi_SupId;
    if (value == 0) {
        count = 0;
        id = 0;
    } else {
        count = uint8_t(std::min(value, kEditMaxHiwis));
        id = uint8_t(slot + 1);
    }
    RecomputeUnitNeeds(unit, false);
}

void SetDivisionNumber(int unit, int entry, int value) {
    if (EditValueInRange(entry, 0, 2) && value > 0) UnitAt(unit).divn[entry] = ToInt16(value);
}

void SetDivisionGuards(int unit, int entry, int value) {
    if (EditValueInRange(entry, 0, 2) && EditValueInRange(value, 0, 1))
        UnitAt(unit).divGds[entry] = uint8_t(value);
}

// The kind of corps is encoded in the number, so a cavalry division answered with 5 stores 1005
// and a mountain division 2005. The tab subtracts the same base for display, so the two must
// agree. A unit whose name matches none of the three is left unchanged.
void SetCorpsNumber(int unit, int value) {
    if (!IsUnitId(unit) || value <= 0) return;
    Unit_s& u = UnitAt(unit);
    if (UnitNameContains(unit, "Rifle Division"))
        u.corps = value;
    else if (UnitNameContains(unit, "Cavalry Division"))
        u.corps = value + kCavalryCorpsBase;
    else if (UnitNameContains(unit, "Mountain Division"))
        u.corps = value + kMountainCorpsBase;
}

void SetCorpsGuards(int unit, int value) {
    if (EditValueInRange(value, 0, 1)) UnitAt(unit).corpsGds = uint8_t(value);
}

// Districts and defense zones lose all movement and their command number. A typed unit that is off
// the map, frozen or a fort gets zero movement. Otherwise MP is capped at the unit's base
// movement, and SMP is granted only if the unit is not routed and has MP left, which is why cur is
// set before curStrat.
void SetUnitMpSmp(int unit, int mp, int smp) {
    if (!IsUnitId(unit) || mp < 0) return;
    Unit_s& u = UnitAt(unit);
    if (UnitNameContains(unit, "Military District") || UnitNameContains(unit, "Defense Zone")) {
        u.front = 0;
        u.curStrat = 0;
        u.cur = 0;
        u.move = 0;
        u.fortBuild = 0;
        return;
    }
    if (u.type > 0 && (u.x < 1 || u.frozen != 0 || ObTypeAt(u.type).type == kObTypeFort)) {
        u.curStrat = 0;
        u.cur = 0;
        u.move = 0;
        u.fortBuild = 0;
        return;
    }
    u.fortBuild = 0;
    u.move = u.cur = ToInt16(std::min(mp, GetUnitBaseMovement(unit)));
    u.curStrat = (u.routed != 0 || u.cur < 1 || smp < 0) ? 0 : uint8_t(std::min(smp, kEditMaxSmp));
}

void ToggleUnitMotorized(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    u.motorized = int16_t(1 - u.motorized);
    UpdateAttachedUnitsMovementClass(unit);
    RecomputeUnitNeeds(unit, false);
}

// The first pass starts from empty stores, so the old load cannot influence the needs. The second
// recomputes them with the new stores aboard and fills again, so the final amounts match the needs
// of the loaded unit.
void ResupplyUnit(int unit, const int32_t percent[4]) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    u.ammo = u.sup = u.fuel = u.truck = 0;
    RecomputeUnitNeeds(unit, false);
    SetStoresFromNeeds(u, percent);
    RecomputeUnitNeeds(unit, false);
    SetStoresFromNeeds(u, percent);
}

void ResupplyCurrentUnit() {
    ResupplyUnit(gEditUnit, gResupplyPercent);
}

bool RebuildUnitFromToe(int unit) {
    if (!IsUnitId(unit) || gNewBuildExp <= 0) return false;
    FillUnitFromToe(unit, false);
    return true;
}

// Cut and copy clear each other's source, so at most one of them is pending when a paste is made.
void CutUnit(int unit) {
    gUnitCutSource = IsUnitId(unit) ? unit : 0;
    gUnitCopySource = 0;
}

void CopyUnit(int unit) {
    gUnitCopySource = IsUnitId(unit) ? unit : 0;
    gUnitCutSource = 0;
}

// The target must be an unused slot: type 0 and a name that is empty or a single space. This keeps
// a paste from overwriting an existing unit.
bool PasteAvailable(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = gUnits[unit];
    const bool emptyName = u.name[0] == 0 || (u.name[0] == ' ' && u.name[1] == 0);
    return u.type == 0 && emptyName && (gUnitCutSource > 0 || gUnitCopySource > 0);
}

// A copy duplicates the record and leaves other records pointing at the original. A cut moves the
// unit, so everything that names the old id is redirected first. Either source is used up by the
// paste, so a second paste needs a new cut or copy.
bool PasteUnit(int unit) {
    if (!PasteAvailable(unit)) return false;
    if (IsUnitId(gUnitCopySource)) {
        MoveUnitSlot(gUnitCopySource, unit, false);
        gUnitCopySource = 0;
        RebuildUnitHexIndex();
        return true;
    }
    const int from = gUnitCutSource;
    gUnitCutSource = 0;
    if (!IsUnitId(from) || from == unit) return false;
    const auto to = int16_t(unit);
    // This runs before the record is moved, so a unit that is its own parent has that link
    // rewritten too and carries the new id along.
    for (int i = 1; i < kMaxUnits; ++i) {
        if (gUnits[i].hhq == from) gUnits[i].hhq = to;
        if (gUnits[i].subTo == from) gUnits[i].subTo = to;
    }
    for (int g = 1; g < kMaxAirGroups; ++g) {
        if (gAirGroups[g].base == from) gAirGroups[g].base = to;
        if (gAirGroups[g].prim == from) gAirGroups[g].prim = to;
    }
    for (int l = 1; l < kMaxLeaders; ++l)
        if (gLeaders[l].unit == from) {
            gLeaders[l].unit = to;
            gLeaders[l].dismissDelay = 0;
        }
    for (auto& side : gGameState.aiHqSlots)
        for (int32_t& hq : side)
            if (hq == from) hq = unit;
    MoveUnitSlot(from, unit, true);
    RebuildUnitHexIndex();
    return true;
}

int StepUnit(int unit, int delta) {
    return std::clamp(unit + delta, 0, kMaxUnits - 1);
}

// When no HQ of level 1 to 4 follows, the search ends on the last slot of the table and does not
// wrap round.
int NextHqAfter(int unit) {
    for (int i = std::max(unit + 1, 1); i < kMaxUnits; ++i)
        if (EditValueInRange(gUnits[i].hq, 1, 4)) return i;
    return kMaxUnits - 1;
}

bool PlaceArrivalHex(int x, int y) {
    // The pending unit is cleared once it is used, so one pick takes one click; with none pending
    // the function returns false and changes nothing.
    const int unit = gEditorPlaceArrivalUnit;
    if (!IsUnitId(unit)) return false;
    UnitAt(unit).ax = x;
    UnitAt(unit).ay = y;
    gEditUnit = unit;
    gEditorPlaceArrivalUnit = 0;
    RebuildUnitHexIndex();
    return true;
}

// Tries the unit's own arrival hex, then its HQ's position, then the HQ's arrival hex, and last
// the centre of the front. An HQ reference at or above kUnitRefLocation names a location, so unit
// 0 stands in for it to keep the lookup among units.
void ArrivalPickCentre(int unit, int* x, int* y) {
    const Unit_s& u = UnitAt(unit);
    const Unit_s& up = UnitAt(u.hhq < kUnitRefLocation ? u.hhq : 0);
    if (u.ax > 0) {
        *x = u.ax;
        *y = u.ay;
    } else if (up.x > 0) {
        *x = up.x;
        *y = up.y;
    } else if (up.ax > 0) {
        *x = up.ax;
        *y = up.ay;
    } else if (!FindFrontCentre(x, y)) {
        *x = 0;
        *y = 0;
    }
}

// Membership reaches two levels: units directly under top, and units whose HQ is directly under
// top. A third level is not followed.
bool InFormation(int unit, int top) {
    if (!IsUnitId(unit) || !IsUnitId(top)) return false;
    const int hhq = gUnits[unit].hhq;
    if (hhq == top) return true;
    return IsUnitId(hhq) && gUnits[hhq].hhq == top;
}

void SetFormationSupplyLevelsTo(int top, const int32_t percent[4]) {
    for (int i = 0; i < 4; ++i)
        if (percent[i] < 0) return;
    for (int i = 1; i < kMaxUnits; ++i)
        if (InFormation(i, top)) ResupplyUnit(i, percent);
}

void SetFormationStrengthLevelsTo(int top, int strength, int experience) {
    for (int i = 1; i < kMaxUnits; ++i) {
        if (!InFormation(i, top)) continue;
        const Unit_s& u = gUnits[i];
        int e = experience;
        // The typed level is shifted by quality: 60 becomes 75 for guards values 1 to 3 and 90 is
        // capped at 99. For the weaker group 90 becomes 60, while 60 stops at the floor of 45.
        if (EditValueInRange(u.guards, 1, 3))
            e = std::min(e + 15, kMaxMorale);
        else if (u.guards == 5 || EditValueInRange(u.nat, 3, 6))
            e = std::max(e - 30, 45);
        // A unit of a broken-down formation is built at a third of the size;
        // the refill then counts its TOE in thirds as well.
        gNewBuildSize = u.subTo > 0 ? strength / 3 : strength;
        // The refill takes its size and experience from these globals, so they are set anew for
        // each unit and keep the last unit's values after the loop.
        gNewBuildExp = e;
        FillUnitFromToe(i, false);
    }
}

// The answers are collected first and applied together, so a cancel at any of the four prompts
// leaves the whole formation untouched.
void SetFormationSupplyLevels() {
    int32_t percent[4];
    percent[kResupplySupplies] = PromptNumber(u"Enter Formation Percent Supply Level");
    if (gInputCancelled) return;
    percent[kResupplyAmmo] = PromptNumber(u"Enter Formation Percent Ammo Level");
    if (gInputCancelled) return;
    percent[kResupplyFuel] = PromptNumber(u"Enter Formation Percent Fuel Level");
    if (gInputCancelled) return;
    percent[kResupplyVehicles] = PromptNumber(u"Enter Formation Percent Vehicles Level");
    if (gInputCancelled) return;
    SetFormationSupplyLevelsTo(gEditUnit, percent);
}

void SetFormationStrengthLevels() {
    const int strength = PromptNumber(u"Enter Formation Percent Strength Level");
    if (gInputCancelled) return;
    const int experience = PromptNumber(u"Enter Formation Morale/Exp Level");
    if (gInputCancelled) return;
    SetFormationStrengthLevelsTo(gEditUnit, strength, experience);
}
