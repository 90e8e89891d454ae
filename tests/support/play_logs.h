#pragma once
// The log files a played game leaves with `play --logs`, read back by the
// tests of played games: each side's logistics phase by its turn stamp, and
// the numbers of the lines that match a pattern. Compiled once, optimised,
// in the support library: the logs of a game run to megabytes, and the
// tests' own code is built without optimisation.
#include <string>
#include <vector>

namespace play_logs {

// A text file whole, without its carriage returns.
std::string ReadText(const std::string& path);
// A text file's lines as std::getline reads them, each without the carriage
// return that ends it.
std::vector<std::string> ReadLines(const std::string& path);

// The numbers of every match of the pattern in a text, one vector of
// captured groups per match, in order: the plain search over the whole text.
std::vector<std::vector<int>> NumbersPlain(const std::string& text, const std::string& pattern);

// What a pattern tells of its matches without searching: whether none can
// reach over a line end (nor depends on where the searched text starts),
// and a piece of text that every match holds. Told only of the simple
// patterns the tests use (no alternatives, anchors, look-aheads, back
// references or classes that might hold a line end); any other is searched
// whole.
struct PatternShape_s {
    bool withinLine = false;
    std::string required; // the longest literal outside every group
};

PatternShape_s ShapeOf(const std::string& p);

// The same as NumbersPlain, with the regular expression run only over the
// lines that hold the pattern's required text when no match can reach over
// a line end: the logs of a phase run to hundreds of kilobytes, and the
// tests look for a few lines in them with many patterns.
std::vector<std::vector<int>> Numbers(const std::string& text, const std::string& pattern);

// The log files of one side's logistics phase, by their turn stamp.
struct Phase_s {
    int turn = 0;
    std::string date, side; // "1941-07-03", "Ax" or "So"
    std::string events, logistics, debug, trucks;
};

std::vector<Phase_s> ReadPhases(const std::string& saveDir);

} // namespace play_logs
