/*
 * Turns a command line into the run of one tool command. One table holds the commands, each with
 * its summary, usage line and the function that declares its options. ToolMain makes a CLI11
 * subcommand of each entry, lets the define function bind the options and keeps the function it
 * returns, then parses the words and calls the one that belongs to the chosen subcommand. A
 * command for which this program has no define function is passed, with the same arguments, to a
 * second program in the same folder. The rest is shared by the commands: error lines, path checks,
 * common options and a hex picture writer.
 */
#include "tools/commands/tool_commands.h"

#include <CLI/CLI.hpp>

#include "platform/png_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/sys/files.h"
#include "state/files/block_store.h"

// Each command file gives the function that adds its options to its App.
ToolRun ToolDefineTranslationScan(CLI::App& app);
// A new command needs its declaration in this list and a row in ToolCommands(). A name that
// matches no definition shows up only when the program is linked.
ToolRun ToolDefineBlocks(CLI::App& app);
ToolRun ToolDefinePrefs(CLI::App& app);
ToolRun ToolDefineDump(CLI::App& app);
ToolRun ToolDefineRoundtrip(CLI::App& app);
ToolRun ToolDefineBigScenario(CLI::App& app);
ToolRun ToolDefineNewGame(CLI::App& app);
ToolRun ToolDefineResume(CLI::App& app);
ToolRun ToolDefinePlay(CLI::App& app);
ToolRun ToolDefineAdvanceDate(CLI::App& app);
ToolRun ToolDefinePath(CLI::App& app);
ToolRun ToolDefineSupply(CLI::App& app);
ToolRun ToolDefineMove(CLI::App& app);
ToolRun ToolDefineAttack(CLI::App& app);
ToolRun ToolDefineCheck(CLI::App& app);
ToolRun ToolDefineValues(CLI::App& app);
ToolRun ToolDefineCsvExport(CLI::App& app);
ToolRun ToolDefineCsvImport(CLI::App& app);
ToolRun ToolDefineScenarioCheck(CLI::App& app);

namespace {

// Takes no options, so the App is left alone. __DATE__ is the day on which this source file was
// compiled, so building only other files again does not change it.
ToolRun DefineVersion(CLI::App&) {
    return [] {
        std::printf("orvane-tool (Orvane) built %s\n", __DATE__);
        return 0;
    };
}

// Null for a name that is not in the table. The pointer leads into a static table and stays valid
// for the rest of the run.
const ToolCommand_s* FindCommand(const std::string& name) {
    for (const ToolCommand_s& c : ToolCommands())
        if (name == c.name) return &c;
    return nullptr;
}

// The help text starts with our own usage line: it names the arguments in
// the order the scripts give them, which CLI11's "[OPTIONS]" form hides.
class ToolFormatter_c : public CLI::Formatter {
  public:
    // CLI11 calls this for the root app too. Its name, "orvane-tool", is no command, so it falls
    // through to the general usage text.
    std::string make_usage(const CLI::App* app, std::string) const override {
        if (const ToolCommand_s* c = FindCommand(app->get_name()))
            return std::string("usage: orvane-tool ") + c->usage + "\n";
        return "usage: orvane-tool COMMAND [ARGS...]\n       orvane-tool COMMAND --help\n";
    }

    // An option reads as a person writes it: "--script FILE", not the
    // parser's "FILE:FILE", "N:INT in [1 - 1000] Needs: ..." or "REQUIRED"
    // (the usage line and the descriptions say what goes together).
    std::string make_option_opts(const CLI::Option* opt) const override {
        // A text set on the option itself wins over everything derived from its type.
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        // A type size of 0 marks a flag, which takes no value and so shows none.
        if (opt->get_type_size() == 0) return {};
        const std::string name = opt->get_type_name();
        // Cuts at the first colon, so "N:INT in [1 - 1000]" leaves "N". Without a colon, find
        // gives npos and the whole name is kept.
        const std::string shown = name.substr(0, name.find(':'));
        // Positional arguments are declared with an empty type name and so show nothing after
        // their own name.
        return shown.empty() ? std::string() : " " + shown;
    }
};

// CLI11's texts, in the tool's own words where they are unclear.
std::string Rephrase(const CLI::ParseError& e) {
    std::string text = e.what();
    const std::string kind = e.get_name();
    // Keeps what stands before the colon, the option's name, so that "--seed: ... missing" becomes
    // "--seed needs a value".
    if (kind == "ArgumentMismatch" && text.find("missing") != std::string::npos) {
        const size_t colon = text.find(':');
        if (colon != std::string::npos) return text.substr(0, colon) + " needs a value";
    }
    // The text follows "orvane-tool: " in the middle of a line, so its first capital is lowered:
    // "A subcommand is required" starts with "a". The test of the second letter leaves words in
    // capitals alone, as in "SIDE is required".
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && text.compare(0, 2, "--") != 0 &&
        !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = char(text[0] - 'A' + 'a');
    return text;
}

// Answers in the way CLI11's validators do: an empty string means the text is fine, anything else
// is the reason. The --version option uses it too.
std::string SeedProblem(const std::string& text) {
    // At most ten digits keep v at or below 9999999999, far inside 64 bits, so the sum below
    // cannot overflow. 4294967296 also has ten digits and is caught only by the comparison after
    // the loop.
    if (text.empty() || text.size() > 10) return "'" + text + "' is not a whole number from 0 to 4294967295";
    uint64_t v = 0;
    for (char c : text) {
        // Signs and blanks fail here, so "-1" is refused and never wraps to a large unsigned
        // value.
        if (c < '0' || c > '9') return "'" + text + "' is not a whole number from 0 to 4294967295";
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > 0xFFFFFFFFull) return "'" + text + "' is not a whole number from 0 to 4294967295";
    return {};
}

// Replaces this process by orvane-tool-full beside this program with the
// same command line; answers only when that cannot start.
int RunByFullProgram(const std::vector<std::string>& argv) {
    // Used when the link cannot be read: the program is then looked for in the working folder.
    std::string folder = ".";
    char self[4096];
    // readlink writes no closing zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string path(self, size_t(n));
        const size_t slash = path.find_last_of('/');
        // "/opt/bin/orvane-tool" gives "/opt/bin". A program directly under the root has its slash
        // at 0, where cutting would leave an empty name, so "/" is put in.
        if (slash != std::string::npos) folder = slash == 0 ? "/" : path.substr(0, slash);
    }
    const std::string program = folder + "/" + kToolFullProgram;
    // Word 0 becomes the path of the other program and the rest is passed on unchanged. The
    // pointers lead into `program` and `argv`, which both stay untouched until the call; execv
    // does not alter the strings, it only asks for pointers to plain char.
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    for (size_t i = 1; i < argv.size(); ++i)
        args.push_back(const_cast<char*>(argv[i].c_str()));
    // execv finds the end of the list by this null pointer.
    args.push_back(nullptr);
    // Text still waiting in the stdio buffers is lost when the process is replaced, so all output
    // streams are flushed first.
    std::fflush(nullptr);
    ::execv(program.c_str(), args.data());
    // Reached only when execv has failed, as it does not return otherwise. argv[1] exists because
    // ToolMain has checked the number of words before it comes here.
    return ToolFail("%s: cannot start '%s', the program that runs this command (%s)", argv[1].c_str(),
                    program.c_str(), std::strerror(errno));
}

} // namespace

const std::vector<ToolCommand_s>& ToolCommands() {
    // Built on the first call and kept, so pointers to its rows stay valid. A null define function
    // sends ToolMain to ToolFullDefine and, if that has none either, to the other program. The
    // usage text serves both the help and the message for a bad command line.
    static const std::vector<ToolCommand_s> table = {
        {"version", "print the program's name and build", "version", DefineVersion},
        {"shot", "draw images on a 1024 x 768 back buffer and write it as PNG",
         "shot IMAGE... --out FILE.png", nullptr},
        {"translation-scan", "collect source texts into the English translation table",
         "translation-scan [--config scanconfig.txt] [--table translation.english.csv] [--out FILE]",
         ToolDefineTranslationScan},
        {"blocks", "list the save blocks: number, table, bytes, record size", "blocks", ToolDefineBlocks},
        {"prefs", "load and write the two settings files of a data folder", "prefs --data DIR",
         ToolDefinePrefs},
        {"dump", "list the chunks of a block file and the header of a game file", "dump FILE [--version N]",
         ToolDefineDump},
        {"roundtrip", "read a block file into the tables and write it back", "roundtrip IN OUT [--version N]",
         ToolDefineRoundtrip},
        {"sample", "write the sample data set (generic data and the two sample scenarios) into DIR/dat",
         "sample --data DIR [--seed N] [--last-turn N] [--no-art]", nullptr},
        {"bigscenario", "write the full-size scenario and the generic data into DIR/dat",
         "bigscenario --data DIR [--seed N]", ToolDefineBigScenario},
        {"newgame", "load DIR/dat/scen/SCENARIO.scn as a new game, set it up and save it to OUT",
         "newgame --data DIR SCENARIO OUT [--seed N] [--ai SIDES]", ToolDefineNewGame},
        {"resume", "load a saved game, run the resume set-up and save it to OUT",
         "resume --data DIR SAVE OUT [--seed N]", ToolDefineResume},
        {"play",
         "play N full turns of a saved game headless and save it to OUT; one line per side turn: turn, date, "
         "side to move, weather of each zone, seconds; with --stats the campaign's figures per side per turn "
         "as CSV",
         "play --data DIR SAVE --turns N --out OUT [--seed N] [--check] [--stats FILE.csv]", ToolDefinePlay},
        {"advance-date", "print the game date after one turn's advance", "advance-date YYYY-MM-DD",
         ToolDefineAdvanceDate},
        {"path", "print the route of a unit or its stack to a hex with its MP cost, or why there is none",
         "path --data DIR SAVE UNIT X Y [--stack]", ToolDefinePath},
        {"supply",
         "print the supply state and distances of a side's units; optionally a picture of its supply grid, "
         "or "
         "each HQ's dumps and each unit's stocks after the side's supply phases",
         "supply --data DIR SAVE SIDE [--grid FILE.png] [--after-phase N]", ToolDefineSupply},
        {"move",
         "move a unit's stack to a hex as the player's move order and save the game to OUT; prints each hex "
         "entered with the MP left, captures and interdiction, each moved air group's planes lost and "
         "damaged in transit, or why the move was refused",
         "move --data DIR SAVE UNIT X Y OUT", ToolDefineMove},
        {"attack",
         "the side to move attacks a hex with its units next to it and saves the game to OUT; prints the "
         "battle record: participants, values, odds, result and losses; an attack the map refuses fails "
         "with its reason and writes nothing",
         "attack --data DIR SAVE X Y [--deliberate] OUT", ToolDefineAttack},
        {"check",
         "print each broken invariant of a saved game (both sides in a hex, over-stacking, hex chains, units "
         "outside the play area, negative values, dangling HQ links, negative pools, planes without a live "
         "group, plane and pilot links that disagree, air group counts that differ from their planes, planes "
         "or flight records still in flight); fails when one is found",
         "check --data DIR SAVE", ToolDefineCheck},
        {"values",
         "print the computer opponent's force totals, its units of highest value and each AI HQ slot with "
         "its "
         "HQ and objectives; optionally a picture of a side's strength map",
         "values --data DIR SAVE [--strength SIDE FILE.png]", ToolDefineValues},
        {"chart",
         "draw the figures that play --stats wrote as a PNG: one panel per figure against the turn, both "
         "sides in their colours",
         "chart FILE.csv OUT.png", nullptr},
        {"csv-export", "write the eight CSV files of a scenario or saved game into DIR/dat/CSV",
         "csv-export --data DIR FILE [--name NAME]", ToolDefineCsvExport},
        {"csv-import", "read the eight CSV files of DIR/dat/CSV into FILE's tables and write them to OUT",
         "csv-import --data DIR FILE OUT [--name NAME]", ToolDefineCsvImport},
        {"scenario-check",
         "run the scenario editor's checker over a scenario or saved game, write its report and print it; "
         "fails when it holds a finding",
         "scenario-check --data DIR FILE [--ignore-delayed] [--report OUT]", ToolDefineScenarioCheck},
        {"server", "send one request to the game service with the data folder's account",
         "server COMMAND --data DIR [--login NAME] [--password-stdin] [--id N] [--file FILE] ...", nullptr},
    };
    return table;
}

// argv[0] is the program's name and is not looked at. Returns 0 after printing help, kToolBadUsage
// for a command line that cannot be used, and otherwise what the command's function returns.
int ToolMain(const std::vector<std::string>& argv) {
    CLI::App app{"orvane-tool: the headless tool of Orvane. It loads, checks, converts, plays and saves "
                 "without a window.",
                 "orvane-tool"};
    app.formatter(std::make_shared<ToolFormatter_c>());
    app.require_subcommand(1);
    // Keyed by the subcommand's address, which stays the same as long as `app` lives. The stored
    // functions also keep alive the option objects that the parse writes into, so they must be in
    // place before parsing.
    std::map<const CLI::App*, ToolRun> runs;
    for (const ToolCommand_s& c : ToolCommands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        // The table's own function goes before the one from ToolFullDefine. A command with neither
        // is still added as a subcommand, so the help lists it, but it gets no entry in `runs`.
        if (const ToolDefine define = c.define ? c.define : ToolFullDefine(c.name)) runs[sub] = define(*sub);
    }

    // Without a command the help goes to stderr and the call counts as bad usage; when "help" is
    // asked for it goes to stdout with 0. Both come after the loop because the help lists the
    // subcommands added there.
    if (argv.size() < 2) {
        std::fputs(app.help().c_str(), stderr);
        return kToolBadUsage;
    }
    if (argv[1] == "help") {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    // A first word without a dash is looked up before the parser sees it, so a mistyped command
    // gets one short line of its own.
    if (!argv[1].empty() && argv[1][0] != '-') {
        const ToolCommand_s* c = FindCommand(argv[1]);
        if (!c) {
            std::fprintf(stderr, "orvane-tool: unknown command '%s' (see orvane-tool --help)\n",
                         argv[1].c_str());
            return kToolBadUsage;
        }
        // Must come before the parse: this program has declared none of that command's options, so
        // the parser would refuse them. "COMMAND --help" is answered by the other program for the
        // same reason.
        if (!c->define && !ToolFullDefine(c->name)) return RunByFullProgram(argv);
    }

    // CLI11 takes the words last first.
    std::vector<std::string> words(argv.rbegin(), argv.rend() - 1);
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        // Once a subcommand has been chosen, CLI11's help() gives that subcommand's text and not
        // the root's.
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 throws some requests that are no mistakes, such as a call for the version, as a
        // ParseError with exit code 0.
        if (e.get_exit_code() == 0) return 0;
        // The parser may have recognised the command before it failed. If so, the message can name
        // it and show its usage line; otherwise it points to the general help.
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        const ToolCommand_s* c = chosen.empty() ? nullptr : FindCommand(chosen.front()->get_name());
        if (c)
            std::fprintf(stderr, "orvane-tool: %s: %s; usage: orvane-tool %s\n", c->name, Rephrase(e).c_str(),
                         c->usage);
        else
            std::fprintf(stderr, "orvane-tool: %s (see orvane-tool --help)\n", Rephrase(e).c_str());
        return kToolBadUsage;
    }
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    if (chosen.empty()) return kToolBadUsage; // require_subcommand has said so already
    const auto run = runs.find(chosen.front());
    // A command without a function here that did not take the early way out above is still passed
    // on to the other program.
    return run != runs.end() ? run->second() : RunByFullProgram(argv);
}

// Runs a command from within the program exactly as if it had been typed, with the name put in as
// word 1. For a command that this program cannot run itself the process is replaced, so the call
// then returns only if the other program could not be started.
int ToolRunCommand(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"orvane-tool", name};
    argv.insert(argv.end(), args.begin(), args.end());
    return ToolMain(argv);
}

// Prints one line with the tool's prefix and adds the newline, so the format should not end in
// one. Returns kToolFailed so that a command can end with "return ToolFail(...)". Text from
// outside belongs in an argument for %s, not in the format, where a percent sign would be read as
// a directive.
int ToolFail(const char* fmt, ...) {
    std::fputs("orvane-tool: ", stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    return kToolFailed;
}

// Explains why a load failed, with `error` as the loader's own reason. The path is examined first,
// from its kind to its existence and permission; the contents are blamed only when none of these
// accounts for the failure.
std::string ToolReadProblem(const std::string& path, const std::string& error) {
    const std::string kind = SysSpecialFileKind(path);
    if (kind == "a folder") return "'" + path + "' is a folder, not a saved game or scenario";
    // Any other kind that has a name is reported with it; an empty kind goes on to the checks for
    // existence and permission.
    if (!kind.empty()) return "'" + path + "' is " + kind + ", not a regular file";
    if (!SysFileExists(path)) return "'" + path + "' does not exist";
    if (::access(SysResolvePath(path).c_str(), R_OK) != 0) return "cannot read '" + path + "': no permission";
    // A saved game that was hurt is still one: say what happened to it.
    if (error.rfind("damaged", 0) == 0) return "'" + path + "' is " + error;
    return "'" + path + "' is not a saved game or scenario (" + error + ")";
}

// Tests the last four characters for ".scn" in either case. Setting bit 0x20 turns 'S' (0x53) into
// 's' (0x73), and no byte other than the two forms of a letter gives that letter.
bool ToolIsScenarioFileName(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'c' && (tail[3] | 0x20) == 'n';
}

// An empty answer means that nothing stands in the way. It writes nothing itself, so a command can
// ask before its long work begins; the write can still fail later and needs its own check.
std::string ToolOutputProblem(const std::string& path) {
    if (path.empty()) return "no output file named";
    // A FIFO, a device or a read-only file stays as it is: the write would
    // rename a new file over it.
    if (const std::string why = SysWriteTargetProblem(path); !why.empty())
        return "cannot write '" + path + "': " + why;
    const size_t slash = path.find_last_of('/');
    // "out.png" gives ".", "/out.png" gives "/" and "a/b.png" gives "a". Without the middle case a
    // file directly under the root would have an empty folder name.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!SysIsDirectory(folder))
        return "cannot write '" + path + "': " +
               (SysFileExists(folder)
                    ? "'" + folder + "' is a file, not a folder"
                    : "no such folder '" + folder + "' (OUT is relative to the working folder)");
    // The file is written beside its target and renamed over it: the folder
    // must take new files.
    if (::access(SysResolvePath(folder).c_str(), W_OK | X_OK) != 0)
        return "cannot write '" + path + "': no permission to write in '" + folder + "'";
    return {};
}

// Takes the reason from the global gBlockWriteError, so it should be called straight after the
// failed write, before another one can change it.
std::string ToolWriteFailure(const std::string& path) {
    return "cannot write '" + path +
           "': " + (gBlockWriteError.empty() ? std::string("unknown reason") : gBlockWriteError);
}

// CLI11 keeps a reference to `dir`, which must therefore outlive the parse; the same goes for the
// variables passed to the other helpers below. The check refuses an empty value as in --data "",
// but does not look whether the folder exists.
void ToolAddDataOption(CLI::App& app, std::string& dir, const char* what) {
    app.add_option("--data", dir, what)->required()->type_name("DIR")->check([](const std::string& text) {
        return text.empty() ? std::string("needs a folder") : std::string();
    });
}

// Positional words are matched in the order in which the arguments were added, so the place of
// this call in a define function decides where SAVE stands on the command line.
void ToolAddSaveArgument(CLI::App& app, std::string& save) {
    app.add_option("SAVE", save, "the saved game to load (relative to the working folder)")
        ->required()
        ->type_name("");
}

// `what` starts both help texts: "target hex" gives "target hex's x". Only whole numbers are asked
// for here; whether the hex lies on the map is left to the command.
void ToolAddHexArguments(CLI::App& app, int& x, int& y, const std::string& what) {
    app.add_option("X", x, what + "'s x")->required()->type_name("");
    app.add_option("Y", y, what + "'s y")->required()->type_name("");
}

// `given` may be null when the caller does not need to know whether a seed was named. Without the
// option `seed` keeps the value the caller put there.
void ToolAddSeedOption(CLI::App& app, uint32_t& seed, bool* given, const char* what) {
    CLI::Option* option =
        app.add_option("--seed", seed, what)
            ->type_name("N")
            ->check(CLI::Validator([](std::string& text) { return SeedProblem(text); }, "", "seed"));
    if (given) {
        *given = false;
        // Runs only when the option has received a value, which tells a named seed from a default
        // that happens to be equal. The function copies the pointer, so the bool behind it must
        // last until the parse is over.
        option->each([given](const std::string&) { *given = true; });
    }
}

// Only sets the flag; the passwords themselves are read elsewhere. `sides` completes the help text
// after the colon.
void ToolAddPasswordOption(CLI::App& app, bool& fromStdin, const char* sides) {
    app.add_flag("--password-stdin", fromStdin,
                 std::string("read the password of each locked play-by-e-mail side that is played from "
                             "standard input, one line each: ") +
                     sides);
}

// `given` tells a named "--version 3" from the default of 3. It is held by reference, so both it
// and `version` must outlive the parse.
void ToolAddVersionOption(CLI::App& app, uint32_t& version, bool& given) {
    given = false;
    app.add_option("--version", version,
                   "read the block ids of a file that has no version block as written under save version N "
                   "(default 3, that of the generic data files; scriptRec.dat is written under 8)")
        ->type_name("N")
        ->check(CLI::Validator([](std::string& text) { return SeedProblem(text); }, "", "version"))
        ->each([&given](const std::string&) { given = true; });
}

// The functions from here on let other code run a command as a plain call: `args` holds the words
// after the command's name, and the answer is ToolMain's exit code.
int ToolCmdVersion(const std::vector<std::string>& args) {
    return ToolRunCommand("version", args);
}
int ToolCmdShot(const std::vector<std::string>& args) {
    return ToolRunCommand("shot", args);
}
int ToolCmdTranslationScan(const std::vector<std::string>& args) {
    return ToolRunCommand("translation-scan", args);
}
int ToolCmdBlocks(const std::vector<std::string>& args) {
    return ToolRunCommand("blocks", args);
}
int ToolCmdPrefs(const std::vector<std::string>& args) {
    return ToolRunCommand("prefs", args);
}
int ToolCmdDump(const std::vector<std::string>& args) {
    return ToolRunCommand("dump", args);
}
int ToolCmdRoundtrip(const std::vector<std::string>& args) {
    return ToolRunCommand("roundtrip", args);
}
int ToolCmdSample(const std::vector<std::string>& args) {
    return ToolRunCommand("sample", args);
}
int ToolCmdBigScenario(const std::vector<std::string>& args) {
    return ToolRunCommand("bigscenario", args);
}
int ToolCmdNewGame(const std::vector<std::string>& args) {
    return ToolRunCommand("newgame", args);
}
int ToolCmdResume(const std::vector<std::string>& args) {
    return ToolRunCommand("resume", args);
}
int ToolCmdPlay(const std::vector<std::string>& args) {
    return ToolRunCommand("play", args);
}
int ToolCmdAdvanceDate(const std::vector<std::string>& args) {
    return ToolRunCommand("advance-date", args);
}
int ToolCmdPath(const std::vector<std::string>& args) {
    return ToolRunCommand("path", args);
}

int ToolCmdSupply(const std::vector<std::string>& args) {
    return ToolRunCommand("supply", args);
}

int ToolCmdMove(const std::vector<std::string>& args) {
    return ToolRunCommand("move", args);
}

int ToolCmdAttack(const std::vector<std::string>& args) {
    return ToolRunCommand("attack", args);
}

// The table has no define function for this command, nor for shot and sample. Unless
// ToolFullDefine supplies one, the call ends in the other program and does not come back.
int ToolCmdChart(const std::vector<std::string>& args) {
    return ToolRunCommand("chart", args);
}

int ToolCmdCsvExport(const std::vector<std::string>& args) {
    return ToolRunCommand("csv-export", args);
}

int ToolCmdCsvImport(const std::vector<std::string>& args) {
    return ToolRunCommand("csv-import", args);
}

bool ToolWriteHexPicture(const std::string& path, const std::function<uint32_t(int x, int y)>& colour) {
    constexpr int kBlock = 4;
    // The extra half block makes room for the shifted odd rows: the picture is 184 * 4 + 2 = 738
    // pixels wide and 560 high.
    const int w = 184 * kBlock + kBlock / 2, h = 140 * kBlock;
    // Starts out opaque black, which stays visible in the two pixels at the right end of even rows
    // and at the left end of odd ones.
    std::vector<uint32_t> px(size_t(w) * size_t(h), 0xFF000000u);
    for (int x = 0; x < 184; ++x)
        for (int y = 0; y < 140; ++y) {
            // Asked once per hex and then used for its whole block, so a costly colour function
            // runs 184 * 140 times and not once per pixel.
            const uint32_t c = colour(x, y);
            // Odd rows move right by half a block to follow the hex pattern: hex (1, 1) starts at
            // pixel 6, hex (1, 0) at 4. The last block of an odd row starts at 734 and ends at
            // 737, just inside the width.
            const int left = x * kBlock + (y % 2 ? kBlock / 2 : 0);
            for (int dy = 0; dy < kBlock; ++dy)
                for (int dx = 0; dx < kBlock; ++dx)
                    px[size_t(y * kBlock + dy) * size_t(w) + size_t(left + dx)] = c;
        }
    return WritePngFile(path, px.data(), w, h);
}
