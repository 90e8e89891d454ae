/*
 * Turns the logs of a played game into data that tests can check. ReadPhases finds the phases by
 * their event log names and loads the four logs of each through ReadText; Numbers pulls rows of
 * integers out of text by a regular expression. To save time it asks ShapeOf whether the pattern
 * stays within one line and which literal text it needs, and runs the expression only on lines
 * holding that text, falling back to NumbersPlain otherwise.
 */
#include "tests/support/play_logs.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <utility>

namespace play_logs {

// Opened at the end so that tellg gives the size. A file that can't be opened gives an empty
// string, and a short read is cut to what arrived. All carriage returns go, so a pattern can count
// on bare line feeds.
std::string ReadText(const std::string& path) {
    // Read in one piece, not character by character.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::string s;
    if (!f) return s;
    const std::streamoff size = f.tellg();
    if (size > 0) {
        s.resize(size_t(size));
        f.seekg(0);
        f.read(s.data(), size);
        s.resize(size_t(f.gcount()));
    }
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::vector<std::string> lines;
    if (!f) return lines;
    const std::streamoff size = f.tellg();
    std::string text;
    if (size > 0) {
        text.resize(size_t(size));
        f.seekg(0);
        f.read(text.data(), size);
        text.resize(size_t(f.gcount()));
    }
    // The last line counts with or without a line end, and a final line end adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// One row per match, one number per capture group: (\d+) of (\d+) on "3 of 10, 4 of 7" gives {3,
// 10} and {4, 7}. Each group must have matched a number that fits an int, or std::stoi throws.
std::vector<std::vector<int>> NumbersPlain(const std::string& text, const std::string& pattern) {
    std::vector<std::vector<int>> rows;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
        std::vector<int> row;
        for (size_t i = 1; i < it->size(); ++i)
            row.push_back(std::stoi((*it)[i].str()));
        rows.push_back(row);
    }
    return rows;
}

// Walks the pattern once and returns early, before withinLine is set, at anything that might cross
// a line end or that it does not follow. The literal kept is the longest run outside groups: Turn
// (\d+) lost (\d+) trucks gives " trucks", 7 characters against 5 and 6.
PatternShape_s ShapeOf(const std::string& p) {
    PatternShape_s shape;
    std::string run, best;
    int depth = 0;
    const auto endRun = [&] {
        if (depth == 0 && run.size() > best.size()) best = run;
        run.clear();
    };
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '|' || c == '^' || c == '$') return shape; // alternatives and anchors
        // A character before a quantifier may be absent or repeated, so it can't be part of the
        // required text: trucks? yields only truck.
        const bool quantified = i + 1 < p.size() && std::string("*+?{").find(p[i + 1]) != std::string::npos;
        if (c == '\\') {
            if (i + 1 >= p.size()) return shape;
            const char e = p[++i];
            if (e == 'd' || e == 'w') {
                endRun(); // one character, never a line end
                continue;
            }
            if (std::isalnum(static_cast<unsigned char>(e))) return shape; // \n, \s, \b, \1 and the like
            // An escaped sign stands for itself.
            if (i + 1 < p.size() && std::string("*+?{").find(p[i + 1]) != std::string::npos) {
                endRun();
                continue;
            }
            if (depth == 0) run += e;
            continue;
        }
        if (c == '[') {
            // A class: one character. One that leaves out the line end
            // must say so; one that names characters must not name it.
            const size_t close = p.find(']', i + 1);
            if (close == std::string::npos) return shape;
            const std::string inside = p.substr(i + 1, close - i - 1);
            const bool negated = !inside.empty() && inside[0] == '^';
            if (negated && inside.find("\\n") == std::string::npos) return shape;
            for (size_t j = 0; j < inside.size(); ++j)
                if (inside[j] == '\\' && j + 1 < inside.size()) {
                    const char e = inside[j + 1];
                    if (std::isalnum(static_cast<unsigned char>(e)) && e != 'd' && e != 'w' &&
                        !(negated && e == 'n'))
                        return shape;
                    ++j;
                } else if (inside[j] == '[' || inside[j] == '\n') {
                    return shape;
                }
            endRun();
            i = close;
            continue;
        }
        if (c == '(') {
            if (i + 1 < p.size() && p[i + 1] == '?') return shape;
            endRun();
            ++depth;
            continue;
        }
        if (c == ')') {
            endRun();
            --depth;
            continue;
        }
        if (c == '{') {
            const size_t close = p.find('}', i);
            if (close == std::string::npos) return shape;
            endRun();
            // The count is skipped whole, or its digits would be taken for literal text.
            i = close;
            continue;
        }
        if (c == '*' || c == '+' || c == '?' || c == '.') {
            endRun();
            continue;
        }
        if (c == '\n' || c == '\r') return shape;
        if (quantified) {
            endRun();
            continue;
        }
        if (depth == 0) run += c;
    }
    endRun();
    if (depth != 0) return shape;
    shape.withinLine = true;
    shape.required = best;
    return shape;
}

std::vector<std::vector<int>> Numbers(const std::string& text, const std::string& pattern) {
    const PatternShape_s shape = ShapeOf(pattern);
    if (!shape.withinLine || shape.required.empty()) return NumbersPlain(text, pattern);
    std::vector<std::vector<int>> rows;
    const std::regex re(pattern);
    // Each line is searched once, however often the text occurs in it, because the next find
    // starts past its end.
    for (size_t at = text.find(shape.required); at != std::string::npos;) {
        const size_t before = text.rfind('\n', at);
        const size_t begin = before == std::string::npos ? 0 : before + 1;
        const size_t lineEnd = text.find('\n', at);
        const size_t end = lineEnd == std::string::npos ? text.size() : lineEnd;
        for (std::sregex_iterator
                 it(text.begin() + std::ptrdiff_t(begin), text.begin() + std::ptrdiff_t(end), re),
             none;
             it != none; ++it) {
            std::vector<int> row;
            for (size_t i = 1; i < it->size(); ++i)
                row.push_back(std::stoi((*it)[i].str()));
            rows.push_back(row);
        }
        // npos + 1 wraps to 0, so going on here would start again from the top of the text.
        if (lineEnd == std::string::npos) break;
        at = text.find(shape.required, lineEnd + 1);
    }
    return rows;
}

std::vector<Phase_s> ReadPhases(const std::string& saveDir) {
    std::map<std::string, Phase_s> byStamp;
    const std::regex name(R"(EventLog\(Turn (\d{3}) (\d{4}-\d{2}-\d{2}) (Ax|So)\)\.txt)");
    for (const auto& entry : std::filesystem::directory_iterator(saveDir)) {
        // Held in a named string rather than a temporary, since the match results point into it.
        const std::string file = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name)) continue;
        // The part that all four log names of a phase share; a companion log that can't be opened
        // just leaves its text empty.
        const std::string stamp = "(Turn " + m[1].str() + " " + m[2].str() + " " + m[3].str() + ").txt";
        Phase_s& p = byStamp[stamp];
        p.turn = std::stoi(m[1].str());
        p.date = m[2].str();
        p.side = m[3].str();
        p.events = ReadText(saveDir + "/EventLog" + stamp);
        p.logistics = ReadText(saveDir + "/LogisticsMessages" + stamp);
        p.debug = ReadText(saveDir + "/DebugLog" + stamp);
        p.trucks = ReadText(saveDir + "/TruckMessages" + stamp);
    }
    std::vector<Phase_s> phases;
    for (auto& [stamp, p] : byStamp)
        phases.push_back(p);
    std::sort(phases.begin(), phases.end(), [](const Phase_s& a, const Phase_s& b) {
        return a.turn != b.turn ? a.turn < b.turn : a.side < b.side; // "Ax" before "So"
    });
    return phases;
}

} // namespace play_logs
