#pragma once
// A data folder holding the sample data, its art and the full-size generated
// scenario, written once per benchmark program by a child process, so that
// what writing it costs stays out of the measuring process's memory.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/sample/art/art_generator.h"
#include "tools/sample/sample_data.h"

// The folder, or "" when it could not be written.
inline std::string SampleDataFolder() {
    static std::string dir;
    if (!dir.empty()) return dir;
    char pattern[] = "/tmp/orvane_bench_data_XXXXXX";
    const char* base = mkdtemp(pattern);
    if (base == nullptr) return {};
    const pid_t child = fork();
    if (child == 0) {
        std::string error;
        const bool ok = WriteSampleDataSet(base, kDefaultSampleSeed, error) &&
                        WriteSampleArt(base, kDefaultSampleSeed, error) &&
                        WriteBigScenarioDataSet(base, kDefaultSampleSeed, error);
        if (!ok) std::fprintf(stderr, "bench: %s\n", error.c_str());
        _exit(ok ? 0 : 1);
    }
    int status = 1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    dir = base;
    return dir;
}
