#pragma once
// The chart of a campaign's figures: one panel per figure column, each
// drawing both sides' series against the turn in the sides' counter
// colours, with the scale, the first and last turn and each side's last
// value. Drawn with the art generator's canvas and fonts.
#include <string>

#include "tools/commands/stats_csv.h"

class ArtCanvas_c;

inline constexpr int kChartColumns = 4;
inline constexpr int kChartPanelWidth = 380, kChartPanelHeight = 210;
inline constexpr int kChartMargin = 16, kChartHeaderHeight = 64;

// The picture's size for a table of that many figure columns.
int StatsChartWidth();
int StatsChartHeight(size_t figureColumns);

// Where panel i lies (its frame) and the plot area inside it.
struct ChartRect_s {
    int x = 0, y = 0, w = 0, h = 0;
};
ChartRect_s StatsChartPanel(size_t index);
ChartRect_s StatsChartPlot(size_t index);

// Draws the table on a canvas of the size above; `caption` heads it (the
// file's name).
void DrawStatsChart(ArtCanvas_c& canvas, const StatsTable_s& table, const std::string& caption);
