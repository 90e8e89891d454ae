// The eight CSV readers of the editor on arbitrary bytes. The first byte
// picks the file; the rest is the start of the file, and the rows it lacks
// are filled with the rows of free slots, so that the fuzzer works on the
// rows rather than on the file's length. A file the reader refuses leaves
// the tables as they were with a one-line reason naming the file; a file it
// takes is written out and read back to the same text.
//
// Each file is read as a part of kPartRows slots (all of a smaller file):
// the checks are those of the whole file, row by row, and an input costs
// its own rows instead of the 8192 rows of the units' file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

constexpr int kPartRows = 64;

const CsvFile_s& Part(int slot) {
    static CsvFile_s parts[kCsvFileCount];
    static bool made = false;
    if (!made) {
        for (int s = 0; s < kCsvFileCount; ++s)
            parts[s] = CsvFilePart(s, kPartRows);
        made = true;
    }
    return parts[slot];
}

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The rows of every free slot of a file, and where each starts.
struct FreeRows_s {
    std::string text;
    std::vector<size_t> offsets;
};

const FreeRows_s& FreeRows(int slot) {
    static FreeRows_s rows[kCsvFileCount];
    FreeRows_s& f = rows[slot];
    if (!f.offsets.empty()) return f;
    for (int r = 0; r < Part(slot).rows; ++r) {
        f.offsets.push_back(f.text.size());
        f.text += std::to_string(r) + ",";
        for (size_t c = 2; c < Part(slot).columns.size(); ++c)
            f.text += ",0";
        f.text += "\r\n";
    }
    f.offsets.push_back(f.text.size());
    return f;
}

bool TableIsClear(int slot) {
    const CsvFile_s& file = Part(slot);
    static const std::vector<uint8_t> zeros(size_t(kMaxUnits) * sizeof(Unit_s));
    const size_t bytes = size_t(file.rows) * file.recordSize;
    return bytes <= zeros.size() && std::memcmp(file.table(), zeros.data(), bytes) == 0;
}

void ClearTable(int slot) {
    const CsvFile_s& file = Part(slot);
    std::memset(file.table(), 0, size_t(file.rows) * file.recordSize);
    ClearAllHexChainHeads();
    for (Hex_s& hex : gHexes)
        hex.city = 0;
    gUnitCount = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int slot = data[0] % kCsvFileCount;
    const CsvFile_s& file = Part(slot);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (!text.empty() && text.back() != '\n') {
        text += "\r\n";
        ++lines;
    }
    // The free rows after those given (the header is the first line).
    if (lines == 0) text += "id\r\n";
    const FreeRows_s& free = FreeRows(slot);
    const size_t from = lines <= 1 ? 0 : std::min(lines - 1, size_t(file.rows));
    text.append(free.text, free.offsets[from], std::string::npos);

    std::vector<uint8_t> staged = CsvTableCopy(file);
    std::string error;
    if (!ParseCsvText(file, "fuzz.csv", Bytes(text), staged, error)) {
        if (error.rfind("fuzz.csv: ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
        if (!TableIsClear(slot)) std::abort();
        return 0;
    }
    ApplyCsvRows(slot, file, staged);
    const std::string first = BuildCsvText(file);
    std::vector<uint8_t> again = CsvTableCopy(file);
    if (!ParseCsvText(file, "fuzz.csv", Bytes(first), again, error)) std::abort();
    ApplyCsvRows(slot, file, again);
    if (BuildCsvText(file) != first) std::abort();
    ClearTable(slot);
    return 0;
}
