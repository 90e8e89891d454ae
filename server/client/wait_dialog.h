#pragma once
// The wait box: a small picture with a status text that blinks once a
// second, shown while a request of the game service runs (modal: it polls
// the request queue every 200 ms until the awaited reply arrives and ends
// with its outcome) or while a long piece of work goes on (modeless: it
// only blinks). Its timers run on the game's clock. How it is shown is a
// runner's matter: the game draws it through the engine, the tool and the
// tests run it without a window.
#include <cstdint>
#include <string>

inline constexpr int kWaitPollTimer = 4321;
inline constexpr int kWaitBlinkTimer = 4322;
inline constexpr int64_t kWaitPollMs = 200;
inline constexpr int64_t kWaitBlinkMs = 1000;
inline constexpr const char* kWaitBoxPicture = "gui/serverbg.bmp";
inline constexpr uint32_t kWaitTextColour = 0xFFB4B4B4;
inline constexpr int kWaitTextX = 60, kWaitTextY = 45;

// The ends of a modal wait.
enum WaitOutcome_e : int32_t { kWaitRunning = -1, kWaitOk = 1, kWaitCancel = 2, kWaitFailed = 3 };

class WaitDialog_c {
  public:
    WaitDialog_c(std::string statusText, bool pending);
    ~WaitDialog_c();
    WaitDialog_c(const WaitDialog_c&) = delete;
    WaitDialog_c& operator=(const WaitDialog_c&) = delete;

    // Becomes the shown wait box and starts its timers at now.
    void Open(int64_t nowMs);
    // Runs the timers due by now (a poll every 200 ms while pending, a blink every second).
    void Tick(int64_t nowMs);
    // The time of the next timer, for a loop that sleeps until then.
    int64_t NextDueMs() const;
    void End(int32_t outcome, const std::string& message);
    // Escape: the request is given up as failed ("<failure name> : cancelled").
    void Cancel();
    bool Ended() const { return outcome_ != kWaitRunning; }
    int32_t Outcome() const { return outcome_; }

    std::string statusText;
    bool textVisible = true;
    bool pending;
    bool modal = false;
    std::string resultText;
    int32_t blinks = 0; // blinks so far, for the tests and the screen's redraw
    int32_t polls = 0;

  private:
    int32_t outcome_ = kWaitRunning;
    int64_t nextPoll_ = 0, nextBlink_ = 0;
    bool open_ = false;
};

// The wait box now shown, or null.
extern WaitDialog_c* gWaitDialog;

void BlinkWaitText(int timerId);
void PollServerResponse(int timerId);

// Runs a modal wait box until it ends; answers its outcome. The default
// runs without a window, sleeping on the game's clock between its timers.
using WaitBoxRunner = int32_t (*)(WaitDialog_c& dialog);
void SetWaitBoxRunner(WaitBoxRunner runner);
int32_t RunWaitBoxHeadless(WaitDialog_c& dialog);

// Waits for the reply of the request of this type: the outcome's message
// (empty on success) goes to message. A failure stops the request queue,
// so that the next request starts afresh.
int32_t RunServerWaitDialog(int32_t type, const char* statusText, std::string& message);

// The modeless form over long work ("... saving ... "): shown until hidden;
// the work calls TickModelessWaitBox now and then so that it blinks.
using ModelessWaitHook = void (*)(WaitDialog_c* dialog); // null: hidden
void SetModelessWaitHook(ModelessWaitHook hook);
void ShowModelessWaitBox(const char* statusText);
void TickModelessWaitBox();
void HideModelessWaitBox();

// While set, an input script holds its next step, as a person waits for the box.
bool IsServerRequestPending();
