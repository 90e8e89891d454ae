// orvane-tool server COMMAND --data DIR: one request of the game service
// each, headless, with the data folder's account. "login" runs the login
// chain (login, challenge list, games list) and keeps the account; every
// other command logs in first, as a new process holds no login cookie.
// Passwords come from standard input or the credential store, never from
// an argument, and are never printed.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <termios.h>
#include <unistd.h>

#include "engine/core/trace.h"
#include "engine/text/utf.h"
#include "platform/sys/password_hash.h"
#include "platform/sys/clock.h"
#include "server/client/credential_store.h"
#include "server/client/server_client.h"
#include "server/client/server_protocol.h"
#include "server/client/wait_dialog.h"
#include "server/net/net_queue.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "state/settings/packed_options.h"
#include "tools/commands/game_session.h"
#include "tools/commands/tool_commands.h"
#include "turn/flow/victory.h"

namespace {
namespace server_cmd {

// One set of fields serves all the commands. An empty string or an id of 0 means the option was
// not given; Run decides which ones a command needs.
struct Options_s {
    std::string command, dir, login, email, file, opponent, name, options, trace;
    int32_t id = 0;
    int32_t side = 1;
    bool passwordStdin = false, challengePasswordStdin = false;
    bool endTurn = false, gameOver = false, resign = false;
};

// The trace sink is a plain function that receives only the text, so it finds its file here. Null
// means no trace is written.
FILE* gTraceFile = nullptr;

// The tool shows no wait box: it takes the awaited reply as soon as the
// worker gives it, instead of at the box's next 200 ms poll (a command of
// several requests spent most of its time waiting for those).
int32_t RunWaitWithoutBox(WaitDialog_c& dialog) {
    // The dialog is opened with the current time and then polled until it says it has ended. The
    // loop has no limit of its own, so the dialog's own state has to end every wait.
    dialog.Open(SysNowMs());
    for (;;) {
        PollServerResponse(kWaitPollTimer);
        if (dialog.Ended()) return dialog.Outcome();
        // The short sleep keeps the loop from using a whole processor core while the reply is on
        // its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TraceToFile(const char* text) {
    if (gTraceFile) {
        std::fprintf(gTraceFile, "%s\n", text);
        // Flushing after each line hands it to the system at once, so the trace holds everything
        // up to the last call even if the process dies.
        std::fflush(gTraceFile);
    }
}

// Typed at a terminal, a secret is asked for and not echoed; from a pipe it is read silently.
class SecretInput_c {
  public:
    // When input is not a terminal, or its settings cannot be read, quiet_ stays false: nothing is
    // prompted and the destructor has nothing to restore.
    explicit SecretInput_c(const char* prompt) {
        if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &old_) != 0) return;
        termios quiet = old_;
        // Only the echo is switched off. The terminal still collects whole lines, so the backspace
        // key works while the secret is typed.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also throws away input typed before the prompt, so stray keys do not become
        // part of the secret.
        quiet_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        // The prompt goes to stderr, which keeps stdout for the command's results.
        if (quiet_) std::fprintf(stderr, "%s: ", prompt);
    }
    ~SecretInput_c() {
        if (!quiet_) return;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &old_);
        // The Enter key was not echoed either, so the cursor is still on the prompt's line; this
        // newline ends it.
        std::fputc('\n', stderr);
    }
    // A copy would restore the terminal a second time, possibly over settings changed in between.
    SecretInput_c(const SecretInput_c&) = delete;
    SecretInput_c& operator=(const SecretInput_c&) = delete;

  private:
    termios old_{};
    bool quiet_ = false;
};

// One line of standard input, read byte by byte so that a later reader gets the rest.
bool ReadSecretLine(const char* prompt, std::string& out) {
    // Declared first so that its destructor brings the echo back on every way out of this
    // function.
    SecretInput_c input(prompt);
    out.clear();
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A signal can interrupt the read before a byte arrives; that is not the end of the input,
        // so the read is tried again.
        if (got < 0 && errno == EINTR) continue;
        // End of input or a read error ends the line too. A last line without a newline therefore
        // still counts, while no bytes at all is a failure.
        if (got <= 0) return !out.empty();
        if (c == '\n') break;
        // A line may hold 256 bytes; one byte more refuses it instead of cutting it, and the rest
        // stays unread.
        if (out.size() >= 256) return false;
        out += c;
    }
    // A line ending in CR LF leaves the CR behind, which would otherwise become part of the
    // secret. A line of only a CR ends up empty and is refused.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return !out.empty();
}

// Windows-1252 text (the service's messages) for a UTF-8 terminal.
std::string ShowText(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c == 0x92) {
            // Windows-1252 keeps the right single quote at 0x92, but Unicode has it at U+2019, so
            // its three UTF-8 bytes are written out.
            out += "\xE2\x80\x99";
        } else {
            // From 0xA0 up the byte equals the Unicode code point, which takes two bytes in UTF-8:
            // 0xE9 (e acute) becomes 0xC3 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Text of the command line or standard input (UTF-8) as the game keeps
// what a player types: 8-bit, at most 31 characters (a longer one is cut,
// or refused where `refuseLong`).
bool TypedText(const std::string& utf8, const char* what, bool refuseLong, std::string& out,
               std::string& error) {
    bool ok = true;
    std::u16string wide = EngUtf8ToUtf16(utf8, &ok);
    if (!ok) {
        error = std::string(what) + " is not UTF-8 text";
        return false;
    }
    // The length is measured after the conversion to UTF-16, not in UTF-8 bytes: 31 accented
    // letters take 62 bytes on the command line and still fit.
    if (wide.size() > size_t(kAccountTextChars)) {
        if (refuseLong) {
            error = std::string(what) + " is longer than 31 characters";
            return false;
        }
        wide.resize(size_t(kAccountTextChars));
    }
    ok = NarrowTypedServerText(wide.c_str(), out);
    // The text may be a password, so the wide copy is wiped before its memory is released, whether
    // or not the narrowing worked.
    SysWipe(wide.data(), wide.size() * sizeof(char16_t));
    if (!ok) error = std::string(what) + " holds a character that the game's 8-bit text cannot hold";
    return ok;
}

// Returns ToolFail's exit code, so a caller can report and leave in one statement. The message is
// treated as the service's 8-bit text and converted for the terminal here.
int Fail(const Options_s& o, const std::string& message) {
    return ToolFail("server %s: %s", o.command.c_str(), ShowText(message).c_str());
}

// A star after the game's name marks a challenge that has a password, which accept then takes
// through --challenge-password-stdin.
void PrintChallenges(const ServerClient_c& c) {
    for (const ServerChallenge_s& r : c.challenges)
        std::printf("challenge %d by %s side %d game %s%s options %s\n", r.id, ShowText(r.challenger).c_str(),
                    r.challengerSide, ShowText(r.gameName).c_str(), r.hasPassword ? " *" : "",
                    ShowText(r.miscData).c_str());
}

void PrintGames(const ServerClient_c& c) {
    for (const ServerGame_s& g : c.games) {
        // Resigned is tested before gameOver because a game can carry both marks: Run itself
        // uploads a resignation with the game-over flag set as well.
        std::string state = g.resigned   ? "resigned by " + g.playerToMove
                            : g.gameOver ? GetCompletedGameText(g.player2Losses, g.axisPlayer, g.sovietPlayer)
                                         : "to move " + g.playerToMove;
        // The state is joined from unconverted 8-bit names and converted once here; converting the
        // names earlier too would encode their accented letters twice.
        std::printf("game %d %s axis %s soviet %s : %s\n", g.id, ShowText(g.gameName).c_str(),
                    ShowText(g.axisPlayer).c_str(), ShowText(g.sovietPlayer).c_str(),
                    ShowText(state).c_str());
    }
}

// The game file's turn, side to move and victory level.
bool ReadGameFacts(const std::string& file, int32_t& turn, int32_t& side, int32_t& level,
                   std::string& error) {
    // Loading replaces the game held in the global tables, and the three facts are then read from
    // there. On failure the outputs keep the caller's values.
    if (!ToolLoadSavedGame(file, error)) return false;
    turn = gGameState.turn;
    side = gGameState.playerSide;
    level = GetCampaignVictoryLevel();
    return true;
}

// The order matters: arguments are checked before anything is opened, then the session and hooks
// are set up, then the account is completed, and only then are requests sent.
int Run(Options_s& o) {
    static const char* const kCommands[] = {"register", "login",      "upload", "download", "challenge",
                                            "cancel",   "challenges", "accept", "games"};
    if (std::find(std::begin(kCommands), std::end(kCommands), o.command) == std::end(kCommands))
        return ToolFail("server: unknown command '%s' (register, login, upload, download, challenge, cancel, "
                        "challenges, accept, games)",
                        o.command.c_str());
    const bool needsFile = o.command == "upload" || o.command == "download" || o.command == "challenge";
    const bool needsId =
        o.command == "upload" || o.command == "download" || o.command == "cancel" || o.command == "accept";
    if (needsFile && o.file.empty()) return Fail(o, "give the game file with --file");
    // 0 is the default and stands for a missing --id, so only numbers from 1 up pass.
    if (needsId && o.id <= 0) return Fail(o, "give the number with --id");
    if (o.command == "challenge" && o.name.empty()) return Fail(o, "give the scenario name with --name");
    // An opponent is demanded only when the turn ends, as that is when the move passes to the
    // other player.
    if (o.command == "upload" && o.endTurn && o.opponent.empty())
        return Fail(o, "give the other player with --opponent");
    if (!o.trace.empty()) {
        // Opened for appending, so several commands run one after another can share one trace
        // file.
        gTraceFile = std::fopen(o.trace.c_str(), "a");
        if (!gTraceFile) return ToolFail("server: cannot open the trace file '%s'", o.trace.c_str());
        SetEngTraceSink(TraceToFile);
    }
    std::string error;
    if (!ToolPrepareGameSession(o.dir, nullptr, error)) return Fail(o, error);

    // Notices go to stderr, apart from the results on stdout. This hook and the wait runner are
    // installed before OpenMultiplayer and before the first request, so no wait runs without them.
    SetServerNoticeHook([](const char* text) { std::fprintf(stderr, "orvane-tool: %s\n", text); });
    SetWaitBoxRunner(RunWaitWithoutBox);
    OpenMultiplayer();
    ServerClient_c& client = GetServerClient();
    // Names and passwords go out as the game sends what a player types.
    if (!o.login.empty()) {
        std::string login;
        if (!TypedText(o.login, "the login", true, login, error)) return Fail(o, error);
        // The kept password belongs to the kept login. Another name drops it, so that it is not
        // sent for the wrong account; the new one must then come from standard input.
        if (login != client.account.login) client.account.password.clear();
        client.account.login = login;
    }
    // An overlong e-mail is cut, unlike the login above, which is refused: a cut login would name
    // a different user.
    if (!o.email.empty() && !TypedText(o.email, "the e-mail", false, client.account.email, error))
        return Fail(o, error);
    // With both password flags the first line of input is the account's password and the second
    // the challenge's; this block must stay ahead of the other one.
    if (o.passwordStdin) {
        std::string typed;
        if (!ReadSecretLine("password", typed)) return Fail(o, "no password on standard input");
        const bool ok = TypedText(typed, "the password", false, client.account.password, error);
        // The typed text is wiped before the result is looked at, so the failing path leaves no
        // copy in this string either.
        SysWipe(typed.data(), typed.size());
        if (!ok) return Fail(o, error);
    }
    // Checked only now, after the options have had their chance to replace what the kept account
    // holds.
    if (client.account.login.empty()) return Fail(o, "no login: give --login");
    if (client.account.password.empty())
        return Fail(
            o, "no password: none is kept for this login; give it on standard input with --password-stdin");
    std::string challengePassword;
    if (o.challengePasswordStdin) {
        std::string typed;
        if (!ReadSecretLine("challenge password", typed))
            return Fail(o, "no challenge password on standard input");
        const bool ok = TypedText(typed, "the challenge password", false, challengePassword, error);
        SysWipe(typed.data(), typed.size());
        if (!ok) return Fail(o, error);
    }
    // The options of a challenge as the game packs them: the data folder's
    // default options, or the given numbers kept within what the game's
    // options page allows.
    std::string packedOptions;
    if (o.command == "challenge") {
        // The text is checked before UnpackGameOptions gets it, so a malformed list ends the
        // command with the game's options unchanged.
        if (!o.options.empty() && !IsPackedGameOptionsText(o.options))
            return Fail(o, "--options takes 20 whole numbers, each after one blank");
        if (!o.options.empty()) UnpackGameOptions(o.options);
        packedOptions = PackGameOptions();
    }

    bool ok = false;
    // Registering is the one command that does not log in first. The account is saved only after
    // the service accepts it, so a refused registration does not replace the kept one.
    if (o.command == "register") {
        ok = client.RequestRegister(error);
        if (ok) {
            SaveAccount(client.account);
            std::printf("registered %s\n", ShowText(client.account.login).c_str());
        }
    } else {
        // Each branch below also tests ok, so a failed login skips them all and its error is the
        // one reported at the end.
        ok = client.RequestLogin(error);
        if (ok && o.command == "login") {
            // The second request is sent only if the first succeeded, and the account is saved
            // only after both lists have arrived.
            ok = client.RequestChallengeList(error) && client.RequestGamesList(error);
            if (ok) {
                SaveAccount(client.account);
                std::printf("logged in as %s: %zu challenges, %zu games\n",
                            ShowText(client.account.login).c_str(), client.challenges.size(),
                            client.games.size());
                PrintChallenges(client);
                PrintGames(client);
            }
        } else if (ok && o.command == "challenges") {
            ok = client.RequestChallengeList(error);
            if (ok) PrintChallenges(client);
        } else if (ok && o.command == "games") {
            ok = client.RequestGamesList(error);
            if (ok) PrintGames(client);
        } else if (ok && o.command == "download") {
            ok = client.RequestDownloadGame(o.id, o.file, error);
            if (ok) std::printf("downloaded game %d to %s\n", o.id, o.file.c_str());
        } else if (ok && o.command == "cancel") {
            ok = client.RequestCancelChallenge(o.id, error);
            if (ok) std::printf("cancelled challenge %d\n", o.id);
        } else if (ok && o.command == "accept") {
            ok = client.RequestAcceptChallenge(o.id, challengePassword, error);
            if (ok) std::printf("accepted challenge %d\n", o.id);
        } else if (ok && (o.command == "challenge" || o.command == "upload")) {
            // Two sides are in play for a challenge: the local side is the one to move in the game
            // file, while o.side is the one the challenger wants. RequestIssueChallenge takes
            // both.
            int32_t turn = 0, side = 1, level = 0;
            std::string why;
            if (!ReadGameFacts(o.file, turn, side, level, why)) {
                error = why;
                ok = false;
            } else if (o.command == "challenge") {
                ok = client.RequestIssueChallenge(o.file, o.name, o.side, side, challengePassword,
                                                  packedOptions, error);
                if (ok) std::printf("issued challenge %s\n", ShowText(o.name).c_str());
            } else {
                // RequestUploadTurn takes neither the players' names nor the attempt count as
                // arguments, so they are set on the client before the call.
                client.myName = client.account.login;
                client.opponentName = o.opponent;
                client.uploadAttempts = 1;
                // A resignation also ends the game, so --resign alone sends the game-over flag
                // too.
                ok = client.RequestUploadTurn(o.id, o.file, o.endTurn, o.gameOver || o.resign, o.resign, turn,
                                              level, error);
                if (ok) std::printf("uploaded turn %d of game %d\n", turn, o.id);
            }
        }
    }
    // The queue is stopped while the trace is still attached, so what is traced during the stop
    // reaches the file.
    StopNetQueue(5000);
    if (gTraceFile) {
        // The sink is detached before the file is closed; in the other order a trace call in
        // between would write to a closed file.
        SetEngTraceSink(nullptr);
        std::fclose(gTraceFile);
        gTraceFile = nullptr;
    }
    return ok ? 0 : Fail(o, error);
}

} // namespace server_cmd
} // namespace

ToolRun ToolDefineServer(CLI::App& app) {
    using namespace server_cmd;
    // CLI11 keeps references to these fields and fills them while parsing, so they must outlive
    // this function. The returned lambda holds the shared pointer for that.
    auto o = std::make_shared<Options_s>();
    app.add_option(
           "COMMAND", o->command,
           "register, login, upload, download, challenge (issue one), cancel, challenges, accept, games")
        ->required()
        ->type_name("");
    ToolAddDataOption(app, o->dir,
                      "the data folder: its dat/server.txt names the server, dat/save keeps the account");
    app.add_option("--login", o->login, "the user name (default: the account's)")->type_name("NAME");
    app.add_option("--email", o->email, "register: the e-mail address")->type_name("ADDRESS");
    app.add_flag(
        "--password-stdin", o->passwordStdin,
        "read the account's password from the first line of standard input (else the credential store's)");
    app.add_flag("--challenge-password-stdin", o->challengePasswordStdin,
                 "challenge, accept: read the challenge password from the next line of standard input");
    app.add_option("--id", o->id, "download, upload: the game instance; cancel, accept: the challenge")
        ->type_name("N");
    app.add_option("--file", o->file, "upload, challenge: the game file sent; download: the file written")
        ->type_name("FILE");
    app.add_option("--opponent", o->opponent, "upload: the other player's user name")->type_name("NAME");
    app.add_flag("--end-turn", o->endTurn, "upload: the turn ends (the opponent moves next)");
    app.add_flag("--game-over", o->gameOver, "upload: the game is over");
    app.add_flag("--resign", o->resign, "upload: the player resigns");
    app.add_option("--name", o->name, "challenge: the scenario name shown in the list")->type_name("NAME");
    app.add_option("--side", o->side, "challenge: the side the challenger plays (1 Axis, 2 Soviet)")
        ->type_name("N")
        ->check(CLI::Range(1, 2));
    app.add_option("--options", o->options,
                   "challenge: the game options as 20 numbers (default: the data folder's default options)")
        ->type_name("TEXT");
    app.add_option("--trace", o->trace, "append the client's trace to FILE")->type_name("FILE");
    return [o] { return Run(*o); };
}
