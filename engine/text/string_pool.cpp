/*
 * Looks each text up in one program-wide set and hands back a reference into it, so callers may
 * keep the result: nothing here erases an entry.
 */
#include "engine/text/string_pool.h"

EngStringPool_c gStringPool;

const std::u16string& EngStringPool_c::Intern(const char16_t* text) {
    if (text == nullptr || text[0] == 0) return empty_;
    const std::u16string_view key(text);
    // One hash for a text already pooled; nothing is allocated then.
    auto found = pool_.find(key);
    if (found != pool_.end()) return *found;
    return *pool_.emplace(key).first;
}

const std::u16string& EngInternText(const char16_t* text) {
    return gStringPool.Intern(text);
}

const char16_t* EngInternTextData(const char16_t* text) {
    return gStringPool.Intern(text).c_str();
}
