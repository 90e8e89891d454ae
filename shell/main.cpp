// The game: `orvane [--data DIR] [switches]`.
#include <cstdio>
#include <string>

#include "shell/startup.h"

int main(int argc, char** argv) {
    StartupOptions_s options;
    std::string error;
    if (!ParseStartupArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "orvane: %s\n", error.c_str());
        return 2;
    }
    return RunGame(options);
}
