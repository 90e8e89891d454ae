#pragma once
// What the information panel of the file screens shows: for a saved game the
// scenario, the side and date to move and who plays each side, read from the
// file's game state; for a scenario its description text, read from the
// text command file "scen/NAME.txt" beside it, and its generic-data and
// expansion lines.
#include <cstdint>
#include <string>
#include <vector>

#include "state/records/game_state.h"

class EngTextReader_c;

// The description buffer keeps at most this many characters.
inline constexpr int kScenarioTextChars = 1536;
// The panel shows at most this many lines of a description.
inline constexpr int kScenarioTextShownLines = 29;

inline constexpr char16_t kLockedGenericDataLine[] = u"** Scenario is using internal Generic Data";

// A file of these save versions can be loaded from the file screens.
bool IsLoadableSaveVersion(uint32_t version);
// "** 'Ostrevel's Talvik' expansion" for versions 4, 6 and 9,
// "** 'Ostrevel's Ormund' expansion" for 7 and 10; empty otherwise.
std::u16string ExpansionLine(uint32_t version);
// "January" .. "December"; empty outside 1 to 12.
const char16_t* MonthName(int month);

// The game state of a file and its save version; read is false when the
// header could not be read (the panel then stays empty).
struct FileHeader_s {
    bool read = false;
    uint32_t version = 0;
    std::vector<uint8_t> state; // a GameState_s when read
    const GameState_s& State() const { return *reinterpret_cast<const GameState_s*>(state.data()); }
};
FileHeader_s ReadFileHeader(const char16_t* path);

// The lines of a saved game's panel: "Scenario:" and its name, the side to
// move with turn and date, the two players, the expansion line.
std::vector<std::u16string> SavedGameInfoLines(const GameState_s& state, uint32_t version);

// The record callback of the description reader: takes the third field of
// the record "ScenarioText" whose second field is 0 (at most 1536
// characters) into gScenarioText.
void ReadScenarioText(EngTextReader_c& reader);
extern char16_t gScenarioText[kScenarioTextChars];
// Reads "scen/NAME.txt" under the data folder into gScenarioText (empty
// when the file is missing or has no such record) and answers it. Of
// several such records the last one read stands, or with firstRecord the
// first.
std::u16string ReadScenarioDescription(const std::string& name, bool firstRecord = false);
// The lines below a scenario's description: the generic-data line when the
// scenario keeps its own generic data, then the expansion line (each only
// when it has text).
std::vector<std::u16string> ScenarioInfoTail(const GameState_s& state, uint32_t version);
// The game state marks a play-by-e-mail or server game: such a scenario is
// listed but not started from the list (outside debug mode).
bool ScenarioRefusesLoad(const GameState_s& state);
