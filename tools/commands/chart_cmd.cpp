// orvane-tool chart FILE.csv OUT.png: draws the figures that play --stats
// wrote, one panel per figure against the turn, both sides in their
// colours, and writes the picture as PNG (whole, through a temporary file).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/art_canvas.h"
#include "tools/commands/stats_chart.h"
#include "tools/commands/stats_csv.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace chart_cmd {

struct Options_s {
    std::string csv, out;
};

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Run(const Options_s& o) {
    const std::string outProblem = ToolOutputProblem(o.out);
    if (!outProblem.empty()) return ToolFail("chart: %s", outProblem.c_str());
    StatsTable_s table;
    std::string error;
    if (!ReadStatsCsv(o.csv, table, error)) return ToolFail("chart: %s", error.c_str());

    ArtCanvas_c canvas(StatsChartWidth(), StatsChartHeight(table.columns.size()), 0xFFFFFFFFu);
    if (!canvas.Ok()) return ToolFail("chart: cannot draw: no software renderer");
    DrawStatsChart(canvas, table, BaseName(o.csv));
    if (!canvas.SavePng(o.out, error)) return ToolFail("chart: %s", error.c_str());
    std::printf("chart: %zu figures of %zu rows drawn to %s\n", table.columns.size(), table.rows.size(),
                o.out.c_str());
    return 0;
}

} // namespace chart_cmd
} // namespace

ToolRun ToolDefineChart(CLI::App& app) {
    using namespace chart_cmd;
    auto o = std::make_shared<Options_s>();
    app.add_option("FILE", o->csv, "the figures written by play --stats (relative to the working folder)")
        ->required()
        ->type_name("");
    app.add_option("OUT", o->out, "the PNG file to write (relative to the working folder)")
        ->required()
        ->type_name("");
    return [o] { return Run(*o); };
}
