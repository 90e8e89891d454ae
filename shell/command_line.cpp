/*
 * Turns the command line into a StartupOptions_s and starts the game once everything that can be
 * checked without a window has passed. GameMain parses first, then checks the data folder, the
 * named scenario and the script, and only then calls RunGame. The helpers report trouble as text,
 * and GameMain alone prints it and picks the exit code. The option table, the usage line and the
 * checks on leftover words have to agree, since a word that no option takes is accepted only if it
 * holds a known switch.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "engine/files/data_path.h"
#include "platform/script_player.h"
#include "platform/sys/files.h"
#include "shell/headless_run.h"
#include "shell/shell_hooks.h"

namespace {

// Both messages of StartupDataFolderProblem end with this, so it has to read on after "DIR must
// be" as well as after "where DIR is".
constexpr char kDataHint[] =
    "the folder that holds dat/ (orvane-tool sample --data DIR writes the sample data there)";

bool HoldsSwitch(const std::string& word) {
    for (const char* sw : kCommandLineSwitches)
        if (word.find(sw) != std::string::npos) return true;
    return false;
}

// Said before the game starts rather than after its turns are played; a
// write that fails anyway is reported by the save and the exit status.
std::string SaveTargetProblem(const std::string& path) {
    // Checked first so that a folder gets its own plain message rather than the general one about
    // writing.
    if (SysIsDirectory(path)) return "'" + path + "' is a folder";
    // The save is renamed over whatever stands there: a FIFO or a device
    // would be replaced, a read-only file written as if it were not.
    if (const std::string why = SysWriteTargetProblem(path); !why.empty())
        return "cannot write '" + path + "': " + why;
    const size_t slash = path.find_last_of('/');
    // "game.sav" gives ".", "/game.sav" gives "/" and "saves/game.sav" gives "saves". Without the
    // case for slash 0 the root would come out as an empty name.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (!SysIsDirectory(folder)) return "'" + path + "': no such folder '" + folder + "'";
    return {};
}

// A value that is another switch means the value itself was left out
// ("--scenario --ai both"): said as such rather than taken as a name. An
// empty value names nothing either: an empty --scenario would start no
// scenario, and its --turns would wait at the main menu for ever.
CLI::Validator NotASwitch(const char* what) {
    // The validator keeps the pointer and uses it while parsing, long after this call has
    // returned, so pass string literals only.
    return CLI::Validator(
        [what](std::string& value) {
            if (value.empty()) return std::string("needs ") + what + ", not an empty word";
            // The empty case has returned by now, so value[0] exists. A file whose name really
            // starts with a dash can still be given with a path before it, as "./-name".
            return value[0] == '-' ? std::string("needs ") + what + ", not the switch '" + value + "'"
                                   : std::string();
        },
        "", "not a switch");
}

// Replaces two parts of the parser's help text; the rest of the layout stays the library's.
class UsageFormatter_c : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override {
        // Fixed text, not built from the option table: an option added in ParseStartupArgs must be
        // added here by hand.
        return "usage: orvane [--data DIR] [--no-video] [--seed N] [--fast] [--script FILE] [--shot-dir DIR] "
               "[--scenario NAME] [--ai both|axis|soviet|none] [--turns N --save PATH [--autosave]] "
               "[switches]\n";
    }

    // An option reads as a person writes it: "--script FILE", not the
    // parser's "FILE:FILE", "N:INT in [1 - 1000] Needs: ..." or "REQUIRED"
    // (the usage line and the descriptions say what goes together).
    std::string make_option_opts(const CLI::Option* opt) const override {
        // A text set on the option itself wins. A flag takes no value, which the parser shows as
        // type size 0, and gets nothing after its name.
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        if (opt->get_type_size() == 0) return {};
        const std::string name = opt->get_type_name();
        // The type name comes with its checks appended after a colon, so "FILE:FILE" is cut to
        // "FILE". With no colon, find gives npos and substr keeps the whole name.
        const std::string shown = name.substr(0, name.find(':'));
        return shown.empty() ? std::string() : " " + shown;
    }
};

} // namespace

// The parser writes straight into out through the references bound below, so out may be partly
// filled when the answer is Refused. The caller should use it only after Start. text is set for
// Help and Refused alone.
StartupArgs_e ParseStartupArgs(int argc, const char* const* argv, StartupOptions_s& out, std::string& text) {
    CLI::App app{"Orvane: a turn-based operational wargame of the war in the East, 1941-45.", "orvane"};
    app.add_option("--data", out.dataDir,
                   "the base folder, the one that holds dat/ (default: the working folder)")
        ->type_name("DIR")
        ->check([](const std::string& dir) {
            // The error handler below searches for the words "needs a folder", so change them in
            // both places.
            return dir.empty() || dir[0] == '-' ? std::string("needs a folder") : std::string();
        });
    app.add_flag("--no-video", out.noVideo,
                 "play no video (the intro videos are skipped; for tests and headless runs)");
    // The callback records that a seed was given at all, which keeps "--seed 0" apart from no
    // seed.
    app.add_option("--seed", out.seed, "start every random generator from N, so that a run repeats")
        ->type_name("N")
        ->each([&out](const std::string&) { out.seeded = true; });
    app.add_flag("--fast", out.fast,
                 "run on a virtual clock: the main loop ticks on every pass and waits end at once (tests)");
    // A value left out is caught by NotASwitch, with a message that says so; ExistingFile alone
    // would report a missing file named like the switch.
    app.add_option(
           "--script", out.scriptFile,
           "feed the keys, clicks, pointer moves, waits, closes and screenshot requests of FILE to the "
           "game as a person's input (one command a line: wait N, waitms N, move X Y, click X Y, "
           "rclick X Y, key K, type TEXT, close, shot NAME)")
        ->type_name("FILE")
        ->check(NotASwitch("a FILE"))
        ->check(CLI::ExistingFile);
    app.add_option("--shot-dir", out.shotDir,
                   "the folder that the script's screenshots go to (default: here)")
        ->type_name("DIR")
        ->check(NotASwitch("a DIR"));
    app.add_option(
           "--scenario", out.scenario,
           "start the scenario NAME of DIR/dat/scen (border41 or border41.scn) as a new game once the "
           "art is loaded, in place of the main menu")
        ->type_name("NAME")
        ->check(NotASwitch("a NAME"));
    app.add_option(
           "--ai", out.computerSides,
           "the sides the computer plays: sets Computer Controlled in the default game options and in "
           "the started game")
        ->type_name("both|axis|soviet|none")
        ->check(CLI::IsMember({"both", "axis", "soviet", "none"}));
    CLI::Option* turns =
        app.add_option("--turns", out.turns,
                       "with --scenario and --save: stop after N (1 to 1000) full turns of the started "
                       "scenario: save it (--save) at a safe point, "
                       "never while a computer side moves, and end the program; the exit status is not 0 "
                       "when the save failed or the program ended before the turns were played")
            ->type_name("N")
            ->check(CLI::Range(1, 1000));
    CLI::Option* save = app.add_option("--save", out.savePath,
                                       "the saved game that --turns writes (relative to the working folder)")
                            ->type_name("PATH")
                            ->check(NotASwitch("a PATH"));
    CLI::Option* autosave = app.add_flag(
        "--autosave", out.autosave,
        "with --turns: write the turn autosaves (\"Save turn NNN ...\") into DIR/dat/save as a game "
        "played from the window does; without it the run writes none, so that a player's own "
        "autosaves stay as they are");
    // --turns and --save need each other, and --turns also needs --scenario, so either of the pair
    // alone is refused. --autosave asks only for --turns but gets the other two through it.
    // --scenario may stand alone.
    autosave->needs(turns);
    turns->needs(save);
    save->needs(turns);
    app.get_option("--turns")->needs(app.get_option("--scenario"));
    app.formatter(std::make_shared<UsageFormatter_c>());
    // Without this the parser would reject the switches as unknown options. They are left in
    // remaining() instead, where the loop at the end judges them.
    app.allow_extras();
    std::string switches;
    for (const char* sw : kCommandLineSwitches)
        switches += std::string(switches.empty() ? "" : ", ") + sw;
    app.footer("Switches, found anywhere in the command line, also inside a longer word: " + switches +
               ". -debugMode turns debug mode on when dat/ holds the developer marker; -bDump, -randomMode, "
               "-lDump and -tDump work only in debug mode.\n"
               "Without a display the game does not start; SDL_VIDEODRIVER=dummy runs it without a window.");

    // This form of parse takes its words last first, hence the loop from argc - 1 down to 1, which
    // also leaves out the program name. A null pointer becomes an empty word because a string
    // cannot be built from null.
    std::vector<std::string> words;
    for (int i = argc - 1; i >= 1; --i)
        words.emplace_back(argv[i] != nullptr ? argv[i] : "");
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        text = app.help();
        return StartupArgs_e::Help;
    } catch (const CLI::ParseError& e) {
        const std::string what = e.what();
        // A missing value is worded by the parser and a bad one by the check above; both are
        // brought to the same short message. Other errors keep the parser's text.
        text = what.find("--data") != std::string::npos && (what.find("missing") != std::string::npos ||
                                                            what.find("needs a folder") != std::string::npos)
                   ? std::string("--data needs a folder")
                   : what;
        return StartupArgs_e::Refused;
    }
    // Reached only after a successful parse. An empty path here means no --save, since NotASwitch
    // refuses an empty value.
    if (!out.savePath.empty()) {
        const std::string problem = SaveTargetProblem(out.savePath);
        if (!problem.empty()) {
            text = "--save " + problem;
            return StartupArgs_e::Refused;
        }
    }
    for (const std::string& word : app.remaining()) {
        if (!HoldsSwitch(word)) {
            text = "unknown switch '" + word + "'";
            return StartupArgs_e::Refused;
        }
        // The whole word is kept, not just the switch found in it.
        out.switches.push_back(word);
    }
    return StartupArgs_e::Start;
}

// A folder given with --data is the only one tried: if it fails, there is no falling back to the
// default.
std::string StartupDataFolderProblem(const StartupOptions_s& options) {
    if (!options.dataDir.empty()) {
        const std::string problem = EngDataFolderProblem(options.dataDir);
        return problem.empty() ? problem : "the data folder " + problem + "; DIR must be " + kDataHint;
    }
    const std::string base = StartupDefaultDataFolder();
    // Only whether there is a problem counts here. Its text is dropped, because someone who named
    // no folder is better served by being told about --data.
    if (EngDataFolderProblem(base).empty()) return {};
    return std::string(
               "the working folder holds no dat/ folder; start the game with --data DIR, where DIR is ") +
           kDataHint;
}

int GameMain(int argc, const char* const* argv) {
    StartupOptions_s options;
    std::string text;
    switch (ParseStartupArgs(argc, argv, options, text)) {
    case StartupArgs_e::Help:
        // Help that was asked for goes to standard output, so it can be piped; refusals go to the
        // error stream.
        std::fputs(text.c_str(), stdout);
        return 0;
    case StartupArgs_e::Refused:
        std::fprintf(stderr, "orvane: %s (see orvane --help)\n", text.c_str());
        return 2;
    case StartupArgs_e::Start:
        break;
    }
    const std::string problem = StartupDataFolderProblem(options);
    if (!problem.empty()) {
        std::fprintf(stderr, "orvane: %s\n", problem.c_str());
        return 1;
    }
    // A scenario that is not there is said before the window opens: a run
    // of --turns would otherwise only find out after the art is loaded.
    if (!options.scenario.empty()) {
        // Chosen by the same rule as in StartupDataFolderProblem, so the scenario is looked for in
        // the folder that has just passed.
        const std::string base = options.dataDir.empty() ? StartupDefaultDataFolder() : options.dataDir;
        const std::string missing = CommandLineScenarioProblem(options.scenario, base);
        if (!missing.empty()) {
            std::fprintf(stderr, "orvane: --scenario %s (see orvane --help)\n", missing.c_str());
            return 2;
        }
    }
    if (!options.scriptFile.empty()) {
        // This player is loaded only to find errors in the script and is then thrown away. RunGame
        // gets the file name through options. text is empty at this point and serves as the error
        // buffer.
        ScriptPlayer_c check;
        if (!check.Load(options.scriptFile, text)) {
            std::fprintf(stderr, "orvane: --script: %s (see orvane --help)\n", text.c_str());
            return 2;
        }
    }
    return RunGame(options);
}
