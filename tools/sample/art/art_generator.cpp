/*
 * Draws the pictures of the sample data in code and writes them below dat/art, followed by two
 * text files in dat. WriteSampleArt walks the art table, gives each distinct disk name a canvas of
 * the row's size, lets DrawRow paint it by the row's look and hands it to Writer_s, which picks
 * the format from the extension. Separate passes then draw counter pictures and photos for the
 * types and leaders found in the game tables. Those passes, the terrain tiles and the jump map
 * read the loaded tables, so these must be filled first. The first failure ends the run with its
 * reason in error.
 */
#include "tools/sample/art/art_generator.h"
#include "tools/sample/sample_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "ground/battle/combat_class_table.h"
#include "platform/art_canvas.h"
#include "panels/screens/weather_zones_screen.h"
#include "platform/sys/files.h"
#include "shell/art/art_layout.h"
#include "shell/art/leader_pictures.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_tables.h"
#include "state/records/map_records.h"
#include "state/records/table_access.h"

namespace {

// Colours are 0xAARRGGBB with alpha in the top byte, the layout Shade takes apart.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kInk = 0xFF1E1E1Eu;
constexpr uint32_t kAxisField = 0xFF56606Cu, kAxisLight = 0xFF8C98A6u, kAxisDark = 0xFF2E343Cu;
constexpr uint32_t kSovietField = 0xFF7A2A22u, kSovietLight = 0xFFB8584Au, kSovietDark = 0xFF3E1410u;
constexpr uint32_t kGold = 0xFFE0C060u;

// Side 2 is the Soviet side; any other value, 0 included, falls to the Axis colours, here and in
// the two functions below. A look that needs a neutral colour has to test for it first, as the
// result picture does for a draw.
uint32_t SideField(int side) {
    return side == 2 ? kSovietField : kAxisField;
}
uint32_t SideLight(int side) {
    return side == 2 ? kSovietLight : kAxisLight;
}
uint32_t SideDark(int side) {
    return side == 2 ? kSovietDark : kAxisDark;
}

// Scales red, green and blue by f, drops the fraction and makes the result opaque whatever alpha
// came in. Shade(0xFF56606C, 1.5f) turns 86, 96, 108 into 129, 144, 162, which is 0xFF8190A2.
uint32_t Shade(uint32_t c, float f) {
    auto ch = [&](int shift) {
        const float v = float((c >> shift) & 0xFF) * f;
        // The clamp keeps a channel inside its own byte: 255 * 1.25 is 318, which would otherwise
        // spill into the channel above.
        return uint32_t(std::clamp(v, 0.0f, 255.0f)) << shift;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// Nation codes without a case of their own get a neutral grey, so a new nation still draws but
// looks like the other unlisted ones.
uint32_t NationColour(int nation) {
    switch (nation) {
    case 1:
        return 0xFF8A96A4; // Germany: field grey
    case 2:
        return 0xFFE6ECF4; // Finland: white
    case 3:
        return 0xFF4F9A4F; // Italy: green
    case 4:
        return 0xFFE0BC30; // Rumania: yellow
    case 5:
        return 0xFF98A860; // Hungary: olive
    case 6:
        return 0xFF4A70C0; // Slovakia: blue
    case 7:
        return 0xFF6A9A3A; // Bulgaria
    case 8:
        return 0xFF8080C8; // Czech
    case 11:
        return 0xFFD0D0D0; // Poland
    case 12:
        return 0xFFC8463A; // Soviet Union: red
    case 18:
        return 0xFF3A5AA0; // Yugoslavia
    default:
        return 0xFFA0A0A0;
    }
}

// Counter frames by nation class (0 German, 1-3 German elite, 4 Italy,
// 5 Slovakia, 6 Rumania, 7 Hungary, 8 Finland, 9 Soviet, 10 Soviet guards).
uint32_t FrameColour(int cls) {
    const uint32_t colours[11] = {0xFF9AA6B2, 0xFF3A3A3A, 0xFF505A50, 0xFF6A5A48, 0xFF5AA05A, 0xFF5A80C8,
                                  0xFFE0C040, 0xFFA0B068, 0xFFEAF0F8, 0xFFC8584A, 0xFF8A2020};
    // DrawCounterSheet passes a cell's position in its cut, so a frame row with more than eleven
    // cells gets grey here instead of reading past the table.
    return cls >= 0 && cls < 11 ? colours[cls] : 0xFFA0A0A0;
}

// Writes canvases and remembers the first failure. Once ok is false, Save returns at once without
// touching the disk, so error keeps the reason of the failure that came first.
struct Writer_s {
    std::string artDir;
    std::string error;
    bool ok = true;

    bool Save(const ArtCanvas_c& c, const std::string& loaderName) {
        if (!ok) return false;
        const std::string disk = artDir + "/" + ArtDiskName(loaderName);
        // The slash joined in above guarantees that one is found, so the substring is a real
        // folder name even for a loader name without folders.
        const size_t slash = disk.rfind('/');
        if (!SysMakeDirs(disk.substr(0, slash))) {
            error = "cannot make the folder of " + disk;
            ok = false;
            return false;
        }
        // A lower-case copy for the comparison; the file itself keeps the case of its name. The
        // cast to unsigned char is needed because tolower is undefined for negative char values.
        std::string lower = disk;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        bool saved = false;
        // The length test comes first because size() - 4 would wrap round for a shorter name. A
        // name that ends in neither .tga nor .jpg is written as a bitmap.
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".tga") == 0)
            saved = c.SaveTga(disk, true, error);
        else if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".jpg") == 0)
            saved = c.SaveJpg(disk, 92, error);
        else
            saved = c.SaveBmp(disk, error);
        ok = saved;
        return saved;
    }
};

// ---- small pieces ----

// A raised button face in a cell: a body, a light top-left and a dark
// bottom-right edge; `state` 0 normal, 1 hover (lighter), 2 pressed (edges
// swapped, darker), 3 on and hovered, 4 disabled (grey).
void Button(ArtCanvas_c& c, int x, int y, int w, int h, uint32_t body, int state) {
    uint32_t face = body;
    // State 3 shares the lighter face of hover and, below, the swapped edges of pressed. With body
    // 0xFF4A5666 the hovered face is 92, 107, 127.
    if (state == 1 || state == 3) face = Shade(body, 1.25f);
    if (state == 2) face = Shade(body, 0.8f);
    // Grey replaces the body colour altogether, so disabled buttons look alike whichever side or
    // purpose they have.
    if (state == 4) face = 0xFF8A8A8A;
    c.FillRect(x, y, w, h, face);
    const bool sunk = state == 2 || state == 3;
    // The edges are derived from the final face and not from the body, so they follow the hover,
    // pressed and disabled colours without cases of their own.
    const uint32_t light = Shade(face, 1.5f), dark = Shade(face, 0.5f);
    c.FillRect(x, y, w, 2, sunk ? dark : light);
    c.FillRect(x, y, 2, h, sunk ? dark : light);
    c.FillRect(x, y + h - 2, w, 2, sunk ? light : dark);
    c.FillRect(x + w - 2, y, 2, h, sunk ? light : dark);
    // Drawn last, or the edge strips would cover the outline.
    c.FrameRect(x, y, w, h, kBlack);
}

int CaptionSize(int h) {
    // 55 percent of the box height, held between 7 and 28: a height of 20 gives 11, a height of 60
    // would give 33 and is cut to 28, and a height of 10 gives 5 and is raised to 7.
    return std::max(7, std::min(28, h * 11 / 20));
}

void Caption(ArtCanvas_c& c, int x, int y, int w, int h, const std::string& text, uint32_t colour) {
    int size = CaptionSize(h);
    // Steps the size down until the text leaves two pixels free on either side. The loop ends at
    // 6, so a text still too wide at that size is drawn wider than its box rather than left out.
    while (size > 6 && c.TextWidth(text, size, true) > w - 4)
        --size;
    c.TextCentred(x, y, w, h, text, size, colour, true);
}

// A hexagon of the map's shape (pointy top; height 4/3 of the width).
std::vector<ArtPoint_s> Hexagon(float cx, float cy, float w) {
    // With width w the side corners lie w/3 above and below the centre and the tips 2w/3, which
    // makes rows interlock at a spacing of exactly w. For w = 48, the lower right corner is (cx +
    // 24, cy + 16), the same point as the top of the hex whose centre is (cx + 24, cy + 48). The
    // corners run clockwise from the top; HexsideCorners relies on that order.
    const float hw = w / 2, t = w / 3, s = w * 2 / 3;
    return {{cx, cy - s}, {cx + hw, cy - t}, {cx + hw, cy + t},
            {cx, cy + s}, {cx - hw, cy + t}, {cx - hw, cy - t}};
}

// ---- unit type symbols (index as the counter table counts them) ----

// Draws symbol `index` in a NATO-style box (x, y, w, h).
void TypeSymbol(ArtCanvas_c& c, float x, float y, float w, float h, int index, uint32_t ink) {
    // One pixel of line for every 14 of box width, but at least one, so symbols stay visible on
    // the smallest zoom sheets.
    const float lw = std::max(1.0f, w / 14);
    const float cx = x + w / 2, cy = y + h / 2;
    auto cross = [&] {
        c.Line(x, y, x + w, y + h, ink, lw);
        c.Line(x, y + h, x + w, y, ink, lw);
    };
    auto oval = [&] {
        // A six-cornered outline stands in for the rounded one; it keeps 15 percent clear of the
        // box's left and right edges.
        c.OutlinePolygon({{x + w * 0.25f, y + h * 0.3f},
                          {x + w * 0.75f, y + h * 0.3f},
                          {x + w * 0.85f, cy},
                          {x + w * 0.75f, y + h * 0.7f},
                          {x + w * 0.25f, y + h * 0.7f},
                          {x + w * 0.15f, cy}},
                         ink, lw);
    };
    auto dot = [&](float r) { c.FillCircle(cx, cy, r, ink); };
    // The index is a shared numbering: cell positions on the counter and marker sheets, and the
    // results of ElementSymbol, all lead here. Renumbering a case therefore changes which symbol
    // those callers get.
    switch (index) {
    case 0:
        oval();
        break; // armour
    case 1:
        oval();
        c.Line(x, y + h, x + w, y, ink, lw);
        break; // mechanised
    case 2:
        cross();
        // The bar is twice the line width and centred one line width above the bottom edge, so it
        // covers the last 2 * lw pixels of the box and does not cross its frame.
        c.Line(x + w * 0.3f, y + h - lw, x + w * 0.7f, y + h - lw, ink, lw * 2);
        break; // motorised, inside the box
    case 3:
        cross();
        break; // infantry
    case 4:
        cross();
        c.Line(x + w * 0.3f, y + h * 0.25f, x + w * 0.7f, y + h * 0.25f, ink, lw);
        break; // para
    case 5:
        c.Line(x, y + h, x + w, y, ink, lw);
        break; // cavalry
    case 6:
        dot(std::min(w, h) / 6);
        break; // artillery, mortar, rocket
    case 7:
        c.Line(x, y + h, cx, y, ink, lw);
        c.Line(cx, y, x + w, y + h, ink, lw);
        break; // anti-tank
    case 8:
        cross();
        c.FillPolygon({{cx, y + h * 0.55f}, {cx + w * 0.15f, y + h}, {cx - w * 0.15f, y + h}}, ink);
        break;
    case 9:
        oval();
        dot(std::min(w, h) / 8);
        break; // SP artillery
    case 10:
        c.Line(x + w * 0.2f, cy, x + w * 0.8f, cy, ink, lw);
        c.Line(x + w * 0.2f, cy, x + w * 0.2f, y + h * 0.7f, ink, lw);
        c.Line(cx, cy, cx, y + h * 0.7f, ink, lw);
        c.Line(x + w * 0.8f, cy, x + w * 0.8f, y + h * 0.7f, ink, lw);
        break; // engineer
    case 11:
        c.Line(x + w * 0.2f, y + h * 0.7f, x + w * 0.8f, y + h * 0.3f, ink, lw);
        // The extra pixel keeps the block from vanishing: in a box 4 pixels wide, int(0.8) would
        // be 0, and with it the block is 1 pixel wide.
        c.FillRect(int(cx - w * 0.1f), int(cy - h * 0.1f), int(w * 0.2f) + 1, int(h * 0.2f) + 1, ink);
        break; // construction
    case 12:
        c.Line(x, y + h, x + w, y, ink, lw);
        c.Line(x + w * 0.2f, y + h * 0.2f, x + w * 0.8f, y + h * 0.2f, ink, lw);
        break; // security
    case 13:
        c.FrameRect(int(x + w * 0.25f), int(y + h * 0.25f), int(w * 0.5f) + 1, int(h * 0.5f) + 1, ink,
                    int(lw));
        break; // fort
    case 14:
        c.FillPolygon({{x + w * 0.2f, cy}, {cx, y + h * 0.3f}, {x + w * 0.8f, cy}, {cx, y + h * 0.7f}}, ink);
        break; // aviation
    case 15:
        c.Line(x, y + h * 0.25f, x + w, y + h * 0.25f, ink, lw);
        c.FillRect(int(cx - 1), int(y + h * 0.25f), 2, int(h * 0.75f), ink);
        break; // HQ
    case 16:   // partisan
    case 18:   // partisan, not ready
        c.Line(x + w * 0.2f, y + h * 0.8f, x + w * 0.8f, y + h * 0.2f, ink, lw);
        c.Line(x + w * 0.2f, y + h * 0.2f, x + w * 0.5f, y + h * 0.5f, ink, lw);
        // Both partisan symbols share the strokes; the ring alone marks the one that is not ready.
        if (index == 18) c.OutlineCircle(cx, cy, std::min(w, h) / 2.5f, ink, lw);
        break;
    case 17:
        cross();
        c.FillCircle(cx, y + h * 0.2f, std::min(w, h) / 10, ink);
        break; // air landing
    case 19:
        c.Line(x, y + h, cx, y + h * 0.35f, ink, lw);
        c.Line(cx, y + h * 0.35f, x + w, y + h, ink, lw);
        dot(std::min(w, h) / 10);
        break; // AA
    case 20:
        c.Line(x + w * 0.2f, y + h * 0.8f, x + w * 0.8f, y + h * 0.2f, ink, lw);
        c.Line(x + w * 0.8f, y + h * 0.8f, x + w * 0.2f, y + h * 0.2f, ink, lw);
        dot(std::min(w, h) / 10);
        break; // MG
    // An index without a symbol shows a visible question mark instead of an empty box. Cell 21 of
    // the marker sheet, for instance, ends up here.
    default:
        Caption(c, int(x), int(y), int(w), int(h), "?", ink);
        break;
    }
}

// ---- looks ----

// The type symbol's box on a counter, as shares of the cell's height: the
// size mark above it, the value line below.
constexpr float kCounterSymbolTop = 0.29f, kCounterSymbolBottom = 0.6f;

// The position of a cut in the row decides what its cells show: 0 frames, 1 symbols, 2 and 3 size
// marks, 4 movement, 5 and 6 bars. The order of cuts in the art table is therefore part of the
// contract, and cells of a cut from 7 on keep the background.
void DrawCounterSheet(ArtCanvas_c& c, const ArtFile_s& f) {
    for (size_t r = 0; r < f.cuts.size(); ++r) {
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[r], f.width)) {
            // Cell ids are global picture ids; subtracting the cut's first id gives the position
            // that the tables and formulas below count by.
            const int k = cell.id - f.cuts[r].firstId;
            const float x = float(cell.x), y = float(cell.y), w = float(cell.w), h = float(cell.h);
            switch (r) {
            case 0: { // frames by nation class
                c.FillRect(cell.x, cell.y, cell.w, cell.h, FrameColour(k));
                c.FrameRect(cell.x, cell.y, cell.w, cell.h, kBlack);
                // A second, lighter frame inside the black one gives depth; below 18 pixels it
                // would take too much of the small face.
                if (cell.w >= 18)
                    c.FrameRect(cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2, Shade(FrameColour(k), 1.3f));
                break;
            }
            case 1: { // type symbols in a box, white inside so the formation colour tints it
                // Too small for a readable symbol, so a solid block stands for it: a cell of 8 by
                // 8 gets a block of 4 by 2 at offset (2, 2).
                if (cell.w < 12) {
                    c.FillRect(cell.x + cell.w / 4, cell.y + cell.h / 3, cell.w / 2, cell.h / 3, kInk);
                    break;
                }
                // The box ends above the lower third, where the map writes
                // the stack's values ("1-9") and the panels the unit's: a
                // box edge through them made "1-9" read "1=9".
                const float bx = x + w * 0.2f, by = y + h * kCounterSymbolTop, bw = w * 0.6f,
                            bh = h * (kCounterSymbolBottom - kCounterSymbolTop);
                // In a cell of 50 by 50 this is a box of 30 by 15 at (10, 14). The symbol below
                // gets the unrounded values, so its strokes may lie a fraction of a pixel off the
                // frame.
                c.FillRect(int(bx), int(by), int(bw), int(bh), kWhite);
                c.FrameRect(int(bx), int(by), int(bw), int(bh), kInk, std::max(1, cell.w / 30));
                TypeSymbol(c, bx, by, bw, bh, k, kInk);
                break;
            }
            case 2:
            case 3: { // size (echelon) marks above the box
                // Cells under 12 pixels stay at the background colour, in both the dark and the
                // white set of marks.
                if (cell.w < 12) break;
                const uint32_t ink = r == 2 ? kInk : kWhite;
                // The text area ends where the symbol box begins, so marks and symbol share one
                // constant and cannot overlap when it is changed. Positions from 8 on get an empty
                // mark and stay blank.
                c.TextCentred(cell.x, cell.y, cell.w, int(h * kCounterSymbolTop), EchelonMark(k),
                              std::max(6, cell.h / 4), ink, true);
                break;
            }
            case 4: { // movement markers: not moved, moved but able to go on, spare
                const uint32_t colours[3] = {0xFF20C020, 0xFFF0D020, 0xFFE04040};
                // The dot sits in the upper right corner with a pixel to spare. At a width of 45
                // the radius is 5 and the centre lies at (39, 6); the lower limit of 1.5 keeps it
                // visible on tiny counters.
                const float r0 = std::max(1.5f, w / 9);
                c.FillCircle(x + w - r0 - 1, y + r0 + 1, r0, colours[k % 3]);
                c.OutlineCircle(x + w - r0 - 1, y + r0 + 1, r0, kBlack);
                break;
            }
            case 5: { // info bars, level 0 (full) to 4 (empty)
                const int bw = std::max(2, cell.w / 8), bh = cell.h - 4;
                c.FillRect(cell.x + 1, cell.y + 2, bw, bh, 0xFF404040);
                // Multiplying before dividing keeps the quarters exact to the pixel. In a cell 44
                // high the trough is 40: level 1 fills 30 in green, level 3 fills 10 in yellow,
                // and level 4 fills nothing, leaving the dark trough.
                const int filled = bh * (4 - k) / 4;
                // The fill starts at the bottom of the trough, so the bar sinks from the top as
                // the level number rises.
                c.FillRect(cell.x + 1, cell.y + 2 + bh - filled, bw, filled,
                           k < 2 ? 0xFF30C030 : (k < 4 ? 0xFFE0C020 : 0xFFC03030));
                break;
            }
            case 6: { // value bars: entry 191 - value, value 11 - k
                // The cells run from the highest value down. The bar is scaled to 11: in a cell 48
                // wide the full length is 44, so the first cell fills 44 pixels and the sixth,
                // value 6, fills 24.
                const int value = 11 - k;
                const int bh = std::max(2, cell.h / 8);
                const int full = cell.w - 4;
                c.FillRect(cell.x + 2, cell.y + cell.h - bh - 2, full, bh, 0xFF404040);
                c.FillRect(cell.x + 2, cell.y + cell.h - bh - 2, full * value / 11, bh, 0xFFF0E040);
                break;
            }
            default:
                break;
            }
        }
    }
}

// Frames for the seven stroke colours, repeated if the cut has more cells. The inside is left at
// the background, which lets the counter show through where that is the key colour. The row needs
// at least one cut.
void DrawStrokes(ArtCanvas_c& c, const ArtFile_s& f) {
    const uint32_t colours[7] = {0xFFFF2020, 0xFFFF9020, 0xFF3070FF, 0xFFFFE020,
                                 0xFF20D040, 0xFFFFFFFF, 0xFFC040FF};
    for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], f.width)) {
        const int k = cell.id - f.cuts[0].firstId;
        c.FrameRect(cell.x, cell.y, cell.w, cell.h, colours[k % 7], std::max(2, cell.w / 12));
    }
}

// The row's param picks one kind of mark for the whole file, while the cuts hold its sizes or
// variants. The position k restarts at 0 in each cut, so corresponding cells of two cuts get the
// same drawing unless the id itself is tested.
void DrawZoomMarks(ArtCanvas_c& c, const ArtFile_s& f) {
    for (const ArtCut_s& cut : f.cuts) {
        for (const ArtCellRect_s& cell : ArtCutCells(cut, f.width)) {
            const int k = cell.id - cut.firstId;
            const float cx = float(cell.x) + float(cell.w) / 2, cy = float(cell.y) + float(cell.h) / 2;
            const float r = float(cell.w) * 0.35f;
            const float lw = std::max(1.0f, float(cell.w) / 15);
            switch (f.param) {
            case 0: { // battle sites: crossed swords, colour by kind
                // Odd and even cells differ in colour and the number below counts from 1, so the
                // first cell is a red 1 and the second a blue 2.
                const uint32_t ink = k % 2 == 0 ? 0xFFE02020 : 0xFF2040E0;
                c.Line(cx - r, cy - r, cx + r, cy + r, ink, lw * 1.5f);
                c.Line(cx - r, cy + r, cx + r, cy - r, ink, lw * 1.5f);
                // The number takes the lower third and is left out on cells narrower than 40,
                // where it would hide the crossed lines.
                if (cell.w >= 40)
                    Caption(c, cell.x, cell.y + cell.h * 2 / 3, cell.w, cell.h / 3, std::to_string(k + 1),
                            kBlack);
                break;
            }
            case 1: { // rail status: rail line with 0..3 damage marks
                c.Line(cx - r, cy, cx + r, cy, kInk, lw * 1.5f);
                // Five ties at -0.8, -0.4, 0, 0.4 and 0.8 of r, so the line sticks out a little
                // beyond the outer ones.
                for (int t = -2; t <= 2; ++t)
                    c.Line(cx + float(t) * r / 2.5f, cy - r / 3, cx + float(t) * r / 2.5f, cy + r / 3, kInk,
                           lw);
                // The cell's position is the number of damage dots. Three dots lie at -r/2, 0 and
                // +r/2 from the centre, above the ties; the first cell has none and shows intact
                // rail.
                for (int d = 0; d < k; ++d)
                    c.FillCircle(cx - r + float(d + 1) * r / 2, cy - r * 0.6f, lw * 1.5f, 0xFFE02020);
                break;
            }
            case 2: { // move points: green and yellow boots
                c.FillCircle(cx, cy, r * 0.6f, k == 0 ? 0xFF20C020 : 0xFFF0C020);
                c.OutlineCircle(cx, cy, r * 0.6f, kBlack, lw);
                break;
            }
            case 3: { // attack target markers: 12 kinds
                const uint32_t ink = (k % 2 == 0) ? 0xFFE02020 : 0xFF2050E0;
                c.OutlineCircle(cx, cy, r, ink, lw * 1.5f);
                c.Line(cx - r * 1.2f, cy, cx + r * 1.2f, cy, ink, lw);
                c.Line(cx, cy - r * 1.2f, cx, cy + r * 1.2f, ink, lw);
                // Twelve cells make two groups of six: the second group repeats the colours and
                // adds a filled centre.
                if (k >= 6) c.FillCircle(cx, cy, r * 0.3f, ink);
                break;
            }
            case 4: { // fort levels 1..6 and the second style
                const int level = k + 1;
                // The style follows the id's last two digits, not the position in the cut, since k
                // starts from 0 again in the cut of the second style.
                const uint32_t ink = cell.id % 100 >= 20 ? 0xFF8A4020 : 0xFF404040;
                // One triangle per level, an eighth of the cell wide, starting one step in. In a
                // cell of 64 the step is 8, and level 6 covers x from 8 to 56.
                const float step = float(cell.w) / 8;
                for (int i = 0; i < level; ++i)
                    c.FillPolygon(
                        {{float(cell.x) + step * float(i + 1), float(cell.y + cell.h) - 2},
                         {float(cell.x) + step * (float(i) + 1.5f), float(cell.y) + float(cell.h) * 0.5f},
                         {float(cell.x) + step * float(i + 2), float(cell.y + cell.h) - 2}},
                        ink);
                break;
            }
            default:
                break;
            }
        }
    }
}

// This sheet is walked as a plain grid of sheetCell squares and uses no cuts. The fixed insets are
// made for squares of 100 pixels: 6 of margin, 88 of plate and 6 of margin.
void DrawMarkers(ArtCanvas_c& c, const ArtFile_s& f) {
    const int side = f.param;
    const int cols = f.width / f.sheetCell;
    const int cells = cols * (f.height / f.sheetCell);
    for (int k = 0; k < cells; ++k) {
        const int x = (k % cols) * f.sheetCell, y = (k / cols) * f.sheetCell;
        if (k > 22 || (k == 22 && side == 1)) continue; // unused cells stay the key colour
        const uint32_t field = side == 2 ? NationColour(12) : NationColour(1);
        c.FillRect(x + 6, y + 6, 88, 88, field);
        c.FrameRect(x + 6, y + 6, 88, 88, kBlack, 2);
        // Symbol index by cell: the counter table's, partisan at 22.
        const int index = k == 22 ? 16 : (k < 19 ? k : k);
        c.FillRect(x + 22, y + 34, 56, 38, kWhite);
        c.FrameRect(x + 22, y + 34, 56, 38, kInk, 2);
        TypeSymbol(c, float(x + 22), float(y + 34), 56, 38, index, kInk);
    }
}

// The look of a GUI button cell: its caption by the button's base id.
struct BarButton_s {
    int base;
    const char* caption;
};
// Kept in ascending order of base, because DrawGuiButtons takes the last entry that does not
// exceed an id. An entry out of order would give its caption to the wrong cells.
const BarButton_s kBarButtons[] = {
    {24700, "MOV"},  {24705, "RAIL"}, {24710, "NAV"},  {24715, "AMP"},  {24720, "REC"},  {24725, "B-U"},
    {24730, "B-AF"}, {24735, "B-C"},  {24740, "A-TR"}, {24745, "A-TF"}, {24750, "BAT"},  {24755, "END"},
    {24770, "AI"},   {24775, "NGT"},  {24780, "DAY"},  {24785, "DOC"},  {24790, "REIN"}, {24793, "SHFT"},
    {24800, "UNDO"}, {24805, "OOB"},  {24810, "PROD"}, {24815, "LOSS"}, {24820, "VIC"},  {24823, "WZ"},
    {24830, "AIR"},  {24835, "SAVE"}, {24840, "PREF"}, {24845, "OPT"},  {24850, "KEYS"}, {24855, "QUIT"},
    {24860, "UNIT"}, {24865, "ENMY"}, {24870, "FORT"}, {24875, "RDMG"}, {24880, "+"},    {24885, "-"},
    {24890, "MODE"}, {24895, "SUP"},  {24900, "FACT"}, {24905, "B/B"},  {24910, "FRT+"}, {24915, "HQ"},
    {24920, "WTHR"}, {24925, "REP"},  {24930, "NEW"},  {24933, "VLOC"}, {24940, "LOG"},
};

void DrawGuiButtons(ArtCanvas_c& c, const ArtFile_s& f) {
    // Brings the ids of either side's sheet down to the range of the table. If a sheet starts at
    // 25100, sideBase is 400 and cell 25107 becomes 24707, which is RAIL in state 2.
    const int sideBase = f.cuts[0].firstId - 24700; // 400 x side
    for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], f.width)) {
        const int id = cell.id - sideBase;
        const BarButton_s* b = nullptr;
        // There is no break: later matches replace earlier ones until the base passes the id,
        // which leaves the nearest base below it.
        for (const BarButton_s& e : kBarButtons)
            if (e.base <= id) b = &e;
        // The offset from the base gives the button state. Ids in a gap carry on from the entry
        // before: 24760 is 5 past END, so it repeats END in state 0.
        const int state = b != nullptr ? (id - b->base) % 5 : 0;
        Button(c, cell.x, cell.y, cell.w, cell.h, SideField(f.param), state);
        if (b != nullptr)
            Caption(c, cell.x + 2, cell.y + 2, cell.w - 4, cell.h - 4, b->caption,
                    state == 4 ? 0xFFC8C8C8 : kWhite);
    }
}

// Draws strips of buttons whose text and colour depend on the cut and on the position in it. With
// statesPer 5, position 7 is state 2; callers that need the button number divide the position by 5
// themselves. With statesPer 0 each cell is drawn as normal, and a sixth state, as on the tabs,
// also looks like the normal one.
void DrawStrip(ArtCanvas_c& c, const ArtFile_s& f, const std::function<std::string(int cut, int k)>& caption,
               const std::function<uint32_t(int cut, int k)>& body, int statesPer) {
    for (size_t i = 0; i < f.cuts.size(); ++i) {
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[i], f.width)) {
            const int k = cell.id - f.cuts[i].firstId;
            const int state = statesPer > 0 ? k % statesPer : 0;
            Button(c, cell.x, cell.y, cell.w, cell.h, body(int(i), k), state);
            const std::string text = caption(int(i), k);
            // An empty text leaves a bare button face for screens that write their own caption
            // over it.
            if (!text.empty())
                Caption(c, cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2, text,
                        state == 4 ? 0xFFC0C0C0 : kWhite);
        }
    }
}

// Declared ahead because DrawRow calls it, while its body stands with the terrain helpers further
// down.
void DrawTerrainTile(ArtCanvas_c& c, const ArtFile_s& f, uint32_t seed);

// The weather zones screen's map: Europe in the west, the Soviet Union
// split into its northern, central and southern zones, on the transparent
// key; a pale plate under each zone's name and weather, where the screen
// writes them.
void DrawWeatherZones(ArtCanvas_c& c, const ArtFile_s& f) {
    const float W = float(f.width), H = float(f.height);
    // The zones are laid out in shares of the picture, so the land scales with the row's size.
    // Neighbouring polygons and the border lines repeat the same corner points; moving one, such
    // as (west - 20, north), means moving it in all of them, or gaps open between zones.
    const float west = W * 0.28f, north = H * 0.40f, south = H * 0.70f;
    const uint32_t sea = 0xFF5A7FA8, europe = 0xFF9AA87A, northZone = 0xFFB8C4CC, centre = 0xFFA8B478,
                   southZone = 0xFFC8B070, border = 0xFF3A2A22;
    // The coast and the land of the four zones.
    c.FillPolygon({{0, H * 0.05f}, {W * 0.10f, 0}, {W, 0}, {W, H}, {W * 0.06f, H}, {0, H * 0.92f}}, sea);
    c.FillPolygon({{0, H * 0.12f},
                   {west, H * 0.06f},
                   {west - 20, north},
                   {west + 12, south},
                   {west - 8, H * 0.96f},
                   {W * 0.05f, H * 0.96f},
                   {0, H * 0.80f}},
                  europe);
    c.FillPolygon({{west, H * 0.06f}, {W * 0.96f, H * 0.03f}, {W * 0.98f, north - 10}, {west - 20, north}},
                  northZone);
    c.FillPolygon({{west - 20, north}, {W * 0.98f, north - 10}, {W * 0.98f, south + 8}, {west + 12, south}},
                  centre);
    c.FillPolygon({{west + 12, south}, {W * 0.98f, south + 8}, {W * 0.94f, H * 0.97f}, {west - 8, H * 0.96f}},
                  southZone);
    // The zone borders.
    c.Line(west, H * 0.06f, west - 20, north, border, 3);
    c.Line(west - 20, north, west + 12, south, border, 3);
    c.Line(west + 12, south, west - 8, H * 0.96f, border, 3);
    c.Line(west - 20, north, W * 0.98f, north - 10, border, 3);
    c.Line(west + 12, south, W * 0.98f, south + 8, border, 3);
    // Room for the texts: the name 30 pixels above the weather line, and the
    // ice level after the weather.
    for (const WeatherZonePlace_s& z : kWeatherZonePlaces) {
        // The plate is placed from the same table and picture offsets as the screen's texts. It
        // starts 36 pixels above the weather line and is 66 high, which leaves 6 above the name
        // and 30 from the weather line down.
        const int x = z.x - kWeatherPictureDx - 8, y = z.y - kWeatherPictureDy - 36;
        // Zones near the right edge get a narrower plate that ends 2 pixels inside the picture: at
        // x = 600 in a picture 800 wide it is 198 instead of 300.
        const int w = std::min(300, f.width - x - 2);
        c.FillRect(x, y, w, 66, 0xFFF0EAD8);
        c.FrameRect(x, y, w, 66, border, 2);
    }
}

// Paints one table row onto a canvas that arrives filled with the row's key colour, or black if it
// has none; a look that covers part of it leaves the rest so. The meaning of param changes with
// the look: a side, a nation, a variant, or two digits packed together. The seed matters to the
// weather overlays and terrain tiles alone.
void DrawRow(ArtCanvas_c& c, const ArtFile_s& f, uint32_t seed) {
    using L = ArtLook_e;
    const int W = f.width, H = f.height;
    switch (f.look) {
    case L::Splash:
    case L::MainMenu: {
        // Two halves, field grey and red, a title band and the bar's groove.
        c.FillRect(0, 0, W, H, 0xFF1C232B);
        // The dividing line slants from 55 percent of the width at the top to 45 percent at the
        // bottom. The second field uses the same two points, so the halves meet exactly.
        c.FillPolygon({{0, 0}, {float(W) * 0.55f, 0}, {float(W) * 0.45f, float(H)}, {0, float(H)}},
                      kAxisField);
        c.FillPolygon(
            {{float(W) * 0.55f, 0}, {float(W), 0}, {float(W), float(H)}, {float(W) * 0.45f, float(H)}},
            kSovietField);
        for (int i = 0; i < 8; ++i)
            c.Line(float(W) * 0.55f - float(i), 0, float(W) * 0.45f - float(i), float(H), 0xFF101010);
        // The menu's band lies above its buttons (from y 200 on).
        const int band = f.look == L::Splash ? 120 : 30;
        // At a height of 150 the band ends at y 180 on the main menu, clear of the buttons that
        // start at 200, and at 270 on the splash screen.
        c.FillRect(0, band, W, 150, 0xC0101418);
        c.TextCentred(0, band + 10, W, 80, "ORVANE", 72, kGold, true);
        c.TextCentred(0, band + 90, W, 40,
                      f.look == L::Splash ? "The War in the East 1941 - 1945" : "Main Menu", 28, kWhite,
                      false);
        if (f.look == L::Splash) {
            // The groove has fixed pixel coordinates while the rest scales with the picture, so
            // another picture size in the table would need these numbers changed as well.
            c.FillRect(300, 597, 415, 40, 0xFF101418);
            c.FrameRect(300, 597, 415, 40, kGold, 2);
            c.TextCentred(0, 650, W, 30, "Loading...", 20, 0xFFD0D0D0, false);
        }
        break;
    }
    case L::ResultPicture: {
        // The winner's field (grey for a draw) with a large emblem in the
        // middle and the caption below it; the band at the top third stays
        // plain for the level's name, the bottom for the buttons.
        const bool draw = f.param == 0;
        c.FillRect(0, 0, W, H, draw ? 0xFF505050 : SideField(f.param));
        c.FillRect(0, H / 4, W, H / 10, draw ? 0xFF3C3C3C : SideDark(f.param));
        c.FrameRect(0, 0, W, H, kGold, 4);
        // The emblem, its contents and the caption all hang on this centre and radius. For a
        // height of 768 the radius is about 123 and the caption runs from y 565 to 661, so a
        // larger emblem pushes the caption down towards the buttons.
        const float cx = float(W) / 2, cy = float(H) * 0.55f, r = float(H) * 0.16f;
        c.FillCircle(cx, cy, r, draw ? 0xFF787878 : SideLight(f.param));
        c.OutlineCircle(cx, cy, r, kGold, 6.0f);
        if (f.param == 1) { // a cross
            c.FillRect(int(cx - r * 0.18f), int(cy - r * 0.7f), int(r * 0.36f), int(r * 1.4f), kInk);
            c.FillRect(int(cx - r * 0.7f), int(cy - r * 0.18f), int(r * 1.4f), int(r * 0.36f), kInk);
        } else if (f.param == 2) { // a star
            std::vector<ArtPoint_s> star;
            // Ten corners, 36 degrees apart, alternate between an outer and an inner radius to
            // make five points. The start at -90 degrees puts the first point at the top, since y
            // grows downwards.
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5707964f + float(i) * 0.62831855f, rr = i % 2 == 0 ? r * 0.8f : r * 0.32f;
                star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            c.FillPolygon(star, kGold);
        } else { // two equal bars
            c.FillRect(int(cx - r * 0.6f), int(cy - r * 0.35f), int(r * 1.2f), int(r * 0.2f), kInk);
            c.FillRect(int(cx - r * 0.6f), int(cy + r * 0.15f), int(r * 1.2f), int(r * 0.2f), kInk);
        }
        Caption(c, 10, int(cy + r + 20), W - 20, H / 8, f.caption, kGold);
        break;
    }
    case L::StatusIcon: {
        const float w = float(W);
        if (f.param == 0) { // entrained: a wagon on rails
            c.FillRect(W / 6, H / 4, W * 2 / 3, H / 2, 0xFF5A3A20);
            c.FillCircle(w * 0.33f, float(H) * 0.8f, w / 10, kBlack);
            c.FillCircle(w * 0.67f, float(H) * 0.8f, w / 10, kBlack);
        } else { // on a ship: a hull
            c.FillPolygon({{0, float(H) * 0.55f},
                           {w, float(H) * 0.55f},
                           {w * 0.8f, float(H) * 0.9f},
                           {w * 0.2f, float(H) * 0.9f}},
                          0xFF304060);
            c.FillRect(W * 2 / 5, H / 5, W / 5, H * 7 / 20, 0xFF606060);
        }
        break;
    }
    case L::Chip:
        // The radius stays one pixel short of the half width, which leaves room for the outline
        // inside the picture.
        c.FillCircle(float(W) / 2, float(H) / 2, float(W) / 2 - 1, NationColour(f.param));
        c.OutlineCircle(float(W) / 2, float(H) / 2, float(W) / 2 - 1, kBlack, 1.5f);
        break;
    case L::Circle:
        c.FillCircle(float(W) / 2, float(H) / 2, float(W) / 2 - 1, f.param == 0 ? 0xFF909090 : 0xFFD02020);
        c.OutlineCircle(float(W) / 2, float(H) / 2, float(W) / 2 - 1, kBlack);
        break;
    case L::UnitBox:
    case L::UnitBoxBlank: {
        const uint32_t body = f.param == 1 ? 0xFF3A4A3A : (f.param == 2 ? 0xFF3A3A3A : 0xFF2A3440);
        if (f.look == L::UnitBox) {
            c.FillRect(0, 0, W, H, body);
            c.FrameRect(0, 0, W, H, f.param == 1 ? kGold : 0xFF9098A0, 2);
        } else {
            for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
                const int k = cell.id - f.cuts[0].firstId;
                // Each cell is 12 percent brighter than the one before, and the second has a gold
                // frame in place of the grey one.
                c.FillRect(cell.x, cell.y, cell.w, cell.h, Shade(0xFF2A3440, 1.0f + 0.12f * float(k)));
                c.FrameRect(cell.x, cell.y, cell.w, cell.h, k == 1 ? kGold : 0xFF9098A0, 2);
            }
        }
        break;
    }
    case L::ExitButtons:
        DrawStrip(
            c, f,
            [](int cut, int) {
                // Cuts are told apart by position: the first two say EXIT, then X on red and OK on
                // green. Further cuts are bare buttons in the side's colour.
                return std::string(cut < 2 ? "EXIT" : (cut == 2 ? "X" : (cut == 3 ? "OK" : "")));
            },
            [&f](int cut, int) {
                return cut == 2 ? 0xFF903030u : (cut == 3 ? 0xFF307030u : SideField(f.param));
            },
            5);
        break;
    case L::InputBox:
        c.FillRect(0, 0, W, H, 0xFF2A3038);
        c.FrameRect(0, 0, W, H, kGold, 2);
        c.FillRect(16, 10, 372, 18, 0xFF1A1E24);
        c.FillRect(16, 33, 372, 27, 0xFFE8E8E0);
        c.FrameRect(16, 33, 372, 27, kBlack);
        break;
    case L::TabLine:
        c.FillRect(0, 0, W, H, SideLight(f.param));
        c.FillRect(0, H - 2, W, 2, SideDark(f.param));
        break;
    case L::TabCaps: {
        // param packs two digits: the tens are the side and the units say whether the tab is
        // active. 21 is thus the active Soviet tab, and 20 the inactive one.
        const bool active = f.param % 10 == 1;
        const uint32_t body = active ? SideLight(f.param / 10) : SideField(f.param / 10);
        for (const ArtCut_s& cut : f.cuts)
            for (const ArtCellRect_s& cell : ArtCutCells(cut, W)) {
                c.FillRect(cell.x, cell.y, cell.w, cell.h, body);
                c.FillRect(cell.x, cell.y, cell.w, 2, Shade(body, 1.5f));
            }
        // The edges come after the cells, which would otherwise paint over them; the middle piece
        // has no edge, so it can be repeated between the caps.
        c.FillRect(0, 0, 2, H, kBlack);     // the left cap's edge
        c.FillRect(W - 2, 0, 2, H, kBlack); // the right cap's edge
        break;
    }
    case L::GameOptButtons:
        DrawStrip(
            c, f,
            [](int cut, int k) -> std::string {
                // The value box and the level box carry the option
                // screens' own texts.
                if (cut == 4 || cut == 5) return "";
                if (cut == 6) return "Choice " + std::to_string(k + 1);
                // In the first two cuts the mark appears from the third of the five states on; the
                // first two states show the empty box.
                if (cut == 0 || cut == 1) return std::string(k % 5 >= 2 ? "v" : "");
                // These cuts alternate between minus and plus, so even positions lower a value and
                // odd ones raise it, independent of the state DrawStrip derives from the same
                // position.
                if (cut == 2 || cut == 7) return std::string(k % 2 ? "+" : "-");
                return "";
            },
            [](int, int) { return 0xFF4A5666u; }, 5);
        break;
    case L::RadioButtons:
        for (const ArtCut_s& cut : f.cuts)
            for (const ArtCellRect_s& cell : ArtCutCells(cut, W)) {
                // The position is a combination of two marks: 1 adds the gold ring, 2 the filled
                // dot, 3 both, and 4 greys the whole button. The dot and ring tests below follow
                // from that.
                const int k = cell.id - cut.firstId;
                const float cx = float(cell.x) + 9, cy = float(cell.y) + 9;
                c.FillCircle(cx, cy, 8, k == 4 ? 0xFF909090 : 0xFFE8E8E0);
                c.OutlineCircle(cx, cy, 8, SideDark(f.param), 1.5f);
                if (k == 2 || k == 3) c.FillCircle(cx, cy, 4, SideField(f.param));
                if (k == 1 || k == 3) c.OutlineCircle(cx, cy, 6, kGold);
            }
        break;
    case L::MenuButtons: {
        DrawStrip(
            c, f,
            [](int cut, int k) -> std::string {
                return cut == 2 ? std::to_string(k + 1) : (cut == 1 ? "@" : "");
            },
            [](int cut, int) { return cut == 0 ? 0xFF4A5666u : (cut == 1 ? 0xFF5A4A3Au : 0xFF606020u); }, 5);
        // The main menu cuts its difficulty marks, 15 x 50 from (0, 120), out
        // of the lower part of the tall cells: a bar from green (EASY) to
        // red (IMPOSSIBLE), as high as the level.
        const uint32_t marks[5] = {0xFF30B040, 0xFF90C030, 0xFFE0C030, 0xFFE07020, 0xFFD02020};
        // Painted after the strip because the marks lie on top of its tall cells; drawn earlier,
        // the button faces would cover them. A step of 16 leaves one pixel between marks 15 wide.
        for (int k = 0; k < 5; ++k) {
            const int x = k * 16, y = 120;
            c.FillRect(x, y, 15, 50, 0xFF202020);
            // The bar grows by 9 pixels a level, from 10 to 46. With 2 pixels of margin above and
            // below, the highest one just fills the 50 pixels of the mark.
            const int h = 10 + 9 * k;
            c.FillRect(x + 2, y + 48 - h, 11, h, marks[k]);
            c.FrameRect(x, y, 15, 50, kGold);
        }
        break;
    }
    case L::MenuPage:
        // A dark framed page with a lighter panel where the rows lie.
        c.FillRect(0, 0, W, H, 0xFF1E252E);
        for (int y = 0; y < H; y += 4)
            c.FillRect(0, y, W, 1, 0xFF222A34);
        c.FrameRect(6, 6, W - 12, H - 12, kGold, 3);
        if (f.param == 0) c.FillRect(20, 60, W - 40, 2, kGold);
        // Pages with param 0 have a title line and start their panel lower. Either way it ends 30
        // pixels above the bottom: 150 + H - 180 and 50 + H - 80 are both H - 30.
        c.FillRect(20, f.param == 0 ? 150 : 50, W - 40, H - (f.param == 0 ? 180 : 80), 0x60304050);
        break;
    case L::RowBar:
        c.FillRect(0, 0, W, H, 0xE0101010);
        c.FrameRect(0, 0, W, H, 0xFF606870);
        break;
    case L::ArrowButtons:
        for (size_t i = 0; i < f.cuts.size(); ++i)
            for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[i], W)) {
                const int state = (cell.id - f.cuts[i].firstId) % 5;
                Button(c, cell.x, cell.y, cell.w, cell.h, 0xFF4A5666u, state);
                const float cx = float(cell.x) + 12, cy = float(cell.y) + 12;
                const uint32_t ink = state == 4 ? 0xFFC0C0C0 : kWhite;
                // The first cut holds the left arrow and any other cut the right one. The tips lie
                // 6 pixels from a centre that assumes cells of 24 pixels.
                if (i == 0)
                    c.FillPolygon({{cx + 5, cy - 6}, {cx + 5, cy + 6}, {cx - 6, cy}}, ink);
                else
                    c.FillPolygon({{cx - 5, cy - 6}, {cx - 5, cy + 6}, {cx + 6, cy}}, ink);
            }
        break;
    case L::WeatherOverlay: {
        // Patches on the hex, the key colour between them so the terrain shows.
        const int index = f.param / 10;
        const uint32_t colours[5] = {0xFF6A4A2A, 0xFFF4F8FF, 0xFFE0E8F8, 0xFFB8D8F0, 0xFF90C0E8};
        // The last two entries of the colour table belong to index 12 and 13, so param has to stay
        // below 140 for the lookup to remain inside it.
        const uint32_t ink =
            index < 4 ? colours[0]
                      : (index < 8 ? colours[1] : (index < 12 ? colours[2] : colours[3 + index - 12]));
        // Mixing param into the seed gives every overlay file its own scatter, repeatable for a
        // given seed. One generator runs through the cells of the file, so these differ from one
        // another too.
        std::mt19937 rng(seed ^ uint32_t(f.param * 7919));
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
            const float cx = float(cell.x) + 37.5f, cy = float(cell.y) + 38;
            // Between 14 and 19 marks a cell. The ice kinds take no random number, as they draw
            // one hexagon and a highlight and then go on to the next cell.
            const int dots = index >= 12 ? 0 : 14 + int(rng() % 6);
            if (index >= 12) {
                c.FillPolygon(Hexagon(cx, cy, 46), ink);
                c.Line(cx - 15, cy - 8, cx + 10, cy + 6, kWhite, 2);
                continue;
            }
            for (int d = 0; d < dots; ++d) {
                // The generator returns unsigned numbers, so the remainder is made an int before
                // 20 is taken off; otherwise a small remainder would wrap to a huge offset. The
                // result lies between -20 and 20.
                const float px = cx + float(int(rng() % 41) - 20), py = cy + float(int(rng() % 41) - 20);
                if (index >= 8)
                    c.Line(px - 4, py - 2, px + 4, py + 2, ink, 2);
                else
                    c.FillCircle(px, py, 2.0f + float(rng() % 3), ink);
            }
        }
        break;
    }
    case L::WeatherInfo:
    case L::IceInfo: {
        const char* clear[4] = {"Clear", "Mud", "Snow", "Blizzard"};
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
            const int k = cell.id - f.cuts[0].firstId;
            // Weather and ice share the cell layout. The ice body darkens by 15 percent a level,
            // down to 55 percent at level 3.
            const uint32_t body = f.look == L::WeatherInfo
                                      ? (k == 0 ? 0xFF70A040 : (k == 1 ? 0xFF7A5A30 : 0xFFD8E0F0))
                                      : Shade(0xFF90B8E0, 1.0f - 0.15f * float(k));
            c.FillRect(cell.x, cell.y, cell.w, cell.h, body);
            c.FrameRect(cell.x, cell.y, cell.w, cell.h, kBlack);
            if (f.look == L::WeatherInfo) {
                Caption(c, cell.x, cell.y, cell.w, cell.h, clear[k % 4], k >= 2 ? kBlack : kWhite);
                continue;
            }
            // The command bar writes the ice level in the middle of the
            // picture: the crystal keeps to the left, larger with the ice.
            if (k == 0) continue;
            // The radius grows with the level: 5, 7 and 9 for levels 1 to 3, which fits the centre
            // 9 pixels in from the left edge.
            const float cx = float(cell.x) + 9, cy = float(cell.y) + float(cell.h) / 2,
                        r = 3.0f + 2.0f * float(k % 4);
            // Three full diameters at 0, 60 and 120 degrees give the crystal its six points.
            for (int arm = 0; arm < 3; ++arm) {
                const float a = 3.14159f * float(arm) / 3;
                c.Line(int(cx - r * std::cos(a)), int(cy - r * std::sin(a)), int(cx + r * std::cos(a)),
                       int(cy + r * std::sin(a)), 0xFF203050, 1 + k / 3);
            }
        }
        break;
    }
    case L::WeatherZones:
        DrawWeatherZones(c, f);
        break;
    case L::Dialog:
        c.FillRect(0, 0, W, H, 0xFF2A3038);
        c.FrameRect(0, 0, W, H, kGold, 3);
        c.FrameRect(5, 5, W - 10, H - 10, 0xFF606870);
        break;
    case L::CounterSheet:
        DrawCounterSheet(c, f);
        break;
    case L::StrokeSheet:
        DrawStrokes(c, f);
        break;
    case L::Routed: {
        const float w = float(W);
        c.FillPolygon({{w * 0.1f, w * 0.1f}, {w * 0.9f, w * 0.1f}, {w * 0.5f, w * 0.55f}}, 0xFFE02020);
        // Small sizes make do with the red triangle, as a letter in half the height of such a
        // picture would not be readable.
        if (W >= 28) Caption(c, 0, H / 2, W, H / 2, "R", 0xFFE02020);
        break;
    }
    case L::ZoomMarks:
        DrawZoomMarks(c, f);
        break;
    case L::AttacksPossible:
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
            const int k = cell.id - f.cuts[0].firstId;
            const uint32_t ink = k == 0 ? 0xFF20C020 : (k == 1 ? 0xFFF0C020 : 0xFFE02020);
            c.OutlineCircle(float(cell.x) + 32, float(cell.y) + 32, 26, ink, 4);
        }
        break;
    case L::InfoPanel:
        c.FillRect(0, 0, W, H, SideField(f.param));
        c.FrameRect(0, 0, W, H, SideDark(f.param), 3);
        c.TextCentred(0, H - 30, W, 24, f.param == 1 ? "AXIS" : "SOVIET", 16, SideLight(f.param), true);
        break;
    case L::TabbedBg:
        c.FillRect(0, 0, W, H, SideDark(f.param));
        c.FillRect(0, H - 3, W, 3, SideLight(f.param));
        break;
    case L::TabbedButtons:
        // Blank tabs: the command bar writes each tab's caption itself.
        DrawStrip(
            c, f, [](int, int) { return std::string(); }, [&f](int, int) { return SideField(f.param); }, 6);
        break;
    case L::GuiButtons:
        DrawGuiButtons(c, f);
        break;
    case L::SoftFactorButtons:
        DrawStrip(
            c, f,
            [](int, int k) -> std::string {
                const char* names[6] = {"MOR", "EXP", "SUP", "FUEL", "NONE", "ATT"};
                // Six buttons of five states follow each other: position 12 is button 2, SUP,
                // drawn in state 2. Position 30 would begin again with MOR.
                return names[(k / 5) % 6];
            },
            [&f](int, int) { return SideField(f.param); }, 5);
        break;
    case L::Icon:
        if (f.param == 0) { // anchor
            c.Line(8, 2, 8, 14, 0xFF203060, 2);
            c.Line(3, 11, 8, 14, 0xFF203060, 2);
            c.Line(13, 11, 8, 14, 0xFF203060, 2);
            c.Line(5, 5, 11, 5, 0xFF203060, 2);
        } else { // score points: a star
            std::vector<ArtPoint_s> star;
            for (int i = 0; i < 10; ++i) {
                // The same star construction as on the result picture, around the centre of an
                // icon 16 pixels wide.
                const float a = -1.5708f + 3.14159f * float(i) / 5;
                const float r = i % 2 == 0 ? 7.5f : 3.2f;
                star.push_back({8 + r * std::cos(a), 8 + r * std::sin(a)});
            }
            c.FillPolygon(star, kGold);
        }
        break;
    case L::Objectives:
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
            const int k = cell.id - f.cuts[0].firstId;
            const uint32_t ink = k == 0 ? 0xFFE0C040 : (k == 1 ? 0xFF4080E0 : 0xFFE04040);
            c.OutlineCircle(float(cell.x) + 55, float(cell.y) + 55, 45, ink, 6);
            c.FillCircle(float(cell.x) + 55, float(cell.y) + 55, 12, ink);
        }
        break;
    case L::UnitStatus:
        for (const ArtCut_s& cut : f.cuts)
            for (const ArtCellRect_s& cell : ArtCutCells(cut, W)) {
                // The row number is recovered from the id: a first id that leaves 30 after
                // division by 200 gives row 2. Its parity chooses the bar colour, so neighbouring
                // rows can be told apart.
                const int row = (cut.firstId % 200 - 10) / 10, k = cell.id - cut.firstId;
                c.FillRect(cell.x, cell.y, cell.w, cell.h,
                           Shade(SideField(f.param), 0.8f + 0.05f * float(k)));
                c.FrameRect(cell.x, cell.y, cell.w, cell.h, kBlack);
                // The bar fills in eighths and its first cell already shows one: with a cell 44
                // wide the room is 40, so the first cell fills 5 and the eighth all 40.
                const int filled = (cell.w - 4) * (k + 1) / 8;
                c.FillRect(cell.x + 2, cell.y + 3, filled, cell.h - 6, row % 2 ? 0xFF60C060 : 0xFFE0C040);
            }
        break;
    case L::NumberStrip:
        for (const ArtCellRect_s& cell : ArtCutCells(f.cuts[0], W)) {
            const int k = cell.id - f.cuts[0].firstId;
            const uint32_t colours[4] = {0xFF304870, 0xFF486030, 0xFF705030, 0xFF603060};
            c.FillRect(cell.x, cell.y, cell.w, cell.h, colours[f.param % 4]);
            c.FrameRect(cell.x, cell.y, cell.w, cell.h, kBlack);
            Caption(c, cell.x, cell.y, cell.w, cell.h, std::to_string(k + 1), kWhite);
        }
        break;
    case L::Opponent: {
        // param 1 is drawn as a screen on a stand and the others as a person, whose plate has a
        // side's colour for 2 and 3.
        const uint32_t body = f.param == 3 ? kSovietField : (f.param == 2 ? kAxisField : 0xFF405060);
        c.FillRect(0, 0, W, H, body);
        c.FrameRect(0, 0, W, H, kGold, 2);
        if (f.param == 1) {
            c.FillRect(W / 4, H / 4, W / 2, H / 3, 0xFF202830);
            c.FrameRect(W / 4, H / 4, W / 2, H / 3, 0xFF80C0FF, 2);
            c.FillRect(W / 3, H * 2 / 3, W / 3, H / 8, 0xFF202830);
        } else {
            c.FillCircle(float(W) / 2, float(H) * 0.38f, float(W) / 6, 0xFFE0C0A0);
            c.FillPolygon({{float(W) * 0.25f, float(H) * 0.9f},
                           {float(W) * 0.35f, float(H) * 0.6f},
                           {float(W) * 0.65f, float(H) * 0.6f},
                           {float(W) * 0.75f, float(H) * 0.9f}},
                          0xFFE0C0A0);
        }
        break;
    }
    case L::PopupIcons: {
        const int cols = W / f.sheetCell;
        // The grid comes from sheetCell, not from cuts. Each arrow spans 2 to 18 vertically and is
        // symmetric about x = 10, so it stays within its 20-pixel square when turned about the
        // middle.
        for (int k = 0; k < cols * (H / f.sheetCell); ++k) {
            const float x = float((k % cols) * f.sheetCell), y = float((k / cols) * f.sheetCell);
            const uint32_t ink = Shade(0xFF3060C0, 0.7f + 0.02f * float(k));
            // An arrow pointing up (the map turns them about their centres).
            c.FillPolygon({{x + 10, y + 2},
                           {x + 17, y + 10},
                           {x + 12, y + 10},
                           {x + 12, y + 18},
                           {x + 8, y + 18},
                           {x + 8, y + 10},
                           {x + 3, y + 10}},
                          ink);
        }
        break;
    }
    case L::ScrollBar:
        for (const ArtCut_s& cut : f.cuts)
            for (const ArtCellRect_s& cell : ArtCutCells(cut, W)) {
                const int k = cell.id - cut.firstId;
                Button(c, cell.x, cell.y, cell.w, cell.h, 0xFF6A7480, 0);
                // Arrowheads go on the first two cells of the cut that starts at id 48001; the
                // other pieces are plain raised faces.
                if (cut.firstId == 48001 && k < 2) {
                    const float cx = float(cell.x) + 8.5f, cy = float(cell.y) + 8.5f;
                    // The sign of d turns the same triangle over: with -4 the tip lies above the
                    // base and points up, with 4 it points down.
                    const float d = k == 0 ? -4 : 4;
                    c.FillPolygon({{cx, cy + d}, {cx + 4, cy - d}, {cx - 4, cy - d}}, kWhite);
                }
            }
        break;
    case L::BackgroundTile:
        c.FillRect(0, 0, W, H, 0xFF20262C);
        c.Line(0, float(H) - 1, float(W), 0, 0xFF262E36, 3);
        break;
    case L::PopupBackground:
        c.FillRect(0, 0, W, H, f.param == 1 ? 0xFF283038 : 0xFF382828);
        break;
    case L::PopupPiece: {
        // param is the side times ten plus the piece: 13 is the Axis top right corner. The four
        // tests below give a corner its two outer edges and a side piece one, so the assembled
        // window has an unbroken border.
        const uint32_t edge = f.param / 10 == 1 ? kAxisLight : kSovietLight;
        c.FillRect(0, 0, W, H, f.param / 10 == 1 ? 0xFF283038 : 0xFF382828);
        const int piece = f.param % 10; // 1 tl 2 t 3 tr 4 r 5 br 6 b 7 bl 8 l
        if (piece == 1 || piece == 2 || piece == 3) c.FillRect(0, 0, W, 3, edge);
        if (piece == 5 || piece == 6 || piece == 7) c.FillRect(0, H - 3, W, 3, edge);
        if (piece == 1 || piece == 7 || piece == 8) c.FillRect(0, 0, 3, H, edge);
        if (piece == 3 || piece == 4 || piece == 5) c.FillRect(W - 3, 0, 3, H, edge);
        break;
    }
    case L::JumpMap:
        // One pixel stands for one hex, so the picture must not be larger than the map: each pixel
        // position is passed straight to HexAt. The colours are those of the terrain tiles.
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
                c.FillRect(x, y, 1, 1, TerrainColour(HexAt(x, y).terrain));
        break;
    case L::FileScreen: {
        // A dark page with a framed list on the left and a framed panel on
        // the right; the save screen in Axis grey, the load screens in red.
        const uint32_t field = f.param == 0 ? kAxisDark : kSovietDark;
        c.FillRect(0, 0, W, H, 0xFF1C232B);
        c.FillRect(0, 0, W, 80, field);
        c.FillRect(0, 78, W, 2, kGold);
        c.FillRect(30, 110, 560, 560, 0xE0101418);
        c.FrameRect(30, 110, 560, 560, kGold, 2);
        c.FillRect(610, 110, 384, 560, 0xE0141A20);
        c.FrameRect(610, 110, 384, 560, kGold, 2);
        c.FillRect(0, H - 80, W, 80, field);
        c.FillRect(0, H - 80, W, 2, kGold);
        break;
    }
    case L::FileButtons:
        DrawStrip(
            c, f,
            // Five states a button, one button a row.
            [](int cut, int k) -> std::string {
                static const char* const kHeads[2] = {"NAME", "DATE"};
                static const char* const kButtons[7] = {"NEW SAVE", "OVERWRITE", "DELETE", "LOAD",
                                                        "PBEM OFF", "PBEM ON",   "EXIT"};
                // Dividing by the five states gives the button: position 17 is button 3, LOAD, in
                // state 2. The first cut may hold at most ten cells and the other at most 35, or
                // the name tables would be overrun.
                return cut == 0 ? kHeads[k / 5] : kButtons[k / 5];
            },
            [](int cut, int k) {
                if (cut == 0) return 0xFF2A3440u;
                // Colours go by button, in the order of the captions above: DELETE is red, the
                // PBEM switch changes from grey-blue to olive when on, and EXIT has the Axis field
                // colour. A new caption in the middle shifts these numbers.
                switch (k / 5) {
                case 2:
                    return 0xFF903030u;
                case 4:
                    return 0xFF4A5666u;
                case 5:
                    return 0xFF606020u;
                case 6:
                    return SideField(1);
                default:
                    return 0xFF307030u;
                }
            },
            5);
        break;
    case L::RedLine:
        c.FillRect(0, 0, W, H, 0xFFFF2020);
        break;
    case L::Markers:
        DrawMarkers(c, f);
        break;
    case L::TileList: {
        const int cols = W / f.sheetCell;
        for (int k = 0; k < cols * (H / f.sheetCell); ++k) {
            const int x = (k % cols) * f.sheetCell, y = (k / cols) * f.sheetCell;
            // Alternating colours and a margin of 4 pixels keep neighbouring tiles apart; the
            // number counts from 1.
            c.FillRect(x + 4, y + 4, f.sheetCell - 8, f.sheetCell - 8, k % 2 ? 0xFF8A7050 : 0xFF507A8A);
            Caption(c, x, y, f.sheetCell, f.sheetCell, std::to_string(k + 1), kWhite);
        }
        break;
    }
    case L::TerrainTile:
        DrawTerrainTile(c, f, seed);
        break;
    }
}

// ---- terrain tiles ----

struct TileGeometry_s {
    int cell;     // art pixels per hex
    float x0, y0; // the tile's world corner
};

// The centre of hex (x, y) in world pixels of a tile set: a hex drawn at
// the map's overlay position lies one cell left of x * cell.
ArtPoint_s HexCentre(int x, int y, int cell) {
    const float c = float(cell);
    // Odd rows lie half a cell to the right. With cells of 48, hex (3, 2) has its centre at (120,
    // 120) and hex (3, 1) at (144, 72). Column 0 of an even row falls left of the picture, at -24.
    // The function is plain arithmetic without a map lookup, so it also works for neighbours
    // beyond the map.
    return {float(x - 1) * c + (y % 2 ? c / 2 : 0) + c / 2, float(y) * c + c / 2};
}

void DrawHexDetail(ArtCanvas_c& c, int terrain, float cx, float cy, float w, std::mt19937& rng) {
    // At under 16 pixels the figures would be specks, so far zoom levels show the fill colour
    // alone.
    if (w < 16) return;
    // The offsets below are written for a hex 50 pixels wide and scaled by s, so the same random
    // numbers give the same picture at every zoom level that shows detail.
    const float s = w / 50;
    switch (terrain) {
    case kTerrainLightWoods:
    case kTerrainHeavyWoods: {
        const int trees = terrain == kTerrainHeavyWoods ? 6 : 3;
        const uint32_t ink = terrain == kTerrainHeavyWoods ? 0xFF1E4A1E : 0xFF3A6A2A;
        for (int t = 0; t < trees; ++t) {
            // Up to 14 units sideways and 12 up or down keeps the trees near the middle of the
            // hex. x takes its random number before y; swapping the two would change every tile
            // for a given seed.
            const float px = cx + float(int(rng() % 29) - 14) * s, py = cy + float(int(rng() % 25) - 12) * s;
            c.FillPolygon({{px, py - 6 * s}, {px + 4 * s, py + 3 * s}, {px - 4 * s, py + 3 * s}}, ink);
        }
        break;
    }
    case kTerrainSwamp:
        for (int t = 0; t < 4; ++t) {
            const float px = cx + float(int(rng() % 25) - 12) * s, py = cy + float(int(rng() % 21) - 10) * s;
            c.Line(px - 5 * s, py, px + 5 * s, py, 0xFF2A5A6A, std::max(1.0f, s * 1.5f));
            c.Line(px, py, px, py - 4 * s, 0xFF3A6A3A, 1);
        }
        break;
    case kTerrainMountains:
        // The order builds the picture: first the main peak, then its white cap over the tip, then
        // the lower peak in front.
        c.FillPolygon({{cx - 12 * s, cy + 8 * s}, {cx - 2 * s, cy - 10 * s}, {cx + 8 * s, cy + 8 * s}},
                      0xFF5A4A3A);
        c.FillPolygon({{cx - 2 * s, cy - 10 * s}, {cx + 1 * s, cy - 5 * s}, {cx - 5 * s, cy - 5 * s}},
                      0xFFF0F0F0);
        c.FillPolygon({{cx + 2 * s, cy + 8 * s}, {cx + 9 * s, cy - 4 * s}, {cx + 15 * s, cy + 8 * s}},
                      0xFF6A5A48);
        break;
    case kTerrainRough:
        for (int t = 0; t < 4; ++t) {
            const float px = cx + float(int(rng() % 25) - 12) * s, py = cy + float(int(rng() % 21) - 10) * s;
            c.FillPolygon({{px - 3 * s, py + 2 * s}, {px, py - 3 * s}, {px + 3 * s, py + 2 * s}}, 0xFF8A7048);
        }
        break;
    case kTerrainCity:
    case kTerrainUrban:
    case kTerrainHeavyUrban: {
        const int blocks = terrain == kTerrainCity ? 2 : (terrain == kTerrainUrban ? 4 : 6);
        for (int b = 0; b < blocks; ++b) {
            // Blocks fill rows of three, 8 units apart. Block 4 has column offset 0 and row 1, so
            // it lies at (cx, cy + 4s); a city with two blocks has the left and the middle one of
            // the first row.
            const float px = cx + float((b % 3) - 1) * 8 * s, py = cy + float(b / 3) * 8 * s - 4 * s;
            c.FillRect(int(px - 3 * s), int(py - 3 * s), int(6 * s) + 1, int(6 * s) + 1, 0xFF6A5A50);
        }
        break;
    }
    default:
        break;
    }
}

// The hexside between a hex and its neighbour in direction d (0 east, 1
// south-east, 2 south-west, 3 west, 4 north-west, 5 north-east) as two
// corners of the hexagon.
void HexsideCorners(const std::vector<ArtPoint_s>& hex, int d, ArtPoint_s& a, ArtPoint_s& b) {
    // Corners: 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left.
    const int from[6] = {1, 2, 3, 4, 5, 0};
    // Each side ends at the next corner clockwise from where it starts. East joins corners 1 and
    // 2, and north-west wraps round from 5 to 0. This holds only for the corner order that Hexagon
    // returns.
    const int to[6] = {2, 3, 4, 5, 0, 1};
    a = hex[size_t(from[d])];
    b = hex[size_t(to[d])];
}

// Renders one square tile out of a large picture of the whole map. The passes run over the hexes
// in turn instead of finishing one hex at a time, because rivers, rails and cities reach across
// hexsides and a neighbour's fill would otherwise cover them.
void DrawTerrainTile(ArtCanvas_c& c, const ArtFile_s& f, uint32_t seed) {
    // The units of param choose the tile set, and a value from 10 on means no grid: 2 and 12 are
    // the same tiles with and without grid lines.
    const int setIndex = f.param % 10;
    const bool grid = f.param < 10;
    const ZoomTileSet_s& set = kZoomTileSets[setIndex];
    // Picture ids count from idBase + 1, so n is zero-based and runs row by row. With 10 columns,
    // n = 23 is column 3 of row 2, and its corner is that many tile sides into the world picture.
    const int n = f.id - set.idBase - 1;
    const float ox = float((n % set.columns) * kZoomTileSide), oy = float((n / set.columns) * kZoomTileSide);
    const int cell = set.cell;
    const float w = float(cell);
    c.FillRect(0, 0, f.width, f.height, 0xFF2A3A50); // beyond the map: deep water
    // The hexes that reach into the tile.
    const int xMin = std::max(0, int(ox / w) - 1), xMax = std::min(183, int((ox + kZoomTileSide) / w) + 2);
    // A hexagon's tips reach a sixth of a cell beyond its own row, so a row outside the tile on
    // either side is included. The limits at 0 and 139, like 183 for the columns, keep the HexAt
    // calls inside the map.
    const int yMin = std::max(0, int(oy / w) - 1), yMax = std::min(139, int((oy + kZoomTileSide) / w) + 1);
    auto centre = [&](int x, int y) {
        // World pixels become tile pixels by taking off the tile's corner. Hexes of the margin get
        // negative or too large coordinates here, which is how they are drawn partly into the
        // tile.
        const ArtPoint_s p = HexCentre(x, y, cell);
        return ArtPoint_s{p.x - ox, p.y - oy};
    };
    // Pass 1: fills and detail.
    for (int y = yMin; y <= yMax; ++y)
        for (int x = xMin; x <= xMax; ++x) {
            const ArtPoint_s p = centre(x, y);
            const int terrain = HexAt(x, y).terrain;
            // Slightly wider than the cell, so that neighbouring fills overlap and the deep-water
            // background does not show as thin seams.
            c.FillPolygon(Hexagon(p.x, p.y, w + 0.6f), TerrainColour(terrain));
            // A generator of its own for each hex, seeded from the hex and not from the tile. A
            // hex cut by a tile border is drawn on both tiles, and its trees must match there. x *
            // 1000 + y differs for each hex because y stays below 1000.
            std::mt19937 rng(seed * 2654435761u ^ uint32_t(x * 1000 + y));
            DrawHexDetail(c, terrain, p.x, p.y, w, rng);
        }
    // Pass 2: the grid.
    if (grid)
        for (int y = yMin; y <= yMax; ++y)
            for (int x = xMin; x <= xMax; ++x) {
                const ArtPoint_s p = centre(x, y);
                // Drawn after all fills; in the first pass the overlap of the next hex would cover
                // part of the line.
                c.OutlinePolygon(Hexagon(p.x, p.y, w), 0x60202020);
            }
    // Pass 3: rivers along hexsides, then rail from centre to centre.
    const float riverMinor = std::max(1.0f, w / 16), riverMajor = std::max(2.0f, w / 8);
    for (int y = yMin; y <= yMax; ++y)
        for (int x = xMin; x <= xMax; ++x) {
            const Hex_s& h = HexAt(x, y);
            // Most of the work is building the hexagon, so hexes without a river leave before it.
            if (h.minorRiver == 0 && h.majorRiver == 0) continue;
            const ArtPoint_s p = centre(x, y);
            const std::vector<ArtPoint_s> hex = Hexagon(p.x, p.y, w);
            for (int d = 0; d < 6; ++d) {
                // Bit d of each mask stands for the hexside in direction d: a major mask of 2 is a
                // major river on the south-east side. A side set in both masks is drawn once, with
                // the wider line.
                const bool major = (h.majorRiver >> d) & 1, minor = (h.minorRiver >> d) & 1;
                if (!major && !minor) continue;
                ArtPoint_s a, b;
                HexsideCorners(hex, d, a, b);
                c.Line(a.x, a.y, b.x, b.y, 0xFF2060C0, major ? riverMajor : riverMinor);
            }
        }
    const float railWidth = std::max(1.0f, w / 14);
    for (int y = yMin; y <= yMax; ++y)
        for (int x = xMin; x <= xMax; ++x) {
            const Hex_s& h = HexAt(x, y);
            // The masks of both sides are joined, so the tile shows where rail lies and not who
            // can use it.
            const int mask = h.railAxis | h.railSoviet;
            if (mask == 0) continue;
            const ArtPoint_s p = centre(x, y);
            for (int d = 0; d < 6; ++d) {
                if (((mask >> d) & 1) == 0) continue;
                int nx = 0, ny = 0;
                // Only the position of the neighbour is needed, so a line towards the map's edge
                // needs no hex record there.
                GetHexNeighbour(x, y, d, &nx, &ny);
                const ArtPoint_s q = centre(nx, ny);
                // Each hex draws its half, up to the shared hexside, and the neighbour's own bit
                // supplies the other half. A connection set on one side alone therefore ends at
                // the hexside.
                const ArtPoint_s m{(p.x + q.x) / 2, (p.y + q.y) / 2};
                c.Line(p.x, p.y, m.x, m.y, 0xFF202020, railWidth);
                if (w >= 20) { // cross ties
                    const float dx = m.x - p.x, dy = m.y - p.y;
                    const float len = std::sqrt(dx * dx + dy * dy);
                    // Guards the division below in case both points coincide.
                    if (len <= 0) continue;
                    // The direction turned by 90 degrees and scaled to a tenth of a cell. For rail
                    // going east in cells of 50, dx is 25 and dy is 0, so the offset is (0, 5) and
                    // the tie is 10 pixels long.
                    const float tx = -dy / len * w / 10, ty = dx / len * w / 10;
                    // The first tie stands 30 percent of the way to the hexside, clear of the
                    // centre where lines of several directions meet, and the next one 35 percent
                    // further.
                    for (float t = 0.3f; t < 1.0f; t += 0.35f)
                        c.Line(p.x + dx * t - tx, p.y + dy * t - ty, p.x + dx * t + tx, p.y + dy * t + ty,
                               0xFF202020, 1);
                }
            }
        }
    // Pass 4: cities. Their names are written by the map over the counters,
    // which would hide a name drawn here.
    for (int loc = 1; loc < LocationCount(); ++loc) {
        if (!IsLiveLocation(loc)) continue;
        const City_s& city = CityAt(loc);
        // Cities are found by going through the location list, so those outside the hexes of this
        // tile are passed over. The margin hexes count as inside, since a square near the border
        // may reach in.
        if (city.x < xMin || city.x > xMax || city.y < yMin || city.y > yMax) continue;
        const ArtPoint_s p = centre(city.x, city.y);
        // The square grows with the city's size up to 5. In cells of 50 a city of size 3 has r of
        // about 10.1 and a square of 20 pixels; the lower limit of 2 keeps cities visible at the
        // far zoom levels.
        const float r = std::max(2.0f, w / 7 + float(std::min<int>(city.size, 5)) * w / 50);
        c.FillRect(int(p.x - r), int(p.y - r), int(2 * r), int(2 * r), 0xFFC02020);
        c.FrameRect(int(p.x - r), int(p.y - r), int(2 * r), int(2 * r), kBlack);
    }
}

} // namespace

const char* EchelonMark(int e) {
    // By echelon, largest first: army group or front, army, corps, division,
    // brigade, regiment, battalion, company.
    const char* marks[8] = {"XXXXX", "XXXX", "XXX", "XX", "X", "III", "II", "I"};
    // Outside the table the result is an empty string and not null, so callers can draw it without
    // a test.
    return e >= 0 && e < 8 ? marks[e] : "";
}

uint32_t SideColour(int side) {
    return SideField(side);
}

// Gives other code the centre in pixels of the whole tile-set picture, not relative to a tile, by
// the same formula the tiles are drawn with. Anything placed by it lines up with the drawn hexes.
void TerrainHexCentre(int x, int y, int cell, float* cx, float* cy) {
    const ArtPoint_s p = HexCentre(x, y, cell);
    *cx = p.x;
    *cy = p.y;
}

// Shared by the tiles and the jump map, which keeps the two in the same colours.
uint32_t TerrainColour(int terrain) {
    switch (terrain) {
    case kTerrainClear:
        return 0xFFC4D08E;
    case kTerrainWater:
        return 0xFF5A8CC8;
    case kTerrainRough:
        return 0xFFC0A878;
    case kTerrainMountains:
        return 0xFF9C8A74;
    case kTerrainSwamp:
        return 0xFF86AE96;
    case kTerrainLightWoods:
        return 0xFF9CC47A;
    case kTerrainHeavyWoods:
        return 0xFF5E9450;
    case kTerrainCity:
        return 0xFFD4C8B4;
    case kTerrainUrban:
        return 0xFFC4B49C;
    case kTerrainHeavyUrban:
        return 0xFFAE9C84;
    default:
        // The same dark blue as the background of a tile, so a hex with an unlisted terrain code
        // looks like the area beyond the map.
        return 0xFF2A3A50;
    }
}

// ---- element and aircraft counter pictures ----

// The symbol (TypeSymbol's index) of a ground element type code; codes not
// listed draw the infantry symbol.
int ElementSymbol(int code) {
    struct Group_s {
        int symbol;
        std::vector<int> codes;
    };
    // Two separate numberings meet here: the first number is a case of TypeSymbol, the list holds
    // element type codes. Code 6, an anti-tank type, thus leads to symbol 7. The table is built
    // once, on the first call.
    static const Group_s kGroups[] = {
        {0, {12, 13, 14, 15, 17, 35, 36, 37, 47, 63, 64, 65, 68, 69, 72}}, // tanks
        {1, {7, 19, 41}},                                                  // mechanised infantry
        {2, {16, 49}},                                                     // motorised infantry
        {4, {28, 38, 42}},                                                 // airborne
        {5, {3, 11, 48, 70, 73, 76}},                                      // cavalry and reconnaissance
        {6, {5, 9, 10, 31, 32, 45, 46, 57, 58, 62, 75}},                   // guns and mortars
        {7, {6, 23, 43, 44}},                                              // anti-tank
        {9, {18, 21, 25, 39, 56, 59, 60, 61, 66, 67}},                     // self-propelled
        {10, {20}},                                                        // engineers
        {19, {8, 22, 29, 30, 33, 34}},                                     // anti-aircraft
        {20, {4, 24}},                                                     // machineguns
        {15, {55}},                                                        // HQ troops
        {16, {52}},                                                        // partisans
    };
    // The first group that lists a code wins, so a code should stand in one group. Code 20 gives
    // symbol 10, while code 1 is in no list and gets 3.
    for (const Group_s& g : kGroups)
        if (std::find(g.codes.begin(), g.codes.end(), code) != g.codes.end()) return g.symbol;
    return 3;
}

// A counter picture of the icon box: a small plate in the side's colours
// with the type's symbol, on the transparent key colour.
bool SaveCounterPicture(Writer_s& w, const std::string& name, int side, int symbol) {
    constexpr int kWidth = 56, kHeight = 28;
    constexpr uint32_t kKey = 0xFFFF00FFu;
    ArtCanvas_c c(kWidth, kHeight, kKey);
    // Leaves w.error empty, which is why WriteSampleArt has a text of its own ready for this case.
    if (!c.Ok()) return false;
    c.SetHardText(true);
    c.FillRect(4, 2, kWidth - 8, kHeight - 4, SideLight(side));
    c.FrameRect(4, 2, kWidth - 8, kHeight - 4, SideDark(side));
    // The symbol box is 24 by 16 at (16, 6), centred on the plate; the same numbers go to
    // TypeSymbol below and have to change together.
    c.FillRect(kWidth / 2 - 12, 6, 24, kHeight - 12, kWhite);
    c.FrameRect(kWidth / 2 - 12, 6, 24, kHeight - 12, kInk);
    TypeSymbol(c, float(kWidth / 2 - 12), 6.0f, 24.0f, float(kHeight - 12), symbol, kInk);
    return w.Save(c, name);
}

// The counter pictures of every element and aircraft type in the tables,
// by picture number (the type's own, else its id) as the loaders read them.
bool WriteCounterPictures(Writer_s& w) {
    // Numbers at or above these limits are skipped, and the limits also size the table of numbers
    // already drawn.
    constexpr int kPictureLimit = 4096, kAircraftPictureLimit = 500;
    std::vector<bool> done(kPictureLimit, false);
    char name[64];
    for (int id = 1; id < kMaxGroundElems; ++id) {
        const GroundElem_s& e = GroundElemAt(id);
        // An empty name marks an unused table entry. Entry 0 is left out by the loop's start.
        if (e.name[0] == 0) continue;
        // Types may share a picture number. The first one by id draws it, with its own side and
        // symbol, and later ones are skipped: entry 40 without a number of its own writes
        // G0040.tga unless an earlier type claimed 40.
        const int n = e.sym != 0 ? e.sym : id;
        if (n < 1 || n >= kPictureLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        std::snprintf(name, sizeof name, "//Units//G%4.4d.tga", n);
        // A nation without a side would give less than 1; it is drawn in Axis colours.
        if (!SaveCounterPicture(w, name, std::max(1, NationToSide(e.nat)), ElementSymbol(e.type)))
            return false;
    }
    // Aircraft numbers are a separate series with the letter A, so a number used by a ground
    // element is free again.
    std::fill(done.begin(), done.end(), false);
    for (int id = 1; id < kMaxAircraft; ++id) {
        const Aircraft_s& a = AircraftAt(id);
        if (a.name[0] == 0) continue;
        const int n = a.sym != 0 ? a.sym : id;
        if (n < 1 || n >= kAircraftPictureLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        std::snprintf(name, sizeof name, "//Units//A%4.4d.tga", n);
        if (!SaveCounterPicture(w, name, std::max(1, NationToSide(a.nat)), 14)) return false;
    }
    return true;
}

// A leader's photo: a head and shoulders on a plain plate, the uniform in
// the nation's colour, and a caption (the nation's for a stand-in picture,
// the leader's initial and surname for his own).
bool SaveLeaderPhoto(Writer_s& w, int number, int nation, const std::string& caption, bool own) {
    constexpr int kWidth = 96, kHeight = 120;
    ArtCanvas_c c(kWidth, kHeight, own ? 0xFF8C8678u : 0xFF6E7278u);
    if (!c.Ok()) return false;
    const bool soviet = nation == kNationSoviet;
    const uint32_t uniform = soviet ? 0xFF5E6B3Cu : 0xFF5A6058u;
    const uint32_t skin = own ? 0xFFD8B494u : 0xFF9A9A9Au;
    // Shoulders and collar.
    c.FillPolygon({{8.0f, 104.0f}, {20.0f, 76.0f}, {76.0f, 76.0f}, {88.0f, 104.0f}}, uniform);
    c.FillRect(40, 72, 16, 10, Shade(uniform, 0.7f));
    c.FillRect(22, 78, 10, 4, soviet ? 0xFFB02020u : 0xFFC8C8C8u);
    c.FillRect(64, 78, 10, 4, soviet ? 0xFFB02020u : 0xFFC8C8C8u);
    // Head and cap.
    c.FillCircle(48.0f, 50.0f, 18.0f, skin);
    // The cap follows the head and covers its upper part, and the dark brim then covers the seam
    // between the two.
    c.FillPolygon({{27.0f, 38.0f}, {32.0f, 24.0f}, {64.0f, 24.0f}, {69.0f, 38.0f}}, Shade(uniform, 0.85f));
    c.FillRect(26, 36, 44, 5, kInk);
    if (own) {
        c.FillCircle(41.0f, 50.0f, 2.0f, kInk);
        c.FillCircle(55.0f, 50.0f, 2.0f, kInk);
        c.Line(42.0f, 60.0f, 54.0f, 60.0f, kInk, 1.5f);
    }
    // The caption bar begins at y 104, exactly where the shoulders end, so a different bar height
    // means moving them too.
    c.FillRect(0, kHeight - 16, kWidth, 16, kInk);
    Caption(c, 0, kHeight - 16, kWidth, 16, caption, kWhite);
    c.FrameRect(0, 0, kWidth, kHeight, kBlack);
    char name[64];
    // The loaders' own name pattern is used, so file names cannot drift away from what they look
    // for.
    std::snprintf(name, sizeof name, kLeaderPhotoFormat, number);
    return w.Save(c, name);
}

// The leader photos the loaders read: the stand-in picture of each nation
// that has one, and the own photos of the leaders who command the highest
// HQs in the tables (the others show their nation's stand-in).
bool WriteLeaderPhotos(Writer_s& w) {
    constexpr int kPhotoLimit = 2000;
    static const std::pair<int, const char*> kNations[] = {
        {kNationGermany, "GERMANY"}, {kNationFinland, "FINLAND"}, {kNationItaly, "ITALY"},
        {kNationRumania, "RUMANIA"}, {kNationHungary, "HUNGARY"}, {kNationSlovakia, "SLOVAKIA"},
        {kNationSoviet, "USSR"}};
    std::vector<bool> done(kPhotoLimit, false);
    for (const auto& [nation, label] : kNations) {
        const int n = LeaderFallbackPicture(nation);
        if (n < 1 || n >= kPhotoLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        if (!SaveLeaderPhoto(w, n, nation, label, false)) return false;
    }
    for (int id = 1; id < kMaxUnits; ++id) {
        const Unit_s& u = UnitAt(id);
        // Keeps live units that are headquarters from high command down to army group and have a
        // leader. This relies on the HQ levels being numbered in that order.
        if (u.type <= 0 || u.hq < kHqHighCommand || u.hq > kHqArmyGroup || u.leader <= 0) continue;
        const Leader_s& l = LeaderAt(u.leader);
        const int n = l.photo != 0 ? l.photo : u.leader;
        if (n < 1 || n >= kPhotoLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        // The name fields are fixed arrays that may be filled to the last byte without a
        // terminator, so the length is bounded by the field. The first name is cut to one byte the
        // same way.
        const std::string surname(l.name, strnlen(l.name, sizeof l.name));
        const std::string initial(l.fname, std::min<size_t>(1, strnlen(l.fname, sizeof l.fname)));
        // Without a first name the caption is the surname alone, with no stray full stop in front.
        if (!SaveLeaderPhoto(w, n, l.nat, initial.empty() ? surname : initial + ". " + surname, true))
            return false;
    }
    return true;
}

// An element photo: a sepia scene (sky, horizon, ground) with a silhouette
// by the type's combat class and its name as the caption.
void DrawElementSilhouette(ArtCanvas_c& c, int cls, int w, int h, uint32_t ink) {
    // Must agree with the ground strip that WriteElementPhotos paints at 72 percent of the height,
    // or the figures float or sink.
    const float g = float(h) * 0.72f; // ground line
    auto wheels = [&](float x0, float x1, float r) {
        // Each wheel rests on the ground line, with centres 2.4 radii apart so that a gap remains.
        // On a photo 200 wide the row runs from x 50 to 150: nine wheels of radius 5, or six of
        // radius 7 for class 7.
        for (float x = x0; x <= x1; x += r * 2.4f)
            c.FillCircle(x, g - r, r, ink);
    };
    switch (cls) {
    case 3:
    case 7:
    case 8:
    case 9: { // armour: hull, turret, gun
        const float x0 = w * 0.22f, x1 = w * 0.78f;
        c.FillRect(int(x0), int(g - h * 0.2f), int(x1 - x0), int(h * 0.14f), ink);
        c.FillRect(int(w * 0.4f), int(g - h * 0.32f), int(w * 0.2f), int(h * 0.13f), ink);
        // Class 8 has its barrel raised and a little shorter; the other armour classes point it
        // level.
        c.Line(w * 0.58f, g - h * 0.27f, cls == 8 ? w * 0.82f : w * 0.9f,
               cls == 8 ? g - h * 0.45f : g - h * 0.27f, ink, 4.0f);
        wheels(x0 + 6, x1 - 6, cls == 7 ? 7.0f : 5.0f);
        break;
    }
    case 2: // towed gun: barrel, shield, two wheels, trail
        c.Line(w * 0.35f, g - h * 0.12f, w * 0.8f, g - h * 0.38f, ink, 5.0f);
        c.FillRect(int(w * 0.42f), int(g - h * 0.3f), 8, int(h * 0.2f), ink);
        c.Line(w * 0.45f, g - h * 0.08f, w * 0.18f, g - 2, ink, 4.0f);
        c.FillCircle(w * 0.47f, g - 9, 9, ink);
        break;
    // Any combat class without a drawing of its own shows men, so a new class still gets a photo.
    default: // men: three figures
        for (int k = 0; k < 3; ++k) {
            const float x = w * (0.32f + 0.18f * float(k));
            c.FillCircle(x, g - h * 0.36f, h * 0.05f, ink);
            c.FillRect(int(x - h * 0.04f), int(g - h * 0.31f), int(h * 0.08f), int(h * 0.2f), ink);
            c.Line(x - h * 0.02f, g - h * 0.11f, x - h * 0.05f, g, ink, 3.0f);
            c.Line(x + h * 0.02f, g - h * 0.11f, x + h * 0.05f, g, ink, 3.0f);
            c.Line(x + h * 0.04f, g - h * 0.28f, x + h * 0.12f, g - h * 0.4f, ink, 2.0f);
        }
        break;
    }
}

// The photos of every element type in the tables, by picture number (the
// type's own, else its id) as the loader reads them.
bool WriteElementPhotos(Writer_s& w) {
    constexpr int kPictureLimit = 4096, kWidth = 200, kHeight = 130;
    std::vector<bool> done(kPictureLimit, false);
    char name[64];
    for (int id = 1; id < kMaxGroundElems; ++id) {
        const GroundElem_s& e = GroundElemAt(id);
        if (e.name[0] == 0) continue;
        // Photo numbers are a field of their own beside the counter picture number, so a type can
        // share one and not the other. As with the counters, the first type to use a number
        // decides the picture.
        const int n = e.photo != 0 ? e.photo : id;
        if (n < 1 || n >= kPictureLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        ArtCanvas_c c(kWidth, kHeight, 0xFFD8C8A8u);
        if (!c.Ok()) return false;
        // The sky reaches down to y 52 and the ground starts at 93; the canvas colour left between
        // them forms the horizon band.
        c.FillRect(0, 0, kWidth, kHeight * 2 / 5, 0xFFE6DCC4u);
        c.FillRect(0, kHeight * 72 / 100, kWidth, kHeight, 0xFF9C8A6Cu);
        DrawElementSilhouette(c, GetElementCombatClass(e.type), kWidth, kHeight, 0xFF3A3024u);
        const std::string caption(e.name, strnlen(e.name, sizeof e.name));
        c.Text(6, kHeight - 18, caption, 12, 0xFF1E1A14u);
        c.FrameRect(0, 0, kWidth, kHeight, 0xFF4A4030u, 3);
        std::snprintf(name, sizeof name, "//Photo//GP%4.4d.bmp", n);
        if (!w.Save(c, name)) return false;
    }
    return true;
}

// The photos of every aircraft type in the tables, by picture number as
// the loader reads them: the aeroplane seen from the side against the sky,
// a twin-engined class with a longer fuselage.
bool WriteAircraftPhotos(Writer_s& w) {
    constexpr int kPictureLimit = 500, kWidth = 200, kHeight = 130;
    // Hides the file's kInk inside this function, so the silhouettes here are a bluish dark grey.
    constexpr uint32_t kInk = 0xFF2C3038u;
    std::vector<bool> done(kPictureLimit, false);
    char name[64];
    for (int id = 1; id < kMaxAircraft; ++id) {
        const Aircraft_s& a = AircraftAt(id);
        if (a.name[0] == 0) continue;
        const int n = a.photo != 0 ? a.photo : id;
        if (n < 1 || n >= kPictureLimit || done[size_t(n)]) continue;
        done[size_t(n)] = true;
        ArtCanvas_c c(kWidth, kHeight, 0xFFB8CCE0u);
        if (!c.Ok()) return false;
        c.FillRect(0, kHeight * 3 / 4, kWidth, kHeight, 0xFF8C9C78u);
        // Type 6 is numbered among the larger classes but drawn with the short fuselage.
        const bool large = a.type >= 2 && a.type != 6;
        // The nose lies at x 176 for the large classes and at 160 for the others, with the tail at
        // 28 for both. The shapes below are placed from these three values, so the fin stays
        // attached when they change.
        const float nose = kWidth * (large ? 0.88f : 0.8f), tail = kWidth * 0.14f, mid = kHeight * 0.42f;
        c.FillPolygon(
            {{nose, mid - 6}, {nose + 8, mid}, {nose, mid + 7}, {tail + 10, mid + 4}, {tail, mid - 2}}, kInk);
        c.FillPolygon(
            {{tail + 4, mid - 2}, {tail - 2, mid - 24}, {tail + 16, mid - 22}, {tail + 26, mid - 2}}, kInk);
        c.FillPolygon({{kWidth * 0.45f, mid + 1}, {kWidth * 0.62f, mid + 1}, {kWidth * 0.52f, mid + 9}},
                      kInk);
        c.FillCircle(nose + 4, mid, 3.0f, 0xFF606870u);
        // The disc under the wing is the visible engine of the larger classes.
        if (large) c.FillCircle(kWidth * 0.6f, mid + 6, 6.0f, kInk);
        const std::string caption(a.name, strnlen(a.name, sizeof a.name));
        c.Text(6, kHeight - 18, caption, 12, 0xFF1E1A14u);
        c.FrameRect(0, 0, kWidth, kHeight, 0xFF404850u, 3);
        std::snprintf(name, sizeof name, "//Photo//A%4.4d.bmp", n);
        if (!w.Save(c, name)) return false;
    }
    return true;
}

// Returns false at the first picture or file that cannot be made. What was written before stays on
// disk, so a failed run leaves an incomplete folder. The seed reaches the table's drawings only;
// counters and photos depend on the game tables alone.
bool WriteSampleArt(const std::string& base, uint32_t seed, std::string& error) {
    Writer_s w;
    w.artDir = base + "/dat/art";
    if (!SysMakeDirs(w.artDir)) {
        error = "cannot make " + w.artDir;
        return false;
    }
    std::vector<std::string> written;
    for (const ArtFile_s& row : ArtFileTable()) {
        // A file named by several rows (the same chip under two ids) is drawn once.
        const std::string disk = ArtDiskName(row.name);
        // The comparison uses the name on disk, so two loader spellings of one file count as the
        // same. The first row decides the size and look.
        if (std::find(written.begin(), written.end(), disk) != written.end()) continue;
        written.push_back(disk);
        // A key of 0 means that the picture has no transparent colour, and it starts on opaque
        // black.
        const uint32_t background = row.key != 0 ? row.key : 0xFF000000u;
        ArtCanvas_c canvas(row.width, row.height, background);
        if (!canvas.Ok()) {
            error = "cannot draw " + disk;
            return false;
        }
        // Switched on just for pictures with a key colour, the same setting SaveCounterPicture
        // makes for its keyed canvas.
        canvas.SetHardText(row.key != 0);
        DrawRow(canvas, row, seed);
        if (!w.Save(canvas, row.name)) {
            error = w.error;
            return false;
        }
    }
    if (!WriteCounterPictures(w)) {
        // A pass can fail without a message when its canvas could not be created; the fallback
        // text makes sure that the caller gets a reason. The three passes below do the same.
        error = w.error.empty() ? "cannot draw the counter pictures" : w.error;
        return false;
    }
    if (!WriteLeaderPhotos(w)) {
        error = w.error.empty() ? "cannot draw the leader photos" : w.error;
        return false;
    }
    if (!WriteElementPhotos(w)) {
        error = w.error.empty() ? "cannot draw the element photos" : w.error;
        return false;
    }
    if (!WriteAircraftPhotos(w)) {
        error = w.error.empty() ? "cannot draw the aircraft photos" : w.error;
        return false;
    }
    // Takes the base folder and the caller's error directly, without going through the writer
    // above.
    if (!WriteServerArt(base, error)) return false;
    // The tile list and the credits, in the data folder.
    const std::string list = "//gui//TileSet01.bmp\r\n";
    if (!SysWriteFileAtomic(base + "/dat/tvinit.txt", list.data(), list.size())) {
        error = "cannot write " + base + "/dat/tvinit.txt";
        return false;
    }
    // The credits page as the credits screen reads it: texts at page
    // positions, in a font slot, in the list's colour.
    const std::string credits =
        "// The credits page: CreditText(x, y, text), Font(slot), FontColor(0xFFRRGGBB)\r\n"
        "Label(left, 120)\r\n"
        "FontColor(0xFFFFFFFF)\r\n"
        "Font(1)\r\n"
        "CreditText(420, 190, \"ORVANE\")\r\n"
        "Font(2)\r\n"
        "CreditText($left, 250, \"Design and programming\")\r\n"
        "CreditText(160, 275, \"The Orvane developers\")\r\n"
        "CreditText($left, 325, \"Art\")\r\n"
        "CreditText(160, 350, \"Drawn by the game's own generator\")\r\n"
        "CreditText($left, 400, \"Maps and scenarios\")\r\n"
        "CreditText(160, 425, \"Generated from the sample data, reproducibly from a seed\")\r\n"
        "CreditText($left, 475, \"Testing\")\r\n"
        "CreditText(160, 500, \"Scripted players under a virtual display\")\r\n"
        "CreditText(420, 600, \"Thanks for playing\")\r\n";
    if (!SysWriteFileAtomic(base + "/dat/credits.txt", credits.data(), credits.size())) {
        error = "cannot write " + base + "/dat/credits.txt";
        return false;
    }
    return true;
}
