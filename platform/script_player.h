#pragma once
// Input scripts for tests and demonstrations: keys, clicks, pointer moves,
// waits, window closes and screenshot requests, read from a text file and
// fed into SDL's event queue, so that they reach the program exactly as a
// person's input does, also inside modal loops (the yes/no box, the input
// box). The player steps each time the message queue has been drained.
//
// One command per line; '#' starts a comment:
//   wait N        N drained polls of the message queue (about a pass each)
//   waitms N      until N milliseconds of the program's clock have passed
//   move X Y      the pointer to (X, Y) in the window
//   click X Y     a left click at (X, Y); rclick X Y a right click
//   key K         one key: a character (y, n, 7, ...) or a name: space, esc,
//                 enter, tab, backspace, delete, left, right, up, down,
//                 home, end, pageup, pagedown, f1 .. f12
//   type TEXT     the characters of the rest of the line, one a step
//   burst TEXT    the same all at once, as a fast typist's keys come
//                 between two passes (each a key press, its text, a release)
//   shift down    Shift pressed and held (shift up: released)
//   ctrl down     Ctrl pressed and held (ctrl up: released); while it is
//                 held a letter or digit of `key` comes as a key press
//                 without text, as a keyboard sends it with Ctrl
//   wheel N       the mouse wheel turned N notches (forward positive) at
//                 the pointer
//   close         the window's close button
//   shot NAME     the picture on the screen to NAME.png in the shot folder
//   until NAME N  until the program's condition NAME holds, at most N
//                 drained polls (then an error is noted and the script goes
//                 on); the program names its conditions (SetScriptCondition)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptOp_e {
    Wait,
    WaitMs,
    Move,
    Click,
    RightClick,
    Key,
    Type,
    Close,
    Shot,
    Shift,
    Wheel,
    Ctrl,
    Burst,
    Until
};

struct ScriptCommand_s {
    ScriptOp_e op = ScriptOp_e::Wait;
    int x = 0, y = 0; // the point; N of the waits and the wheel, Shift or Ctrl down (1) or up (0) in x
    int keycode = 0;  // SDL keycode of a named key; 0 for a character
    std::string text; // the character(s) or the shot's name
    int line = 0;
};

// Parses a script; false with "line N: reason" in error, out unchanged.
bool ParseInputScript(std::string_view text, std::vector<ScriptCommand_s>& out, std::string& error);

// The largest script file read: a script is typed by a person.
inline constexpr int64_t kMaxScriptBytes = int64_t(1) << 20;

class ScriptPlayer_c {
  public:
    // Reads and parses the file; false with a reason (a missing or empty
    // file, a folder, a file over kMaxScriptBytes, a line it cannot read).
    bool Load(const std::string& utf8Path, std::string& error);
    void SetCommands(std::vector<ScriptCommand_s> commands);
    // Where shots go (empty: the working folder) and what takes one: the
    // shell hands the device's back-buffer writer in.
    void SetShots(std::string folder, std::function<bool(const std::string&)> take);

    // Runs the commands due now, up to the next wait.
    void Step();
    bool Finished() const {
        return next_ >= commands_.size() && !releasePending_ && typing_.empty() && untilName_.empty();
    }
    int ShotsTaken() const { return shotsTaken_; }
    // The shots that could not be written, one line each.
    const std::string& Errors() const { return errors_; }

  private:
    std::vector<ScriptCommand_s> commands_;
    size_t next_ = 0;
    int waitLeft_ = 0;
    long long waitUntil_ = -1;
    std::string untilName_; // the condition an until waits for
    int untilLeft_ = 0;
    int untilLine_ = 0;
    bool releasePending_ = false;
    bool ctrlHeld_ = false;
    int releaseButton_ = 0, releaseX_ = 0, releaseY_ = 0;
    std::string typing_; // characters of a type command still to come
    int quiet_ = 0;
    std::string shotDir_;
    std::function<bool(const std::string&)> take_;
    int shotsTaken_ = 0;
    std::string errors_;

    void Run(const ScriptCommand_s& c);
};

// While the function answers true the player takes no further step (a
// request under way: the program is busy as it would be for a person).
void SetScriptHold(bool (*holding)());
// Names a condition that `until NAME` waits for (null: the name is removed).
void SetScriptCondition(const std::string& name, bool (*holds)());

// Steps the player whenever the window's message queue runs dry (null: none).
void SdlSetScriptPlayer(ScriptPlayer_c* player);
ScriptPlayer_c* SdlScriptPlayer();
