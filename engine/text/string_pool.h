#pragma once
// The text string pool: element texts repeat (labels, column titles, names),
// so an element keeps a pointer to the text's one pooled copy instead of a
// copy of its own. The pool only grows; a pooled text stays valid until the
// program ends.
#include <string>
#include <string_view>
#include <unordered_set>

class EngStringPool_c {
  public:
    // The pooled copy of text; null and empty texts give the shared empty
    // text. Equal texts give the same object for the life of the pool.
    const std::u16string& Intern(const char16_t* text);
    size_t Size() const { return pool_.size(); }

  private:
    struct Hash_s {
        using is_transparent = void;
        size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
    };
    struct Equal_s {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    };
    // Elements of an unordered_set never move, so their addresses are stable.
    std::unordered_set<std::u16string, Hash_s, Equal_s> pool_;
    const std::u16string empty_;
};

extern EngStringPool_c gStringPool;

// The pooled copy of text (the shared empty text for null or empty).
const std::u16string& EngInternText(const char16_t* text);
// The characters of EngInternText(text); never null.
const char16_t* EngInternTextData(const char16_t* text);
