// ReadCsv on arbitrary bytes: it must never crash, and a table it accepts
// must write out and read back to the same file.
#include "engine/text/translation.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngTranslation_c table;
    if (!table.ReadCsvBytes(std::span<const uint8_t>(data, size))) return 0;
    // Every row holds an id unless the ids ran out at the top of the range.
    for (const auto& [key, row] : table.Rows())
        if (row.id == 0) return 0;
    std::string first;
    if (!table.BuildCsv(table.Language(), first)) std::abort(); // whatever was read can be written
    EngTranslation_c again;
    if (!again.ReadCsvBytes(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(first.data()), first.size())))
        std::abort();
    std::string second;
    if (!again.BuildCsv(again.Language(), second) || second != first) std::abort();
    // Reverse translation over whatever was read.
    for (const auto& [key, row] : table.Rows()) {
        if (const std::u16string* text = row.TextIn(table.Language())) table.Translate(text->c_str(), true);
        break;
    }
    return 0;
}
