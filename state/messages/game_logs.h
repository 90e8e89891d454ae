#pragma once
// Developer line logs, one file per turn stamp in the save folder: logistics,
// vehicles, debug and combat messages. Each is switched on from the command
// line (the shell sets the switches once at start-up). Every line opens,
// appends and closes its file, so a log stays complete if the program stops.
#include <cstdint>
#include <string>

#include "engine/text/format.h"

// Command-line switches. gCombatLogOn, gLogisticsLogOn and gTruckLogOn are
// only ever set in debug mode.
extern bool gDebugMode;
extern bool gCombatLogOn;    // "-bDump"
extern bool gLogisticsLogOn; // "-lDump"
extern bool gTruckLogOn;     // "-tDump"

// Index of the battle record being resolved; the land combat keeps it here so
// that the combat log can name the battle.
extern int32_t gCurrentBattle;

enum class GameLog_e : uint8_t { Logistics, Truck, Debug, Combat };

// The turn stamp of the side to move, "(Turn %3.3d %d-%2.2d-%2.2d %.2s)".
std::u16string FormatTurnStamp();

// The full path of a log's file for the current turn stamp; empty when it
// cannot be built.
std::u16string GameLogPath(GameLog_e log);

// Whether the log's switch is on (the combat log's is gCombatLogOn).
bool IsGameLogOn(GameLog_e log);

// Appends one finished line (not used as a format) with CR LF when the log
// is on. Lines are cut to 1023 8-bit characters.
void AppendGameLogLine(GameLog_e log, const char16_t* text);

template <class... A> void LogLogistics(const char16_t* format, const A&... args) {
    if (gLogisticsLogOn) AppendGameLogLine(GameLog_e::Logistics, EngFormat(format, args...).c_str());
}
template <class... A> void LogTruck(const char16_t* format, const A&... args) {
    if (gTruckLogOn) AppendGameLogLine(GameLog_e::Truck, EngFormat(format, args...).c_str());
}
template <class... A> void LogDebug(const char16_t* format, const A&... args) {
    if (gDebugMode) AppendGameLogLine(GameLog_e::Debug, EngFormat(format, args...).c_str());
}

// Delete the current turn stamp's file of the log when its switch is on.
void DeleteLogisticsLog();
void DeleteTruckLog();
void DeleteDebugLog();

// Appends "battle,level,text" to the combat log, the text quoted as a CSV
// field. The caller checks gCombatLogOn.
void AppendCombatLog(int level, const char16_t* text);

// The CSV line of the combat log without its line end (exposed for tests).
std::string FormatCombatLogLine(int battle, int level, const char16_t* text);
