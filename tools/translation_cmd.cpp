// orvane-tool translation-scan: collects the English texts of the source
// files named in a scan configuration into the English translation table,
// keeping the ids and entries of an earlier run.
#include "engine/translation.h"
#include "platform/sys/files.h"
#include "tools/tool_commands.h"

#include <cstdio>

int ToolCmdTranslationScan(const std::vector<std::string>& argsIn) {
    std::vector<std::string> args = argsIn;
    std::string config = "scanconfig.txt";
    std::string table = "translation.english.csv";
    std::string out;
    ToolTakeOption(args, "--config", config);
    ToolTakeOption(args, "--table", table);
    if (!ToolTakeOption(args, "--out", out)) out = table;
    if (!args.empty()) return ToolFail("translation-scan: unexpected argument '%s'", args[0].c_str());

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
    scan.ScanSources();
    if (!scan.WriteCsv(out, kEngLanguageEnglish))
        return ToolFail("translation-scan: cannot write '%s'", out.c_str());
    std::printf("translation-scan: %zu texts (%zu new) written to %s\n", scan.Rows().size(),
                scan.Rows().size() - before, out.c_str());
    return 0;
}
