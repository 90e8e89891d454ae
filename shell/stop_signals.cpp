#include "shell/stop_signals.h"

#include <csignal>

#include "engine/input.h"

namespace {

void NoteStopSignal(int signal) {
    gEngStopSignal = signal;
}

} // namespace

void InstallStopSignals() {
    gEngStopSignal = 0;
    std::signal(SIGTERM, NoteStopSignal);
    std::signal(SIGINT, NoteStopSignal);
}

void RemoveStopSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

int StopSignalReceived() {
    return int(gEngStopSignal);
}
