/*
 * Builds and runs a screen that lists the forces of the side to move as a tree of headquarters,
 * with strength totals for seven nations beside it. The build step measures the row height first,
 * since the totals and the tree both place their lines by it, then walks the unit table once per
 * parent to find what is attached. Which branches open is held in one shared array of flags; a
 * toggle changes a flag and refreshes the window. Clicking a row on the map closes the screen and
 * selects that unit or city there.
 */
#include "panels/screens/ob_display_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/element_combat_class.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_counts.h"
#include "panels/panel_common.h"
#include "shell/main_loop.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"

// One flag per branch, zero meaning collapsed. A unit id indexes an HQ's flag, kUnitRefLocation
// plus a city index indexes a city's. Building the screen only reads the flags, so open branches
// stay open across refreshes.
uint8_t gUiObExpand[kObExpandFlags] = {};

namespace {

// The row and toggle ids are bases: the button id is the base plus a unit id, city reference or
// flag, and the handler subtracts the base to get it back. Changing a base here changes both ends
// together.
constexpr int kIdObExit = 1, kIdExpandAll = 30, kIdCollapseAll = 31, kIdRow = 100, kIdObToggle = 10000;
constexpr int kCitiesFlag = kUnitRefLocation; // 8192: the section's own flag
constexpr int kMaxNations = 30;
constexpr int kSummaryX = 750, kChipX = 710, kValueX = 850;
constexpr int kLevelArmy = 3;

// Set at the start of BuildObDisplayScreen, before anything that positions a row; SummaryBox and
// Tree_c depend on it.
int gObRowStep = 0; // the row height: font 2 + 1

std::u16string Name(int unit) {
    return EngWidenField(gUnits[unit].name, sizeof gUnits[unit].name);
}
std::u16string Suffix(int unit) {
    return EngWidenField(ObTypeAt(gUnits[unit].type).suffix, sizeof ObTypeAt(0).suffix);
}

// An exclusive bound for loops over gUnits, capped so that a count above the table size can't
// index past its end. The loops start at 1, so id 0 never appears.
int UnitLimit() {
    return gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
}

// Every listed unit: the side to move's, with a formation type, arrived.
bool Listable(int id) {
    const Unit_s& u = gUnits[id];
    return u.type != 0 && u.player == gGameState.playerSide && u.delay < 1;
}

// A flag outside the array reads as collapsed, matching ToggleObExpand, which ignores such a flag.
bool Expanded(int flag) {
    return flag >= 0 && flag < kObExpandFlags && gUiObExpand[flag] != 0;
}

// Writes the list from top to bottom. Each row method draws at y and moves it on, so the order of
// calls is the order on screen, and x alone shows the depth.
class Tree_c {
  public:
    int y = 0;

    // The flag travels inside the button id, so flag 37 gives id 10037, and ToggleObExpand
    // recovers 37. It leaves y alone, because it shares a line with a row that has been or will be
    // placed by the caller.
    void Toggle(int x, int rowY, int flag) {
        EngAddScrollingTextButton(kIdObToggle + flag, ToggleObExpand, x, rowY,
                                  Expanded(flag) ? u"[-]" : u"[+]");
        EngSetListTextColour(kPanelLinkColour);
    }

    // An HQ row: one empty line above and one below.
    void HqRow(int unit, int x, int font) {
        // With a row height of 15 and y at 60, the HQ is drawn at 75 and the next row starts at
        // 105. Army and TopHq work out that 75 beforehand to line up their toggle.
        y += gObRowStep;
        EngSelectFont(font, true);
        const Unit_s& u = gUnits[unit];
        // Without a leader the three name parts stay empty, so the leader tables aren't consulted
        // for id 0.
        const std::u16string title = u.leader > 0 ? LeaderTitleText(u.leader) : std::u16string();
        const std::u16string first = u.leader > 0 ? LeaderFirstNameText(u.leader) : std::u16string();
        const std::u16string last = u.leader > 0 ? LeaderSurnameText(u.leader) : std::u16string();
        EngAddScrollingTextButton(kIdRow + unit, OnObUnitClicked, x, y, u"%s %s  -  %s %s %s", Name(unit),
                                  Suffix(unit), title, first, last);
        EngSetListTextColour(kPanelLinkColour);
        // HQ rows may use another font, so font 2 is restored for the toggle and the rows that
        // follow.
        EngSelectFont(2, true);
        y += 2 * gObRowStep;
    }

    void UnitRow(int unit, int x, bool link) {
        EngSelectFont(2, true);
        // The line is formatted once here and then passed on through "%s", so a percent sign in a
        // unit name can't be taken for a format.
        const std::u16string text =
            EngScreenText(u"%s %s  (%d - %d - %d)", Name(unit), Suffix(unit), CountUnitMen(unit, true),
                          CountUnitGuns(unit, true), CountUnitAfvs(unit, true));
        if (link) {
            EngAddScrollingTextButton(kIdRow + unit, OnObUnitClicked, x, y, u"%s", text);
            EngSetListTextColour(kPanelLinkColour);
        } else {
            EngAddText(x, y, u"%s", text);
        }
        y += gObRowStep;
    }

    void AirBaseRow(int unit, int x) {
        EngSelectFont(2, true);
        EngAddScrollingTextButton(kIdRow + unit, OnObUnitClicked, x, y, u"%s %s", Name(unit), Suffix(unit));
        EngSetListTextColour(kPanelLinkColour);
        y += gObRowStep;
        for (int g = 1; g < kMaxAirGroups; ++g) {
            const AirGroup_s& grp = gAirGroups[g];
            // Skips groups based elsewhere, those with no valid aircraft type, which would index
            // outside gAircraft, and those still delayed.
            if (grp.base != unit || grp.airType <= 0 || grp.airType >= kMaxAircraft || grp.delay >= 1)
                continue;
            // The figure is the whole group: 12 ready, 4 in reserve and 3 damaged show as 19. The
            // groups sit at a fixed x whatever the depth of their base.
            EngAddText(201, y, u"%s   %d x %s", EngWidenField(grp.name, sizeof grp.name),
                       int(grp.ready) + int(grp.reserve) + int(grp.damaged),
                       EngWidenField(gAircraft[grp.airType].name, sizeof gAircraft[0].name));
            y += gObRowStep;
        }
    }

    // The support units of a parent: HQ level 0, attached to it; held off
    // the map and of class Support, or (loose) off the map or of class
    // Support; under a top HQ IsSupportUnit as well.
    void SupportUnits(int parent, bool loose, bool topHq) {
        for (int id = 1; id < UnitLimit(); ++id) {
            const Unit_s& u = gUnits[id];
            if (!Listable(id) || u.hq != 0 || u.hhq != parent) continue;
            const bool offMap = u.x < 1, support = GetUnitObClass(id) == kObClassSupport;
            // A support-class unit on the map passes only the loose test, as does an off-map unit
            // of another class. An off-map unit of class Support passes both.
            if (loose ? !(offMap || support) : !(offMap && support)) continue;
            if (topHq && !IsSupportUnit(id)) continue;
            UnitRow(id, 201, false);
        }
    }

    // Leaves out headquarters, which have rows of their own.
    bool IsTreeCombatUnit(int id) const { return IsCombatUnit(id) && gUnits[id].hq == 0; }

    // A corps has no toggle: once its parent is open, everything beneath it is listed. The flag
    // underArmy selects the loose support test, so the same corps can list more units under an
    // army than directly under a top HQ.
    void Corps(int corps, bool underArmy) {
        HqRow(corps, 101, 2);
        SupportUnits(corps, underArmy, false);
        for (int id = 1; id < UnitLimit(); ++id) {
            const Unit_s& u = gUnits[id];
            if (!Listable(id) || u.hhq != corps || u.x <= 0) continue;
            if (u.hq == kHqAirBase) {
                AirBaseRow(id, 151);
            } else if (IsTreeCombatUnit(id)) {
                UnitRow(id, 151, true);
                SupportUnits(id, false, false);
            }
        }
    }

    void Army(int army) {
        // Taken before HqRow moves y, so that the toggle lands on the HQ's own line.
        const int rowY = y + gObRowStep;
        HqRow(army, 51, 2);
        Toggle(25, rowY, army);
        if (!Expanded(army)) return;
        SupportUnits(army, false, false);
        // Combat units attached directly to the army get a pass of their own, so they come before
        // all its corps and air bases whatever their ids.
        for (int id = 1; id < UnitLimit(); ++id) {
            const Unit_s& u = gUnits[id];
            if (Listable(id) && u.hhq == army && u.x > 0 && IsTreeCombatUnit(id)) {
                UnitRow(id, 151, true);
                SupportUnits(id, false, false);
            }
        }
        for (int id = 1; id < UnitLimit(); ++id) {
            const Unit_s& u = gUnits[id];
            if (!Listable(id) || u.hhq != army) continue;
            // A corps is listed here even when it is off the map, while an air base must be on it.
            // TopHq asks for a map position in both cases.
            if (u.hq == kHqCorps || u.hq == kHqConstruction)
                Corps(id, true);
            else if (u.hq == kHqAirBase && u.x > 0)
                AirBaseRow(id, 151);
        }
    }

    void TopHq(int top) {
        const int rowY = y + gObRowStep;
        HqRow(top, 40, 1);
        // The HQ row is in font 1 and the toggle in font 2, hence the shift of 2 pixels.
        Toggle(15, rowY + 2, top);
        if (!Expanded(top)) return;
        SupportUnits(top, true, true);
        // A single pass, so armies, corps, air bases and combat units appear mixed in id order,
        // unlike the grouping in Army.
        for (int id = 1; id < UnitLimit(); ++id) {
            const Unit_s& u = gUnits[id];
            if (!Listable(id) || u.hhq != top || u.x <= 0) continue;
            if (u.hq == kLevelArmy) {
                Army(id);
            } else if (u.hq == kHqCorps || u.hq == kHqConstruction) {
                Corps(id, false);
            } else if (u.hq == kHqAirBase) {
                AirBaseRow(id, 101);
            } else if (IsTreeCombatUnit(id)) {
                UnitRow(id, 101, true);
                SupportUnits(id, true, false);
            }
        }
    }

    // Headings are written only when the first attached unit under them turns up, so nations and
    // cities without any leave no trace. The three flags titled, nationShown and cityShown keep
    // each heading to one appearance.
    void Cities() {
        const int side = gGameState.playerSide;
        bool titled = false;
        for (int nation = 1; nation < kMaxNations; ++nation) {
            bool nationShown = false;
            for (int loc = 0; loc < 2000 && loc < kMaxCities; ++loc) {
                const City_s& c = gCities.city[loc];
                if (c.x <= 0 || c.nat != nation || c.player != side || !IsHexInPlayArea(c.x, c.y)) continue;
                bool cityShown = false;
                for (int id = 1; id < UnitLimit(); ++id) {
                    const Unit_s& u = gUnits[id];
                    // A unit is attached to a city when its hhq is kUnitRefLocation plus the city
                    // index: 8197 means city 5.
                    if (u.type == 0 || u.delay >= 1 || u.hhq != kUnitRefLocation + loc) continue;
                    if (!titled) {
                        titled = true;
                        y += gObRowStep;
                        EngSelectFont(1, true);
                        EngAddText(40, y, u"Attached to the Cities");
                        Toggle(15, y + 2, kCitiesFlag);
                        EngSelectFont(2, true);
                        y += 2 * gObRowStep;
                    }
                    // Comes after the title, so a collapsed section still shows its heading and
                    // the toggle that opens it.
                    if (!Expanded(kCitiesFlag)) return;
                    if (!nationShown) {
                        nationShown = true;
                        EngAddText(51, y, u"%s", EngWiden(NationName(nation)));
                        y += gObRowStep;
                    }
                    if (!cityShown) {
                        cityShown = true;
                        EngAddScrollingTextButton(kIdRow + kUnitRefLocation + loc, OnObUnitClicked, 101, y,
                                                  u"%s", EngWidenField(c.name, sizeof c.name));
                        EngSetListTextColour(kPanelLinkColour);
                        Toggle(75, y, kUnitRefLocation + loc);
                        y += gObRowStep;
                    }
                    // The city row is already placed, so a collapsed city keeps its name and
                    // toggle and hides just its units.
                    if (Expanded(kUnitRefLocation + loc)) UnitRow(id, 201, false);
                }
            }
        }
    }
};

// The top HQs: level 1 in id order, then level 2 by hex row, ties by id.
std::vector<int> TopHqs() {
    std::vector<int> ones, twos;
    for (int id = 1; id < UnitLimit(); ++id) {
        const Unit_s& u = gUnits[id];
        if (!Listable(id) || u.x <= 0) continue;
        if (u.hq == kHqHighCommand) ones.push_back(id);
        if (u.hq == 2) twos.push_back(id);
    }
    // twos was filled in id order and the sort is stable: ids 4, 9 and 11 on rows 30, 12 and 30
    // come out as 9, 4, 11.
    std::stable_sort(twos.begin(), twos.end(), [](int a, int b) { return gUnits[a].y < gUnits[b].y; });
    ones.insert(ones.end(), twos.begin(), twos.end());
    return ones;
}

// Y is the first figure line; the title and nation chip go one row above it. PaintObDisplayScreen
// draws the frames around these boxes at fixed positions, so moving a box means changing both
// places.
void SummaryBox(int nation, const char16_t* title, int Y) {
    const ObNationTotals_s t = CountObNationTotals(nation);
    EngSelectFont(2, true);
    EngAddFixedText(kSummaryX, Y - gObRowStep, u"%s", title);
    EngAddImagePartById(kPanelChipImageBase + nation, kChipX, Y - gObRowStep, 0xFFFFFFFFu);
    const struct {
        int icon;
        int64_t total, ready;
    } lines[] = {{kPanelIconMen, t.men, t.menReady},
                 {kPanelIconGuns, t.guns, t.gunsReady},
                 {kPanelIconArmour, t.afv, t.afvReady},
                 {kPanelIconPlanes, t.planes, t.planesReady}};
    for (int i = 0; i < 4; ++i) {
        const int y = Y + i * gObRowStep;
        EngAddImagePart(EngImageSlot(lines[i].icon), kSummaryX, y, kSummaryX + 32, y + 16, 0xFFFFFFFFu);
        // The sums are 64-bit but the format takes an int, so they are capped at INT32_MAX before
        // the cast instead of wrapping.
        EngAddFixedText(kValueX, y, u"%d (%d)", int(std::min<int64_t>(lines[i].total, INT32_MAX)),
                        int(std::min<int64_t>(lines[i].ready, INT32_MAX)));
    }
}

// Reopens the two screens that OpenObDisplay closed and clears the flag it set.
void BackToMap() {
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}

void RebuildOb() {
    EngRefreshWindow(kScreenOb, true);
}

} // namespace

// Reads the unit and air group tables directly, without regard to the side to move or the expand
// flags, so the totals don't change when branches are opened or closed.
ObNationTotals_s CountObNationTotals(int nation) {
    ObNationTotals_s t;
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& grp = gAirGroups[g];
        if (grp.airType <= 0 || grp.airType >= kMaxAircraft || grp.nat != nation) continue;
        const bool basedOnMap = IsUnitId(grp.base) && gUnits[grp.base].type != 0 && gUnits[grp.base].x > 0;
        // Counts an arrived group if its base is on the map, and a group with a delay of exactly 1
        // wherever it is based. A delay of 2 or more is left out.
        if (!((basedOnMap && grp.delay < 1) || grp.delay == 1)) continue;
        t.planes += int(grp.ready) + int(grp.reserve) + int(grp.damaged);
        t.planesReady += grp.ready;
    }
    for (int id = 1; id < UnitLimit(); ++id) {
        const Unit_s& u = gUnits[id];
        if (u.type == 0 || u.nat != nation || u.delay >= 1 || !IsUnitOnMap(id)) continue;
        for (const Squad_s& s : u.sqd) {
            // Empty squad slots and element ids outside the table are skipped before they are used
            // as an index.
            if (s.u <= 0 || s.u >= kMaxGroundElems) continue;
            const int men = gGroundElems[s.u].men;
            const int c = GetElementClass(s.u);
            t.menReady += int64_t(s.num) * men;
            if (IsGunClass(c)) t.gunsReady += s.num;
            if (IsAfvClass(c)) t.afvReady += s.num;
            // Ready strength takes num alone, the total adds dam. For 10 fit and 3 damaged
            // elements of 12 men, menReady grows by 120 and men by 156; if the class is a gun
            // class, gunsReady grows by 10 and guns by 13.
            const int count = s.num + s.dam;
            if (count > 0 && men > 0) {
                t.men += int64_t(count) * men;
                if (IsGunClass(c)) t.guns += count;
                if (IsAfvClass(c)) t.afv += count;
            }
        }
    }
    return t;
}

void BuildObDisplayScreen(int window) {
    GameState_s& gs = gGameState;
    EngSelectFont(2, true);
    // Font 2 must be selected first, because the height is measured in the current font.
    gObRowStep = EngTextHeight(nullptr, -1) + 1;
    gActiveScreenId = kScreenOb;
    gReturnScreenId = kScreenMap;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    EngShowWindowDefault(kTooltipWindow);
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gs.playerSide, kIdObExit, ExitObDisplay,
                      gUiLayoutWidth - 32, 3, 0, 0, false);
    EngSetToolTip(kIdObExit, u"Exit OB Display.");
    gUiTipText2.clear();
    gs.selection = UnitList_s{};

    SummaryBox(kNationGermany, u"GERMANY", 50);
    SummaryBox(kNationRumania, u"RUMANIA", 150);
    SummaryBox(kNationHungary, u"HUNGARY", 250);
    SummaryBox(kNationItaly, u"ITALY", 350);
    SummaryBox(kNationFinland, u"FINLAND", 450);
    SummaryBox(kNationSlovakia, u"SLOVAKIA", 550);
    SummaryBox(kNationSoviet, u"SOVIET UNION", 680);

    EngSelectFont(1, true);
    EngAddFixedText(40, 15, u"ORDER OF BATTLE");
    EngSelectFont(2, true);
    EngAddFixedTextButton(kIdExpandAll, ExpandAllOb, 10, 3 * gObRowStep, u"[+]");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdExpandAll, u"Expand All");
    EngAddFixedText(32, 3 * gObRowStep, u"/");
    EngSetListTextColour(kPanelLinkColour);
    EngAddFixedTextButton(kIdCollapseAll, CollapseAllOb, 40, 3 * gObRowStep, u"[-]");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdCollapseAll, u"Collapse All");

    Tree_c tree;
    // The tree starts one row below the expand and collapse buttons, and HqRow adds its empty
    // line, so the first HQ lands on row 5. With a row height of 15 that is y 75, while the
    // scrolling area below starts at 65.
    tree.y = 4 * gObRowStep;
    for (int top : TopHqs())
        tree.TopHq(top);
    tree.Cities();
    EngSetListArea(kEngBarVertical, 1, 4 * gObRowStep + 5, 640, gUiLayoutHeight - 20, 0);
}

void PaintObDisplayScreen(int) {
    const int ox = gUiLayoutOffsetX, oy = gUiLayoutOffsetY, w = gUiLayoutWidth, h = gUiLayoutHeight;
    // Takes coordinates relative to the layout, as the build step uses them, and adds the layout
    // offset for drawing.
    auto frame = [&](int l, int t, int r, int b) {
        DrawPopupFrame(EngRect_s{ox + l, oy + t, ox + r, oy + b}, false, 0);
    };
    frame(11, 11, w - 11, h - 11);
    frame(11, 55, 660, h - 11);
    frame(660, 11, w - 11, h - 11);
    frame(660, 135, w - 11, 235);
    frame(660, 235, w - 11, 335);
    frame(660, 335, w - 11, 435);
    frame(660, 435, w - 11, 535);
    frame(660, 535, w - 11, 625);
    frame(660, 655, w - 11, h - 11);
}

void ExitObDisplay(int) {
    CloseInfoScreens();
    gActiveScreenId = kScreenMap;
    BackToMap();
}

void ToggleObExpand(int id) {
    const int flag = id - kIdObToggle;
    // Rejects an id that doesn't map to a flag before the array is touched.
    if (flag < 0 || flag >= kObExpandFlags) return;
    gUiObExpand[flag] = gUiObExpand[flag] ? 0 : 1;
    RebuildOb();
    gUiMapDirty = 1;
}

void ExpandAllOb(int) {
    // Opens every flag, city ones included, not just those of branches now on screen.
    std::fill(std::begin(gUiObExpand), std::end(gUiObExpand), uint8_t(1));
    RebuildOb();
}

// Afterwards the list holds just the top HQ rows and, if any city has units attached, the title of
// the cities section.
void CollapseAllOb(int) {
    std::fill(std::begin(gUiObExpand), std::end(gUiObExpand), uint8_t(0));
    RebuildOb();
}

// Subtracting kIdRow leaves a unit id or a city reference: id 8297 gives 8197, which is city 5. A
// row with no place on the map, such as an off-map corps, returns before anything is closed, so
// the screen stays up.
void OnObUnitClicked(int id) {
    const int n = id - kIdRow;
    if (n > kUnitRefLocation) {
        const int loc = n - kUnitRefLocation;
        if (loc >= kMaxCities || gCities.city[loc].x <= 0) return;
        CloseInfoScreens();
        gUiSelectedCity = loc;
        gUiSelHexX = gCities.city[loc].x;
        gUiSelHexY = gCities.city[loc].y;
        CenterMapOnHex(gUiSelHexX, gUiSelHexY);
        gUiCityOpen = 1;
    } else if (n > 0 && IsUnitId(n) && gUnits[n].x > 0) {
        CloseInfoScreens();
        gUiSelectedUnit = n;
        gUiSelHexX = gUnits[n].x;
        gUiSelHexY = gUnits[n].y;
        // Fills the selection that the build step emptied with the side to move's units in the
        // clicked unit's hex.
        ListUnitsInHex(gUiSelHexX, gUiSelHexY, UnitListFilter::kSideToMove, &gGameState.selection);
        CenterMapOnHex(gUiSelHexX, gUiSelHexY);
    } else {
        return;
    }
    gActiveScreenId = kScreenMap;
    BackToMap();
}

// The counterpart of BackToMap: it raises the information screen flag and closes the map and
// command bar before opening this screen.
void OpenObDisplay() {
    gReturnScreenId = kScreenMap;
    gUiInfoScreenUp = 1;
    EngGuiCloseScreen(&gGuiData, kScreenMap);
    EngGuiCloseScreen(&gGuiData, kScreenCommandBar);
    // Centred, as the bar opens its information screens.
    OpenScreenCentred(kScreenOb);
}
