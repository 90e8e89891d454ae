// orvane-tool translation-scan: collects the English texts of the source
// files named in a scan configuration into the English translation table,
// keeping the ids and entries of an earlier run.
#include <CLI/CLI.hpp>

#include "engine/text/translation.h"
#include "platform/sys/files.h"
#include "tools/commands/tool_commands.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {
namespace translation_cmd {

// A file name as it can be shown on one line: control characters as \n,
// \r, \t or \xNN.
std::string VisibleName(const std::string& name) {
    std::string shown;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (b < 32) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(b));
            shown += hex;
        } else
            shown += c;
    }
    return shown;
}

struct Options_s {
    std::string config = "scanconfig.txt";
    std::string table = "translation.english.csv";
    std::string out; // empty: the table itself
};

int Run(const Options_s& o) {
    const std::string& config = o.config;
    const std::string& table = o.table;
    const std::string& out = o.out.empty() ? o.table : o.out;

    if (!SysFileExists(config))
        return ToolFail("translation-scan: no scan configuration '%s'", config.c_str());
    EngTranslation_c scan;
    scan.ReadSourceList(config);
    if (scan.Sources().empty())
        return ToolFail("translation-scan: '%s' lists no source files (lines of MASK,src or MASK,inc)",
                        config.c_str());
    // A table from an earlier run keeps its ids; one that is there but cannot
    // be read would lose them, so the scan stops instead.
    if (SysFileExists(table) && !scan.ReadCsv(table))
        return ToolFail("translation-scan: cannot read the table '%s'", table.c_str());
    scan.SetLanguage(kEngLanguageEnglish);
    const size_t before = scan.Rows().size();
    const std::string outProblem = ToolOutputProblem(out);
    if (!outProblem.empty()) return ToolFail("translation-scan: %s", outProblem.c_str());
    scan.ScanSources();
    // A name that the table cannot keep stops the scan before anything is
    // written: a table without that file's texts would pass for a whole one.
    if (!scan.RefusedSources().empty())
        return ToolFail(
            "translation-scan: refused the source file '%s': a line break or other control character "
            "in its name would split its row of the table; rename it (nothing written)",
            VisibleName(scan.RefusedSources().front()).c_str());
    std::string why;
    if (!scan.WriteCsv(out, kEngLanguageEnglish, &why))
        return ToolFail("translation-scan: cannot write '%s': %s", out.c_str(), why.c_str());
    std::printf("translation-scan: %zu texts (%zu new) written to %s\n", scan.Rows().size(),
                scan.Rows().size() - before, out.c_str());
    return 0;
}

} // namespace translation_cmd
} // namespace

ToolRun ToolDefineTranslationScan(CLI::App& app) {
    using namespace translation_cmd;
    auto o = std::make_shared<Options_s>();
    app.add_option("--config", o->config, "the scan configuration: lines of MASK,src or MASK,inc")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("--table", o->table, "the table of an earlier run, whose ids are kept")
        ->type_name("FILE")
        ->capture_default_str();
    app.add_option("--out", o->out, "the table to write (default: the --table file)")->type_name("FILE");
    return [o] { return Run(*o); };
}
