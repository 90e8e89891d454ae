#pragma once
// A block file read into the tables as it stands and written back: no
// new-game set-up, no load repairs. For the commands that change a file's
// tables and write the same blocks again (roundtrip, csv-import).
#include <cstdint>
#include <string>
#include <vector>

struct ToolRawBlocks_s {
    // The blocks of the file in file order, the count first: the list the
    // block writer takes.
    std::vector<int32_t> list;
    uint32_t version = 3;
};

// Reads IN into the tables. versionGiven picks the version for the mapping
// of block ids when the file holds no version block (3, that of the generic
// data files, otherwise). False with why in error (without the command's name).
bool ToolReadRawBlocks(const std::string& in, uint32_t version, bool versionGiven, ToolRawBlocks_s& blocks,
                       std::string& error);
// Writes the blocks read back as the same kind of file; false with why.
bool ToolWriteRawBlocks(const std::string& out, const ToolRawBlocks_s& blocks, std::string& error);
