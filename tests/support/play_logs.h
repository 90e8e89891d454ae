#pragma once
// The log files a played game leaves with `play --logs`, read back by the
// tests of played games: each side's logistics phase by its turn stamp, and
// the numbers of the lines that match a pattern.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace play_logs {

// A text file whole, without its carriage returns.
inline std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string s(std::istreambuf_iterator<char>(f), {});
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// The numbers of every line of a text that matches the pattern, one vector
// of captured groups per line.
inline std::vector<std::vector<int>> Numbers(const std::string& text, const std::string& pattern) {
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

// The log files of one side's logistics phase, by their turn stamp.
struct Phase_s {
    int turn = 0;
    std::string date, side; // "1941-07-03", "Ax" or "So"
    std::string events, logistics, debug, trucks;
};

inline std::vector<Phase_s> ReadPhases(const std::string& saveDir) {
    std::map<std::string, Phase_s> byStamp;
    const std::regex name(R"(EventLog\(Turn (\d{3}) (\d{4}-\d{2}-\d{2}) (Ax|So)\)\.txt)");
    for (const auto& entry : std::filesystem::directory_iterator(saveDir)) {
        const std::string file = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name)) continue;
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
