#pragma once
// The campaign figures as a CSV file: the header "turn,side,date" and the
// figure columns, then one row per side per turn ("3,2,1941-07-06,..."),
// integers only. The play command writes it; the chart command reads it
// back, and refuses anything else with a one-line reason that names the
// line, so that a hand-edited or cut file never draws a wrong chart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/commands/campaign_stats.h"

struct StatsTable_s {
    std::vector<std::string> columns; // the figure columns after turn, side and date
    std::vector<CampaignStatsRow_s> rows;
};

// Limits of a file the reader takes.
inline constexpr int64_t kStatsCsvMaxBytes = 16 << 20;
inline constexpr size_t kStatsCsvMaxColumns = 64;
inline constexpr size_t kStatsCsvMaxColumnName = 40;

std::string FormatStatsCsv(const StatsTable_s& table);
// Written whole through a temporary file and a rename: a failed write leaves
// the old file as it was. False with the reason in `error`.
bool WriteStatsCsv(const std::string& path, const StatsTable_s& table, std::string& error);

// Reads the text of a figures file. Columns are names of lower-case letters,
// digits and '_', each once; each row has every column, a turn of 0 to
// 9999, side 1 or 2, a date YYYY-MM-DD and whole numbers, and no side has a
// turn twice or out of order (so a file holds at most 20,000 rows). Lines may end in CRLF; the last newline
// is optional. False with a one-line reason ("line 4: ...") and `out` left as it was.
bool ParseStatsCsv(std::string_view text, StatsTable_s& out, std::string& error);
// The same for a file (at most kStatsCsvMaxBytes).
bool ReadStatsCsv(const std::string& path, StatsTable_s& out, std::string& error);
