/*
 * Runs one panel that changes many units in one go. The value buttons ask for numbers and keep
 * them in file-wide settings, which stay until they are entered again; the command buttons then
 * walk the listed units and apply those settings, or an answer asked for on the spot. The per-unit
 * steps check the unit id themselves, so they also work alone on one unit. A command that goes
 * through marks the units list as outdated, closes the panel and returns to the Units tab, while a
 * value button only redraws the panel. Values therefore have to be entered before the command that
 * uses them.
 */
#include "editor/functions/editor_functions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "editor/edit_limits.h"
#include "editor/editor_frame.h"
#include "editor/units/unit_edits.h"
#include "engine/media/fonts.h"
#include "engine/core/random.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/command/static_mode.h"
#include "forces/units/toe_upkeep.h"
#include "ground/move/entry_cost.h"
#include "report/frame/report_state.h"
#include "report/units/units_tab_screen.h"
#include "report/units/unit_filters.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "turn/supply/unit_needs.h"

// Percent handed to both random draws of a resupply; negative answers are stored as 0.
int32_t gResupplyVariation = 0;
// The starting values equal kMaxSetMp and kFootMpOverMax, the same pair that answers above the
// limit fall back to.
int32_t gMotorizedSetMp = 50, gFootSetMp = 16;
// Both start at 0, so a conversion run before any percentage is entered sets the counts of the
// matching slots to 0.
int32_t gHiwiSupportPercent = 0, gHiwiLaborPercent = 0;

namespace {

constexpr char kPanelKey = kScreenEditorFunctions;
// The foot value is a fallback, not a ceiling: foot units may be given up to kMaxSetMp.
constexpr int kMaxSetMp = 50, kFootMpOverMax = 16;
constexpr int kMaxHiwiSupport = 30, kMaxHiwiLabor = 70, kGuardsHiwiSupportCap = 10;
// Slot numbers stored in a unit run from 1 to this value, with 0 for none; the array index is the
// slot number less one.
constexpr int kUnitSlots = 32;

// Need times percentage is worked out in 64 bits and can exceed the 32-bit range, so it is held at
// the nearest limit instead of wrapping.
int32_t Saturate(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A percentage spread by two draws: x + r1 x / 100 - r2 x / 100.
int64_t Spread(int32_t percent, int variation) {
    // Each draw has its own statement so that the first one always feeds the plus term; the
    // generator's sequence then gives repeatable results. Both divisions truncate: 50 percent with
    // draws 7 and 3 gives 50 + 3 - 1 = 52.
    const int64_t x = percent;
    const int64_t r1 = EngRandom(variation);
    const int64_t r2 = EngRandom(variation);
    return x + r1 * x / 100 - r2 * x / 100;
}

// Ammunition, supplies, fuel and vehicles in this order, each with its own
// two draws.
void AssignStores(Unit_s& u, const int32_t percent[4], int variation) {
    // A need of 200 at a spread percentage of 104 gives 208, so a store can end above its need.
    // Reordering these four lines would hand the draws to different stores.
    u.ammo = Saturate(int64_t(u.aNeed) * Spread(percent[kResupplyAmmo], variation) / 100);
    u.sup = Saturate(int64_t(u.sNeed) * Spread(percent[kResupplySupplies], variation) / 100);
    u.fuel = Saturate(int64_t(u.fNeed) * Spread(percent[kResupplyFuel], variation) / 100);
    u.truck = Saturate(int64_t(u.vNeed) * Spread(percent[kResupplyVehicles], variation) / 100);
}

// Recognised by name alone, so renaming a unit can change how the MP and SMP commands treat it.
bool IsDistrictOrZone(int unit) {
    return UnitNameContains(unit, "Military District") || UnitNameContains(unit, "Defense Zone");
}

// True for a unit without a map column of 1 or more, a frozen one or a fort; such units get no
// movement of either kind.
bool IsParkedUnit(const Unit_s& u) {
    return u.x < 1 || u.frozen > 0 || ObTypeAt(u.type).type == kObTypeFort;
}

// A stored Hiwi slot (1-based) no longer holding elements of its type code
// is forgotten; a count without a slot too.
void CheckHiwiSlot(Unit_s& u, uint8_t& count, uint8_t& id, int code) {
    if (id != 0) {
        // The range test comes first because a stored id above 32 would index past the slot array;
        // such an id leaves a null pointer and is dropped like a stale one.
        const bool inTable = id <= kUnitSlots;
        const Squad_s* s = inTable ? &u.sqd[id - 1] : nullptr;
        if (s == nullptr || s->u <= 0 || s->num + s->dam < 1 || GroundElemAt(s->u).type != code) {
            count = 0;
            id = 0;
        }
    } else if (count > 0) {
        count = 0;
    }
}

// Damaged elements are part of n. With 45 elements at 30 percent the result is 13, the fraction
// being cut; the upper clamp comes before the narrowing to one byte.
uint8_t HiwiCount(int n, int percent) {
    return uint8_t(std::clamp<int64_t>(int64_t(n) * percent / 100, 0, kEditMaxHiwis));
}

// The list is marked before the Units tab opens, so the tab comes up with the changes already
// flagged.
void ClosePanel() {
    gReportListDirty[kDirtyUnits] = 1;
    EngGuiCloseScreen(&gGuiData, kPanelKey);
    OpenScreenCentred(kScreenUnitsTab);
}

// The numbers are formatted into the button texts when the panel is built, so a changed setting
// needs this refresh to show.
void RedrawPanel() {
    EngRefreshWindow(kPanelKey, true);
}

template <class Fn> void ForListed(Fn fn) {
    for (int unit : ListedUnitIds())
        fn(unit);
}

} // namespace

// Motorized 60 becomes 50, while foot 60 becomes 16; foot 30 is within the limit and stays 30.
void StoreMpValues(int motorized, int foot) {
    gMotorizedSetMp = motorized < 0 ? 0 : (motorized > kMaxSetMp ? kMaxSetMp : motorized);
    gFootSetMp = foot < 0 ? 0 : (foot > kMaxSetMp ? kFootMpOverMax : foot);
}

void ResupplyUnitWithVariation(int unit, const int32_t percent[4], int variation) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    u.routed = 0;
    // Stores are emptied before the first needs calculation, so nothing the unit held earlier
    // enters into it.
    u.ammo = u.sup = u.fuel = u.truck = 0;
    RecomputeUnitNeeds(unit, false);
    AssignStores(u, percent, variation);
    // The second round works from needs recomputed with the stores in place, and its amounts
    // replace those of the first. Each round takes eight draws, so one unit uses sixteen.
    RecomputeUnitNeeds(unit, false);
    AssignStores(u, percent, variation);
    if (u.hq >= kHqHighCommand && u.hq <= kHqAirBase) u.motorized = 1;
    if (IsCommandHqLevel(u.hq)) {
        u.combatSupport = u.hq;
        const int16_t dumps[2] = {kElemIdHqDumpFirst, kElemIdHqDumpSecond};
        for (int k = 0; k < 2; ++k) {
            // These are array indexes 1 and 2, so the first array entry is left alone. The whole
            // entry is reset first, which keeps damage or other data of the former element from
            // clinging to the dump.
            u.sqd[k + 1] = Squad_s{};
            u.sqd[k + 1].u = dumps[k];
            u.sqd[k + 1].num = 1;
        }
    }
}

// The cases are tested in order and the first match wins: a district that is also off the map
// still loses its front flag, and a parked unit in static mode gets 0 rather than 1.
void SetUnitMpFromSettings(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    if (IsDistrictOrZone(unit)) {
        u.front = 0;
        u.curStrat = 0;
        u.cur = u.move = u.fortBuild = 0;
    } else if (IsParkedUnit(u)) {
        u.curStrat = 0;
        u.cur = u.move = u.fortBuild = 0;
    } else if (gGameState.unitStatus[unit] == kUnitStatusStatic) {
        u.cur = u.move = 1;
        u.fortBuild = 0;
    } else {
        const int setting = u.motorized != 0 ? gMotorizedSetMp : gFootSetMp;
        // The setting only lowers movement: a base of 12 with a setting of 50 stays 12, a base of
        // 50 with a setting of 30 becomes 30. Strategic movement is left as it was.
        u.cur = u.move = int16_t(std::min(GetUnitBaseMovement(unit), setting));
        u.fortBuild = 0;
    }
}

// An answer out of range changes nothing. Districts and parked units end at 0 whatever the answer,
// and lose their ordinary movement too.
void SetUnitSmpTo(int unit, int smp) {
    if (!IsUnitId(unit) || smp < 0 || smp > kEditMaxSmp) return;
    Unit_s& u = UnitAt(unit);
    const bool district = IsDistrictOrZone(unit);
    if (district) u.front = 0;
    if (district || IsParkedUnit(u)) {
        u.cur = u.fortBuild = u.move = 0;
        u.curStrat = 0;
    } else {
        // A routed unit gets 0, so units have to be resupplied, which clears the routed state,
        // before this command can give them SMP.
        u.curStrat = uint8_t(u.routed != 0 ? 0 : smp);
    }
}

void SetUnitDetectionTo(int unit, int level) {
    if (!IsUnitId(unit) || level < 0 || level > kEditMaxDetect) return;
    Unit_s& u = UnitAt(unit);
    u.detect = uint8_t(level);
    // The hidden flag follows the level: set at 0, cleared from 1 upward.
    u.hidden = level == 0 ? 1 : 0;
}

void ConvertUnitHiwis(int unit) {
    if (!IsUnitId(unit)) return;
    Unit_s& u = UnitAt(unit);
    if (u.nat != kNationGermany || u.hq == kHqHighCommand) return;
    // With a setting of 30, units whose guards value is 3 use 10; a setting of 5 is below the cap
    // and stays 5.
    const int support =
        u.guards == 3 ? std::min(gHiwiSupportPercent, kGuardsHiwiSupportCap) : gHiwiSupportPercent;
    // Stale slots must be forgotten before the loop, since a remembered id keeps other slots of
    // the same type from being chosen.
    CheckHiwiSlot(u, u.hiwi_Sup, u.hiwi_SupId, kElemCodeSupport);
    CheckHiwiSlot(u, u.hiwi_Lab, u.hiwi_LabId, kElemCodeLaborSquad);
    for (int slot = 1; slot <= kUnitSlots; ++slot) {
        const Squad_s& s = u.sqd[slot - 1];
        const int n = s.num + s.dam;
        if (s.u <= 0 || n <= 0) continue;
        const int code = GroundElemAt(s.u).type;
        // One slot per type is used: the remembered one, or else the first match. Taking it sets
        // the id, so with support elements in slots 3 and 7 and no id stored, slot 3 is converted
        // and slot 7 passed over.
        if (code == kElemCodeSupport && (u.hiwi_SupId == slot || u.hiwi_SupId == 0)) {
            u.hiwi_Sup = HiwiCount(n, support);
            u.hiwi_SupId = uint8_t(slot);
        } else if (code == kElemCodeLaborSquad && (u.hiwi_LabId == slot || u.hiwi_LabId == 0)) {
            u.hiwi_Lab = HiwiCount(n, gHiwiLaborPercent);
            u.hiwi_LabId = uint8_t(slot);
        }
    }
    // Comes last so that the needs are worked out with the new Hiwi counts.
    RecomputeUnitNeeds(unit, true);
}

// --- The value buttons ------------------------------------------------------

void OnSetBuildValues(int) {
    gNewBuildExp = PromptNumber(u"Enter New Build Experience Level");
    gNewBuildSize = PromptNumber(u"Enter New Build Size Level");
    gNewBuildReady = PromptNumber(u"Enter New Build Ready Level");
    // Readiness may not exceed size: a size of 80 with an answer of 90 stores 80. The size must
    // therefore be asked for first.
    if (gNewBuildReady > gNewBuildSize) gNewBuildReady = gNewBuildSize;
    gNewBuildVariation = PromptNumber(u"Enter New Build Variation Level");
    RedrawPanel();
}

void OnSetResupplyValues(int) {
    static const char16_t* const kPrompts[] = {u"Enter New Level of Supply %%", u"Enter New Level of Ammo %%",
                                               u"Enter New Level of Fuel %%",
                                               u"Enter New Level of Vehicles %%"};
    // The questions start with supplies, but the percentages are stored under their own indexes;
    // this table pairs each prompt with its place and must keep the order of kPrompts.
    static const int kIndex[] = {kResupplySupplies, kResupplyAmmo, kResupplyFuel, kResupplyVehicles};
    for (int k = 0; k < 4; ++k)
        gResupplyPercent[kIndex[k]] = std::max(PromptNumber(kPrompts[k]), 0);
    gResupplyVariation = std::max(PromptNumber(u"Enter New Resupply Variation %%"), 0);
    RedrawPanel();
}

void OnSetMpValues(int) {
    const int motorized = PromptNumber(u"Enter MP For The Selected MOTORIZED Units");
    const int foot = PromptNumber(u"Enter MP For The Selected NON-MOTORIZED Units");
    StoreMpValues(motorized, foot);
    RedrawPanel();
}

void OnSetHiwiSupportPercent(int) {
    gHiwiSupportPercent = std::clamp(PromptNumber(u"Enter Hiwi percentage for the support elements (0..30)"),
                                     0, kMaxHiwiSupport);
    RedrawPanel();
}

void OnSetHiwiLaborPercent(int) {
    gHiwiLaborPercent =
        std::clamp(PromptNumber(u"Enter Hiwi percentage for the labor elements (0..70)"), 0, kMaxHiwiLabor);
    RedrawPanel();
}

// --- The commands ------------------------------------------------------------

void OnRebuildUnits(int) {
    // A build experience below 1 refuses the command: no unit changes and the panel stays open.
    if (gNewBuildExp < 1) return;
    ForListed([](int unit) {
        FillUnitFromToe(unit, false);
        // The needs are recomputed after the refill, so they match the elements the unit now has.
        RecomputeUnitNeeds(unit, false);
    });
    ClosePanel();
}

void OnResupplyUnits(int) {
    ForListed([](int unit) { ResupplyUnitWithVariation(unit, gResupplyPercent, gResupplyVariation); });
    ClosePanel();
}

void OnSetUnitsMp(int) {
    ForListed(SetUnitMpFromSettings);
    ClosePanel();
}

void OnSetUnitsSmp(int) {
    const int32_t answer = PromptNumber(u"Enter SMP For The Selected Units (0..100)");
    // The cancel flag is read straight after the prompt, since a later prompt could change it. A
    // cancelled or out-of-range answer leaves the panel open.
    if (gInputCancelled || answer < 0 || answer > kEditMaxSmp) return;
    ForListed([&](int unit) { SetUnitSmpTo(unit, answer); });
    ClosePanel();
}

void OnSetUnitsDetection(int) {
    const int32_t answer = PromptNumber(u"Enter DL For The Selected Units (0..10)");
    if (gInputCancelled || answer < 0 || answer > kEditMaxDetect) return;
    ForListed([&](int unit) { SetUnitDetectionTo(unit, answer); });
    ClosePanel();
}

// Answering no changes no unit but still closes the panel. Units that fail the check are skipped
// without stopping the rest.
void OnSetUnitsStatic(int) {
    if (AskYesNo(u"Set Units Static?") == 1) {
        ForListed([](int unit) {
            if (CanSetUnitStatic(unit, true)) SetUnitStatic(unit);
        });
    }
    ClosePanel();
}

void OnReactivateUnits(int) {
    if (AskYesNo(u"Reactivate Units?") == 1) {
        ForListed([](int unit) {
            if (CanReactivateUnit(unit, true)) ReactivateUnit(unit);
        });
    }
    ClosePanel();
}

void OnConvertHiwis(int) {
    ForListed(ConvertUnitHiwis);
    ClosePanel();
}

// Leaves as ClosePanel does, but without marking the units list, since leaving changes no unit.
void OnEditorFunctionsExit(int) {
    EngGuiCloseScreen(&gGuiData, kPanelKey);
    OpenScreenCentred(kScreenUnitsTab);
}

// --- The panel ---------------------------------------------------------------

namespace {

constexpr int kLeft = 256, kTop = 150, kWidth = 500, kHeight = 520;

// The label goes in as an argument of the format, so it is shown as written.
void Command(int id, EngElementClickFn fn, int y, const char16_t* label, const char16_t* tip) {
    EngAddFixedTextButton(id, fn, 20, y, u"%s", label);
    EngSetListTextColour(kEditorLinkColour);
    EngSetToolTip(id, u"%s", tip);
}

// Here the label is itself the format text, which is why the callers double their percent signs.
void FunctionsValue(int id, EngElementClickFn fn, int y, const char16_t* label, int value) {
    EngAddFixedText(250, y, label);
    EngAddFixedTextButton(id, fn, 380, y, u"%d", value);
    EngSetListTextColour(kEditorLinkColour);
}

} // namespace

void BuildEditorFunctionsScreen(int window) {
    // Position and size are for the window; the coordinates of the texts and buttons below count
    // from its corner.
    PlaceScreen(window, gUiLayoutOffsetX + kLeft, gUiLayoutOffsetY + kTop, kWidth, kHeight);
    gReportRedrawKey = kPanelKey;
    gActiveScreenId = kPanelKey;
    // The picture number moves by 50 per side: 4970 for side 0, 5020 for side 1.
    EngAddImageButton(4970 + 50 * gGameState.playerSide, 1, OnEditorFunctionsExit, 468, 3, 0, 0, false);
    EngSelectFont(1, true);
    EngAddFixedText(20, 20, u"EDITOR FUNCTIONS");
    EngSelectFont(2, true);
    Command(102, OnRebuildUnits, 70, u"REBUILD UNITS", u"REBUILD Selected Units");
    FunctionsValue(103, OnSetBuildValues, 70, u"Build Exp:", gNewBuildExp);
    FunctionsValue(104, OnSetBuildValues, 85, u"Build Size%%:", gNewBuildSize);
    FunctionsValue(105, OnSetBuildValues, 100, u"Build Ready%%:", gNewBuildReady);
    FunctionsValue(106, OnSetBuildValues, 115, u"Build Variation%%:", gNewBuildVariation);
    Command(107, OnResupplyUnits, 140, u"RESUPPLY UNITS", u"RESUPPLY Selected Units");
    FunctionsValue(108, OnSetResupplyValues, 140, u"%%Supply:", gResupplyPercent[kResupplySupplies]);
    FunctionsValue(109, OnSetResupplyValues, 155, u"%%Ammo:", gResupplyPercent[kResupplyAmmo]);
    FunctionsValue(110, OnSetResupplyValues, 170, u"%%Fuel:", gResupplyPercent[kResupplyFuel]);
    FunctionsValue(111, OnSetResupplyValues, 185, u"%%Vehicles:", gResupplyPercent[kResupplyVehicles]);
    FunctionsValue(112, OnSetResupplyValues, 200, u"%%Variation:", gResupplyVariation);
    Command(113, OnSetUnitsMp, 225, u"SET UNIT MP", u"Set MP For The Selected Units");
    FunctionsValue(114, OnSetMpValues, 225, u"Motorized:", gMotorizedSetMp);
    FunctionsValue(115, OnSetMpValues, 240, u"Non-motorized:", gFootSetMp);
    Command(116, OnSetUnitsSmp, 265, u"SET UNIT SMP", u"Set SMP For The Selected Units");
    Command(117, OnSetUnitsDetection, 305, u"SET UNIT DL", u"Set DETECTION Level For The Selected Units");
    Command(118, OnUnitMassMaxToe, 345, u"SET UNIT MAX TOE", u"Set MAX TOE For The Selected Units");
    Command(119, OnSetUnitsStatic, 385, u"SET STATIC", u"Set Selected Units to STATIC Mode");
    Command(120, OnReactivateUnits, 425, u"REACTIVATE",
            u"REACTIVATE Selected Units (Need to Resupply after!!!)");
    // Offered from 1942 on and to the Axis player only. ConvertUnitHiwis tests the nation but not
    // the year, so the date limit rests on this condition.
    if (gGameState.playerSide == kSideAxis && gGameState.year > 1941) {
        Command(121, OnConvertHiwis, 465, u"CONVERT HIWIS", u"Convert Hiwis For The Selected Units");
        FunctionsValue(122, OnSetHiwiSupportPercent, 465, u"Support %%:", gHiwiSupportPercent);
        FunctionsValue(123, OnSetHiwiLaborPercent, 480, u"Labor %%:", gHiwiLaborPercent);
    }
}

void PaintEditorFunctionsScreen(int) {
    // Unlike the button positions, these already include the panel's own place: 267 is kLeft plus
    // 11. Moving the panel means changing these numbers too. The last box ends at 475, between the
    // commands and the value labels.
    static const FrameRect_s kBoxes[] = {
        {267, 161, 745, 659}, {267, 206, 745, 659}, {267, 211, 745, 654}, {267, 211, 475, 654}};
    for (const FrameRect_s& r : kBoxes)
        DrawClippedFrame(r, gUiLayoutOffsetX, gUiLayoutOffsetY, false, 0);
}

// Both callbacks are tied to the key that the redraw and close helpers use, so the three have to
// stay the same.
void InstallEditorFunctions() {
    InstallScreenCallbacks(kPanelKey, BuildEditorFunctionsScreen, PaintEditorFunctionsScreen);
}
