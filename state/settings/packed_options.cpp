/*
 * Turns the default options into a line of numbers and back. PackedOrder is the single source of
 * the order: PackGameOptions and UnpackGameOptions both walk it, so a text written by one is read
 * word for word by the other. Reading limits each number through KeepInRange, while writing gives
 * the words as they stand. IsPackedGameOptionsText is the strict check of the form and changes
 * nothing; UnpackGameOptions does not call it.
 */
#include "state/settings/packed_options.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "state/settings/game_options.h"

namespace {

constexpr int kAxis = kOptionBlockAxis, kSoviet = kOptionBlockSoviet, kGlobal = kOptionBlockGlobal;
// These repeat the limits of ClampLevelWord in the game options and have to change together with
// them.
constexpr int kPercentLeast = 25, kPercentMost = 400, kFortLeast = 1;

// How a packed word is kept within what the page allows it.
enum class Range_e { Switch, Percent, Fort, Difficulty, Bonus };

// In the per-side table the block is only a placeholder, replaced when the order is built.
struct PackedWord_s {
    int block, word;
    Range_e range;
};

// The sequence of the rows is the text format itself: moving, adding or dropping one makes texts
// already issued read wrongly. Eight rows for two sides plus four global ones give the 20 of
// kPackedOptionWords.
constexpr PackedWord_s kPackedSideWords[8] = {
    {0, kOptFogOfWar, Range_e::Switch},        {0, kOptMovementFow, Range_e::Switch},
    {0, kOptLockHqSupport, Range_e::Switch},   {0, kOptMoraleLevel, Range_e::Percent},
    {0, kOptFortLevel, Range_e::Fort},         {0, kOptLogisticsLevel, Range_e::Percent},
    {0, kOptTransportLevel, Range_e::Percent}, {0, kOptAdminLevel, Range_e::Percent},
};
constexpr PackedWord_s kPackedGlobalWords[4] = {
    {kGlobal, kOptDifficulty, Range_e::Difficulty},
    {kGlobal, kOptNonRandomWeather, Range_e::Switch},
    {kGlobal, kOptReducedBlizzard, Range_e::Switch},
    {kGlobal, kOptSovietBonus, Range_e::Bonus},
};

// The 20 words in the order of the packed text.
std::vector<PackedWord_s> PackedOrder() {
    std::vector<PackedWord_s> out;
    for (int block : {kAxis, kSoviet})
        for (PackedWord_s w : kPackedSideWords) {
            // The loop variable is a copy, so the constant table keeps its placeholder.
            w.block = block;
            out.push_back(w);
        }
    for (const PackedWord_s& w : kPackedGlobalWords)
        out.push_back(w);
    return out;
}

// Works on long long so that a huge number is limited before it is narrowed; a switch given as 7
// becomes 1, and a difficulty of 9 becomes 4.
int32_t KeepInRange(Range_e range, long long v) {
    switch (range) {
    case Range_e::Switch:
        return int32_t(std::clamp<long long>(v, 0, 1));
    case Range_e::Percent:
        return int32_t(std::clamp<long long>(v, kPercentLeast, kPercentMost));
    case Range_e::Fort:
        return int32_t(std::clamp<long long>(v, kFortLeast, kPercentMost));
    case Range_e::Difficulty:
        return int32_t(std::clamp<long long>(v, kDifficultyCustom, kDifficultyLevels - 1));
    case Range_e::Bonus:
        return int32_t(std::clamp<long long>(v, 0, 2));
    }
    return 0;
}

int32_t& Word(int block, int word) {
    return gDefaultOptions.words[block][word];
}

// Accepts an optional minus and one to nine digits, so the number always fits 32 bits. A lone "-",
// an empty piece and "+5" are refused.
bool IsWholeNumber(const std::string& t) {
    const size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
    return t.size() > start && t.size() <= start + 9 &&
           std::all_of(t.begin() + long(start), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string PackGameOptions() {
    std::string out;
    for (const PackedWord_s& w : PackedOrder()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(Word(w.block, w.word));
    }
    return out;
}

// Overwrites gDefaultOptions, so a caller that still needs the player's own defaults must keep a
// copy.
void UnpackGameOptions(const std::string& text) {
    // Cleared beforehand because the loop leaves missing words alone; a text of 18 numbers thus
    // yields 0 for both instead of the former values.
    Word(kGlobal, kOptReducedBlizzard) = 0;
    Word(kGlobal, kOptSovietBonus) = 0;
    std::istringstream in(text);
    for (const PackedWord_s& w : PackedOrder()) {
        long long v = 0;
        // Stops at the end or at the first piece that is not a number; the words read before it
        // stay changed.
        if (!(in >> v)) return;
        Word(w.block, w.word) = KeepInRange(w.range, v);
    }
}

bool IsPackedGameOptionsText(const std::string& text) {
    int count = 0;
    size_t at = 0;
    // The test includes the end position so that a trailing blank counts as one more, empty piece
    // and fails. "5 7" gives pieces at 0 and 2, then at becomes 4 and the loop ends.
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (!IsWholeNumber(text.substr(at, end - at))) return false;
        ++count;
        at = end + 1;
    }
    return count == kPackedOptionWords;
}

// Any word other than the fort level is treated as a percentage: 0 gives 1 for the fort level and
// 25 otherwise.
int32_t KeepOptionPercent(int word, int64_t value) {
    return KeepInRange(word == kOptFortLevel ? Range_e::Fort : Range_e::Percent, value);
}
