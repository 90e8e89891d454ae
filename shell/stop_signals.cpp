/*
 * Stores the number of a SIGTERM or SIGINT for StopSignalReceived to read; the handler does no
 * more, since little is allowed there.
 */
#include "shell/stop_signals.h"

#include <csignal>

#include "engine/gui/input.h"

namespace {

void NoteEngineStopSignal(int signal) {
    gEngStopSignal = signal;
}

} // namespace

void InstallStopSignals() {
    gEngStopSignal = 0;
    std::signal(SIGTERM, NoteEngineStopSignal);
    std::signal(SIGINT, NoteEngineStopSignal);
}

void RemoveStopSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

int StopSignalReceived() {
    return int(gEngStopSignal);
}
