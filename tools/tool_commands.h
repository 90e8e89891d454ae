#pragma once
#include <string>
#include <vector>

// The subcommands of orvane-tool. Each takes its own arguments (without the
// command name), answers 0 on success, and on failure prints one line to
// stderr and answers non-zero. "--help" among the arguments prints the usage.
struct ToolCommand_s {
    const char* name;
    const char* summary;
    const char* usage; // printed for --help, after "usage: orvane-tool "
    int (*run)(const std::vector<std::string>& args);
};

const std::vector<ToolCommand_s>& ToolCommands();

// Helpers shared by the commands.
bool ToolWantsHelp(const std::vector<std::string>& args);
int ToolFail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Takes "--name VALUE" out of args; answers false when the option is absent.
bool ToolTakeOption(std::vector<std::string>& args, const std::string& name, std::string& value);
