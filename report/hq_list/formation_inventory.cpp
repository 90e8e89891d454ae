/*
 * Shows what the formation under one HQ holds, as a folding list of ground element or aircraft
 * types. Each build counts afresh with GatherInventory, over the units whose inHqTree flag is set,
 * and hands the counts to ListGround or ListAircraft; the fold and category clicks change a global
 * and refresh the window. The HQ comes from gUnitFilters.hqUnit, so it and the flags must be set
 * before the screen opens. A click on a type leaves for the Units or Air Groups tab with that type
 * as its filter.
 */
#include "report/hq_list/formation_inventory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "report/air_groups/air_group_report_list.h"
#include "report/frame/report_cells.h"
#include "report/frame/report_frame.h"
#include "report/frame/report_state.h"
#include "report/units/unit_filters.h"
#include "report/units/unit_report_list.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_frames.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

uint8_t gInventoryCategory = kInventoryInfantry;
uint8_t gInventoryCodeOpen[kElemTypeNameCount] = {};
uint8_t gInventoryClassOpen[kAircraftClassNameCount] = {};

namespace {

constexpr char kInventoryKey = 'j';
constexpr int kInventoryWidth = 612, kInventoryHeight = 700, kInventoryLeft = 206, kInventoryTop = 34;
// Ids are a base plus an index, and the click handlers subtract the same base, so the ranges must
// stay apart. Element codes and aircraft classes can share base 1000 because one build draws
// either ground types or aircraft.
constexpr int kIdInventoryExit = 1, kIdExpand = 300, kIdCollapse = 301, kIdCategory = 500, kIdFold = 1000,
              kIdInventoryType = 20000;
constexpr int kClassAfv = 9, kClassGun = 2;
// Two element types that the infantry list leaves out.
constexpr int kLeftOutOfInfantry[2] = {1474, 1475};

const char16_t* const kCategoryNames[4] = {u"INFANTRY", u"GUN", u"AFV", u"AIRCRAFT"};
// The men, guns, armour and aircraft icons of the game art, and their places.
constexpr int kCategoryIcons[4] = {30900, 30901, 30902, 30930};
constexpr int kCategoryIconX[4] = {40, 115, 195, 270}, kCategoryIconWidth = 32;

// Replaced at each build by the height of font 2 plus 1.
int gInventoryRowStep = 14;

// Adds in 64 bits and then clamps, so a sum stops at the limit instead of wrapping: with a 16-bit
// T, 32760 plus 20 gives 32767. A sum below zero becomes 0.
template <class T> void AddSaturated(T& into, int64_t value) {
    into = T(std::clamp<int64_t>(int64_t(into) + value, 0, std::numeric_limits<T>::max()));
}

int HqOfInventory() {
    return gUnitFilters.hqUnit;
}

void RedrawInventory() {
    EngRefreshWindow(kInventoryKey, true);
}

// Thousands are cut, not rounded: 123999 shows as 123K, while 99999 is still written in full.
std::u16string CountText(int64_t value) {
    return value > 99999 ? EngFormat(u"%dK", value / 1000) : EngFormat(u"%d", value);
}

// N is deduced from both arrays, so they must be equally long, with one count for each weapon
// slot. Slots counting 0 or less are left out; a count of 2 gives "2  x  name ~" with space set
// and "2  x  name~" without.
template <size_t N> std::u16string WeaponsText(const int16_t (&wpn)[N], const int16_t (&num)[N], bool space) {
    std::u16string out;
    for (size_t i = 0; i < N; ++i)
        if (num[i] > 0)
            out += EngFormat(space ? u"%d  x  %s ~" : u"%d  x  %s~", num[i],
                             ReportField(DeviceAt(wpn[i]).name, 40));
    return out;
}

// Rows lie two steps apart, starting at y 140: with a step of 14, row 3 is at 140 + 2 * 3 * 14 =
// 224.
int Line(int n) {
    return 140 + 2 * n * gInventoryRowStep;
}

void ListGround(const InventoryCounts_s& c) {
    struct Entry_s {
        int cls, code, id;
    };
    std::vector<Entry_s> entries;
    for (int b = 1; b < kMaxGroundElems; ++b) {
        if (c.ready[size_t(b)] <= 0 && c.damaged[size_t(b)] <= 0) continue;
        const int cls = GetElementClass(b), code = GroundElemAt(b).type;
        // The code indexes the names, the fold flags and the sums by code below, so a type whose
        // code lies outside them is dropped here.
        if (cls < 0 || cls > 9 || code < 0 || code >= kElemTypeNameCount) continue;
        entries.push_back({cls, code, b});
    }
    // The class is negated to sort downwards, then code and id sort upwards: class 9 with code 3
    // comes before class 2 with code 1. This keeps equal class and code together, which the
    // heading test below relies on.
    std::sort(entries.begin(), entries.end(), [](const Entry_s& a, const Entry_s& b) {
        return std::tuple{-a.cls, a.code, a.id} < std::tuple{-b.cls, b.code, b.id};
    });
    int n = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry_s& e = entries[i];
        // Compares with the previous entry even if that one was folded away, so a closed group
        // does not repeat its heading for each of its types.
        if (i == 0 || entries[i - 1].cls != e.cls || entries[i - 1].code != e.code) {
            const int y = Line(n++);
            EngAddScrollingTextButton(kIdFold + e.code, OnInventoryToggleGroup, 20, y,
                                      gInventoryCodeOpen[e.code] != 0 ? u"[-]" : u"[+]");
            EngSetListTextColour(kReportLinkColour);
            EngAddText(40, y, u"%s:", EngWiden(gElemTypeNames[e.code]));
            EngAddText(380, y, u"%d", c.readyByCode[size_t(e.code)]);
            EngAddText(500, y, u"%d", c.damagedByCode[size_t(e.code)]);
        }
        // Tested after the heading, so a closed group keeps its heading and sums but uses up no
        // lines for its types.
        if (gInventoryCodeOpen[e.code] == 0) continue;
        const int y = Line(n++);
        const GroundElem_s& el = GroundElemAt(e.id);
        if (const int picture = LoadElementCounterImage(e.id); picture > 0)
            EngAddImagePartByIdScrolling(picture + 35000, 20, y - 11, 0xFFFFFFFFu);
        EngAddScrollingTextButton(kIdInventoryType + e.id, OnInventoryElement, 90, y, u"%.30s",
                                  ReportField(el.name, 40));
        EngSetListTextColour(kReportLinkColour);
        // The row cuts the name at 30 characters; the tool tip gives the field's full text, up to
        // 40.
        EngSetToolTip(kIdInventoryType + e.id, u"Select units with ~ ~ %s (%s)~ ~%s",
                      ReportField(el.name, 40), ReportNationText(el.nat),
                      WeaponsText(el.wpn, el.wpnNum, true));
        EngAddText(300, y, u"%s", ReportNationText(el.nat));
        EngAddText(390, y, u"%d", c.ready[size_t(e.id)]);
        EngAddText(510, y, u"%d", c.damaged[size_t(e.id)]);
    }
}

// Scans the aircraft table once for each class, which gives class order, and id order within a
// class, without a sort. The heading waits for the first type that has planes, so a class without
// any takes up no line.
void ListAircraft(const InventoryCounts_s& c) {
    int n = 0;
    for (int cls = 0; cls < kAircraftClassNameCount; ++cls) {
        bool first = true;
        for (int t = 1; t < kMaxAircraft; ++t) {
            const Aircraft_s& a = AircraftAt(t);
            // The nation test leaves out table entries whose nation is 0 or less.
            if (a.type != cls || a.nat <= 0) continue;
            const size_t k = size_t(t);
            if (c.planesReady[k] <= 0 && c.planesReserve[k] <= 0 && c.planesDamaged[k] <= 0) continue;
            if (first) {
                first = false;
                const int y = Line(n++);
                EngAddScrollingTextButton(kIdFold + cls, OnInventoryToggleClass, 20, y,
                                          gInventoryClassOpen[cls] != 0 ? u"[-]" : u"[+]");
                EngSetListTextColour(kReportLinkColour);
                EngAddText(40, y, u"%s:", EngWiden(gAircraftClassNames[cls]));
                EngAddText(380, y, u"%d / %d", c.classReady[size_t(cls)], c.classReserve[size_t(cls)]);
                EngAddText(500, y, u"%d", c.classDamaged[size_t(cls)]);
            }
            if (gInventoryClassOpen[cls] == 0) continue;
            const int y = Line(n++);
            if (const int picture = LoadAircraftCounterImage(t); picture > 0)
                EngAddImagePartByIdScrolling(picture + 40000, 20, y - 11, 0xFFFFFFFFu);
            EngAddScrollingTextButton(kIdInventoryType + t, OnInventoryAircraft, 90, y, u"%.30s",
                                      ReportField(a.name, 40));
            EngSetListTextColour(kReportLinkColour);
            EngSetToolTip(kIdInventoryType + t, u"Select air groups with~ ~ %s (%s)~ ~%s",
                          ReportField(a.name, 40), ReportNationText(a.nat),
                          WeaponsText(a.wpn, a.wpnNum, false));
            EngAddText(300, y, u"%s", ReportNationText(a.nat));
            EngAddText(390, y, u"%d/%d", c.planesReady[k], c.planesReserve[k]);
            EngAddText(510, y, u"%d", c.planesDamaged[k]);
        }
    }
}

} // namespace

// Infantry is what the other two leave over: any class except 9 and 2, minus the two types in
// kLeftOutOfInfantry. Aircraft and unknown categories match no ground element.
bool ElementInInventoryCategory(int elemId, int category) {
    const int cls = GetElementClass(elemId);
    switch (category) {
    case kInventoryAfv:
        return cls == kClassAfv;
    case kInventoryGun:
        return cls == kClassGun;
    case kInventoryInfantry:
        return cls != kClassAfv && cls != kClassGun && elemId != kLeftOutOfInfantry[0] &&
               elemId != kLeftOutOfInfantry[1];
    default:
        return false;
    }
}

// Aircraft are counted from the air groups through their bases, ground elements from the squads of
// each unit. The sums by type, code and class are clamped by AddSaturated, while the totals add
// the plain numbers.
void GatherInventory(int category, InventoryCounts_s& out) {
    out = InventoryCounts_s{};
    // One index reads both gUnits and gUnitReportRows, so the unit count is capped at the number
    // of report rows.
    const int units = std::clamp<int>(gUnitCount, 0, kUnitReportRows);
    if (category == kInventoryAircraft) {
        for (int g = 0; g < kMaxAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            // The base must be proved to lie between 1 and units - 1 here, because the next line
            // uses it as an index. Groups with a delay of 1 or more are not counted.
            if (a.delay >= 1 || a.base <= 0 || a.base >= units) continue;
            // A group has no tree flag of its own: it belongs to the formation if its base does,
            // and the base must also have kHqAirBase as its hq.
            if (gUnitReportRows[a.base].inHqTree == 0 || gUnits[a.base].hq != kHqAirBase) continue;
            if (!IsAircraftId(a.airType)) continue;
            const size_t t = size_t(a.airType);
            const int cls = AircraftAt(a.airType).type;
            AddSaturated(out.planesReady[t], a.ready);
            AddSaturated(out.planesReserve[t], a.reserve);
            AddSaturated(out.planesDamaged[t], a.damaged);
            // Planes whose class is outside the table still count by type and in the totals; they
            // are just left out of the class sums.
            if (cls >= 0 && cls < kAircraftClassNameCount) {
                AddSaturated(out.classReady[size_t(cls)], a.ready);
                AddSaturated(out.classReserve[size_t(cls)], a.reserve);
                AddSaturated(out.classDamaged[size_t(cls)], a.damaged);
            }
            out.readyTotal += a.ready;
            out.reserveTotal += a.reserve;
            out.damagedTotal += a.damaged;
        }
        return;
    }
    for (int k = 0; k < units; ++k) {
        if (gUnitReportRows[k].inHqTree == 0) continue;
        for (const Squad_s& s : gUnits[k].sqd) {
            // The order matters: the id is checked before ElementInInventoryCategory looks up its
            // class and before it indexes the count arrays.
            if (s.u <= 0 || !IsGroundElemId(s.u) || !ElementInInventoryCategory(s.u, category)) continue;
            const int code = GroundElemAt(s.u).type;
            const bool coded = code >= 0 && code < kElemTypeNameCount;
            // Ready and damaged are tested separately, so a squad with 0 ready and 3 damaged still
            // adds its 3, and a negative number in one does not lower the sums.
            if (s.num > 0) {
                AddSaturated(out.ready[size_t(s.u)], s.num);
                if (coded) AddSaturated(out.readyByCode[size_t(code)], s.num);
                out.readyTotal += s.num;
            }
            if (s.dam > 0) {
                AddSaturated(out.damaged[size_t(s.u)], s.dam);
                if (coded) AddSaturated(out.damagedByCode[size_t(code)], s.dam);
                out.damagedTotal += s.dam;
            }
        }
    }
}

void ResetInventoryState(int category) {
    // A category out of range is moved to the nearest end, so 7 becomes 3; the value later indexes
    // the category names.
    gInventoryCategory = uint8_t(std::clamp(category, 0, 3));
    memset(gInventoryCodeOpen, 0, sizeof gInventoryCodeOpen);
    memset(gInventoryClassOpen, 0, sizeof gInventoryClassOpen);
}

void BuildFormationInventoryScreen(int window) {
    EngSelectFont(2, true);
    // Measured while font 2 is selected and before the lists are drawn, because Line places their
    // rows by it.
    gInventoryRowStep = EngTextHeight(nullptr, -1) + 1;
    PlaceScreen(window, gUiLayoutOffsetX + kInventoryLeft, gUiLayoutOffsetY + kInventoryTop, kInventoryWidth,
                kInventoryHeight);
    gReportRedrawKey = kInventoryKey;
    gActiveScreenId = kInventoryKey;
    const int hq = HqOfInventory();
    gUiSelectedUnit = hq;
    EngAddImageButton(4970 + 50 * gGameState.playerSide, kIdInventoryExit, OnInventoryExit, 580, 3, 0, 0,
                      false);
    EngSelectFont(1, true);
    EngAddFixedText(180, 10, u"FORMATION INVENTORY");

    const bool air = gInventoryCategory == kInventoryAircraft;
    EngSelectFont(2, true);
    EngAddFixedText(100, 100, u"%s", kCategoryNames[gInventoryCategory % 4]);
    EngAddFixedTextButton(kIdExpand, OnInventoryExpandAll, 10, 100, u"[+]");
    EngSetListTextColour(kReportLinkColour);
    EngSetToolTip(kIdExpand, u"Expand All");
    EngAddFixedText(32, 100, u"/");
    EngAddFixedTextButton(kIdCollapse, OnInventoryCollapseAll, 40, 100, u"[-]");
    EngSetListTextColour(kReportLinkColour);
    EngSetToolTip(kIdCollapse, u"Collapse All");
    EngAddFixedText(300, 100, u"NAT");
    EngAddFixedText(370, 100, air ? u"RDY / RES" : u"READY");
    EngAddFixedText(480, 100, u"DAMAGED");

    // Kept on the heap because the counts hold arrays with an entry for each element and aircraft
    // type, which is much for a stack frame.
    const auto counts = std::make_unique<InventoryCounts_s>();
    GatherInventory(gInventoryCategory, *counts);
    if (air)
        ListAircraft(*counts);
    else
        ListGround(*counts);
    // The 140 here is also the y of the first row in Line, so the two have to change together.
    EngSetListArea(kEngBarVertical, 10, 140, 600, 640, 0);

    const Unit_s& u = UnitAt(hq);
    EngSelectFont(1, true);
    EngAddFixedText(45, 35, u"%s %s", ReportField(u.name, 40), ReportField(ObTypeAt(u.type).suffix, 40));
    EngSelectFont(2, true);
    // An HQ outside the report rows reads row 0 instead of memory past the array.
    const UnitReportRow_s& row = gUnitReportRows[hq >= 0 && hq < kUnitReportRows ? hq : 0];
    // These come from the HQ's report row and cover all four categories, while counts holds just
    // the open one. The first plane number is widened so that the sum is made in 64 bits.
    const int64_t totals[4] = {row.treeMen, row.treeGuns, row.treeAfvs,
                               int64_t(row.treePlanesA) + row.treePlanesB + row.treePlanesC};
    // Preferred starts, which give way to the icons below: men move from 70 to 40 + 32 + 2 = 74
    // and planes from 300 to 304, while 150 and 230 already clear theirs at 149 and 229.
    const int totalX[4] = {70, 150, 230, 300};
    for (int k = 0; k < 4; ++k) {
        const int iconX = kCategoryIconX[k];
        EngAddImagePart(EngImageSlot(kCategoryIcons[k]), iconX, 60, iconX + kCategoryIconWidth, 76,
                        0xFFFFFFFFu);
        // The men's and planes' totals would start on their icon's right
        // frame: they begin just past it instead.
        const int x = std::max(totalX[k], iconX + kCategoryIconWidth + 2);
        // The open category is drawn as red text without a button; a click on another one arrives
        // as 500 plus its index.
        if (k == gInventoryCategory) {
            EngAddFixedText(x, 60, u"%s", CountText(totals[k]));
            EngSetListTextColour(kReportRedColour);
        } else {
            EngAddFixedTextButton(kIdCategory + k, OnInventoryCategory, x, 60, u"%s", CountText(totals[k]));
            EngSetListTextColour(kReportLinkColour);
        }
    }
    EngAddFixedText(40, 660, u"TOTAL:    %d", counts->GrandTotal());
    if (air)
        EngAddFixedText(380, 660, u"%d / %d", counts->readyTotal, counts->reserveTotal);
    else
        EngAddFixedText(380, 660, u"%d", counts->readyTotal);
    EngAddFixedText(500, 660, u"%d", counts->damagedTotal);
}

void PaintFormationInventoryScreen(int) {
    // The boxes are in layout coordinates, not the window's own: 217 and 45 are the window's left
    // 206 and top 34 plus 11, and 807 and 723 lie 11 inside its far edges. They must follow if the
    // window is moved or resized.
    static const FrameRect_s kBoxes[] = {{217, 45, 807, 723},  {217, 45, 807, 673},  {217, 45, 807, 153},
                                         {217, 45, 807, 113},  {217, 45, 807, 111},  {496, 131, 546, 153},
                                         {496, 171, 546, 673}, {676, 131, 766, 153}, {676, 171, 766, 673}};
    for (const FrameRect_s& r : kBoxes)
        DrawClippedFrame(r, gUiLayoutOffsetX, gUiLayoutOffsetY, false, 0);
}

void OnInventoryExit(int) {
    gUnitFilters.hqUnit = 0;
    gUiSelectedUnit = 0;
    // GatherInventory counts any flagged unit without asking which HQ it belongs to, so flags left
    // set could mix this formation into a later inventory.
    for (UnitReportRow_s& r : gUnitReportRows)
        r.inHqTree = 0;
    EngGuiCloseScreen(&gGuiData, kInventoryKey);
    // Without a return screen the HQs tab opens.
    OpenScreenCentred(gReturnScreenId > 0 ? gReturnScreenId : 'c');
}

void OnInventoryToggleGroup(int id) {
    const int code = id - kIdFold;
    // The flags hold 0 or 1, so the XOR swaps open and closed; an id outside the table changes
    // nothing but still refreshes.
    if (code >= 0 && code < kElemTypeNameCount) gInventoryCodeOpen[code] ^= 1;
    RedrawInventory();
}

void OnInventoryToggleClass(int id) {
    const int cls = id - kIdFold;
    if (cls >= 0 && cls < kAircraftClassNameCount) gInventoryClassOpen[cls] ^= 1;
    RedrawInventory();
}

void OnInventoryExpandAll(int) {
    // memset can write the 1 because each flag is a single byte. Both arrays are opened, so the
    // choice also holds after a change of category.
    memset(gInventoryCodeOpen, 1, sizeof gInventoryCodeOpen);
    memset(gInventoryClassOpen, 1, sizeof gInventoryClassOpen);
    RedrawInventory();
}

void OnInventoryCollapseAll(int) {
    memset(gInventoryCodeOpen, 0, sizeof gInventoryCodeOpen);
    memset(gInventoryClassOpen, 0, sizeof gInventoryClassOpen);
    RedrawInventory();
}

void OnInventoryCategory(int id) {
    const int category = id - kIdCategory;
    // The fold flags are left alone, so groups opened earlier are still open on coming back to a
    // category.
    if (category >= 0 && category <= kInventoryAircraft) gInventoryCategory = uint8_t(category);
    RedrawInventory();
}

void OnInventoryElement(int id) {
    // Read before the filters are reset and put back after, so that the Units tab keeps to this HQ
    // as well as to the clicked type.
    const int hq = HqOfInventory();
    ClearUnitSortState();
    ResetUnitReportFilters();
    // Undoes the id's base: 20035 gives type 35. The clamp keeps the filter inside the element
    // table.
    gUnitFilters.element = std::clamp(id - kIdInventoryType, 0, kMaxGroundElems - 1);
    gUnitFilters.hqUnit = hq;
    gReportLastTab = 0;
    BuildUnitReportList();
    EngGuiCloseScreen(&gGuiData, kInventoryKey);
    OpenScreenCentred('Z');
    // The inventory's build had made the HQ the selected unit; that is undone on leaving.
    gUiSelectedUnit = 0;
}

// Unlike OnInventoryElement, this sets no HQ in the new filter: the air group list is asked for
// the aircraft type alone.
void OnInventoryAircraft(int id) {
    ResetAirGroupFilters();
    gAirGroupFilters.aircraft = std::clamp(id - kIdInventoryType, 0, kMaxAircraft - 1);
    gReportLastTab = 3;
    // Built after the filter is set and before the tab opens, as for the units above.
    BuildAirGroupReportList();
    EngGuiCloseScreen(&gGuiData, kInventoryKey);
    OpenScreenCentred(']');
}
