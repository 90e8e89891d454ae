/*
 * Builds the screen that sets two ground elements or two aircraft side by side, as gEquipmentList
 * chooses. Both halves run through the same drawing code, and a Side_s supplies the positions, the
 * link ids and the chosen weapon slot of its half. The chosen items, the slots and the class
 * switch are shared globals: callbacks change them and refresh the window, and the next build
 * draws from them. A right item of 0 puts the pick list in place of the right half. The lists and
 * slots have to be prepared before anything is drawn from them.
 */
#include "report/equipment/compare_screen.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "report/equipment/equipment_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_state.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kCompareLeft = 106, kCompareTop = 34, kCompareWidth = 842, kCompareHeight = 730;
// Weapon slot ids count up from 200 on the left and 300 on the right, and OnCompareWeaponSlot
// tells the sides apart by comparing with 300. Pick ids are 20000 plus the item's own id.
constexpr int kIdCompareExit = 1, kIdSameClass = 500, kIdPick = 20000, kIdLeftSlot = 200, kIdRightSlot = 300;
// These are the ten-thousands digits of the link ids. Link accepts the range 3..6 and takes 5 and
// above as factory links, so the order of the values matters.
constexpr int kLinkLeftUpgrade = 3, kLinkRightUpgrade = 4, kLinkLeftFactory = 5, kLinkRightFactory = 6;

int gCompareRowStep = 14;

// Row numbers share one grid on both halves: with a step of 14, row 1 is at 104 and row 26 at 454.
// A number left out of a table leaves a blank line.
int CompareRowY(int k) {
    return 90 + k * gCompareRowStep;
}

void RefreshCompareScreen() {
    EngRefreshWindow(kScreenCompare, true);
}

// A fixed text with its right end at x.
void RightText(int x, int y, const std::u16string& text) {
    EngAddFixedText(x - EngTextWidth(text.c_str(), -1), y, u"%s", text);
}

// An id of 0, a negative one or one past the table gives a zeroed record, so callers can read its
// fields without a check. It is static because a reference to it is returned.
const Device_s& DeviceOrEmpty(int id) {
    static const Device_s kEmpty{};
    return id > 0 && id < kMaxDevices ? gDevices[id] : kEmpty;
}

// A nation without a name shows its number, except nation 0, which shows an empty text.
std::u16string NationFullName(int nation) {
    const char* name = NationName(nation);
    return name[0] != 0 || nation == 0 ? EngWiden(name) : ReportNumber(nation);
}

// One side of the screen: where its parts go and which link ids it uses.
struct Side_s {
    bool left;
    // On the left half nameX and valueX are right edges, on the right half left edges. The values
    // therefore face each other across the middle, ending at 416 and starting at 456.
    int counterX, photoX, nameX, valueX, weaponX, weaponRightX;
    int upgradeLink, factoryLink, slotId;
    // Points at the global slot of this half: 0 for no weapon, otherwise the weapon's index plus
    // 1.
    int32_t* slot;
};

Side_s LeftSide() {
    return {
        true, 30, 20, 416, 416, 20, 170, kLinkLeftUpgrade, kLinkLeftFactory, kIdLeftSlot, &gCompareLeftSlot};
}
Side_s RightSide() {
    return {false,
            750,
            672,
            456,
            456,
            672,
            822,
            kLinkRightUpgrade,
            kLinkRightFactory,
            kIdRightSlot,
            &gCompareRightSlot};
}

// A numeric row of the data or of the chosen weapon.
struct NumberRow_s {
    int row;
    const char16_t* label;
    int64_t value;
};

// A data row: the label (left side only) and the value.
void DataRow(const Side_s& s, int row, const char16_t* label, const std::u16string& value) {
    // The one label at x 220 serves both halves, so a row number has to mean the same field on
    // either side.
    const int y = CompareRowY(row);
    if (s.left) {
        EngAddFixedText(220, y, u"%s", label);
        RightText(s.valueX, y, value);
    } else {
        EngAddFixedText(s.valueX, y, u"%s", value);
    }
}

// The "Upgrade:" and "Factory:" links; "-" for none or the item itself.
void LinkRow(const Side_s& s, int row, const char16_t* label, int kind, int id, int target, const char* name,
             EngElementClickFn fn) {
    if (target < 1 || target == id) {
        DataRow(s, row, label, u"-");
        return;
    }
    const std::u16string text = EngFormat(u"%.21s", ReportName(name));
    const int y = CompareRowY(row);
    int x = s.valueX;
    // A button is placed by its left edge, so on the left half its start moves back by the width
    // of the text to end at valueX.
    if (s.left) {
        EngAddFixedText(220, y, u"%s", label);
        x -= EngTextWidth(text.c_str(), -1);
    }
    // The id carries the item shown, not the target: the left factory link of item 123 is 50123,
    // and Link looks the target up again. Item ids have to stay below 10000 for this.
    EngAddFixedTextButton(kind * 10000 + id, fn, x, y, u"%s", text);
    EngSetListTextColour(kReportLinkColour);
}

// A fitted picture's box edge counts once it is positive with the screen's
// place added; this screen stands right of and below the layout's corner, so
// a box edge of 0 would squeeze the counter to nothing. An edge this far out
// never counts and leaves the counter in its natural size.
constexpr int kNaturalSize = -100000;

void Pictures(const Side_s& s, int counterImage, int photoSlot) {
    if (counterImage > 0) EngAddImageElementById(counterImage, s.counterX, 49, kNaturalSize, kNaturalSize);
    if (photoSlot > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photoSlot];
        // The photo is shown at seven tenths of its size, a width of 200 giving 140. Multiplying
        // comes before dividing, since 7 / 10 alone is 0 in integers.
        EngAddImageElement(photoSlot, s.photoX, 97, s.photoX + im.width * 7 / 10, 97 + im.height * 7 / 10);
    }
}

void ItemName(const Side_s& s, const char* name) {
    // The font is chosen before RightText measures the name, and font 2 is put back because the
    // data rows that follow rely on it.
    EngSelectFont(1, true);
    if (s.left)
        RightText(s.nameX, 60, ReportName(name));
    else
        EngAddFixedText(s.nameX, 60, u"%s", ReportName(name));
    EngSelectFont(2, true);
}

// The weapon table from row 26 and the chosen weapon's data.
template <class Rec>
void Weapons(const Side_s& s, const Rec& r, bool ground, const int16_t* rof, const int16_t* acc,
             const int16_t* ammo) {
    const int dx = s.left ? 0 : 430;
    const int head = CompareRowY(26);
    EngAddFixedText(50 + dx, head, u"Weapon");
    EngAddFixedText(220 + dx, head, u"Face");
    if (ground) {
        EngAddFixedText(280 + dx, head, u"Rof");
        EngAddFixedText(320 + dx, head, u"Acc");
        EngAddFixedText(360 + dx, head, u"Ammo");
    }
    // The row advances only for mounted weapons, while the id keeps the slot index. With slots 0
    // and 2 mounted, the lines are rows 27 and 28 but the left ids are 200 and 202.
    int row = 27;
    for (int i = 0; i < kEquipWeaponSlots; ++i) {
        if (r.wpnNum[i] <= 0) continue;
        const uint32_t colour = *s.slot == i + 1 ? kReportRedColour : kReportLinkColour;
        const Device_s& d = DeviceOrEmpty(r.wpn[i]);
        const int y = CompareRowY(row++);
        EngAddFixedText(20 + dx, y, u"%d x", r.wpnNum[i]);
        EngSetListTextColour(colour);
        EngAddFixedTextButton(s.slotId + i, OnCompareWeaponSlot, 50 + dx, y, u"%.20s", ReportName(d.name));
        EngSetListTextColour(colour);
        EngAddFixedText(220 + dx, y, u"%s", EngWiden(WeaponFacingName(r.wpnFace[i])));
        EngSetListTextColour(colour);
        if (ground) {
            // The element's own adjustments are added to the device's rate of fire and accuracy: a
            // device value of 6 with an adjustment of -2 shows 4. The ammo comes from the element
            // alone.
            const int64_t values[] = {int64_t(d.rof) + rof[i], int64_t(d.acc) + acc[i], ammo[i]};
            for (int k = 0; k < 3; ++k) {
                EngAddFixedText(280 + 40 * k + dx, y, u"%d", values[k]);
                EngSetListTextColour(colour);
            }
        }
    }
    // Slots count from 1, so the index is one less. With 0 the table stands without the details
    // below it.
    const int chosen = *s.slot;
    if (chosen < 1 || chosen > kEquipWeaponSlots) return;
    const Device_s& d = DeviceOrEmpty(r.wpn[chosen - 1]);
    EngAddFixedText(s.weaponX, CompareRowY(8), u"%.25s", ReportName(d.name));
    EngAddFixedText(s.weaponX, CompareRowY(9), u"%.25s", EngWiden(WeaponKindName(d.type)));
    // These are the device's plain values, without the element's adjustments, so Rate of Fire and
    // Accuracy can differ from the table's Rof and Acc. Row 18 is left free as a gap.
    const NumberRow_s values[] = {
        {11, u"Load:", d.loadCost},        {12, u"Effect:", d.effect},   {13, u"Range:", d.rg},
        {14, u"Accuracy:", d.acc},         {15, u"Ceiling:", d.ceiling}, {16, u"Rate of Fire:", d.rof},
        {17, u"Blast:", d.blast},          {19, u"Anti-air", d.antiAir}, {20, u"Anti-soft:", d.antiSoft},
        {21, u"Anti-armor:", d.antiArmor}, {22, u"Penetration:", d.pen}, {23, u"HEAT Pen:", d.heat},
        {24, u"HVAP Pen:", d.hvap},
    };
    for (const NumberRow_s& v : values) {
        EngAddFixedText(s.weaponX, CompareRowY(v.row), u"%s", v.label);
        RightText(s.weaponRightX, CompareRowY(v.row), ReportNumber(v.value));
    }
}

std::u16string DateText(int month, int year) {
    return EngFormat(u"%d/%d", month, year);
}

void ElementItem(const Side_s& s, int id) {
    const GroundElem_s& e = GroundElemAt(id);
    // The loader's result needs the counter base added to become an image id. A result of 0 or
    // less is passed on as 0, so that Pictures skips it instead of drawing the bare base id.
    const int counter = LoadElementCounterImage(id);
    Pictures(s, counter > 0 ? counter + kElementCounterIdBase : 0, LoadElementPhoto(id));
    ItemName(s, e.name);
    const char16_t* cls = ElementClassLabel(GetElementClass(id));
    DataRow(s, 1, u"Nation:", NationFullName(e.nat));
    DataRow(s, 2, u"Class:", cls != nullptr ? cls : u"");
    DataRow(s, 3, u"Type:", EngWiden(ElemTypeName(e.type)));
    DataRow(s, 5, u"Start Date:", DateText(e.month, e.year));
    DataRow(s, 6, u"End Date:", e.last < 1 ? std::u16string(u"-") : DateText(e.lastMonth, e.last));
    LinkRow(s, 7, u"Upgrade:", s.upgradeLink, id, e.upgrade, GroundElemAt(e.upgrade).name,
            OnCompareElementUpgradeLink);
    // The upgrade is read from the record, the factory target from GetElementUpgrade. Link uses
    // the same two sources, and they have to agree or a click would lead to another item than the
    // one named.
    const int factory = GetElementUpgrade(id);
    LinkRow(s, 8, u"Factory:", s.factoryLink, id, factory, GroundElemAt(factory).name,
            OnCompareElementUpgradeLink);
    const NumberRow_s rows[] = {
        {10, u"Men:", e.men},
        {11, u"Speed:", e.speed},
        {12, u"Size:", e.size},
        {14, u"Ammo Use:", e.supplyUse},
        {15, u"Fuel Use:", e.fuelUse},
        {17, u"Build Cost:", e.buildCost},
        {18, u"Build Limit:", e.buildLimit},
        {20, u"Reliability:", e.relib},
        {22, u"Front Armor:", e.armor},
        {23, u"Side Armor:", e.sideArmor},
        {24, u"Top Armor:", e.topArmor},
    };
    for (const NumberRow_s& r : rows)
        DataRow(s, r.row, r.label, ReportNumber(r.value));
    Weapons(s, e, true, e.wpnRof, e.wpnAcc, e.wpnAmmo);
}

void AircraftItem(const Side_s& s, int id) {
    const Aircraft_s& a = AircraftAt(id);
    const int counter = LoadAircraftCounterImage(id);
    Pictures(s, counter > 0 ? counter + kAircraftCounterIdBase : 0, LoadAircraftPhoto(id));
    ItemName(s, a.name);
    DataRow(s, 1, u"Nation:", NationFullName(a.nat));
    const char* cls = AircraftClassName(a.type);
    // A type without a class name shows its number.
    DataRow(s, 2, u"Type:", cls[0] != 0 ? EngWiden(cls) : ReportNumber(a.type));
    DataRow(s, 4, u"Start Date:", DateText(a.month, a.year));
    DataRow(s, 5, u"End Date:", a.lastYear < 1 ? std::u16string(u"-") : DateText(a.lastMonth, a.lastYear));
    LinkRow(s, 6, u"Upgrade:", s.upgradeLink, id, a.upgrade, AircraftAt(a.upgrade).name,
            OnCompareAircraftUpgradeLink);
    const int factory = GetAircraftUpgrade(id);
    LinkRow(s, 7, u"Factory:", s.factoryLink, id, factory, AircraftAt(factory).name,
            OnCompareAircraftUpgradeLink);
    const NumberRow_s rows[] = {
        {9, u"Crew:", a.crew},
        {10, u"Max Speed:", a.maxSpeed},
        {11, u"Cruise Speed:", a.cruSpeed},
        {12, u"Climb:", a.climb},
        {13, u"Max Alt:", a.maxAlt},
        {14, u"Max Load:", a.maxLoad},
        {15, u"Endurance:", a.endurance},
        {16, u"Radius:", AircraftRadius(a.range)},
        {17, u"Reliability:", a.relib},
        {18, u"Sortie Ammo:", a.sortieAmmo},
        {19, u"Sortie Fuel:", a.sortieFuel},
        {20, u"Build Cost:", a.buildCost},
        {21, u"Build Limit:", a.buildLimit},
        {22, u"Armor:", a.armor},
        {23, u"Durability:", a.durab},
        {24, u"Maneuver:", a.mvr},
    };
    for (const NumberRow_s& r : rows)
        DataRow(s, r.row, r.label, ReportNumber(r.value));
    // Weapons reads these arrays only for ground elements; for aircraft they just fill the
    // parameters.
    static const int16_t kNone[kEquipWeaponSlots] = {};
    Weapons(s, a, false, kNone, kNone, kNone);
}

// In the pick lists a nation of 0 shows no code.
std::u16string PickNation(int nation) {
    return nation == 0 ? std::u16string() : ReportNationText(nation);
}

void PickList(bool ground) {
    EngSelectFont(2, true);
    EngAddFixedText(466, 65, ground ? u"Select Ground Element" : u"Select Aircraft");
    if (ground) {
        EngAddFixedText(650, 65, u"Same Class");
        // The picture depends on the side and the switch: side 1 with the switch on gives 48970 +
        // 50 + 2 = 49022.
        EngAddImageButton(48970 + 50 * gGameState.playerSide + 2 * gCompareSameClass, kIdSameClass,
                          OnCompareSameClass, 725, 65, 0, 0, false);
    }
    EngSelectFont(6, true);
    int line = 0;
    if (ground) {
        // The class limit follows the left item; -1 takes its place while the switch is off.
        const int only = gCompareSameClass != 0 ? GetElementClass(gCompareLeftElem) : -1;
        int group = 0;
        for (int p : PickElementRows(only)) {
            const ElementReportRow_s& r = gElementReportRows[p];
            // A heading is written whenever the class differs from the row before, so the rows
            // have to come grouped by class to get one heading each. Classes 3, 3, 5 take five
            // lines: a heading, two items, a heading, one item. A first row of class 0 gets no
            // heading, as the group starts at 0.
            if (r.elemClass != group) {
                group = r.elemClass;
                ReportCell(446, CompareRowY(++line), EngFormat(u"___ %.20s ___", ElementClassLabel(group)),
                           kReportCaptionColour);
            }
            const int y = CompareRowY(++line);
            ReportLinkCell(kIdPick + r.id, OnComparePickElement, 446, y,
                           EngFormat(u"%.25s", ReportName(r.elem.name)));
            ReportCell(616, y, PickNation(r.elem.nat));
            ReportCell(646, y, EngFormat(u"%.15s", EngWiden(ElemTypeName(r.elem.type))));
        }
    } else {
        for (int p : ShownAircraftRows()) {
            const AircraftReportRow_s& r = gAircraftReportRows[p];
            const int y = CompareRowY(++line);
            const char* cls = AircraftClassName(r.aircraft.type);
            ReportLinkCell(kIdPick + r.id, OnComparePickAircraft, 446, y,
                           EngFormat(u"%.25s", ReportName(r.aircraft.name)));
            ReportCell(616, y, PickNation(r.aircraft.nat));
            ReportCell(646, y,
                       cls[0] != 0 ? EngFormat(u"%.15s", EngWiden(cls)) : ReportNumber(r.aircraft.type));
        }
    }
    // With a step of 14 the area starts at 103, just above the first line at 104.
    EngSetListArea(kEngBarVertical, 446, 2 * gCompareRowStep + 75, 802, 680, 0);
}

void Link(int id, bool aircraft) {
    // 50123 splits into kind 5 and item 123. Kinds outside 3..6 are ignored.
    const int kind = id / 10000, n = id % 10000;
    if (kind < kLinkLeftUpgrade || kind > kLinkRightFactory) return;
    const bool factory = kind >= kLinkLeftFactory;
    // Each mode keeps its own pair of items, but both modes share the two weapon slots.
    int32_t& left = aircraft ? gCompareLeftAircraft : gCompareLeftElem;
    int32_t& right = aircraft ? gCompareRightAircraft : gCompareRightElem;
    // The clicked item moves to the left even when its link was on the right half, and the right
    // item is then read from that item's data.
    left = n;
    if (aircraft)
        right = factory ? GetAircraftUpgrade(n) : AircraftAt(n).upgrade;
    else
        right = factory ? GetElementUpgrade(n) : GroundElemAt(n).upgrade;
    // The old slot numbers belong to the former items. At 0, PrepareCompareScreen chooses the
    // first mounted weapon of each new one.
    gCompareLeftSlot = gCompareRightSlot = 0;
    RefreshCompareScreen();
}

} // namespace

// The division drops the remainder: a range of 1000 gives 33.
int AircraftRadius(int range) {
    return range / 30;
}

// Counts of 0, 0, 4 give 3. Returning the index plus 1 leaves 0 free to mean that nothing is
// mounted.
int FirstMountedSlot(const short* wpnNum) {
    for (int i = 0; i < kEquipWeaponSlots; ++i)
        if (wpnNum[i] > 0) return i + 1;
    return 0;
}

// The list is rebuilt here because PickList reads its rows. A slot is filled in only while it is
// 0, so a weapon the player clicked survives the refresh; an item without weapons stays at 0.
void PrepareCompareScreen() {
    if (gEquipmentList == kEquipGround) {
        BuildElementReportList();
        if (gCompareLeftElem > 0 && gCompareLeftSlot == 0)
            gCompareLeftSlot = FirstMountedSlot(GroundElemAt(gCompareLeftElem).wpnNum);
        if (gCompareRightElem > 0 && gCompareRightSlot == 0)
            gCompareRightSlot = FirstMountedSlot(GroundElemAt(gCompareRightElem).wpnNum);
    } else if (gEquipmentList == kEquipAircraft) {
        BuildAircraftReportList();
        if (gCompareLeftAircraft > 0 && gCompareLeftSlot == 0)
            gCompareLeftSlot = FirstMountedSlot(AircraftAt(gCompareLeftAircraft).wpnNum);
        if (gCompareRightAircraft > 0 && gCompareRightSlot == 0)
            gCompareRightSlot = FirstMountedSlot(AircraftAt(gCompareRightAircraft).wpnNum);
    }
}

void BuildCompareScreen(int window) {
    PlaceScreen(window, gUiLayoutOffsetX + kCompareLeft, gUiLayoutOffsetY + kCompareTop, kCompareWidth,
                kCompareHeight);
    EngAddImageButton(4970 + 50 * gGameState.playerSide, kIdCompareExit, OnCompareExit, 810, 3, 0, 0, false);
    gActiveScreenId = kScreenCompare;
    EngSelectFont(2, true);
    gCompareRowStep = EngTextHeight(nullptr, -1) + 1;
    const bool ground = gEquipmentList == kEquipGround;
    // The exit button is already in place here, so the screen can be left even when the mode is
    // neither ground nor aircraft.
    if (!ground && gEquipmentList != kEquipAircraft) return;
    PrepareCompareScreen();
    EngSelectFont(1, true);
    EngAddFixedText(20, 10, ground ? u"GROUND ELEMENTS COMPARE" : u"AIRCRAFT COMPARE");
    EngSelectFont(2, true);
    const int left = ground ? gCompareLeftElem : gCompareLeftAircraft;
    const int right = ground ? gCompareRightElem : gCompareRightAircraft;
    if (left > 0) {
        if (ground)
            ElementItem(LeftSide(), left);
        else
            AircraftItem(LeftSide(), left);
    }
    if (right > 0) {
        if (ground)
            ElementItem(RightSide(), right);
        else
            AircraftItem(RightSide(), right);
    } else if (right == 0) {
        // Exactly 0 asks for a pick; a negative right item leaves this half empty.
        PickList(ground);
    }
}

void PaintCompareScreen(int) {
    // These boxes are in layout coordinates, whereas the built elements count from the window's
    // corner at 106, 34. The left edge 117 is therefore x 11 inside the window.
    static const FrameRect_s kBoxes[] = {
        {117, 45, 937, 753}, {117, 45, 937, 113}, {117, 131, 531, 753}, {117, 564, 531, 753}};
    for (const FrameRect_s& r : kBoxes)
        DrawClippedFrame(r, gUiLayoutOffsetX, gUiLayoutOffsetY, false, 0);
    const bool ground = gEquipmentList == kEquipGround;
    // The lower right box frames the chosen weapon's half, so it is drawn only with a right item;
    // the pick list runs through that space otherwise.
    if ((ground && gCompareRightElem > 0) || (gEquipmentList == kEquipAircraft && gCompareRightAircraft > 0))
        DrawClippedFrame(FrameRect_s{549, 564, 937, 753}, gUiLayoutOffsetX, gUiLayoutOffsetY, false, 0);
}

void OnComparePickElement(int id) {
    gCompareRightElem = id - kIdPick;
    RefreshCompareScreen();
}

void OnComparePickAircraft(int id) {
    gCompareRightAircraft = id - kIdPick;
    RefreshCompareScreen();
}

// Taking off one less than the base gives a slot counted from 1: id 203 becomes 203 - 199 = 4.
void OnCompareWeaponSlot(int id) {
    if (id < kIdRightSlot)
        gCompareLeftSlot = id - (kIdLeftSlot - 1);
    else
        gCompareRightSlot = id - (kIdRightSlot - 1);
    RefreshCompareScreen();
}

void OnCompareSameClass(int) {
    // The switch has to stay 0 or 1, as PickList also works out the button's picture from it.
    gCompareSameClass ^= 1;
    RefreshCompareScreen();
}

void OnCompareElementUpgradeLink(int id) {
    Link(id, false);
}

void OnCompareAircraftUpgradeLink(int id) {
    Link(id, true);
}

void OnCompareExit(int) {
    EngGuiCloseScreen(&gGuiData, kScreenCompare);
    // gReturnScreenId decides the way back: the change aircraft screen if it was the caller,
    // otherwise the Equipment tab.
    if (gReturnScreenId == kScreenChangeAircraft) {
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
        EngGuiCloseScreen(&gGuiData, kScreenMap);
        OpenScreenCentred(kScreenChangeAircraft);
    } else {
        OpenScreenCentred(kScreenEquipmentTab);
    }
}

// All the state is set before the screen opens, because the build reads the mode, the items and
// the slots. Slots of 0 let it choose the first mounted weapons, and a candidate of 0 brings up
// the pick list.
void OpenCompareFromChangeAircraft(int groupAircraft, int candidateAircraft) {
    gCompareLeftAircraft = groupAircraft;
    gCompareRightAircraft = candidateAircraft;
    gCompareLeftElem = gCompareRightElem = 0;
    gCompareLeftSlot = gCompareRightSlot = 0;
    gEquipmentList = kEquipAircraft;
    gReturnScreenId = kScreenChangeAircraft;
    EngGuiCloseScreen(&gGuiData, kScreenChangeAircraft);
    OpenScreenCentred(kScreenCompare);
}
