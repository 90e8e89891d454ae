/*
 * Parses a text script, one command to a line, and plays it as SDL input events and screen shots.
 * ParseInputScript turns the text into commands, and Load or SetCommands hands them to the player.
 * Each call of Step then does a small piece of work: it first serves what is still pending, and
 * only then lets Run carry out new commands, at once or by setting a wait for later steps. The
 * conditions, the hold test and the current player are globals, set through the functions at the
 * end.
 */
#include "platform/script_player.h"

#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <utility>

#include "platform/sys/clock.h"
#include "platform/sys/files.h"

namespace {

bool (*gScriptHold)() = nullptr;

// Built at the first call, so a condition can be registered even from a static initialiser
// elsewhere.
std::map<std::string, bool (*)()>& ScriptConditions() {
    static std::map<std::string, bool (*)()> conditions;
    return conditions;
}

// Not owned: whoever sets it must clear it before the player goes away.
ScriptPlayer_c* gPlayer = nullptr;
// Steps without input after each key, so that no key lands in a pass that
// has one already.
constexpr int kQuietSteps = 2;

struct NamedKey_s {
    const char* name;
    int keycode;
};
// Names are matched exactly, in lower case. They need two characters or more, as the parser takes
// a single character as text first, and a key code of 0 would read as not found.
constexpr NamedKey_s kNamedKeys[] = {
    {"esc", SDLK_ESCAPE},
    {"enter", SDLK_RETURN},
    {"tab", SDLK_TAB},
    {"backspace", SDLK_BACKSPACE},
    {"delete", SDLK_DELETE},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"pageup", SDLK_PAGEUP},
    {"pagedown", SDLK_PAGEDOWN},
    {"f1", SDLK_F1},
    {"f2", SDLK_F2},
    {"f3", SDLK_F3},
    {"f4", SDLK_F4},
    {"f5", SDLK_F5},
    {"f6", SDLK_F6},
    {"f7", SDLK_F7},
    {"f8", SDLK_F8},
    {"f9", SDLK_F9},
    {"f10", SDLK_F10},
    {"f11", SDLK_F11},
    {"f12", SDLK_F12},
};

// A carriage return counts as a blank, so scripts with Windows line ends parse too.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t n = 0;
    while (n < rest.size() && !std::isspace(static_cast<unsigned char>(rest[n])))
        ++n;
    const std::string_view word = rest.substr(0, n);
    rest.remove_prefix(n);
    return word;
}

// The whole word must be a number in lo..hi: "12x", an empty word and a value too large for int
// all fail, and out then keeps its old value.
bool Number(std::string_view word, int lo, int hi, int& out) {
    int v = 0;
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A shot's name stays inside the shot folder.
bool SafeName(std::string_view name) {
    // Refusing a leading dot rules out ".."; as '/' is not among the characters allowed below, no
    // name can lead to another folder.
    if (name.empty() || name.front() == '.' || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

void Push(SDL_Event& e) {
    SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void PushButton(bool down, int button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = uint8_t(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

// A modifier key going down or up, with the modifier state it leaves.
void PushModifier(SDL_Keycode sym, SDL_Scancode code, Uint16 mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = down ? mod : Uint16(KMOD_NONE);
    Push(e);
}

void PushWheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
}

void PushText(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short, so the text keeps its closing
    // zero.
    std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
    Push(e);
}

void PushKey(int keycode) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = keycode;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
        Push(e);
    }
}

} // namespace

// Builds the list aside: a failed parse leaves out as it was and puts "line N: reason" in error.
// Blank and comment lines count for the numbering but give no command, so an empty text succeeds
// with no commands.
bool ParseInputScript(std::string_view text, std::vector<ScriptCommand_s>& out, std::string& error) {
    std::vector<ScriptCommand_s> commands;
    int lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        // A '#' starts a comment only when nothing but blanks stands before it. That keeps "key #"
        // and "type a#b" usable, while "wait 5 # note" fails as unexpected text.
        if (const size_t hash = line.find('#');
            hash != std::string_view::npos && Trim(line.substr(0, hash)).empty())
            line = line.substr(0, hash);
        std::string_view rest = line;
        const std::string_view op = NextWord(rest);
        if (op.empty()) continue;
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        ScriptCommand_s c;
        c.line = lineNo;
        if (op == "wait" || op == "waitms") {
            c.op = op == "wait" ? ScriptOp_e::Wait : ScriptOp_e::WaitMs;
            if (!Number(NextWord(rest), 0, 100'000'000, c.x)) return fail(std::string(op) + " needs a count");
        } else if (op == "move" || op == "click" || op == "rclick") {
            c.op = op == "move"    ? ScriptOp_e::Move
                   : op == "click" ? ScriptOp_e::Click
                                   : ScriptOp_e::RightClick;
            if (!Number(NextWord(rest), -10000, 10000, c.x) || !Number(NextWord(rest), -10000, 10000, c.y))
                return fail(std::string(op) + " needs X Y");
        } else if (op == "key") {
            c.op = ScriptOp_e::Key;
            const std::string_view k = NextWord(rest);
            if (k.empty()) return fail("key needs a key");
            if (k == "space") {
                c.text = " ";
            } else if (k.size() == 1) {
                c.text = std::string(k);
            } else {
                for (const NamedKey_s& n : kNamedKeys)
                    if (k == n.name) c.keycode = n.keycode;
                if (c.keycode == 0) return fail("unknown key '" + std::string(k) + "'");
            }
        } else if (op == "type" || op == "burst") {
            c.op = op == "type" ? ScriptOp_e::Type : ScriptOp_e::Burst;
            // Takes the rest of the line with its inner blanks. rest is then cleared, or the check
            // for left-over words below would refuse the text.
            c.text = std::string(Trim(rest));
            rest = {};
            if (c.text.empty()) return fail(std::string(op) + " needs text");
        } else if (op == "shift" || op == "ctrl") {
            c.op = op == "shift" ? ScriptOp_e::Shift : ScriptOp_e::Ctrl;
            const std::string_view how = NextWord(rest);
            if (how != "down" && how != "up") return fail(std::string(op) + " needs down or up");
            c.x = how == "down" ? 1 : 0;
        } else if (op == "wheel") {
            c.op = ScriptOp_e::Wheel;
            if (!Number(NextWord(rest), -100, 100, c.x) || c.x == 0)
                return fail("wheel needs a count of notches");
        } else if (op == "close") {
            c.op = ScriptOp_e::Close;
        } else if (op == "until") {
            c.op = ScriptOp_e::Until;
            c.text = std::string(NextWord(rest));
            // Whether the condition exists is checked only when the script plays, so it may be
            // registered after loading.
            if (!SafeName(c.text) || !Number(NextWord(rest), 1, 100'000'000, c.x))
                return fail("until needs a condition's name and a count");
        } else if (op == "shot") {
            c.op = ScriptOp_e::Shot;
            c.text = std::string(NextWord(rest));
            if (!SafeName(c.text)) return fail("shot needs a plain name (letters, digits, - _ .)");
        } else {
            return fail("unknown command '" + std::string(op) + "'");
        }
        if (!Trim(rest).empty()) return fail("unexpected '" + std::string(Trim(rest)) + "'");
        commands.push_back(std::move(c));
    }
    out = std::move(commands);
    return true;
}

// The commands in play are replaced only when the file reads and parses; on failure they stay as
// they were and error says why.
bool ScriptPlayer_c::Load(const std::string& utf8Path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(utf8Path, bytes, kMaxScriptBytes)) {
        const std::string kind = SysSpecialFileKind(utf8Path);
        const int64_t size = SysFileSize(utf8Path);
        if (!kind.empty())
            error = "the script " + utf8Path + " is " + kind + ", not a file";
        else if (size > kMaxScriptBytes)
            error = "the script " + utf8Path + " holds " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(kMaxScriptBytes) + " bytes (1 MiB) a script may hold";
        else if (size == 0)
            error = "the script " + utf8Path + " is empty";
        else if (::access(SysResolvePath(utf8Path).c_str(), F_OK) != 0)
            error = "the script " + utf8Path + " does not exist";
        else
            error = "cannot read the script " + utf8Path;
        return false;
    }
    std::vector<ScriptCommand_s> commands;
    if (!ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          commands, error)) {
        error = utf8Path + " " + error;
        return false;
    }
    SetCommands(std::move(commands));
    return true;
}

// Clears the pending states as well, so that a wait or untyped text of an earlier script does not
// run into the new one. errors_ and shotsTaken_ are not reset and run on.
void ScriptPlayer_c::SetCommands(std::vector<ScriptCommand_s> commands) {
    commands_ = std::move(commands);
    next_ = 0;
    waitLeft_ = 0;
    waitUntil_ = -1;
    untilName_.clear();
    releasePending_ = false;
    ctrlHeld_ = false;
    typing_.clear();
    quiet_ = 0;
}

void ScriptPlayer_c::SetShots(std::string folder, std::function<bool(const std::string&)> take) {
    shotDir_ = std::move(folder);
    take_ = std::move(take);
}

// The order of the checks matters: a due release, the hold, the quiet steps, text still to type,
// the waits, and last new commands. Commands that need no waiting run together in one step until
// one sets a pending state or sends a key.
void ScriptPlayer_c::Step() {
    // The release of a click comes one step after its press, as a person's does.
    if (releasePending_) {
        // Comes before the hold test, so a button is not left pressed while scripts are held.
        PushButton(false, releaseButton_, releaseX_, releaseY_);
        releasePending_ = false;
        return;
    }
    // A person waits while the program is busy with the server; so does a script.
    if (gScriptHold != nullptr && gScriptHold()) return;
    // The engine keeps one key per pass: a key, then a quiet step.
    if (quiet_ > 0) {
        --quiet_;
        return;
    }
    // With "type abc", a goes out at step 0, b at step 3 and c at step 6; the next command runs at
    // step 9.
    if (!typing_.empty()) {
        PushText(std::string(1, typing_.front()));
        typing_.erase(typing_.begin());
        quiet_ = kQuietSteps;
        return;
    }
    // A "wait 3" read at step 0 uses up steps 1, 2 and 3, and the next command runs at step 4.
    // "wait 0" costs nothing.
    if (waitLeft_ > 0) {
        --waitLeft_;
        return;
    }
    // -1 means no timed wait. Unlike the counted waits, the clock runs on while scripts are held.
    // Once the time has come, this same step goes on to the next command.
    if (waitUntil_ >= 0) {
        if (SysNowMs() < waitUntil_) return;
        waitUntil_ = -1;
    }
    // The condition is tested once a step. With a count of 3, the third failed test records an
    // error and the script goes on all the same; an unknown name does so at the first test.
    if (!untilName_.empty()) {
        const auto it = ScriptConditions().find(untilName_);
        if (it == ScriptConditions().end()) {
            errors_ += "line " + std::to_string(untilLine_) + ": no condition '" + untilName_ + "'\n";
        } else if (!it->second()) {
            if (--untilLeft_ > 0) return;
            errors_ += "line " + std::to_string(untilLine_) + ": '" + untilName_ + "' did not come\n";
        }
        untilName_.clear();
    }
    while (next_ < commands_.size() && waitLeft_ == 0 && waitUntil_ < 0 && !releasePending_ &&
           untilName_.empty()) {
        const ScriptOp_e op = commands_[next_].op;
        Run(commands_[next_++]);
        if (op == ScriptOp_e::Key || op == ScriptOp_e::Type || op == ScriptOp_e::Burst) {
            quiet_ = kQuietSteps;
            break;
        }
    }
}

void ScriptPlayer_c::Run(const ScriptCommand_s& c) {
    switch (c.op) {
    case ScriptOp_e::Wait:
        waitLeft_ = c.x;
        break;
    case ScriptOp_e::WaitMs:
        waitUntil_ = SysNowMs() + c.x;
        break;
    case ScriptOp_e::Until:
        untilName_ = c.text;
        untilLeft_ = c.x;
        untilLine_ = c.line;
        break;
    case ScriptOp_e::Move:
        PushMotion(c.x, c.y);
        break;
    case ScriptOp_e::Click:
    case ScriptOp_e::RightClick:
        // The motion goes first so that the program knows the pointer's place before the press.
        // The place is kept for the release in the next step.
        PushMotion(c.x, c.y);
        releaseButton_ = c.op == ScriptOp_e::Click ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
        releaseX_ = c.x;
        releaseY_ = c.y;
        PushButton(true, releaseButton_, c.x, c.y);
        releasePending_ = true;
        break;
    case ScriptOp_e::Key:
        // A parsed key has either a key code or a text. While ctrl is held, a letter or digit goes
        // out as key events, since a shortcut comes as a key and not as typed text.
        if (c.keycode != 0)
            PushKey(c.keycode);
        else if (ctrlHeld_ && c.text.size() == 1 && std::isalnum(static_cast<unsigned char>(c.text[0])))
            PushKey(std::tolower(static_cast<unsigned char>(c.text[0]))); // SDL's key code of the character
        else
            PushText(c.text);
        break;
    case ScriptOp_e::Type:
        PushText(c.text.substr(0, 1));
        typing_ = c.text.substr(1);
        break;
    case ScriptOp_e::Burst:
        // All characters go out in this one step, each as key down, text, key up. A character that
        // is no letter or digit borrows the space key's code, but its text is still its own.
        for (const char ch : c.text) {
            const int keycode = std::isalnum(static_cast<unsigned char>(ch))
                                    ? std::tolower(static_cast<unsigned char>(ch))
                                    : SDLK_SPACE;
            PushModifier(keycode, SDL_GetScancodeFromKey(keycode), KMOD_NONE, true);
            PushText(std::string(1, ch));
            PushModifier(keycode, SDL_GetScancodeFromKey(keycode), KMOD_NONE, false);
        }
        break;
    case ScriptOp_e::Shift:
        PushModifier(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, c.x != 0);
        break;
    case ScriptOp_e::Ctrl:
        ctrlHeld_ = c.x != 0;
        PushModifier(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, ctrlHeld_);
        break;
    case ScriptOp_e::Wheel:
        PushWheel(c.x);
        break;
    case ScriptOp_e::Close: {
        SDL_Event e{};
        e.type = SDL_QUIT;
        Push(e);
        break;
    }
    case ScriptOp_e::Shot: {
        // Taken at once, while events pushed earlier in this step are still queued; to show their
        // effect the script needs a wait before the shot.
        const std::string path = (shotDir_.empty() ? std::string() : shotDir_ + "/") + c.text + ".png";
        if (take_ && take_(path))
            ++shotsTaken_;
        else
            errors_ += "line " + std::to_string(c.line) + ": the shot " + path + " could not be written\n";
        break;
    }
    }
}

// A null function removes the condition; a name already registered gets the new function.
void SetScriptCondition(const std::string& name, bool (*holds)()) {
    if (holds == nullptr)
        ScriptConditions().erase(name);
    else
        ScriptConditions()[name] = holds;
}

// Asked at each step that has no click to release; while it returns true, nothing more is played.
// Null means no hold.
void SetScriptHold(bool (*holding)()) {
    gScriptHold = holding;
}

void SdlSetScriptPlayer(ScriptPlayer_c* player) {
    gPlayer = player;
}

ScriptPlayer_c* SdlScriptPlayer() {
    return gPlayer;
}
