/*
 * Gives commands that run without a window the state that the game's rules expect, then loads a
 * game and readies stacks and attacks in it. Everything works on process-wide tables such as
 * gGameState and gUnits, not on a session object, so one process holds one game at a time.
 * ToolPrepareGameSession has to succeed first, then a load, and only then do the password,
 * selection and attack helpers have tables to work on. The steps that can fail return false and
 * leave a one-line reason in error for the caller to print.
 */
#include "tools/commands/game_session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string_view>

#include "engine/files/data_path.h"
#include "engine/core/heap.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "platform/sys/password_hash.h"
#include "ground/attacks/battle_predicates.h"
#include "state/files/block_store.h"
#include "state/game/pbem.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/settings/preferences.h"
#include "state/records/random_streams.h"
#include "tools/commands/tool_commands.h"
#include "turn/checks/game_invariants.h"
#include "turn/services/rule_services.h"

namespace {
constexpr size_t kToolHeapBytes = 25000000;
}

// The folder is checked and converted before any global changes, so a refused folder leaves the
// earlier state alone. A null seed skips the fixed seeding and leaves the streams as they were
// created.
bool ToolPrepareGameSession(const std::string& dataDir, const uint32_t* seed, std::string& error) {
    const std::string problem = EngDataFolderProblem(dataDir);
    if (!problem.empty()) {
        error = "the data folder " + problem + "; DIR must be the folder that holds dat/";
        return false;
    }
    bool ok = false;
    const std::u16string base = EngUtf8ToUtf16(dataDir, &ok);
    // Equality is refused too, since one place must remain for the terminating zero.
    if (!ok || base.size() >= size_t(kEngPathChars)) {
        error = "folder name too long or not UTF-8";
        return false;
    }
    // Clearing the whole buffer supplies the terminator and removes the tail of a longer folder
    // set earlier.
    std::fill(std::begin(gDataBase), std::end(gDataBase), u'\0');
    std::copy(base.begin(), base.end(), gDataBase);
    // The map grid lives in the engine heap.
    if (!EngInitHeap(kToolHeapBytes)) {
        error = "cannot set up the engine heap";
        return false;
    }
    CreateRandomStreams();
    if (seed) {
        SetFixedRandomSeed(true, *seed);
        SeedAllRandom(*seed);
    }
    // Has to come before the message delay is set to 0, or loading would put the stored delay
    // back.
    LoadPreferences(true);
    // The tool shows no window: a timed message (a refused file, a step of
    // the turn) has nobody to be held for, and held the command for the
    // preferences' message delay, two seconds by default.
    gPrefs.words[kPrefMessageDelay] = 0;
    InstallGameRuleServices();
    return true;
}

bool ToolLoadSavedGame(const std::string& save, std::string& error) {
    gActiveScreenId = kScreenLoad;
    const std::u16string in = EngUtf8ToUtf16(save);
    // A name that converts to nothing is never passed to LoadGame and ends in the same error path
    // as a file that fails to load.
    if (!in.empty() && LoadGame(in.c_str(), true, false)) return true;
    error = ToolReadProblem(save, gBlockFileError.empty() ? std::string("unusable file") : gBlockFileError);
    return false;
}

// The invariants are looked at only once the load has succeeded. When they fail, the refused game
// stays in the tables, so the caller must stop there.
bool ToolLoadGameToChange(const std::string& save, std::string& error) {
    return ToolLoadSavedGame(save, error) && ToolCheckLoadedGame(save, error);
}

bool ToolCheckLoadedGame(const std::string& save, std::string& error) {
    const std::vector<std::string> problems = CheckGameInvariants();
    if (problems.empty()) return true;
    error = "'" + save + "' breaks " +
            (problems.size() == 1 ? std::string("an invariant")
                                  : std::to_string(problems.size()) + " invariants") +
            " of the game (first: " + problems.front() + "); orvane-tool check lists them";
    return false;
}

namespace {

// Typed password text that is wiped when it goes.
struct WipedLine_s {
    char bytes[256] = {};
    std::u16string wide;
    // At most 255 bytes are read, and UTF-8 never turns into more UTF-16 units than it has bytes,
    // so 256 places are enough.
    WipedLine_s() { wide.reserve(sizeof bytes); } // one buffer: growth would leave unwiped copies
    ~WipedLine_s() {
        SysWipe(bytes, sizeof bytes);
        // Covers the capacity and not just the length, so characters beyond the current end are
        // wiped as well.
        SysWipe(wide.data(), wide.capacity() * sizeof(char16_t));
    }
};

// One line of standard input, byte by byte so that nothing past it is taken
// from a later reader; false at the end of the input or for a line too long.
bool ReadPasswordLine(WipedLine_s& line, std::string& error) {
    size_t n = 0;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        // End of input and a read error are treated alike: with nothing read yet the line is
        // missing, otherwise the bytes so far count as a last line without a newline. An empty
        // line that does end in a newline is accepted as an empty password.
        if (got <= 0) {
            if (n == 0) {
                error = "standard input ended";
                return false;
            }
            break;
        }
        if (c == '\n') break;
        // Stops at 255 bytes, which keeps the last byte of the buffer zero.
        if (n + 1 >= sizeof line.bytes) {
            error = "the line is longer than any password";
            return false;
        }
        line.bytes[n++] = c;
    }
    // Drops the carriage return of a Windows line ending: "abc\r\n" arrives here with n = 4 and
    // leaves with 3.
    if (n > 0 && line.bytes[n - 1] == '\r') line.bytes[--n] = 0;
    bool ok = false;
    const std::u16string wide = EngUtf8ToUtf16(std::string_view(line.bytes, n), &ok);
    // The converted copy goes straight into the wiped buffer.
    line.wide.assign(wide);
    // Runs before ok is tested, so that a line refused as bad UTF-8 is wiped too.
    SysWipe(const_cast<char16_t*>(wide.data()), wide.size() * sizeof(char16_t));
    if (!ok) {
        error = "the line is not UTF-8";
        return false;
    }
    return true;
}

} // namespace

bool ToolUnlockSides(const std::vector<int>& sides, bool fromStdin, std::string& error) {
    for (int side : sides) {
        // An unlocked side takes no line from the input. For sides {1, 2} with only side 2 locked,
        // the first line is the password of side 2.
        if (!IsSidePasswordLocked(side)) continue;
        const std::string name = SideName(side);
        if (!fromStdin) {
            error = "the " + name +
                    " side of this play-by-e-mail game is locked by its password; give it on " +
                    "standard input with --password-stdin";
            return false;
        }
        WipedLine_s line;
        std::string why;
        if (!ReadPasswordLine(line, why)) {
            error = "no password for the " + name + " player on standard input: " + why;
            return false;
        }
        if (!MatchSidePassword(side, line.wide.c_str())) {
            error = "wrong password for the " + name + " player";
            return false;
        }
    }
    return true;
}

// The unit id must be valid, as it is not checked here. If units 7, 12, 15 and 20 are listed in
// that order in the hex, choosing 12 selects 12, 7 and 15.
void ToolSelectStackOf(int unit) {
    const Unit_s& u = gUnits[unit];
    UnitList_s& sel = gGameState.selection;
    sel = UnitList_s{};
    sel.x = u.x;
    sel.y = u.y;
    sel.ids[sel.count] = unit;
    sel.flags[sel.count++] = 1;
    UnitList_s there;
    const int n = ListSideUnitsInHex(u.x, u.y, u.player, &there);
    for (int i = 0; i < n && sel.count < 3; ++i) {
        if (there.ids[i] == unit) continue;
        sel.ids[sel.count] = there.ids[i];
        sel.flags[sel.count++] = 1;
    }
}

void ToolListAttackers(int x, int y, bool deliberate) {
    GameState_s& gs = gGameState;
    gs.attackers = UnitList_s{};
    gs.attackers.targetX = x;
    gs.attackers.targetY = y;
    // The bound is exclusive and capped at the table size, so a larger count cannot run past
    // gUnits; id 0 is skipped as well.
    const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
    for (int id = 1; id < last && gs.attackers.count < kUnitListMax; ++id) {
        const Unit_s& u = gUnits[id];
        // Passes over empty slots, the other side's units, units off the map and HQs.
        if (u.type == 0 || u.player != gs.playerSide || u.x <= 0 || u.hq > 0) continue;
        const int d = HexDistance(u.x, u.y, x, y);
        // Distance 1 always passes. Distance 2 passes only for a ranged unit in a deliberate
        // attack; 0 and anything from 3 up are left out.
        if (d < 1 || (d > 1 && !(deliberate && d == 2 && IsRangedType(GetUnitObType(id))))) continue;
        if (gs.attackers.count == 0) {
            gs.attackers.x = u.x;
            gs.attackers.y = u.y;
        }
        gs.attackers.ids[gs.attackers.count] = id;
        gs.attackers.flags[gs.attackers.count++] = 1;
    }
}

// The side to move must be set already, since both the attacker side and the list come from it.
// Nothing is returned when no unit can attack; gs.attackers.count is then 0, which the caller can
// test.
void ToolPrepareAttack(int x, int y, bool deliberate) {
    GameState_s& gs = gGameState;
    gs.mapMode = kMapModeNormal;
    gs.attackType = int16_t(deliberate ? 2 : 1);
    gs.attackerSide = gs.playerSide;
    gs.defenderSide = 0;
    ToolListAttackers(x, y, deliberate);
}
