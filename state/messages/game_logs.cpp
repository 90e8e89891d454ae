#include "state/messages/game_logs.h"

#include "engine/data_path.h"
#include "engine/text_conv.h"
#include "engine/translation.h"
#include "platform/sys/files.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"

bool gDebugMode = false;
bool gCombatLogOn = false;
bool gLogisticsLogOn = false;
bool gTruckLogOn = false;
int32_t gCurrentBattle = 0;

namespace {

// Longest 8-bit line a log takes (the conversion buffer's limit).
constexpr int kLogLineChars = 1023;

// The file name formats; the stamp part is the turn stamp's pattern.
const char16_t* LogFileFormat(GameLog_e log) {
    switch (log) {
    case GameLog_e::Logistics:
        return u"LogisticsMessages(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt";
    case GameLog_e::Truck:
        return u"TruckMessages(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt";
    case GameLog_e::Debug:
        return u"DebugMessages(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt";
    case GameLog_e::Combat:
        return u"CombatMessages(Turn %3.3d %d-%2.2d-%2.2d %.2s).csv";
    }
    return u"";
}

std::u16string LogSideNameWide() {
    char16_t wide[32];
    EngWidenInto(SideName(gGameState.playerSide), wide, 31);
    return wide;
}

void AppendBytes(GameLog_e log, const std::string& line) {
    const std::u16string path = GameLogPath(log);
    if (path.empty()) return;
    const std::string utf8 = EngPathToUtf8(path.c_str());
    if (utf8.empty()) return;
    // A line that cannot be written is lost; the rules are not told.
    (void)SysAppendFile(utf8, line.data(), line.size());
}

std::string Narrow(const char16_t* text) {
    char narrow[kLogLineChars + 1];
    EngNarrowInto(text ? text : u"", narrow, kLogLineChars);
    return narrow;
}

void DeleteLog(GameLog_e log) {
    if (!IsGameLogOn(log)) return;
    const std::u16string path = GameLogPath(log);
    if (!path.empty()) (void)SysRemoveFile(EngPathToUtf8(path.c_str()));
}

} // namespace

std::u16string FormatTurnStamp() {
    const std::u16string side = LogSideNameWide();
    EngSuppressTranslation();
    std::u16string stamp = EngFormat(u"(Turn %3.3d %d-%2.2d-%2.2d %.2s)", int(gGameState.turn),
                                     int(gGameState.year), int(gGameState.month), int(gGameState.day), side);
    EngResumeTranslation();
    return stamp;
}

std::u16string GameLogPath(GameLog_e log) {
    const std::u16string side = LogSideNameWide();
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, 5, true, LogFileFormat(log), int(gGameState.turn), int(gGameState.year),
                     int(gGameState.month), int(gGameState.day), side))
        return {};
    return path;
}

bool IsGameLogOn(GameLog_e log) {
    switch (log) {
    case GameLog_e::Logistics:
        return gLogisticsLogOn;
    case GameLog_e::Truck:
        return gTruckLogOn;
    case GameLog_e::Debug:
        return gDebugMode;
    case GameLog_e::Combat:
        return gCombatLogOn;
    }
    return false;
}

void AppendGameLogLine(GameLog_e log, const char16_t* text) {
    if (!IsGameLogOn(log)) return;
    AppendBytes(log, Narrow(text) + "\r\n");
}

void DeleteLogisticsLog() {
    DeleteLog(GameLog_e::Logistics);
}
void DeleteTruckLog() {
    DeleteLog(GameLog_e::Truck);
}
void DeleteDebugLog() {
    DeleteLog(GameLog_e::Debug);
}

std::string FormatCombatLogLine(int battle, int level, const char16_t* text) {
    // The text is one CSV field: quoted, with its quotes doubled, so that a
    // comma or quote in a unit name cannot shift the columns.
    std::string line = std::to_string(battle) + "," + std::to_string(level) + ",\"";
    for (char c : Narrow(text)) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
    return line;
}

void AppendCombatLog(int level, const char16_t* text) {
    AppendBytes(GameLog_e::Combat, FormatCombatLogLine(gCurrentBattle, level, text) + "\r\n");
}
