// The figures reader of the chart command on arbitrary bytes: it must never
// crash, a table it accepts writes out and reads back the same, and a table
// it refuses is left as it was with a one-line reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/commands/stats_csv.h"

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
    return 0;
}
