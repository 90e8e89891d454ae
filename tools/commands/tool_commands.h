#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// The subcommands of orvane-tool, parsed by CLI11. Each command adds its
// options and arguments to its own CLI::App and hands back the function that
// runs it once the command line has been read. A run answers 0 on success;
// on failure it prints one line to stderr and answers non-zero. "--help"
// anywhere among a command's arguments prints its usage and options.
using ToolRun = std::function<int()>;
using ToolDefine = ToolRun (*)(CLI::App& app);

struct ToolCommand_s {
    const char* name;
    const char* summary;
    const char* usage; // the usage line, after "orvane-tool "
    ToolDefine define;
};

const std::vector<ToolCommand_s>& ToolCommands();

// The commands whose rows have no define of their own (shot, sample, chart,
// server) need the window, media or network libraries. Their defines come
// from this function, defined once in each program: in orvane-tool-full and
// the tests it gives the commands; in orvane-tool it answers null, and the
// tool runs the command line by orvane-tool-full beside it instead, so that
// the other commands start without loading those libraries.
ToolDefine ToolFullDefine(const std::string& name);
// The program that runs the commands of ToolFullDefine, beside this one.
inline constexpr const char* kToolFullProgram = "orvane-tool-full";

// Exit codes: 1 for a command that failed, 2 for a command line that cannot
// be read (the message then ends with the command's usage line).
inline constexpr int kToolFailed = 1;
inline constexpr int kToolBadUsage = 2;

// The whole program: argv[0] is the program's name.
int ToolMain(const std::vector<std::string>& argv);
// One command with its arguments (without the command's name), as the
// program would run it.
int ToolRunCommand(const std::string& name, const std::vector<std::string>& args);

// Prints "orvane-tool: " and the message as one line on stderr; answers 1.
int ToolFail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Why a block file given on the command line could not be read, for a
// reader's error text: a folder, a FIFO or device, a missing file, a
// damaged file, or a file that is not a saved game or scenario at all.
std::string ToolReadProblem(const std::string& path, const std::string& error);
// Empty when OUT can be written; else why not (no such folder, a folder,
// no permission, something that is not a regular file, a read-only file).
// Checked before the work, so that a long run does not end in a write that
// could never succeed, and a FIFO or a device is never replaced.
std::string ToolOutputProblem(const std::string& path);
// "cannot write 'PATH': " and why the last game or block file write failed.
std::string ToolWriteFailure(const std::string& path);
// True when the name ends in ".scn" in any case: a scenario file rather than a saved game.
bool ToolIsScenarioFileName(const std::string& name);

// Options shared by several commands.
// --data DIR (also --data=DIR), required.
void ToolAddDataOption(CLI::App& app, std::string& dir, const char* what);
// SAVE, required: the saved game a command loads.
void ToolAddSaveArgument(CLI::App& app, std::string& save);
// X Y, required: a hex; what names it in the help ("the target hex").
void ToolAddHexArguments(CLI::App& app, int& x, int& y, const std::string& what);
// --seed N: a decimal number of at most 32 bits; *given says whether it was.
void ToolAddSeedOption(CLI::App& app, uint32_t& seed, bool* given, const char* what);
// --password-stdin of the commands that play a side: the passwords of the
// locked play-by-e-mail sides they play are read from standard input, one
// line each in the order given by sides (the help's words). Never taken
// as an argument, where other users of the machine could read it.
void ToolAddPasswordOption(CLI::App& app, bool& fromStdin, const char* sides);
// --version N of the block file commands.
void ToolAddVersionOption(CLI::App& app, uint32_t& version, bool& given);

// The subcommands as functions of their arguments, for tests and scripts.
int ToolCmdVersion(const std::vector<std::string>& args);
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
int ToolCmdPlay(const std::vector<std::string>& args);
int ToolCmdAdvanceDate(const std::vector<std::string>& args);
int ToolCmdPath(const std::vector<std::string>& args);
int ToolCmdSupply(const std::vector<std::string>& args);
int ToolCmdMove(const std::vector<std::string>& args);
int ToolCmdAttack(const std::vector<std::string>& args);
int ToolCmdChart(const std::vector<std::string>& args);
int ToolCmdCsvExport(const std::vector<std::string>& args);
int ToolCmdCsvImport(const std::vector<std::string>& args);

// Writes the 184 x 140 hexes of the map as a PNG picture, four pixels a hex
// side, the odd rows half a hex to the side as on the map, each hex in the
// colour colour(x, y) gives (ARGB). False when the file cannot be written.
bool ToolWriteHexPicture(const std::string& path, const std::function<uint32_t(int x, int y)>& colour);
