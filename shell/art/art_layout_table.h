/*
 * Builds the art table in memory and answers questions about it. The first call of ArtFileTable
 * runs BuildTable, which appends one row per file through Adder_s, and later calls return that
 * same table. Some rows share an image id and some share a file name, so the order of the rows
 * matters both to a loader that walks them and to FindArtFile, which stops at the first match.
 * ArtCutCells turns a row's cuts into numbered rectangles, and ArtDiskName turns its name into a
 * path under the art folder. The code relies on the types and constants of art_layout.h, which
 * therefore includes it last.
 */
#pragma once
// The rows of the art table (included by art_layout.h only).
#include <cctype>
#include <cstdio>

namespace art_layout_detail {

// Fills a cut in the order count, cell size, position, row width, first id, gaps. All of them are
// plain ints, so swapped arguments still compile; row width stands before the first id.
inline ArtCut_s Cut(int count, int w, int h, int x, int y, int rowWidth, int firstId, int xGap = 0,
                    int yGap = 0) {
    ArtCut_s c;
    c.count = count;
    c.cellW = w;
    c.cellH = h;
    c.x = x;
    c.y = y;
    c.rowWidth = rowWidth;
    c.firstId = firstId;
    c.xGap = xGap;
    c.yGap = yGap;
    return c;
}

// Appends rows to the table it refers to. Colour key, format, sheet cell and caption are not
// parameters: they keep the defaults of ArtFile_s (magenta key, the rest empty or 0) unless the
// caller sets them on the returned row.
struct Adder_s {
    std::vector<ArtFile_s>& t;
    ArtFile_s& operator()(ArtGroup_e g, const std::string& name, int id, int w, int h, ArtLook_e look,
                          int param = 0, std::vector<ArtCut_s> cuts = {}) {
        ArtFile_s f;
        f.group = g;
        f.name = name;
        f.id = id;
        f.width = w;
        f.height = h;
        f.look = look;
        f.param = param;
        f.cuts = std::move(cuts);
        t.push_back(std::move(f));
        // This reference holds only until the next add, because push_back may move the whole
        // vector. Set the extra fields of a row before adding another.
        return t.back();
    }
};

// Formats one int into a name. The format must take exactly one int, and a result of more than 127
// characters is cut off by the buffer. "%2.2d" pads to two digits, so 4 becomes "04".
inline std::string Printf(const char* format, int n) {
    char b[128];
    std::snprintf(b, sizeof b, format, n);
    return b;
}

// Appends the groups in the order of ArtGroup_e, except where a group's own rows need a finer
// order. Moving rows that share an id or a name changes which of them comes last for a loader and
// which is found first by name.
inline std::vector<ArtFile_s> BuildTable() {
    using G = ArtGroup_e;
    using L = ArtLook_e;
    std::vector<ArtFile_s> t;
    Adder_s add{t};

    add(G::Splash, kSplashFile, kSplashImageId, kSplashWidth, kSplashHeight, L::Splash).key = 0;

    // Zoom tiles, with the hex grid (1-bit alpha format) and without.
    for (int set = 0; set < 3; ++set) {
        const ZoomTileSet_s& z = kZoomTileSets[set];
        // Counts down, so the highest tile comes first: in set 0 that is "//Zoom2//63.tga" with id
        // 1200 + 63 = 1263.
        for (int n = z.count; n >= 1; --n) {
            // The folder becomes part of the format string, so a folder name must not contain a
            // percent sign.
            add(G::ZoomTiles, Printf((std::string(z.gridFolder) + "%2.2d.tga").c_str(), n), z.idBase + n,
                kZoomTileSide, kZoomTileSide, L::TerrainTile, set)
                .format = 25;
            // The plain tile takes the same id as the grid tile just before it; only one of the
            // two can stand under that id at a time. The param tells them apart: set for the grid,
            // set + 10 for the plain tile.
            add(G::ZoomTiles, Printf((std::string(z.plainFolder) + "%2.2d.tga").c_str(), n), z.idBase + n,
                kZoomTileSide, kZoomTileSide, L::TerrainTile, set + 10)
                .key = 0;
        }
    }

    // Seasonal overlays: zoom 2 sheets first, then zoom 5 under the same ids.
    struct Overlay_s {
        const char* z2;
        const char* z5;
        // The sheet's own image id. Its ten cells start five above it, so sheet 46065 yields the
        // ids 46070 to 46079.
        int sheet;
    };
    const Overlay_s overlays[14] = {
        {"zoom2/Mud-Z2-Generic.tga", "zoom5/Mud-z5-Generic.tga", 46005},
        {"zoom2/Mud-Z2-LightWood.tga", "zoom5/Mud-z5-LightWood.tga", 46025},
        {"zoom2/Mud-Z2-HeavyWood.tga", "zoom5/Mud-z5-HeavyWood.tga", 46045},
        {"zoom2/Mud-Z2-Swamp.tga", "zoom5/Mud-z5-Swamp.tga", 46065},
        {"zoom2/Snow-Z2-Generic.tga", "zoom5/Snow-z5-Generic.tga", 46105},
        {"zoom2/Snow-Z2-LightWood.tga", "zoom5/Snow-z5-LightWood.tga", 46125},
        {"zoom2/Snow-Z2-HeavyWood.tga", "zoom5/Snow-z5-HeavyWood.tga", 46145},
        {"zoom2/Snow-Z2-Swamp.tga", "zoom5/Snow-z5-Swamp.tga", 46165},
        {"zoom2/Bliz-Z2-Generic.tga", "zoom5/Bliz-z5-Generic.tga", 46205},
        {"zoom2/Bliz-Z2-LightWood.tga", "zoom5/Bliz-z5-LightWood.tga", 46225},
        {"zoom2/Bliz-Z2-HeavyWood.tga", "zoom5/Bliz-z5-HeavyWood.tga", 46245},
        {"zoom2/Bliz-Z2-Swamp.tga", "zoom5/Bliz-z5-Swamp.tga", 46265},
        {"zoom2/LightIce-Z2.tga", "zoom5/LightIce-z5.tga", 46305},
        {"zoom2/SolidIce-Z2.tga", "zoom5/SolidIce-z5.tga", 46325},
    };
    // The whole zoom 2 pass must end before the zoom 5 pass starts, as both use the same ids. The
    // param packs the overlay's index and its zoom: index 3 gives 32 in the first pass and 35 in
    // the second. Ten cells of 75 with a gap of 1 need 759 of the 760 pixels.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 14; ++i)
            add(G::Terrain, pass == 0 ? overlays[i].z2 : overlays[i].z5, overlays[i].sheet, 760, 76,
                L::WeatherOverlay, i * 10 + (pass == 0 ? 2 : 5),
                {Cut(10, 75, 76, 0, 0, 760, overlays[i].sheet + 5, 1, 1)});
    add(G::Terrain, "gui/WeatherInfoArt.tga", 46350, 200, 20, L::WeatherInfo, 0,
        {Cut(4, 48, 20, 0, 0, 200, 46351, 1, 1)});
    add(G::Terrain, "gui//DialogPopup.tga", 46100, 202, 107, L::Dialog);

    // GUI table, first rows.
    add(G::Gui, "//Gui//draw.bmp", 78010, 1024, 768, L::ResultPicture, 0).caption = "DRAW";
    add(G::Gui, "//Gui//axiswin.bmp", 78020, 1024, 768, L::ResultPicture, 1).caption = "AXIS VICTORY";
    add(G::Gui, "//Gui//sovietwin.bmp", 78030, 1024, 768, L::ResultPicture, 2).caption = "SOVIET VICTORY";
    const int statusSizes[4] = {24, 20, 16, 10};
    // The ids run against the file numbers and skip one: z01 is 20505, z04 is 20501, and 20502 is
    // not used here. The ship icons below follow the same pattern from 20515 down to 20511.
    const int entrained[4] = {20505, 20504, 20503, 20501};
    const int onShip[4] = {20515, 20514, 20513, 20511};
    for (int i = 0; i < 4; ++i)
        add(G::Gui, Printf("//Units//EntrainedStatus-z%2.2d.tga", i + 1), entrained[i], statusSizes[i],
            statusSizes[i], L::StatusIcon, 0);
    for (int i = 0; i < 4; ++i)
        add(G::Gui, Printf("//Units//onShipStatus-z%2.2d.tga", i + 1), onShip[i], statusSizes[i],
            statusSizes[i], L::StatusIcon, 1);
    struct Chip_s {
        const char* file;
        int nation;
    };
    const Chip_s chips[11] = {
        {"//Gui//German Chip.tga", 1},   {"//Gui//Finland Chip.tga", 2},    {"//Gui//Italy Chip.tga", 3},
        {"//Gui//Romania Chip.tga", 4},  {"//Gui//Hungary Chip.tga", 5},    {"//Gui//Slovakia Chip.tga", 6},
        {"//Gui//Bulgaria Chip.tga", 7}, {"//Gui//Czech Chip.tga", 8},      {"//Gui//Poland Chip.tga", 11},
        {"//Gui//Russia Chip.tga", 12},  {"//Gui//Yugoslavia Chip.tga", 18}};
    // The id is 4100 plus the nation number, so Poland, nation 11, gets 4111. A new nation number
    // must keep clear of the other ids.
    for (const Chip_s& c : chips)
        add(G::Gui, c.file, 4100 + c.nation, 24, 24, L::Chip, c.nation);
    // The German and Russian chips appear a second time under fixed ids. FindArtFile returns the
    // earlier row for these names, with id 4101 or 4112, not 4000 or 4001.
    add(G::Gui, "//Gui//German Chip.tga", 4000, 24, 24, L::Chip, 1);
    add(G::Gui, "//Gui//Russia Chip.tga", 4001, 24, 24, L::Chip, 12);
    add(G::Gui, "//Gui//grey_circle.bmp", 4002, 20, 20, L::Circle, 0);
    add(G::Gui, "//Gui//red_circle.bmp", 4003, 20, 20, L::Circle, 1);
    // Unit boxes: plain, own (O) and dimmed (D), four families.
    struct BoxFamily_s {
        const char* stem;
        int firstId;
        int h;
    };
    const BoxFamily_s families[4] = {
        {"unitBox", 13001, 48}, {"unitBoxS", 13011, 32}, {"unitBox1", 13021, 64}, {"unitBox1S", 13031, 32}};
    for (const BoxFamily_s& f : families) {
        // The O and D pictures are each listed twice, so that five consecutive ids are filled from
        // three files: for "unitBox", 13001 is plain, 13002 and 13004 are O, 13003 and 13005 are
        // D.
        const char* suffixes[5] = {"", "O", "D", "O", "D"};
        const int variant[5] = {0, 1, 2, 1, 2};
        for (int i = 0; i < 5; ++i)
            add(G::Gui, std::string("//Gui//") + f.stem + suffixes[i] + ".bmp", f.firstId + i, 200, f.h,
                L::UnitBox, variant[i]);
    }
    for (int side = 1; side <= 2; ++side) {
        // First cell id of the side. Seven rows of five cells take 35 ids, 5010 to 5044 for side
        // 1, which stays below the other side's sheet id 5050.
        const int b = side == 1 ? 5010 : 5060;
        add(G::Gui, side == 1 ? "//gui//ExitButtons-WH.bmp" : "//gui//ExitButtons-SOV.bmp",
            side == 1 ? 5000 : 5050, 250, 256, L::ExitButtons, side,
            {Cut(5, 50, 50, 0, 0, 0, b), Cut(5, 50, 50, 0, 51, 0, b + 5), Cut(5, 30, 30, 0, 102, 0, b + 10),
             Cut(5, 30, 30, 0, 133, 0, b + 15), Cut(5, 29, 30, 0, 164, 0, b + 20, 1, 0),
             Cut(5, 29, 30, 0, 195, 0, b + 25, 1, 0), Cut(5, 29, 30, 0, 226, 0, b + 30, 1, 0)});
    }

    // Counter art.
    struct CounterSheet_s {
        const char* file;
        // Here pitch is the distance from one row's top to the next, and spacing is the gap
        // between cells in a row. The cell can differ from the size in the file name: the 18x18
        // sheet has cells of 19 x 18.
        int id, cw, ch, pitch, spacing;
    };
    const CounterSheet_s counters[6] = {{"//units//Counter44x44.tga", 15000, 44, 43, 47, 4},
                                        {"//units//Counter36x36.tga", 15300, 36, 35, 39, 4},
                                        {"//units//Counter28x28.tga", 15600, 28, 27, 31, 4},
                                        {"//units//Counter18x18.tga", 15900, 19, 18, 22, 4},
                                        {"//units//Counter9x9.tga", 16200, 9, 9, 14, 4},
                                        {"//units//Counter76x76.tga", 17100, 76, 76, 84, 8}};
    for (const CounterSheet_s& c : counters) {
        std::vector<ArtCut_s> cuts;
        // Each row gets a block of 30 ids, starting 10 above the sheet id. The longest row has 22
        // cells, so the blocks do not touch: on sheet 15000, row 1 takes 15040 to 15061 and row 2
        // starts at 15070.
        for (int r = 0; r < 7; ++r)
            cuts.push_back(
                Cut(kCounterRowCells[r], c.cw, c.ch, 0, r * c.pitch, 0, c.id + 10 + 30 * r, c.spacing, 0));
        // The width is exactly that of the 22-cell row without a trailing gap: 22 x 48 - 4 = 1052
        // for the 44-pixel sheet. Made narrower, the picture would push the last symbol onto a new
        // row, since these cuts use the picture's width as their limit. The height is six pitches
        // plus one cell, 6 x 47 + 43 = 325.
        add(G::Counter, c.file, c.id, 22 * (c.cw + c.spacing) - c.spacing, 6 * c.pitch + c.ch,
            L::CounterSheet, c.cw, std::move(cuts));
    }
    struct Stroke_s {
        const char* file;
        int s, w, h;
    };
    const Stroke_s strokes[6] = {
        {"//units//Strokes44x44.tga", 15250, 50, 49}, {"//units//Strokes36x36.tga", 15550, 42, 41},
        {"//units//Strokes28x28.tga", 15850, 34, 33}, {"//units//Strokes18x18.tga", 16150, 25, 24},
        {"//units//Strokes76x76.tga", 17350, 82, 82}, {"//units//Strokes10x10.tga", 16450, 13, 13}};
    // The stroke sheet's id lies 250 above its counter sheet's, past the last counter cell at +
    // 201. Its seven cells take + 10 to + 16 from there, 15260 to 15266 for the first sheet.
    for (const Stroke_s& s : strokes)
        add(G::Counter, s.file, s.s, kCounterStrokeCells * (s.w + 4) - 4, s.h, L::StrokeSheet, s.w,
            {Cut(kCounterStrokeCells, s.w, s.h, 0, 0, 0, s.s + 10, 4, 0)});
    const int routedSizes[5] = {44, 36, 28, 18, 76};
    // The size stands twice in the name but Printf takes one number, so the second is joined on:
    // "Routed44x" and "44". The first four sizes get the ids 15001 to 15004; size 76 has id 0 in
    // its row.
    for (int i = 0; i < 5; ++i)
        add(G::Counter,
            Printf("//units//Routed%dx", routedSizes[i]) + std::to_string(routedSizes[i]) + ".tga",
            i < 4 ? 15001 + i : 0, routedSizes[i], routedSizes[i], L::Routed, routedSizes[i]);
    // Hex sizes in pixels from the nearest zoom to the farthest. The loops that stop at 4 leave
    // out the 10-pixel size.
    const int zoomCells[5] = {60, 50, 40, 20, 10};
    for (int z = 0; z < 5; ++z)
        add(G::Counter, Printf("//units//BattleSites-z%2.2d.tga", z + 1), 16900 + 20 * z, 14 * zoomCells[z],
            zoomCells[z], L::ZoomMarks, 0,
            {Cut(14, zoomCells[z], zoomCells[z], 0, 0, 0, 16900 + 20 * z + 1)});
    for (int z = 0; z < 4; ++z)
        add(G::Counter, Printf("//units//RailStatus-z%2.2d.tga", z + 1), 20000 + 20 * z, 4 * zoomCells[z],
            zoomCells[z], L::ZoomMarks, 1,
            {Cut(4, zoomCells[z], zoomCells[z], 0, 0, 0, 20000 + 20 * z + 10)});
    for (int z = 0; z < 4; ++z)
        add(G::Counter, Printf("//units//MovePoints-z%2.2d.tga", z + 1), 20100 + 20 * z, 2 * zoomCells[z],
            zoomCells[z], L::ZoomMarks, 2,
            {Cut(2, zoomCells[z], zoomCells[z], 0, 0, 0, 20100 + 20 * z + 10)});
    // Only the sheets' own ids stand here. The first ids of the cells come from
    // kTargetMarkerSheets, by the same index, so the two lists must stay in step.
    const int attackSheets[5] = {21000, 21025, 21045, 21065, 21085};
    for (int z = 0; z < 5; ++z)
        add(G::Counter, Printf("//units//Attacks-z%2.2d.tga", z + 1), attackSheets[z], 12 * zoomCells[z],
            zoomCells[z], L::ZoomMarks, 3,
            {Cut(12, zoomCells[z], zoomCells[z], 0, 0, 0, kTargetMarkerSheets[z].firstId)});
    // Two rows of six square cells per zoom: the upper row starts at id + 10, the lower at id +
    // 20, so zoom index 1 gives 22110 to 22115 and 22120 to 22125.
    for (int z = 0; z < 4; ++z) {
        const int c = zoomCells[z], id = 22000 + 100 * z;
        add(G::Counter, Printf("//units//FortLevels-z%2.2d.tga", z + 1), id, 6 * c, 2 * c, L::ZoomMarks, 4,
            {Cut(6, c, c, 0, 0, 0, id + 10), Cut(6, c, c, 0, c, 0, id + 20)});
    }
    add(G::Counter, "//units//AttacksPossible.tga", 21100, 192, 64, L::AttacksPossible, 0,
        {Cut(3, 64, 64, 0, 0, 0, 21110)});

    // Side panels.
    add(G::InfoPanel, "gui/InfoPanel-WH.bmp", 25001, 220, 135, L::InfoPanel, 1);
    add(G::InfoPanel, "gui/InfoPanel-SOV.bmp", 25002, 220, 135, L::InfoPanel, 2);
    add(G::InfoPanel, "gui/TabbedBG-WH.bmp", 25003, 320, 34, L::TabbedBg, 1);
    add(G::InfoPanel, "gui/TabbedBG-SOV.bmp", 25004, 320, 34, L::TabbedBg, 2);
    add(G::InfoPanel, "gui/TabbedButtons-WH.bmp", 25005, 965, 215, L::TabbedButtons, 1,
        {Cut(36, 160, 35, 0, 0, 965, 25010, 1, 1)});
    add(G::InfoPanel, "gui/TabbedButtons-SOV.bmp", 25006, 965, 215, L::TabbedButtons, 2,
        {Cut(36, 160, 35, 0, 0, 965, 25050, 1, 1)});
    // Five cells of 41 with gaps of 1 fill the 209 pixels exactly, so 276 cells need 56 rows, and
    // 56 x 42 - 1 gives the height 2351. Adding cells means raising the height to match.
    add(G::InfoPanel, "gui/GuiButtons-WH.tga", 25007, 209, 2351, L::GuiButtons, 1,
        {Cut(276, 41, 41, 0, 0, 209, 25100, 1, 1)});
    add(G::InfoPanel, "gui/GuiButtons-SOV.tga", 25008, 209, 2351, L::GuiButtons, 2,
        {Cut(276, 41, 41, 0, 0, 209, 25500, 1, 1)});
    add(G::InfoPanel, "gui/SoftFactorButtons-WH.tga", 28001, 209, 335, L::SoftFactorButtons, 1,
        {Cut(36, 41, 41, 0, 0, 209, 28010, 1, 1)});
    add(G::InfoPanel, "gui/SoftFactorButtons-SOV.tga", 28100, 209, 335, L::SoftFactorButtons, 2,
        {Cut(36, 41, 41, 0, 0, 209, 28110, 1, 1)});
    add(G::InfoPanel, "gui/anchor.tga", 25098, 16, 16, L::Icon, 0);
    add(G::InfoPanel, "gui/scorepoints.tga", 25099, 16, 16, L::Icon, 1);
    // The sheet's id comes after its cells here: they take 25091 to 25093.
    add(G::InfoPanel, "gui/objectives-01.tga", 25094, 331, 110, L::Objectives, 0,
        {Cut(3, 110, 110, 0, 0, 331, 25091)});
    add(G::InfoPanel, "gui/iceInfoArt.tga", 29001, 194, 20, L::IceInfo, 0,
        {Cut(4, 48, 20, 1, 0, 194, 29010)});

    // The hex unit list.
    for (int side = 1; side <= 2; ++side) {
        std::vector<ArtCut_s> cuts;
        // One cut per list row, so that each row's ids start at a round ten although it has only
        // eight cells. Eight cells fill the width, 8 x 78 - 1 = 623, and twelve rows the height,
        // 12 x 15 - 1 = 179. Both sides use sheet id 45001 but separate cell ids, from 45010 and
        // from 45210.
        for (int r = 0; r < 12; ++r)
            cuts.push_back(Cut(8, 77, 14, 0, 15 * r, 623, (side == 1 ? 45010 : 45210) + 10 * r, 1, 1));
        add(G::UnitStatus, side == 1 ? "gui/UnitStatus-WH.tga" : "gui/UnitStatus-SOV.tga", 45001, 623, 179,
            L::UnitStatus, side, std::move(cuts));
    }
    struct Blank_s {
        const char* file;
        int id, h, first;
    };
    const Blank_s blanks[4] = {{"gui/unitBox1Blank.bmp", 30005, 200, 30100},
                               {"gui/UnitBox1SBlank.bmp", 30006, 32, 30120},
                               {"gui/UnitBoxBlank.bmp", 30007, 200, 30140},
                               {"gui/UnitBoxSBlank.bmp", 30008, 32, 30160}};
    for (const Blank_s& b : blanks)
        add(G::UnitStatus, b.file, b.id, 1205, b.h, L::UnitBoxBlank, 0,
            {Cut(6, 200, b.h, 0, 0, 1205, b.first, 1, 1)});
    add(G::UnitStatus, "gui/HQUnitNumbers.tga", 30891, 98, 16, L::NumberStrip, 0,
        {Cut(3, 32, 16, 0, 0, 98, 30900, 1, 1)});
    add(G::UnitStatus, "gui/SuppFuelAmmo.tga", 30893, 98, 16, L::NumberStrip, 2,
        {Cut(3, 32, 16, 0, 0, 98, 30920, 1, 1)});
    add(G::UnitStatus, "gui/ACUnitNumbers.tga", 30894, 98, 16, L::NumberStrip, 3,
        {Cut(3, 32, 16, 0, 0, 98, 30930, 1, 1)});
    // The only number strip that wraps: seven cells of 35 fit into 279 pixels, as an eighth would
    // end at 287. The eighth cell therefore lies at (0, 15), which explains the height of 29.
    add(G::UnitStatus, "gui/HQUnitPoints.tga", 30892, 279, 29, L::NumberStrip, 1,
        {Cut(8, 35, 14, 0, 0, 279, 30910, 1, 1)});

    add(G::InputBox, "//gui//inputbox.bmp", 6000, 464, 72, L::InputBox);

    // Tabs, main menu and buttons.
    for (int side = 1; side <= 2; ++side) {
        const int base = side == 1 ? 80000 : 80200;
        const std::string suffix = side == 1 ? "" : "-SOV";
        add(G::GuiLate, "//gui//Tab-line" + suffix + ".bmp", side == 1 ? 80100 : 80300, 1024, 6, L::TabLine,
            side);
        for (int active = 0; active < 2; ++active) {
            // Inactive and active caps share the sheet id but not the cell ids: side 1 has 80010,
            // 80020 and 80030 for inactive, 80060, 80070 and 80080 for active.
            const int first = base + 10 + 50 * active;
            add(G::GuiLate, std::string("//gui//Tab-") + (active ? "active" : "inactive") + suffix + ".bmp",
                base, 38, 24, L::TabCaps, side * 10 + active,
                {Cut(1, 12, 24, 0, 0, 0, first), Cut(1, 12, 24, 13, 0, 0, first + 10),
                 Cut(1, 12, 24, 26, 0, 0, first + 20)});
        }
    }
    add(G::GuiLate, "gui/MainMenuOMTalv.bmp", 12000, 1024, 768, L::MainMenu).key = kArtMagenta;
    // The cuts follow the ids, not the position on the sheet: the last one, at y 55, lies between
    // those at 36 and 74. The cells 9030 and 9031 share one band, the second starting at x 23,
    // right of the 22-pixel first.
    add(G::GuiLate, "gui/gameopt-buttons.bmp", 9002, 505, 192, L::GameOptButtons, 0,
        {Cut(5, 17, 17, 0, 0, 0, 9010, 1, 0), Cut(5, 17, 17, 0, 18, 0, 9015, 1, 0),
         Cut(5, 18, 18, 0, 36, 0, 9020), Cut(1, 22, 22, 0, 74, 0, 9030), Cut(1, 96, 22, 23, 74, 0, 9031),
         Cut(5, 100, 24, 0, 97, 0, 9035, 1, 1), Cut(5, 97, 20, 0, 172, 0, 9040),
         Cut(6, 18, 18, 0, 55, 0, 9050)});
    for (int side = 1; side <= 2; ++side) {
        std::vector<ArtCut_s> cuts;
        for (int r = 0; r < 4; ++r)
            cuts.push_back(Cut(5, 18, 18, 0, 19 * r, 0, (side == 1 ? 49010 : 49060) + 10 * r, 1, 0));
        add(G::GuiLate, side == 1 ? "gui/RadioButtons-WH.bmp" : "gui/RadioButtons-SOV.bmp",
            side == 1 ? 49000 : 49050, 94, 75, L::RadioButtons, side, std::move(cuts));
    }
    // The second and third cuts share the band below y 60: the five narrow cells end at x 79, and
    // the 56-pixel cells start at 249.
    add(G::GuiLate, "gui/mainmenu_but.bmp", 12001, 1244, 180, L::MenuButtons, 0,
        {Cut(5, 248, 59, 0, 0, 0, 12050, 1, 1), Cut(5, 56, 59, 249, 60, 0, 12040, 1, 1),
         Cut(5, 15, 120, 0, 60, 0, 12030, 1, 1)});

    add(G::Opponent, "gui/humop.tga", 12100, 96, 96, L::Opponent, 0);
    add(G::Opponent, "gui/compop.tga", 12101, 96, 96, L::Opponent, 1);
    add(G::Opponent, "gui/humop-ge.tga", 12110, 96, 96, L::Opponent, 2);
    add(G::Opponent, "gui/humop-su.tga", 12111, 96, 96, L::Opponent, 3);
    // Loaded as a sheet without cuts: 200 x 60 in cells of 20 makes three rows of ten.
    add(G::PopupIcons, "gui/popupicons.tga", 14000, 200, 60, L::PopupIcons).sheetCell = 20;

    // This reference is used up before the next add, which may move the rows; the same holds for
    // the Soviet sheet below.
    ArtFile_s& ger = add(G::Markers, "//units//ger_mrk_b.bmp", kAxisMarkerFirstId, 500, 500, L::Markers, 1);
    ger.sheetCell = 100;
    ger.key = kArtMarkerKey;
    ArtFile_s& rus = add(G::Markers, "//units//rus_mrk_b.bmp", kSovietMarkerFirstId, 500, 500, L::Markers, 2);
    rus.sheetCell = 100;
    rus.key = kArtMarkerKey;

    // Loaded by the screens and the engine themselves.
    add(G::Screens, "gui/scrollerbar.bmp", 48000, 55, 35, L::ScrollBar, 0,
        {Cut(3, 17, 17, 0, 0, 0, 48001), Cut(3, 17, 17, 0, 18, 0, 48005)});
    add(G::Screens, "//gui//MainMenuTile.bmp", 47000, 64, 64, L::BackgroundTile).key = 0xFFFFFFFFu;
    // Same image id as the main menu picture of the GuiLate group, so the two cannot stand side by
    // side under it.
    add(G::Screens, "gui/mainmenu.bmp", 12000, 1024, 768, L::MainMenu);
    // The credits and the option screens: their pages, row bars and arrows.
    add(G::Screens, "gui/GameOptionsMenu.bmp", 79000, 1024, 768, L::MenuPage, 0);
    add(G::Screens, "gui/preferencesmenu.bmp", 9100, 1024, 768, L::MenuPage, 1);
    add(G::Screens, "gui/blackbar-lg.tga", 9001, 340, 34, L::RowBar, 0).key = 0;
    add(G::Screens, "gui/blackbar.tga", 9101, 470, 30, L::RowBar, 1).key = 0;
    add(G::Screens, "gui/prefmenubutton.bmp", 9102, 124, 49, L::ArrowButtons, 0,
        {Cut(5, 24, 24, 0, 0, 0, 9110, 1, 1), Cut(5, 24, 24, 0, 25, 0, 9115, 1, 1)});
    add(G::Screens, "JumpMap.jpg", 1101, 184, 140, L::JumpMap).key = 0;
    add(G::Screens, "vert_red_line.bmp", 1911, 2, 64, L::RedLine, 0);
    // The file screens: the save screen's and the load and scenario screens'
    // backgrounds, and one sheet of the sort headers (name, date), the four
    // buttons (new save, overwrite, delete, load), the play-by-e-mail toggle
    // (off, on) and the exit button. Each is an image button, which draws
    // its five states from five cells in a row: each has a row of its own.
    add(G::Screens, "gui/savemenu.bmp", 12200, 1024, 768, L::FileScreen, 0);
    add(G::Screens, "gui/loadmenu.bmp", 12201, 1024, 768, L::FileScreen, 1);
    // The button cut wraps at 750, not at the picture's 1250, to get five cells of 150 per row.
    // Each button thus owns five consecutive ids: row k starts at 12230 + 5 x k, the last row at
    // 12260. The two header rows end at y 48, and seven rows of 36 reach the full height of 300.
    add(G::Screens, "gui/loadsave-buttons.bmp", 12210, 1250, 300, L::FileButtons, 0,
        {Cut(10, 250, 24, 0, 0, 1250, 12220), Cut(35, 150, 36, 0, 48, 750, 12230)});
    add(G::Screens, "hor_red_line.bmp", 1912, 64, 2, L::RedLine, 1);
    add(G::Screens, "gui/WeatherInfo.tga", 81000, 900, 680, L::WeatherZones);
    // The order runs clockwise from the top left corner after the background. The index is also
    // the id offset, and the size tests below depend on it: odd entries are corners, 2 and 6 the
    // top and bottom edges, 4 and 8 the sides.
    const char* pieces[9] = {"bg", "tl", "t", "tr", "r", "br", "b", "bl", "l"};
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < 9; ++i) {
            const std::string stem = std::string(set == 0 ? "//gui//popup_" : "//gui//popup1_") + pieces[i];
            if (i == 0) {
                add(G::Screens, stem + ".bmp", 3000, 64, 64, L::PopupBackground, set);
                continue;
            }
            // Corners 12 x 12; the top and bottom edges 64 x 12; the sides 12 x 64.
            const bool corner = i % 2 == 1;
            const bool horizontal = i == 2 || i == 6;
            const int w = corner ? 12 : (horizontal ? 64 : 12), h = corner ? 12 : (horizontal ? 12 : 64);
            // Both sets load under the same ids; the frame keeps their slots.
            add(G::Screens, stem + ".tga", 3000 + i, w, h, L::PopupPiece, set * 10 + i);
        }

    ArtFile_s& tiles = add(G::TileList, "//gui//TileSet01.bmp", kTileListFirstId, 160, 80, L::TileList);
    // Two cells of 80 from a picture 160 wide.
    tiles.sheetCell = kTileListCell;
    return t;
}

} // namespace art_layout_detail

// The table is built on the first call and lives until the program ends, so references and row
// pointers taken from it stay valid. As the function is inline, all source files share the one
// table.
inline const std::vector<ArtFile_s>& ArtFileTable() {
    static const std::vector<ArtFile_s> table = art_layout_detail::BuildTable();
    return table;
}

// Compares the name as the row spells it, with case and doubled separators: "//Gui//draw.bmp" is
// found, "gui/draw.bmp" is not. Where a name is listed twice, the first row wins. The search is
// linear.
inline const ArtFile_s* FindArtFile(const std::string& name) {
    for (const ArtFile_s& f : ArtFileTable())
        if (f.name == name) return &f;
    return nullptr;
}

// Steps through the cut cell by cell, clips each at the row limit and gives it the next id. A
// negative row width sets the same limit as its positive value but changes when a row ends.
// Heights are not checked against the picture, since only its width is known here. A count of 0
// gives an empty list.
inline std::vector<ArtCellRect_s> ArtCutCells(const ArtCut_s& cut, int pictureWidth) {
    std::vector<ArtCellRect_s> out;
    const int limit = cut.rowWidth == 0 ? pictureWidth : (cut.rowWidth < 0 ? -cut.rowWidth : cut.rowWidth);
    int x = cut.x, y = cut.y, id = cut.firstId;
    for (int i = 0; i < cut.count; ++i) {
        int right = x + cut.cellW;
        if (right > limit) right = limit;
        // A cell that starts at or beyond the limit is dropped and uses up no id, so the ids stay
        // consecutive and the list can be shorter than the count.
        if (right > x) out.push_back({id++, x, y, right - x, cut.cellH});
        x += cut.cellW + cut.xGap;
        // With a row width of 0 or more, the row ends when the next whole cell would not fit; with
        // a negative one, only when the next cell would start at the limit. For cells of 30
        // without gaps, 100 gives three cells per row, while -100 adds a fourth, clipped to 10
        // pixels.
        const bool rowEnds = cut.rowWidth >= 0 ? limit < x + cut.cellW : x >= limit;
        if (rowEnds) {
            // A new row starts at the picture's left edge, not at the cut's x. A cut that begins
            // further right keeps its column only while it fits into one row, as the ice cells do:
            // four of 48 from x 1 end at 193 of 194.
            x = 0;
            y += cut.cellH + cut.yGap;
        }
    }
    return out;
}

// Turns "//Gui//German Chip.tga" into "gui/German Chip.tga". Backslashes count as separators. The
// file name keeps its case, and a name without a folder, such as "JumpMap.jpg", comes back
// unchanged.
inline std::string ArtDiskName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const char d = c == '\\' ? '/' : c;
        // The test on the output, not on the input, drops leading separators and shrinks a run of
        // them to one.
        if (d == '/' && (out.empty() || out.back() == '/')) continue;
        out += d;
    }
    // Folders in lower case: the loaders write "Gui" and "gui", "Units"
    // and "units" for the same folder.
    const size_t slash = out.rfind('/');
    if (slash != std::string::npos)
        for (size_t i = 0; i < slash; ++i)
            out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}
