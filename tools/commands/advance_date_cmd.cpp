// orvane-tool advance-date YYYY-MM-DD: prints the date after one turn.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "state/game/date_advance.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace advance_date_cmd {

// Reads exactly len decimal digits starting at from: "07" gives 0, then 7. A sign, a space or a
// range past the end of the text returns false, and out may then hold a partly built number.
bool ParseNumber(const std::string& text, size_t from, size_t len, int& out) {
    if (from + len > text.size()) return false;
    out = 0;
    for (size_t i = from; i < from + len; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

int Run(const std::string& text) {
    GameDate_s date{};
    // The length test comes first, so positions 4 and 7 exist when they are read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseNumber(text, 0, 4, date.year) ||
        !ParseNumber(text, 5, 2, date.month) || !ParseNumber(text, 8, 2, date.day))
        return ToolFail("advance-date: '%s' is not a date of the form YYYY-MM-DD", text.c_str());
    const int length = GameMonthLength(date.year, date.month);
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > length)
        return ToolFail("advance-date: '%s' is not a date of the game's calendar", text.c_str());
    const GameDate_s next = NextTurnDate(date);
    std::printf("%04d-%02d-%02d\n", next.year, next.month, next.day);
    return 0;
}

} // namespace advance_date_cmd
} // namespace

ToolRun ToolDefineAdvanceDate(CLI::App& app) {
    using namespace advance_date_cmd;
    // CLI11 fills this string while parsing, after this function has returned; the returned lambda
    // shares ownership and so keeps it alive until the command runs.
    auto date = std::make_shared<std::string>();
    app.add_option("DATE", *date, "a date of the game's calendar, YYYY-MM-DD")->required()->type_name("");
    return [date] { return Run(*date); };
}
