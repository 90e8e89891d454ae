#include "tests/support/file_tree.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

std::map<std::string, std::string> FilesBelow(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        if (e.is_directory()) {
            out[name + "/"] = "";
            continue;
        }
        // Read whole: the art runs to many megabytes, too slow to take a
        // character at a time.
        std::string bytes(size_t(e.file_size()), '\0');
        std::ifstream f(e.path(), std::ios::binary);
        f.read(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_EQ(f.gcount(), std::streamsize(bytes.size())) << name;
        out[name] = std::move(bytes);
    }
    return out;
}
