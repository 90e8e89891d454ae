#pragma once
// The per-turn event and debug log files, written at the end of a logistics
// phase (and by the receiver of a play-by-e-mail or server turn). Named with
// the turn stamp in the save folder; an existing file is replaced. Lines are
// 8-bit text ended by CR LF.
#include <string>

// "EventLogPBEM(...)", "EventLogMP(...)" or "EventLog(...)" by the kind of
// game; empty when the path cannot be built.
std::u16string EventLogFilePath();
std::u16string DebugLogFilePath();

// The file contents (exposed for tests).
std::string BuildEventLogText();
std::string BuildDebugLogText();

// Write the files whole; false (and nothing changed) when they cannot be
// written. The logistics phase skips a failure silently.
bool WriteEventLogFile();
bool WriteDebugLogFile();
