/*
 * Holds the table that ties each subcommand name to its function, and the small helpers the
 * commands share. A command such as translation-scan copies its arguments, takes its options out
 * one at a time with ToolTakeOption, and treats whatever is left as an error. Failures go through
 * ToolFail, whose result the command hands back as its own.
 */
#include "tools/tool_commands.h"

#include <cstdarg>
#include <cstdio>

// Every subcommand is declared here and listed in the table below.
int ToolCmdVersion(const std::vector<std::string>& args);
// The signature must match the run pointer of ToolCommand_s, or the table below does not compile.
int ToolCmdShot(const std::vector<std::string>& args);
int ToolCmdTranslationScan(const std::vector<std::string>& args);
int ToolCmdBlocks(const std::vector<std::string>& args);
int ToolCmdPrefs(const std::vector<std::string>& args);
int ToolCmdDump(const std::vector<std::string>& args);
int ToolCmdRoundtrip(const std::vector<std::string>& args);
int ToolCmdSample(const std::vector<std::string>& args);
int ToolCmdBigScenario(const std::vector<std::string>& args);
int ToolCmdNewGame(const std::vector<std::string>& args);
int ToolCmdResume(const std::vector<std::string>& args);
int ToolCmdAdvanceDate(const std::vector<std::string>& args);
int ToolCmdPlay(const std::vector<std::string>& args);

const std::vector<ToolCommand_s>& ToolCommands() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and pointers to its rows.
    static const std::vector<ToolCommand_s> table = {
        {"version", "print the program's name and build", "version", ToolCmdVersion},
        {"shot", "draw images on a 1024 x 768 back buffer and write it as PNG", "shot IMAGE... --out FILE.png", ToolCmdShot},
        {"translation-scan", "collect source texts into the English translation table", "translation-scan [--config scanconfig.txt] [--table translation.english.csv] [--out FILE]", ToolCmdTranslationScan},
        {"blocks", "list the save blocks: number, table, bytes, record size", "blocks", ToolCmdBlocks},
        {"prefs", "load and write the two settings files of a data folder", "prefs --data DIR", ToolCmdPrefs},
        {"dump", "list the chunks of a block file and the header of a game file", "dump FILE [--version N]", ToolCmdDump},
        {"roundtrip", "read a block file into the tables and write it back", "roundtrip IN OUT [--version N]", ToolCmdRoundtrip},
        {"sample", "write the sample data set (generic data and the two sample scenarios) into DIR/dat", "sample --data DIR [--seed N] [--last-turn N]", ToolCmdSample},
        {"bigscenario", "write the full-size scenario and the generic data into DIR/dat", "bigscenario --data DIR [--seed N]", ToolCmdBigScenario},
        {"newgame", "load DIR/dat/scen/SCENARIO.scn as a new game, set it up and save it to OUT", "newgame --data DIR SCENARIO OUT [--seed N]", ToolCmdNewGame},
        {"resume", "load a saved game, run the resume set-up and save it to OUT", "resume --data DIR SAVE OUT [--seed N]", ToolCmdResume},
        {"advance-date", "print the game date after one turn's advance", "advance-date YYYY-MM-DD", ToolCmdAdvanceDate},
        {"play", "play N full turns of a saved game headless and save it to OUT; one line per side turn: turn, date, side to move, weather of each zone, seconds", "play --data DIR SAVE --turns N --out OUT [--seed S]", ToolCmdPlay},
    };
    return table;
}

// Only a whole word counts, at any position, even where it stands as the value of an option.
bool ToolWantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

// Adds the program name in front and the line end behind, so messages carry neither. The fixed
// result 1 lets a command fail with a single return statement.
int ToolFail(const char* fmt, ...) {
    std::fputs("orvane-tool: ", stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    return 1;
}

// Leaves value untouched when nothing is found, so a caller can preset its default. Only the first
// match is taken; a repeated option stays in args.
bool ToolTakeOption(std::vector<std::string>& args, const std::string& name, std::string& value) {
    for (size_t i = 0; i < args.size(); ++i) {
        // A name that comes last has no value and is not taken; it stays behind for the caller's
        // check of leftover words.
        if (args[i] == name && i + 1 < args.size()) {
            value = args[i + 1];
            // Removes the name and its value together: from "--out a.csv x" only "x" remains.
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            return true;
        }
    }
    return false;
}

int ToolCmdVersion(const std::vector<std::string>& args) {
    if (!args.empty()) return ToolFail("version takes no arguments");
    // The date is that of compiling this source file, so a build that does not recompile it prints
    // the earlier date.
    std::printf("orvane-tool (Orvane) built %s\n", __DATE__);
    return 0;
}
