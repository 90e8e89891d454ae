/*
 * Checks how a data file's path is put together from a base folder, a folder key and a formatted
 * file part, and how the file services then use that path. The base folders are the program-wide
 * arrays gDataBase and gDataAltBase, so the fixture saves them, gives the test known values and
 * puts the old ones back afterwards. Tests that need real files point the bases at temporary
 * folders, build a path with EngDataPath and then compare it or pass it on to read, write or size
 * calls. A refused path is expected to give false and an emptied destination.
 */
#include "engine/files/data_path.h"
#include "engine/files/engine_files.h"
#include "engine/text/format.h"
#include "engine/text/translation.h"
#include "engine/text/utf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The array reference binds only to arrays of exactly kEngPathChars, which is also why the
// fixture's saved copies fit. The text must be shorter than the array so that at least one zero
// from the fill remains as terminator. A failed ASSERT_LT leaves this helper only; the calling
// test goes on. The text must not lie in dest, because the fill clears dest before the copy.
void SetWide(char16_t (&dest)[kEngPathChars], std::u16string_view text) {
    ASSERT_LT(text.size(), size_t(kEngPathChars));
    std::fill(std::begin(dest), std::end(dest), u'\0');
    std::copy(text.begin(), text.end(), dest);
}

std::u16string Wide(const std::string& utf8) {
    return EngUtf8ToUtf16(utf8);
}

// Each test starts with its own base and no alternative base.
class EngDataPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both bases are saved whole before SetWide overwrites them, since TearDown copies these
        // arrays back without looking at their contents.
        std::copy(std::begin(gDataBase), std::end(gDataBase), savedBase_);
        std::copy(std::begin(gDataAltBase), std::end(gDataAltBase), savedAlt_);
        SetWide(gDataBase, u"/base");
        SetWide(gDataAltBase, u"");
    }
    void TearDown() override {
        std::copy(std::begin(savedBase_), std::end(savedBase_), gDataBase);
        std::copy(std::begin(savedAlt_), std::end(savedAlt_), gDataAltBase);
    }

  private:
    char16_t savedBase_[kEngPathChars];
    char16_t savedAlt_[kEngPathChars];
};

TEST_F(EngDataPathTest, FolderKeysPickTheirFoldersAndUnknownKeysMeanDat) {
    struct Case {
        int key;
        const char16_t* expected;
    };
    // Keys 0 to 6 name folders under the base; 9 and -1 stand for keys outside that range and land
    // in plain dat, as key 0 does.
    const Case cases[] = {
        {0, u"/base/dat/f7.txt"},       {1, u"/base/dat/art/f7.txt"}, {2, u"/base/dat/video/f7.txt"},
        {3, u"/base/dat/sound/f7.txt"}, {4, u"/base/dat/3d/f7.txt"},  {5, u"/base/dat/save/f7.txt"},
        {6, u"/base/dat/scen/f7.txt"},  {9, u"/base/dat/f7.txt"},     {-1, u"/base/dat/f7.txt"},
    };
    for (const Case& c : cases) {
        char16_t dest[128];
        ASSERT_TRUE(EngDataPath(dest, c.key, false, u"f%d.txt", 7)) << c.key;
        EXPECT_EQ(std::u16string(dest), c.expected) << c.key;
    }
}

TEST_F(EngDataPathTest, SubFoldersAndBackslashesInTheFilePart) {
    char16_t dest[128];
    // The backslash comes out as a forward slash, so pbem becomes a folder under dat/save.
    ASSERT_TRUE(EngDataPath(dest, 5, true, u"%s\\turn%d.sav", u"pbem", 12));
    EXPECT_EQ(std::u16string(dest), u"/base/dat/save/pbem/turn12.sav");
    // Two dots inside a longer name are ordinary characters; only a whole path component made of
    // them is a step to the parent folder.
    ASSERT_TRUE(EngDataPath(dest, 0, true, u"..hidden..name"));
    EXPECT_EQ(std::u16string(dest), u"/base/dat/..hidden..name");
    // An empty base leaves the path relative to the current folder.
    SetWide(gDataBase, u"");
    ASSERT_TRUE(EngDataPath(dest, 1, true, u"map.bmp"));
    EXPECT_EQ(std::u16string(dest), u"dat/art/map.bmp");
}

TEST_F(EngDataPathTest, TooLongForTheDestinationEmptiesItAndAnswersFalse) {
    // "/base/dat/" is 10 characters; a 16-place destination takes 15.
    char16_t dest[16];
    ASSERT_TRUE(EngDataPath(dest, 0, true, u"%s", u"abcde"));
    EXPECT_EQ(std::u16string(dest), u"/base/dat/abcde");
    // Filling with x first means the zero found in dest[0] was written by the refused call and is
    // not left over.
    std::fill(std::begin(dest), std::end(dest), u'x');
    EXPECT_FALSE(EngDataPath(dest, 0, true, u"%s", u"abcdef"));
    EXPECT_EQ(dest[0], 0);
    // The span form uses the span's extent, not the array behind it.
    char16_t big[64];
    std::fill(std::begin(big), std::end(big), u'x');
    // "/base/dat/abc" has 13 characters: too many for a span of 12, though the 64-place array
    // behind it would hold them.
    EXPECT_FALSE(EngDataPath(std::span<char16_t>(big, 12), 0, true, u"abc"));
    EXPECT_EQ(big[0], 0);
    EXPECT_EQ(big[12], u'x'); // nothing written beyond the span
    // An empty span has no room even for a terminator, so the call must answer false without
    // writing one.
    EXPECT_FALSE(EngDataPath(std::span<char16_t>(), 0, true, u"abc"));
    // The formatter leaves out a piece that does not fit its 1536 characters;
    // such a part is refused, never turned into a shorter name.
    char16_t wide[4096];
    const std::u16string longest(kEngTextLimit - 1, u'a');
    // The destination has room to spare in this part of the test, so a refusal here comes from the
    // formatter's limit and not from the length of dest.
    EXPECT_TRUE(EngDataPath(wide, 0, true, u"%s", longest));
    EXPECT_EQ(std::u16string(wide), u"/base/dat/" + longest);
    const std::u16string tooLong(kEngTextLimit, u'a'), half(800, u'b');
    struct Case {
        const char16_t* format;
        std::u16string a, b;
    };
    const Case dropped[] = {
        {u"%s.sav", tooLong, u""},   // one argument alone over the limit
        {u"%s/%s.sav", half, half},  // the second piece no longer fits
        {u"x%s", longest, u""},      // one character too many
        {tooLong.c_str(), u"", u""}, // a format the formatter cannot take
    };
    for (const Case& c : dropped) {
        std::fill(std::begin(wide), std::end(wide), u'x');
        // Both strings are passed with every format, and a format with fewer places leaves the
        // extra ones unused.
        EXPECT_FALSE(EngDataPath(wide, 0, true, c.format, c.a, c.b)) << c.a.size() << " " << c.b.size();
        EXPECT_EQ(wide[0], 0);
    }
    // 700 + 1 + 800 + 4 = 1505 characters, under the 1536 limit, while two halves of 800 make 1605
    // and are refused above.
    EXPECT_TRUE(EngDataPath(wide, 0, true, u"%s/%s.sav", std::u16string(700, u'b'), half));
}

TEST_F(EngDataPathTest, FileNamesThatLeaveTheirFolderAreRefused) {
    // The list mixes parent steps at the start, middle and end, with both kinds of slash, absolute
    // names and a drive prefix. "sub/.." is refused too, although it would only lead back to the
    // folder itself.
    const char16_t* refused[] = {u"..",     u"../prefs.dat", u"save/../../etc",
                                 u"..\\x",  u"a\\..\\..\\b", u"/etc/passwd",
                                 u"\\root", u"C:x.dat",      u"sub/.."};
    for (const char16_t* part : refused) {
        // Starting from a non-empty text shows that the refusal itself clears the destination.
        char16_t dest[128] = u"stale";
        EXPECT_FALSE(EngDataPath(dest, 5, true, u"%s", part)) << EngUtf16ToUtf8(part);
        EXPECT_EQ(dest[0], 0);
    }
    // The same holds when the format itself carries the bad part.
    char16_t dest[128];
    EXPECT_FALSE(EngDataPath(dest, 5, true, u"../%s", u"x"));
}

TEST_F(EngDataPathTest, FormatsAreNotTranslatedWhileAPathIsBuilt) {
    gTranslation.Construct();
    gTranslation.Row(u"game%d.sav").texts[1] = u"spiel%d.sav";
    gTranslation.SetLanguage(1);
    gTranslation.SetInForce(true);
    // Without this check the test could pass for the wrong reason: an inactive translation would
    // also leave game3.sav unchanged.
    ASSERT_EQ(EngFormat(u"game%d.sav", 3), u"spiel3.sav"); // translation is on
    // Building a path has to leave the suppression count as it found it; the spiel4.sav check
    // below then shows that ordinary formatting is still translated.
    const int suppression = gTranslation.Suppression();
    char16_t dest[128];
    EXPECT_TRUE(EngDataPath(dest, 5, true, u"game%d.sav", 3));
    EXPECT_EQ(std::u16string(dest), u"/base/dat/save/game3.sav");
    EXPECT_EQ(gTranslation.Suppression(), suppression);
    EXPECT_EQ(EngFormat(u"game%d.sav", 4), u"spiel4.sav");
    // gTranslation is shared with the other tests, so it is constructed anew and not left with
    // this test's row and language.
    gTranslation.Construct();
}

TEST_F(EngDataPathTest, CaseInsensitiveLookupThroughTheFileServices) {
    TempDir_c dir;
    dir.Write("Dat/Art/Map.BMP", "12345");
    SetWide(gDataBase, Wide(dir.Path()));
    char16_t dest[kEngPathChars];
    // The path is asked for in lower case while the file on disk is Dat/Art/Map.BMP, so the size
    // and read calls below succeed only if the lookup ignores case in folders as well as in the
    // file name.
    ASSERT_TRUE(EngDataPath(dest, 1, false, u"map.bmp"));
    EXPECT_EQ(EngFileSize(dest), 5);
    char buf[8] = {};
    ASSERT_NE(EngReadFile(dest, buf, sizeof buf, false, 0), nullptr);
    EXPECT_EQ(std::string(buf, 5), "12345");
}

TEST_F(EngDataPathTest, AlternativeBaseServesFilesMissingOrEmptyUnderTheBase) {
    TempDir_c base, alt;
    base.Write("dat/here.txt", "base");
    base.Write("dat/empty.txt", "");
    alt.Write("dat/here.txt", "alt");
    alt.Write("dat/empty.txt", "alt");
    alt.Write("dat/only.txt", "alt");
    SetWide(gDataBase, Wide(base.Path()));
    SetWide(gDataAltBase, Wide(alt.Path()));
    char16_t dest[kEngPathChars];
    struct Case {
        const char16_t* name;
        bool noFallback;
        const TempDir_c* expected;
    };
    // The alternative base is chosen only when fallback is allowed and the file under the main
    // base is missing or empty. With noFallback the main base's path is returned even for
    // only.txt, which does not exist there, so a true answer does not mean the file exists.
    const Case cases[] = {{u"here.txt", false, &base},
                          {u"empty.txt", false, &alt},
                          {u"only.txt", false, &alt},
                          {u"only.txt", true, &base},
                          {u"empty.txt", true, &base}};
    for (const Case& c : cases) {
        ASSERT_TRUE(EngDataPath(dest, 0, c.noFallback, u"%s", c.name));
        EXPECT_EQ(std::u16string(dest), Wide(c.expected->Path()) + u"/dat/" + c.name)
            << EngUtf16ToUtf8(c.name) << " noFallback=" << c.noFallback;
    }
}

TEST_F(EngDataPathTest, FindDataDirTakesTheCurrentFolderOnlyWithANonEmptyMarker) {
    // The current folder belongs to the whole process, so it is remembered here and restored at
    // the end, before the temporary folders go out of scope.
    const std::filesystem::path saved = std::filesystem::current_path();
    TempDir_c good, empty, none;
    good.Write("dat/marker.txt", "x");
    empty.Write("dat/marker.txt", "");
    SetWide(gDataBase, u"");

    std::filesystem::current_path(none.Path());
    EXPECT_FALSE(EngFindDataDir(u"marker.txt"));
    std::filesystem::current_path(empty.Path());
    EXPECT_FALSE(EngFindDataDir(u"marker.txt"));
    // Neither failed search may have changed the base, which was emptied above.
    EXPECT_EQ(gDataBase[0], 0);

    std::filesystem::current_path(good.Path());
    // The folder is read back from the system because it may be spelled differently from
    // good.Path(), for example when a symbolic link is part of the path.
    const std::u16string cwd = Wide(std::filesystem::current_path().string());
    // Seen from dat, this name leads to the very marker that exists and is not empty, so only the
    // rule about plain names can make the call fail.
    EXPECT_FALSE(EngFindDataDir(u"../dat/marker.txt"));   // a marker is a plain name
    EXPECT_TRUE(EngFindDataDir(u"MARKER.TXT", u"media")); // found without regard to case
    EXPECT_EQ(std::u16string(gDataBase), cwd);
    EXPECT_EQ(gDataAltBase[0], 0); // no CD-ROM drives to search
    std::filesystem::current_path(saved);
}

TEST_F(EngDataPathTest, WidePathsConvertToUtf8Whole) {
    TempDir_c dir;
    // The folder name mixes characters of two, three and four UTF-8 bytes; the last one, U+1F5FA,
    // takes a surrogate pair in UTF-16, so a conversion working unit by unit would break it.
    SetWide(gDataBase, Wide(dir.Path()) + u"/\u041A\u0430\u0440\u0442\u0430 \u00E9\u20AC\U0001F5FA");
    // The folders are made through the standard library, so the write below has a place to go.
    std::filesystem::create_directories(EngUtf16ToUtf8(gDataBase) + "/dat/save");
    char16_t dest[kEngPathChars];
    ASSERT_TRUE(EngDataPath(dest, 5, true, u"\u0436%d.sav", 1));
    EXPECT_EQ(EngWriteFile(dest, "data", 4), 4);
    EXPECT_TRUE(std::filesystem::exists(EngPathToUtf8(dest)));
    EXPECT_EQ(EngFileSize(dest), 4);
    char buf[4];
    EXPECT_NE(EngReadFile(dest, buf, 4, false, 4), nullptr);
    // buf holds exactly the four bytes and no terminator, so the length has to be given.
    EXPECT_EQ(std::string(buf, 4), "data");

    // A name that is not valid UTF-16 cannot be opened or written.
    std::u16string broken = Wide(dir.Path()) + u"/x" + char16_t(0xD800) + u".dat";
    // 0xD800 is the first half of a surrogate pair, and the dot after it cannot complete it, so
    // the name has no UTF-8 form. The conversion answers an empty string, and the size, write and
    // read calls each report failure.
    EXPECT_EQ(EngPathToUtf8(broken.c_str()), "");
    EXPECT_EQ(EngFileSize(broken.c_str()), -1);
    EXPECT_EQ(EngWriteFile(broken.c_str(), "x", 1), -1);
    EXPECT_EQ(EngReadFile(broken.c_str(), buf, 4, false, 0), nullptr);
    EXPECT_EQ(
        std::filesystem::directory_iterator(dir.Path())->path().filename().string(),
        EngUtf16ToUtf8(u"\u041A\u0430\u0440\u0442\u0430 \u00E9\u20AC\U0001F5FA")); // nothing else appeared
}

} // namespace
