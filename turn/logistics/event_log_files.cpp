/*
 * Turns the messages held in gEventMsgs into text files for the player. The Build functions
 * assemble the whole text in memory, the path functions derive a name from the game state, and
 * WriteText joins the two in a single atomic write. Nothing here clears or changes the messages,
 * so the logs can be built repeatedly, but they must be written before the messages are cleared.
 */
#include "turn/logistics/event_log_files.h"

#include <cstdio>

#include "engine/files/data_path.h"
#include "engine/text/text_conv.h"
#include "platform/sys/files.h"
#include "state/messages/event_messages.h"
#include "state/messages/game_logs.h"
#include "state/records/game_tables.h"
#include "state/settings/preferences.h"
#include "state/records/name_tables.h"

namespace {

constexpr char kCategoryRule[] = "__________________________________________";
constexpr char kDebugRule[] = "_____________________________________________________________________";

// The format must take the turn, year, month, day and side in exactly this order. With the formats
// used here turn 7 is stamped as 007 and the side name is cut to its first two characters. An
// empty result means failure, which WriteText turns into false.
std::u16string StampedPath(const char16_t* format) {
    char16_t side[32];
    EngWidenInto(SideName(gGameState.playerSide), side, 31);
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, kSaveFolderKey, true, format, int(gGameState.turn), int(gGameState.year),
                     int(gGameState.month), int(gGameState.day), std::u16string(side)))
        return {};
    return path;
}

void AddLine(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

void AddMessageLine(std::string& out, const EventMsg_s& msg) {
    // The extra byte leaves room for the terminator after a message of full length.
    char narrow[kEventMsgTextLen + 1];
    EngNarrowInto(msg.text, narrow, kEventMsgTextLen);
    AddLine(out, narrow);
}

// "Scenario: '...'" and "<side> Turn n: yyyy-mm-dd".
void AddHeader(std::string& out) {
    const GameState_s& gs = gGameState;
    char line[160];
    // The precision stops the copy at the end of the field, so a name that fills it without a
    // terminator is not read past.
    std::snprintf(line, sizeof line, "Scenario: '%.*s'", int(sizeof gs.scenarioName), gs.scenarioName);
    AddLine(out, line);
    std::snprintf(line, sizeof line, "%s Turn %d: %d-%2.2d-%2.2d", SideName(gs.playerSide), int(gs.turn),
                  int(gs.year), int(gs.month), int(gs.day));
    AddLine(out, line);
    AddLine(out, "");
}

bool WriteText(const std::u16string& path, const std::string& text) {
    if (path.empty()) return false;
    const std::string utf8 = EngPathToUtf8(path.c_str());
    return !utf8.empty() && SysWriteFileAtomic(utf8, text.data(), text.size());
}

} // namespace

std::u16string EventLogFilePath() {
    // The play-by-e-mail flag is tested first and decides the name even if the server flag is set
    // too.
    if (gGameState.isPbem) return StampedPath(u"EventLogPBEM(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt");
    if (gGameState.isServerGame) return StampedPath(u"EventLogMP(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt");
    return StampedPath(u"EventLog(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt");
}

std::u16string DebugLogFilePath() {
    return StampedPath(u"DebugLog(Turn %3.3d %d-%2.2d-%2.2d %.2s).txt");
}

std::string BuildEventLogText() {
    std::string out;
    AddHeader(out);
    AddLine(out, "                      Logistics Phase Event Log");
    AddLine(out, "");
    // The messages are scanned once per category, so the file follows the category order while
    // messages within a category keep the order in which they were filed. A category missing from
    // gEventCategoryOrder is not written.
    for (int category : gEventCategoryOrder) {
        if (category == kEventCatDebugLog && !gDebugMode) continue;
        const char* title = EventCategoryTitle(category);
        bool any = false;
        for (const EventMsg_s& msg : gEventMsgs) {
            if (msg.category != category) continue;
            // The heading waits for the first message, so an empty category leaves no trace. A
            // category without a title lists its messages with no heading.
            if (!any && title[0] != 0) {
                AddLine(out, kCategoryRule);
                AddLine(out, title);
                AddLine(out, "");
            }
            any = true;
            AddMessageLine(out, msg);
        }
        if (any) AddLine(out, "");
    }
    return out;
}

std::string BuildDebugLogText() {
    std::string out;
    AddHeader(out);
    AddLine(out, "                      Debug Log");
    AddLine(out, kDebugRule);
    AddLine(out, "");
    bool any = false;
    for (const EventMsg_s& msg : gEventMsgs) {
        if (msg.category != kEventCatDebugLog) continue;
        any = true;
        AddMessageLine(out, msg);
    }
    if (any) AddLine(out, "");
    return out;
}

bool WriteEventLogFile() {
    return WriteText(EventLogFilePath(), BuildEventLogText());
}

bool WriteDebugLogFile() {
    return WriteText(DebugLogFilePath(), BuildDebugLogText());
}
