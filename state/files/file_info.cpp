/*
 * Builds the text of the file screens' information panel from two sources: the game state that
 * ReadFileHeader takes from a block file, and the description that a text reader takes from a
 * scenario's command file. The line builders work on a state and version handed to them, so a
 * caller reads the header first and checks its read flag. The description arrives through a
 * callback that shares gScenarioText and two flags with ReadScenarioDescription, so one such
 * reading must end before another starts.
 */
#include "state/files/file_info.h"

#include <cstring>

#include "engine/text/format.h"
#include "engine/files/text_reader.h"
#include "engine/text/utf.h"
#include "state/records/game_codes.h"
#include "state/files/block_store.h"
#include "state/records/block_table.h"
#include "state/records/name_tables.h"
#include "state/settings/game_options.h"

char16_t gScenarioText[kScenarioTextChars] = {};

namespace {

// The reading in progress: whether a later record may replace the text
// taken, and whether one was taken.
bool gKeepFirstRecord = false;
bool gRecordTaken = false;

constexpr const char16_t* kMonths[12] = {u"January",   u"February", u"March",    u"April",
                                         u"May",       u"June",     u"July",     u"August",
                                         u"September", u"October",  u"November", u"December"};

std::u16string SideLabel(int side) {
    return side == kSideAxis ? u"Axis" : u"Soviet";
}

} // namespace

bool IsLoadableSaveVersion(uint32_t version) {
    return version >= 3 && version <= 10;
}

// Numbers from before and after RemapSaveVersion are both matched: 4 and 6 become 9, and 7 becomes
// 10, so a file gives the same line either way.
std::u16string ExpansionLine(uint32_t version) {
    if (version == 4 || version == 6 || version == 9) return u"** 'Ostrevel's Talvik' expansion";
    if (version == 7 || version == 10) return u"** 'Ostrevel's Ormund' expansion";
    return {};
}

const char16_t* MonthName(int month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : u"";
}

FileHeader_s ReadFileHeader(const char16_t* path) {
    FileHeader_s h;
    h.state.assign(sizeof(GameState_s), 0);
    uint32_t version = 0;
    // The call always answers false, so the version is the sign of success: it starts at 0, and 0
    // afterwards counts as not read.
    ReadSaveHeader(path, kGameFileList, reinterpret_cast<GameState_s*>(h.state.data()), &version);
    h.version = version;
    h.read = version != 0;
    // State() casts this buffer without a check, so it keeps the size of a full GameState_s even
    // after a failure, with zeros in place of whatever the call left.
    if (!h.read) h.state.assign(sizeof(GameState_s), 0);
    return h;
}

std::vector<std::u16string> SavedGameInfoLines(const GameState_s& s, uint32_t version) {
    std::vector<std::u16string> lines;
    // The extra zero byte ends a name that fills its whole field.
    char name[sizeof s.scenarioName + 1] = {};
    std::memcpy(name, s.scenarioName, sizeof s.scenarioName);
    lines.push_back(u"Scenario:");
    lines.push_back(EngUtf8OrLatin1ToUtf16(name));
    const std::u16string turn =
        EngFormat(u"%d - %d %s %d", int(s.turn), int(s.year), MonthName(s.month), int(s.day));
    lines.push_back((s.playerSide == kSideAxis ? u"Axis Turn: " : u"Soviet Turn: ") + turn);
    for (int side : {kSideAxis, kSideSoviet}) {
        const bool ai = s.options.words[side][kOptComputerControlled] != 0;
        lines.push_back(SideLabel(side) + u" Player: " + (ai ? u"AI" : u"Human"));
    }
    const std::u16string expansion = ExpansionLine(version);
    if (!expansion.empty()) lines.push_back(expansion);
    return lines;
}

void ReadScenarioText(EngTextReader_c& reader) {
    if (reader.FieldCount() < 3 || reader.FieldText(0, true) != u"ScenarioText" || reader.FieldInt(1) != 0)
        return;
    if (gKeepFirstRecord && gRecordTaken) return;
    gRecordTaken = true;
    const std::u16string text = reader.FieldText(2);
    // One place is kept for the closing zero: a text of 2000 characters is cut to 1535.
    const size_t n = std::min(text.size(), size_t(kScenarioTextChars - 1));
    std::memcpy(gScenarioText, text.data(), n * sizeof(char16_t));
    gScenarioText[n] = 0;
}

std::u16string ReadScenarioDescription(const std::string& name, bool firstRecord) {
    // Cleared before the name is checked, so that an empty name or a missing file does not answer
    // the text read before.
    gScenarioText[0] = 0;
    gKeepFirstRecord = firstRecord;
    gRecordTaken = false;
    if (name.empty()) return {};
    EngTextReader_c reader;
    reader.Construct();
    reader.SetLineCallback(ReadScenarioText);
    const std::u16string file = u"scen/" + EngUtf8OrLatin1ToUtf16(name) + u".txt";
    reader.ReadFile(file.c_str(), false);
    reader.Destroy();
    return gScenarioText;
}

std::vector<std::u16string> ScenarioInfoTail(const GameState_s& s, uint32_t version) {
    std::vector<std::u16string> lines;
    if (s.lockGenericData != 0) lines.push_back(kLockedGenericDataLine);
    const std::u16string expansion = ExpansionLine(version);
    if (!expansion.empty()) lines.push_back(expansion);
    return lines;
}

bool ScenarioRefusesLoad(const GameState_s& s) {
    return s.isPbem != 0 || s.isServerGame != 0;
}
