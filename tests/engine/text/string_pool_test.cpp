#include "engine/text/string_pool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringPoolTest, EqualTextsShareOneCopy) {
    // Distinct buffers with equal contents must meet in one pooled copy.
    char16_t first[] = u"Infantry Division";
    char16_t second[] = u"Infantry Division";
    const char16_t* a = EngInternTextData(first);
    const char16_t* b = EngInternTextData(second);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(std::u16string(a), u"Infantry Division");
    // The pooled copy does not follow later changes of the caller's buffer.
    first[0] = u'X';
    EXPECT_EQ(std::u16string(a), u"Infantry Division");
    EXPECT_EQ(&EngInternText(u"Infantry Division"), &EngInternText(second));
}

TEST(StringPoolTest, DifferentTextsWithACommonStartDiffer) {
    const char16_t* a = EngInternTextData(u"Panzer");
    const char16_t* b = EngInternTextData(u"Panzer Division");
    const char16_t* c = EngInternTextData(u"Panze");
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::u16string(a), u"Panzer");
    EXPECT_EQ(std::u16string(b), u"Panzer Division");
    EXPECT_EQ(std::u16string(c), u"Panze");
}

TEST(StringPoolTest, NullAndEmptyShareTheEmptyText) {
    const char16_t* fromNull = EngInternTextData(nullptr);
    const char16_t* fromEmpty = EngInternTextData(u"");
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull, fromEmpty);
    EXPECT_EQ(fromNull[0], u'\0');
    EXPECT_EQ(&EngInternText(nullptr), &EngInternText(u""));
}

TEST(StringPoolTest, PooledTextsStayPutWhileThePoolGrows) {
    const char16_t* early = EngInternTextData(u"early text");
    const size_t before = gStringPool.Size();
    // The pool lives as long as the process: a run of this case again in it
    // grows the pool with texts of its own.
    static int run = 0;
    const std::string prefix = "grow " + std::to_string(++run) + " ";
    const auto text = [&](int k) {
        std::u16string t;
        for (char c : prefix + std::to_string(k))
            t += static_cast<char16_t>(c);
        return t;
    };
    for (int k = 0; k < 20000; ++k)
        EngInternText(text(k).c_str());
    EXPECT_EQ(gStringPool.Size(), before + 20000);
    EXPECT_EQ(EngInternTextData(u"early text"), early);
    EXPECT_EQ(std::u16string(early), u"early text");
    // Interning again adds nothing.
    EngInternText(text(123).c_str());
    EXPECT_EQ(gStringPool.Size(), before + 20000);
}

} // namespace
