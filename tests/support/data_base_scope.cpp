/*
 * Saves the whole path array, clears it and copies the new folder in, cut one unit short so a
 * terminating zero remains; destruction restores the saved array.
 */
#include "tests/support/data_base_scope.h"

#include <algorithm>
#include <iterator>

#include "engine/text/utf.h"

DataBaseScope_c::DataBaseScope_c(const std::string& folder) {
    std::copy(std::begin(gDataBase), std::end(gDataBase), saved_);
    const std::u16string base = EngUtf8ToUtf16(folder);
    std::fill(std::begin(gDataBase), std::end(gDataBase), u'\0');
    std::copy_n(base.begin(), std::min(base.size(), std::size(gDataBase) - 1), gDataBase);
}

DataBaseScope_c::~DataBaseScope_c() {
    std::copy(std::begin(saved_), std::end(saved_), gDataBase);
}
