/*
 * Makes the folder with mkdtemp, which fills in the X's of the template in place, so that string
 * becomes the path; the destructor hands remove_all an error code so that a failed removal throws
 * nothing.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir_c::TempDir_c() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir_c::~TempDir_c() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir_c::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}
