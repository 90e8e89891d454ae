/*
 * Draws a table of campaign figures as a picture: a heading and legend, then one panel per figure
 * with a line for each side over the turns. Panel and plot positions come from the same layout
 * functions that give the chart's size, so a canvas of that size holds every panel. The turn range
 * is worked out once and shared by the panels, while each panel finds its own value scale. Rows
 * are expected in turn order, because lines join them as they come and the last one supplies the
 * value shown beside the title.
 */
#include "tools/commands/stats_chart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/art_canvas.h"
#include "tools/sample/art/art_generator.h"

namespace {

constexpr uint32_t kPaper = 0xFFF2EFE6u, kPanel = 0xFFFFFFFFu, kFrame = 0xFF9A9A9Au, kInk = 0xFF1E1E1Eu;
constexpr uint32_t kGrid = 0xFFDDDDDDu, kZero = 0xFF8A8A8Au, kMuted = 0xFF606060u;
// The space kept free inside a panel around the plot: the scale labels stand at the left, the
// title above and the turn labels below.
constexpr int kPlotLeft = 70, kPlotTop = 34, kPlotRight = 14, kPlotBottom = 26;
constexpr int kTitleSize = 15, kLabelSize = 12;
constexpr size_t kMaxDots = 60; // more points than this are drawn as a line only

// 1, 2 or 5 times a power of ten, at least v (v above 0).
int64_t NiceCeil(int64_t v) {
    // p becomes the largest power of ten not above v, then the first large enough multiple wins:
    // 340 gives p = 100, tries 100 and 200, and returns 500.
    int64_t p = 1;
    while (p <= INT64_MAX / 10 && p * 10 <= v)
        p *= 10;
    for (int64_t m : {1, 2, 5, 10})
        if (p <= INT64_MAX / m && p * m >= v) return p * m;
    // Reached only above 5e18, where ten times p would overflow; the value itself then serves as
    // the bound.
    return v;
}

// A scale label: 2.5, 950, 12k, 3.2M, 4e+12.
std::string Short(double v) {
    char buf[32];
    // The unit is chosen by size without the sign, so -25000 becomes -25k just as 25000 becomes
    // 25k.
    const double a = v < 0 ? -v : v;
    if (a >= 1e10)
        std::snprintf(buf, sizeof buf, "%.0e", v);
    else if (a >= 1e7)
        std::snprintf(buf, sizeof buf, "%.0fM", v / 1e6);
    else if (a >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1fM", v / 1e6);
    else if (a >= 1e4)
        std::snprintf(buf, sizeof buf, "%.0fk", v / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.4g", v); // the middle of a small scale: 2.5
    return buf;
}

// The largest size up to `size` at which the text fits `width`.
int FittingSize(ArtCanvas_c& c, const std::string& text, int size, int width, bool bold) {
    // Stops at size 8 even if the text is still too wide, so a very long title can run past the
    // width.
    while (size > 8 && c.TextWidth(text, size, bold) > width)
        --size;
    return size;
}

const char* SideLabel(int side) {
    return side == 1 ? "Axis" : "Soviet";
}

void DrawPanel(ArtCanvas_c& c, const StatsTable_s& t, size_t figure, int firstTurn, int lastTurn) {
    const ChartRect_s box = StatsChartPanel(figure), plot = StatsChartPlot(figure);
    c.Clip(0, 0, 0, 0);
    c.FillRect(box.x, box.y, box.w, box.h, kPanel);
    c.FrameRect(box.x, box.y, box.w, box.h, kFrame);

    const std::string title = CampaignFigureTitle(t.columns[figure]);
    c.Text(box.x + 8, box.y + 7, title, FittingSize(c, title, kTitleSize, box.w * 3 / 5, true), kInk, true);

    // Starting both bounds at 0 keeps zero on the scale even when all the values lie on one side
    // of it.
    int64_t lo = 0, hi = 0;
    // Indexed by side, 1 or 2, with slot 0 unused; the test in the loop keeps other side numbers
    // out of the arrays.
    int64_t last[3] = {};
    bool hasLast[3] = {};
    for (const CampaignStatsRow_s& r : t.rows) {
        if ((r.side != 1 && r.side != 2) || figure >= r.values.size()) continue;
        const int64_t v = r.values[figure];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        last[r.side] = v;
        hasLast[r.side] = true;
    }
    // Each side's last value, right-aligned on the title line.
    int right = box.x + box.w - 8;
    // Placed from the right edge inwards, so the Soviet value is outermost and the Axis value
    // stands to its left.
    for (int side = 2; side >= 1; --side) {
        if (!hasLast[side]) continue;
        const std::string text = Short(double(last[side]));
        const int w = c.TextWidth(text, kLabelSize, true);
        c.Text(right - w, box.y + 9, text, kLabelSize, SideColour(side), true);
        right -= w + 12;
    }

    // The bounds are rounded outwards: values from -30 to 340 give a scale from -50 to 500.
    hi = hi > 0 ? NiceCeil(hi) : 0;
    // INT64_MIN has no positive counterpart, so negating it would overflow; INT64_MAX stands in
    // for it.
    lo = lo < 0 ? -NiceCeil(lo == INT64_MIN ? INT64_MAX : -lo) : 0;
    // Happens when all values are 0. Without it the span would be 0 and py would divide by it.
    if (hi == lo) hi = 1;
    const double span = double(hi) - double(lo);
    // A table of a single turn would give 0 here and a division by zero in px; with 1 its points
    // sit on the left edge.
    const int turns = std::max(1, lastTurn - firstTurn);
    auto px = [&](int turn) {
        return float(plot.x) + float(plot.w) * float(turn - firstTurn) / float(turns);
    };
    // Canvas y grows downwards, so the value is subtracted from the bottom edge: lo lands on the
    // bottom and hi on the top.
    auto py = [&](double v) {
        return float(plot.y + plot.h) - float(plot.h) * float((v - double(lo)) / span);
    };

    // Scale: the bounds and the middle, and the zero line when it lies inside.
    for (int k = 0; k <= 2; ++k) {
        const double v = double(lo) + span * k / 2;
        const float y = py(v);
        c.Line(float(plot.x), y, float(plot.x + plot.w), y, kGrid);
        const std::string label = Short(v);
        c.Text(plot.x - 6 - c.TextWidth(label, kLabelSize), int(y) - kLabelSize / 2 - 1, label, kLabelSize,
               kMuted);
    }
    if (lo < 0) c.Line(float(plot.x), py(0), float(plot.x + plot.w), py(0), kZero);
    c.Line(float(plot.x), float(plot.y), float(plot.x), float(plot.y + plot.h), kZero);
    const std::string from = "turn " + std::to_string(firstTurn), to = "turn " + std::to_string(lastTurn);
    c.Text(plot.x, plot.y + plot.h + 6, from, kLabelSize, kMuted);
    c.Text(plot.x + plot.w - c.TextWidth(to, kLabelSize), plot.y + plot.h + 6, to, kLabelSize, kMuted);

    // The series, clipped to the plot (a point on its edge stays whole).
    c.Clip(plot.x - 3, plot.y - 3, plot.w + 7, plot.h + 7);
    for (int side = 1; side <= 2; ++side) {
        const uint32_t colour = SideColour(side);
        size_t points = 0;
        for (const CampaignStatsRow_s& r : t.rows)
            points += r.side == side ? 1 : 0;
        bool first = true;
        float x0 = 0, y0 = 0;
        for (const CampaignStatsRow_s& r : t.rows) {
            if (r.side != side || figure >= r.values.size()) continue;
            const float x = px(r.turn), y = py(double(r.values[figure]));
            // The first point has no predecessor, so it gets no line, only its dot.
            if (!first) c.Line(x0, y0, x, y, colour, 2.0f);
            if (points <= kMaxDots) c.FillCircle(x, y, 2.5f, colour);
            x0 = x, y0 = y, first = false;
        }
    }
    c.Clip(0, 0, 0, 0);
}

} // namespace

int StatsChartWidth() {
    return kChartMargin + kChartColumns * (kChartPanelWidth + kChartMargin);
}

int StatsChartHeight(size_t figureColumns) {
    // Rounds up so that a partly filled last row counts: with three columns, 7 figures would need
    // 3 rows.
    const int rows = int((figureColumns + kChartColumns - 1) / kChartColumns);
    return kChartHeaderHeight + rows * (kChartPanelHeight + kChartMargin) + kChartMargin;
}

ChartRect_s StatsChartPanel(size_t index) {
    // Panels fill a row from left to right before the next one starts, which matches the row count
    // in StatsChartHeight.
    const int col = int(index % kChartColumns), row = int(index / kChartColumns);
    return {kChartMargin + col * (kChartPanelWidth + kChartMargin),
            kChartHeaderHeight + row * (kChartPanelHeight + kChartMargin), kChartPanelWidth,
            kChartPanelHeight};
}

ChartRect_s StatsChartPlot(size_t index) {
    const ChartRect_s p = StatsChartPanel(index);
    return {p.x + kPlotLeft, p.y + kPlotTop, p.w - kPlotLeft - kPlotRight, p.h - kPlotTop - kPlotBottom};
}

void DrawStatsChart(ArtCanvas_c& c, const StatsTable_s& t, const std::string& caption) {
    c.Clip(0, 0, 0, 0);
    c.FillRect(0, 0, c.Width(), c.Height(), kPaper);
    // Without rows the chart stays blank paper; front and back below need at least one.
    if (t.rows.empty()) return;
    int firstTurn = t.rows.front().turn, lastTurn = firstTurn;
    for (const CampaignStatsRow_s& r : t.rows) {
        firstTurn = std::min(firstTurn, r.turn);
        lastTurn = std::max(lastTurn, r.turn);
    }
    const CampaignStatsRow_s &a = t.rows.front(), &b = t.rows.back();
    char span[96];
    std::snprintf(span, sizeof span, "turns %d to %d, %04d-%02d-%02d to %04d-%02d-%02d", firstTurn, lastTurn,
                  a.year, a.month, a.day, b.year, b.month, b.day);
    const std::string head = "Campaign figures: " + caption;
    c.Text(kChartMargin, 12, head, FittingSize(c, head, 22, StatsChartWidth() / 2, true), kInk, true);
    c.Text(kChartMargin, 40, span, 14, kMuted);

    // The legend: each side's swatch and name.
    int x = StatsChartWidth() - kChartMargin;
    // Laid out from the right edge inwards: the name, then its swatch of 20 pixels with a gap of
    // 8, then 24 pixels before the next side.
    for (int side = 2; side >= 1; --side) {
        const int w = c.TextWidth(SideLabel(side), 16, true);
        x -= w;
        c.Text(x, 22, SideLabel(side), 16, kInk, true);
        x -= 28;
        c.FillRect(x, 24, 20, 14, SideColour(side));
        x -= 24;
    }

    for (size_t i = 0; i < t.columns.size(); ++i)
        DrawPanel(c, t, i, firstTurn, lastTurn);
}
