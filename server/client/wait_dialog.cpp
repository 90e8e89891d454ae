/*
 * Runs the wait boxes and carries a server reply from the net queue back to the code waiting for
 * it. RunServerWaitDialog hands a stack-owned box to the current runner, whose ticks poll the
 * queue until PollServerResponse or Cancel calls End. The modeless box is owned here, only blinks,
 * and needs its owner to tick it. Both kinds share gWaitDialog, through which the timer functions
 * find their box, so Open must come before Tick.
 */
#include "server/client/wait_dialog.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/sys/clock.h"
#include "server/client/server_client.h"
#include "server/net/net_queue.h"

WaitDialog_c* gWaitDialog = nullptr;

namespace {

constexpr int32_t kStopBudgetMs = 5000;

WaitBoxRunner gRunner = RunWaitBoxHeadless;
ModelessWaitHook gModelessHook = nullptr;
// The hook gets a bare pointer to this box, already dead when the hook is next called with null.
std::unique_ptr<WaitDialog_c> gModeless;
bool gRequestPending = false;

struct PendingGuard_s {
    PendingGuard_s() { gRequestPending = true; }
    ~PendingGuard_s() { gRequestPending = false; }
};

} // namespace

WaitDialog_c::WaitDialog_c(std::string text, bool isPending)
    : statusText(std::move(text)), pending(isPending) {}

WaitDialog_c::~WaitDialog_c() {
    // A request's box over long work: the work's box is the shown one again and blinks on.
    if (gWaitDialog == this) gWaitDialog = gModeless && gModeless.get() != this ? gModeless.get() : nullptr;
}

void WaitDialog_c::Open(int64_t nowMs) {
    gWaitDialog = this;
    open_ = true;
    textVisible = true;
    // The first poll waits a full interval: a box opened at 1000 polls at 1200 and blinks at 2000.
    nextPoll_ = nowMs + kWaitPollMs;
    nextBlink_ = nowMs + kWaitBlinkMs;
}

void WaitDialog_c::Tick(int64_t nowMs) {
    if (!open_) return;
    // Each timer fires once per tick however late it is, as a window timer does.
    if (pending && !Ended() && nowMs >= nextPoll_) {
        // Missed intervals are not made up: a poll due at 200 but ticked at 450 is next due at
        // 450, not 400.
        nextPoll_ = std::max(nextPoll_ + kWaitPollMs, nowMs);
        ++polls;
        PollServerResponse(kWaitPollTimer);
    }
    // Asked again because the poll just above may have ended the box.
    if (!Ended() && nowMs >= nextBlink_) {
        nextBlink_ = std::max(nextBlink_ + kWaitBlinkMs, nowMs);
        BlinkWaitText(kWaitBlinkTimer);
    }
}

int64_t WaitDialog_c::NextDueMs() const {
    // Without pending, nextPoll_ never advances; counting it would leave a sleeping loop with a
    // time long past.
    return pending ? std::min(nextPoll_, nextBlink_) : nextBlink_;
}

void WaitDialog_c::End(int32_t outcome, const std::string& message) {
    // An outcome other than kWaitRunning makes Ended() true, which stops both timers and the
    // headless loop.
    resultText = message;
    outcome_ = outcome;
}

void WaitDialog_c::Cancel() {
    const int32_t type = gServerClient ? gServerClient->awaitedType : 0;
    End(kWaitFailed, std::string(GetServerRequestInfo(type).failureName) + " : cancelled");
}

void BlinkWaitText(int timerId) {
    if (timerId != kWaitBlinkTimer || !gWaitDialog) return;
    gWaitDialog->textVisible = !gWaitDialog->textVisible;
    ++gWaitDialog->blinks;
}

void PollServerResponse(int timerId) {
    if (timerId != kWaitPollTimer || !gServerClient || !gWaitDialog) return;
    ServerClient_c& client = *gServerClient;
    NetResult_s result;
    // One result is taken per poll, so an awaited reply queued behind a stale one is seen a poll
    // later.
    if (!TakeNetResult(client.ownerKey, result)) return;
    if (result.requestId != client.awaitedRequestId) {
        // A reply of a request given up earlier: nobody waits for it.
        FreeNetResult(result);
        return;
    }
    std::string message;
    // A failed exchange arrives here too, with null data and size 0. HandleReply must be done with
    // the bytes on return, as they are freed next.
    const int32_t outcome = client.HandleReply(result.data, result.size, result.status, message);
    FreeNetResult(result);
    gWaitDialog->End(outcome, message);
}

void SetWaitBoxRunner(WaitBoxRunner runner) {
    gRunner = runner ? runner : RunWaitBoxHeadless;
}

int32_t RunWaitBoxHeadless(WaitDialog_c& dialog) {
    dialog.Open(SysNowMs());
    while (!dialog.Ended()) {
        const int64_t now = SysNowMs();
        if (now < dialog.NextDueMs()) SysSleepMs(dialog.NextDueMs() - now);
        // On the virtual clock a sleep takes no time: the worker still needs some.
        if (SysVirtualClockOn()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        dialog.Tick(SysNowMs());
    }
    return dialog.Outcome();
}

int32_t RunServerWaitDialog(int32_t type, const char* statusText, std::string& message) {
    if (gServerClient) gServerClient->awaitedType = type;
    int32_t outcome = -1;
    std::string resultText;
    {
        // The inner scope destroys the box and then clears the flag before the queue is stopped,
        // which can block for seconds; the text is therefore copied out first.
        PendingGuard_s pendingMark;
        WaitDialog_c dialog(statusText ? statusText : "", true);
        dialog.modal = true;
        outcome = gRunner(dialog);
        resultText = dialog.resultText;
    }
    if (outcome == kWaitFailed) {
        StopNetQueue(kStopBudgetMs);
    } else if (outcome != 0 && outcome != kWaitOk && outcome != kWaitCancel) {
        resultText = "Dialog failure";
    }
    message = resultText;
    return outcome;
}

void SetModelessWaitHook(ModelessWaitHook hook) {
    gModelessHook = hook;
}

void ShowModelessWaitBox(const char* statusText) {
    HideModelessWaitBox();
    gModeless = std::make_unique<WaitDialog_c>(statusText ? statusText : "", false);
    gModeless->Open(SysNowMs());
    if (gModelessHook) gModelessHook(gModeless.get());
}

void TickModelessWaitBox() {
    if (!gModeless) return;
    const int32_t blinks = gModeless->blinks;
    gModeless->Tick(SysNowMs());
    // The hook is called only when the text has flipped, so frequent ticks cost no redraw.
    if (gModelessHook && blinks != gModeless->blinks) gModelessHook(gModeless.get());
}

void HideModelessWaitBox() {
    if (!gModeless) return;
    gModeless.reset();
    if (gModelessHook) gModelessHook(nullptr);
}

bool IsServerRequestPending() {
    return gRequestPending;
}
