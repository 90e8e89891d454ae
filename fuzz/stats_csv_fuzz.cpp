// The figures reader of the chart command on arbitrary bytes: it must never
// crash, a table it accepts writes out and reads back the same, and a table
// it refuses is left as it was. An accepted table is also drawn on a small
// canvas cut, so that no value it lets through upsets the chart's scale.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/art_canvas.h"
#include "tools/stats_chart.h"
#include "tools/stats_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StatsTable_s table;
    table.columns = {"kept"};
    std::string error;
    if (!ParseStatsCsv(text, table, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        if (table.columns.size() != 1 || table.columns[0] != "kept" || !table.rows.empty()) std::abort();
        return 0;
    }
    const std::string first = FormatStatsCsv(table);
    StatsTable_s again;
    if (!ParseStatsCsv(first, again, error) || FormatStatsCsv(again) != first) std::abort();
    // Two panels are enough to reach every value of the first two figures.
    static ArtCanvas_c canvas(StatsChartWidth(), StatsChartHeight(2), 0xFFFFFFFFu);
    if (canvas.Ok()) {
        if (table.columns.size() > 2) table.columns.resize(2);
        for (CampaignStatsRow_s& r : table.rows)
            r.values.resize(table.columns.size());
        DrawStatsChart(canvas, table, "fuzz");
    }
    return 0;
}
