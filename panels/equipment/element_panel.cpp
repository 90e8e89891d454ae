/*
 * Draws the panel of the selected ground element type: its picture, nation, upgrades with their
 * first month, figures and weapons. The draw places everything on numbered rows spaced by the
 * height of the text font, apart from the weapon table at its fixed height. Small helpers turn
 * nation numbers, months and missing dates into what is shown. The weapon table takes its columns,
 * height and line spacing from the caller, so it does not depend on this panel's layout. The
 * selected unit matters only for choosing whose pool is shown.
 */
#include "panels/equipment/element_panel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "ground/battle/combat_class_table.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/art/image_loaders.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kIdElementExit = 2;
constexpr int kWeaponTitleY = 575;

// Indexed by nation number, so the order is fixed: 5 gives "HU". An entry put in the middle would
// shift all those after it.
constexpr const char16_t* kNationCodes[] = {u"-",  u"GE", u"FI", u"IT", u"RU", u"HU", u"SL",
                                            u"BG", u"CZ", u"BE", u"NL", u"PL", u"SU"};
// Entry 0 is empty, so month 0 prints nothing and 1 to 12 need no offset.
constexpr const char16_t* kMonthInitials[] = {u"",  u"J", u"F", u"M", u"A", u"M", u"J",
                                              u"J", u"A", u"S", u"O", u"N", u"D"};

// "in %s %d": the month initial and year from which the type is available.
void AvailableFromRow(int y, int elemId) {
    const GroundElem_s& e = GroundElemAt(elemId);
    // Resolved first, so that a type without a date does not print year 0.
    const FirstMonth_s first = ResolveFirstMonth(e.year, e.month);
    EngAddFixedText(110, y, u"in %s %d", MonthInitial(first.month), first.year);
}

} // namespace

const char16_t* ElementPanelNationCode(int nation) {
    // A number outside the table gives an empty text instead of reading past the array.
    if (nation < 0 || nation >= int(std::size(kNationCodes))) return u"";
    return kNationCodes[nation];
}

const char16_t* MonthInitial(int month) {
    if (month < 0 || month >= int(std::size(kMonthInitials))) return u"";
    return kMonthInitials[month];
}

FirstMonth_s ResolveFirstMonth(int year, int month) {
    // Without a year the month is ignored, so (0, 9) gives June 1941. With a year but no month,
    // 1941 starts in June and other years in January: (1943, 0) gives January 1943.
    if (year == 0) return {1941, 6};
    if (month == 0) return {year, year == 1941 ? 6 : 1};
    return {year, month};
}

int ElementFactoryUpgradeShown(int elemId) {
    if (!IsGroundElemId(elemId)) return 0;
    const GroundElem_s& e = gGroundElems[elemId];
    int u = 0;
    // factoryUpgrade holds the target id plus one, leaving 0 for "not set". For element 40, a
    // value of 41 points to itself and shows nothing, while 53 stands for element 52.
    if (e.factoryUpgrade != 0)
        u = e.factoryUpgrade == elemId + 1 ? 0 : e.factoryUpgrade - 1;
    else if (e.upgrade != elemId && !IsSoftElementClass(GetElementCombatClass(e.type)))
        u = e.upgrade;
    if (u <= 0) return 0;
    // u only settles whether there is an upgrade to show; the id returned comes from
    // GetElementUpgrade, and a result equal to the element itself again means none.
    const int target = GetElementUpgrade(elemId);
    return target != elemId ? target : 0;
}

void DrawElementDetailPanel(int) {
    const int id = gUiSelectedElementType;
    if (!IsGroundElemId(id)) return;
    const GroundElem_s& e = gGroundElems[id];
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdElementExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdElementExit, u"Exit ground element Detail Display.");
    EngSelectFont(2, true);
    const int lh = EngTextHeight(nullptr) + 1;
    // Rows are counted from 55 down: with a line height of 15, row 9 is at 190.
    auto row = [&](int n) { return 55 + n * lh; };

    const int photo = LoadElementPhoto(id);
    // Without a loaded photo the space stays empty; otherwise the photo is drawn at its own size.
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, 475, row(9), 475 + im.width, row(9) + im.height);
    }
    EngSelectFont(1, true);
    const std::u16string name = PanelElementName(id).substr(0, 25);
    EngAddFixedText(110, 53 + 7 * lh, u"%s", name);
    // The counter is placed after the name by measuring its width, which has to happen while the
    // title font is still selected. A name 90 wide puts it at 130 + 90 = 220.
    const int counter = LoadElementCounterImage(id);
    if (counter > 0)
        EngAddImagePartById(kElementCounterIdBase + counter, 130 + EngTextWidth(name.c_str()), 44 + 7 * lh,
                            0xFFFFFFFFu);

    EngSelectFont(2, true);
    EngAddFixedText(110, row(9), u"Nation: %s", EngWiden(NationName(e.nat)));
    EngAddFixedText(110, row(10), u"Type: %s", EngWiden(ElemTypeName(e.type)));
    if (e.upgrade > 0 && e.upgrade != id && IsGroundElemId(e.upgrade)) {
        EngAddFixedText(110, row(11), u"Upgrade to: %s", PanelElementName(e.upgrade).substr(0, 25));
        AvailableFromRow(row(12), e.upgrade);
    }
    // The factory upgrade keeps rows 13 and 14 even when rows 11 and 12 are empty, so nothing
    // below has to move.
    if (const int factory = ElementFactoryUpgradeShown(id); factory > 0) {
        EngAddFixedText(110, row(13), u"Factory Upgrade to: %s", PanelElementName(factory).substr(0, 25));
        AvailableFromRow(row(14), factory);
    }

    struct Field_s {
        // The row number; the numbers left out, such as 19, make the blank lines between groups.
        int n;
        const char16_t* label;
        int value;
    };
    // A last year below 1 means no end is set. Year and month are then both replaced, showing 1945
    // and 9, so a stray month is not paired with the substitute year.
    const bool noLast = e.last < 1;
    const Field_s right[] = {
        {16, u"Front Armor:", e.armor},
        {17, u"Side Armor:", e.sideArmor},
        {18, u"Top Armor:", e.topArmor},
        {20, u"First Year:", e.year},
        {21, u"First Month:", e.month},
        {22, u"Last Year:", noLast ? 1945 : e.last},
        {23, u"Last Month:", noLast ? 9 : e.lastMonth},
    };
    for (const Field_s& f : right) {
        EngAddFixedText(275, row(f.n), u"%s", f.label);
        EngAddFixedText(355, row(f.n), u"%d", f.value);
    }
    const Field_s left[] = {
        {16, u"Men:", e.men},           {17, u"Speed:", e.speed},
        {18, u"Size:", e.size},         {20, u"Load Cost:", e.loadCost},
        {21, u"Fuel Use:", e.fuelUse},  {22, u"Ammo Use:", e.supplyUse},
        {23, u"Reliability:", e.relib}, {25, u"Build Cost:", e.buildCost},
    };
    for (const Field_s& f : left) {
        EngAddFixedText(110, row(f.n), u"%s", f.label);
        EngAddFixedText(190, row(f.n), u"%d", f.value);
    }
    if (IsUnitId(gUiSelectedUnit) && gUnits[gUiSelectedUnit].nat > 0) {
        // The nation is the selected unit's, which need not be the element's own.
        const int nat = gUnits[gUiSelectedUnit].nat;
        // Stock on hand and in transit are added in 64 bits and capped, so that two large figures
        // cannot wrap to a negative number.
        const int64_t pool =
            int64_t(ElemPoolAt(gElemPool, nat, id)) + int64_t(ElemPoolAt(gElemTransitPool, nat, id));
        EngAddFixedText(110, row(27), u"Pool (%s):", ElementPanelNationCode(nat));
        EngAddFixedText(190, row(27), u"%d", int(std::min<int64_t>(pool, INT32_MAX)));
    }

    DrawElementWeaponTable(e, {{140, 375, 450, 500, 550}, {110, 140, 375, 450, 500, 550}}, kWeaponTitleY, lh);
}

void DrawElementWeaponTable(const GroundElem_s& e, const WeaponTableColumns_s& columns, int titleY, int lh) {
    // Five titles stand over six row columns, because each row begins with the weapon count, which
    // has no title.
    const int* t = columns.title;
    EngSelectFont(1, true);
    EngAddFixedText(t[0], titleY, u"DEVICE");
    EngAddFixedText(t[1], titleY, u"FACE");
    EngAddFixedText(t[2], titleY, u"ROF");
    EngAddFixedText(t[3], titleY, u"ACC");
    EngAddFixedText(t[4], titleY, u"AMMO");
    EngSelectFont(2, true);
    const int* x = columns.row;
    int y = titleY + 2 * lh;
    for (int w = 0; w < kEquipWeaponSlots; ++w) {
        // Empty slots take no line, so the weapons close up whatever slots they use.
        if (e.wpnNum[w] <= 0) continue;
        const Device_s& d = DeviceAt(e.wpn[w]);
        EngAddFixedText(x[0], y, u"%d x", int(e.wpnNum[w]));
        EngAddFixedText(x[1], y, u"%s", EngWidenField(d.name, sizeof d.name));
        EngAddFixedText(x[2], y, u"%s", EngWiden(WeaponFacingName(e.wpnFace[w])));
        // The element's own value adjusts the device's: a device rate of 6 with -2 here shows 4.
        // Accuracy works the same way, while ammo comes from the element alone.
        EngAddFixedText(x[3], y, u"%d", int(d.rof) + e.wpnRof[w]);
        EngAddFixedText(x[4], y, u"%d", int(d.acc) + e.wpnAcc[w]);
        EngAddFixedText(x[5], y, u"%d", int(e.wpnAmmo[w]));
        y += lh;
    }
}
