#pragma once
// The lines of a check's findings: printf-style, kept up to a limit, with a
// closing line that counts the ones cut.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ProblemList_c {
  public:
    explicit ProblemList_c(int limit) : limit_(limit < 1 ? 1 : limit) {}

    void Add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        ++found_;
        if (int(lines_.size()) >= limit_) return;
        char line[256];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(line, sizeof line, fmt, args);
        va_end(args);
        lines_.emplace_back(line);
    }
    // Takes over the lines of another check (counted, cut at the limit).
    void AddLines(const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            Add("%s", l.c_str());
    }
    std::vector<std::string> Finish() {
        if (found_ > int64_t(lines_.size()))
            lines_.push_back("... and " + std::to_string(found_ - int64_t(lines_.size())) + " more");
        return std::move(lines_);
    }

  private:
    int limit_;
    int64_t found_ = 0;
    std::vector<std::string> lines_;
};
