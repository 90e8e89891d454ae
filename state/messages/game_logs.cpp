#include "state/messages/game_logs.h"

#include "engine/files/data_path.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "platform/sys/files.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/settings/preferences.h"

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

// The file name of a log as built for the last line written to it, with
// what it was built from: a phase writes thousands of lines under one turn
// stamp, and building the name through the formatter each time cost more
// than writing the line.
struct LogPathMemo_s {
    bool valid = false;
    int32_t turn = 0, year = 0, month = 0, day = 0, side = 0;
    std::u16string base, folder;
    std::string sideName;
    std::string utf8; // empty when the name cannot be built
};

bool BuiltFrom(const LogPathMemo_s& m, const std::u16string_view base, const std::u16string_view folder) {
    const GameState_s& gs = gGameState;
    return m.valid && m.turn == gs.turn && m.year == gs.year && m.month == gs.month && m.day == gs.day &&
           m.side == gs.playerSide && m.base == base && m.folder == folder &&
           m.sideName == SideName(gs.playerSide);
}

const std::string& LogPathUtf8(GameLog_e log) {
    static LogPathMemo_s memos[size_t(GameLog_e::Combat) + 1]; // one per log
    LogPathMemo_s& m = memos[size_t(log)];
    const std::u16string_view base(gDataBase);
    const char16_t* folderName = EngDataFolderName(kSaveFolderKey);
    const std::u16string_view folder(folderName ? folderName : u"");
    if (BuiltFrom(m, base, folder)) return m.utf8;
    const GameState_s& gs = gGameState;
    m.turn = gs.turn;
    m.year = gs.year;
    m.month = gs.month;
    m.day = gs.day;
    m.side = gs.playerSide;
    m.base.assign(base);
    m.folder.assign(folder);
    m.sideName = SideName(gs.playerSide);
    const std::u16string path = GameLogPath(log);
    m.utf8 = path.empty() ? std::string() : EngPathToUtf8(path.c_str());
    m.valid = true;
    return m.utf8;
}

void AppendBytes(GameLog_e log, const std::string& line) {
    const std::string& utf8 = LogPathUtf8(log);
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
    if (!EngDataPath(path, kSaveFolderKey, true, LogFileFormat(log), int(gGameState.turn),
                     int(gGameState.year), int(gGameState.month), int(gGameState.day), side))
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
