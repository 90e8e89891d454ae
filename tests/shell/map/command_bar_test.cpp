// The command bar's tables and the map keys' small rules, and the tool-tip
// hint cache: entries reused by (window, button), freed by window and id,
// the count dropping past free entries at its end, and refusals that leave
// the cache as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/map/command_bar_screen.h"
#include "shell/map/hint_cache.h"
#include "shell/map/map_hot_keys.h"

namespace {

// The ids are walked to modes and those same modes to names, so the two lookups are held to one
// table. A mode renumbered in only one of them fails on its own row.
TEST(CommandBarTables, ModesNamesAndIcePictures) {
    const struct {
        int id, mode;
        const char16_t* name;
    } modes[] = {{kBarMoveMode, 0, u"MOVE"},
                 {kBarRailMode, 4, u"TRANSPORT"},
                 {kBarNavalMode, 10, u"NAVAL MOVE"},
                 {kBarAmphibiousMode, 9, u"AMPHIBIOUS"},
                 {kBarReconMode, 5, u"AIR RECON"},
                 {kBarBombUnitMode, 3, u"BOMB UNIT"},
                 {kBarBombAirfieldMode, 1, u"BOMB AIRFIELD"},
                 {kBarBombCityMode, 2, u"BOMB CITY"},
                 {kBarAirTransportMode, 7, u"AIR TRANSPORT"},
                 {kBarTransferMode, 6, u"AIR TRANSFER"},
                 {kBarBattleSitesMode, 8, u"SHOW BATTLES"}};
    for (const auto& m : modes) {
        EXPECT_EQ(CommandBarModeOf(m.id), m.mode) << m.id;
        EXPECT_EQ(std::u16string(MapModeName(m.mode)), m.name) << m.mode;
    }
    // End turn is a bar button with no map mode, so it answers -1. Modes just outside the named
    // range 0 to 10 give an empty name, which callers can draw without a check of their own.
    EXPECT_EQ(CommandBarModeOf(kBarEndTurn), -1);
    EXPECT_EQ(std::u16string(MapModeName(11)), u"");
    EXPECT_EQ(std::u16string(MapModeName(-1)), u"");

    // Pairs of ice level and picture index. Two levels share a picture, rounded up, and the index
    // stays within 0 to 3: level 3 gives (3 + 1) / 2 = 2, level 10 would give 5 and is held at 3,
    // level -3 is held at 0.
    const int ice[][2] = {{-3, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {10, 3}};
    for (const auto& c : ice)
        EXPECT_EQ(IceLevelIconIndex(c[0]), c[1]) << c[0];
    // Index 5 is the last factor with a name; 6 is the first past the end.
    EXPECT_EQ(std::u16string(SoftFactorName(5)), u"Units Attached");
    EXPECT_EQ(std::u16string(SoftFactorName(6)), u"");
}

// The mode row and the three tabs feed one set, so an id used twice fails even when its two
// buttons sit in different rows. The insert reports false for an id that is already there.
TEST(CommandBarTables, EveryButtonHasOneIdAndATipWithItsKey) {
    std::set<int> ids;
    int modeCount = 0;
    const CommandBarButton_s* modeRow = CommandBarModeButtons(&modeCount);
    // This has to stop the test, since the next checks index the row by its last element.
    ASSERT_EQ(modeCount, kCommandBarModeButtons);
    EXPECT_EQ(modeRow[modeCount - 1].id, kBarEndTurn) << "End turn closes the mode row";
    EXPECT_EQ(std::u16string(modeRow[modeCount - 1].tip), u"End this turn {F12}");
    for (int i = 0; i < modeCount; ++i)
        EXPECT_TRUE(ids.insert(modeRow[i].id).second) << modeRow[i].id;
    // The button counts of the tabs are fixed here, so a button added to a tab or taken from it
    // needs its number changed too.
    const int sizes[kCommandBarTabs] = {15, 9, 5};
    for (int tab = 0; tab < kCommandBarTabs; ++tab) {
        int count = 0;
        const CommandBarButton_s* row = CommandBarTabButtons(tab, &count);
        EXPECT_EQ(count, sizes[tab]) << "tab " << tab;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(ids.insert(row[i].id).second) << row[i].id;
            EXPECT_NE(row[i].action, nullptr) << row[i].id;
            // The key stands in braces inside the tip, as in "{F12}" above; a tip without a brace
            // would name no key.
            EXPECT_NE(std::u16string(row[i].tip).find(u'{'), std::u16string::npos) << row[i].id;
        }
    }
}

TEST(MapKeyRules, ValueTypesDigitsAndHighlights) {
    // 'y': 0 -> 1 -> 2 -> 0, but at a zoom below 10000 only the first two.
    const int values[][3] = {{0, 10000, 1}, {1, 10000, 2}, {2, 10000, 0},
                             {0, 4000, 1},  {1, 4000, 0},  {7, 10000, 0}};
    // The last row starts from 7, a value outside the cycle: it goes back to 0 instead of counting
    // on.
    for (const auto& c : values)
        EXPECT_EQ(NextUnitValuesDisplay(c[0], c[1]), c[2]) << c[0] << " at " << c[1];
    for (int d = 0; d <= 7; ++d)
        EXPECT_EQ(MessageLevelOfDigit(d), d);
    EXPECT_EQ(MessageLevelOfDigit(8), -1) << "8 does nothing outside the editor";
    EXPECT_EQ(MessageLevelOfDigit(9), -1);
    // Ctrl+digit: the digit's category, 10 for 0; the same key again clears.
    EXPECT_EQ(HighlightAfterCtrlDigit(0, 8), 8) << "Ctrl+8: the forts";
    EXPECT_EQ(HighlightAfterCtrlDigit(0, 0), 10);
    // Ctrl+0 stands for category 10, so pressing it while 10 is lit is the same key again and
    // clears.
    EXPECT_EQ(HighlightAfterCtrlDigit(10, 0), 0);
    EXPECT_EQ(HighlightAfterCtrlDigit(3, 5), 5);
    // 12 is no digit: the highlight in force stays as it was.
    EXPECT_EQ(HighlightAfterCtrlDigit(3, 12), 3);
}

// The cache outlives a test, and the tests below expect exact entry numbers from 0 up, so it is
// emptied both before and after each one.
class HintCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { ClearHintCache(); }
    void TearDown() override { ClearHintCache(); }
};

TEST_F(HintCacheTest, HotKeysAreAppendedByKind) {
    // Codes 1 to 26 are control characters, shown as the letter 64 places higher: 1 is ^A, 26 is
    // ^Z. Function keys carry their code in the high byte, 0x70 for F1 to 0x7B for F12. 123 is
    // 0x7B without that shift and also the first code after 'z', so it gets no suffix.
    const struct {
        int key;
        const char16_t* suffix;
    } cases[] = {{'a', u" [a]"},     {' ', u" [ ]"},      {'z', u" [z]"}, {1, u" [^A]"}, {26, u" [^Z]"},
                 {0x7000, u" [F1]"}, {0x7B00, u" [F12]"}, {0x2600, u""},  {123, u""},    {0, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyHintSuffix(c.key), c.suffix) << c.key;
}

TEST_F(HintCacheTest, EntriesAreReusedFreedAndCounted) {
    // The return value is the entry's index, handed out from 0 upwards. The text is a format, and
    // its arguments follow it.
    EXPECT_EQ(SetButtonTooltip(33, 4, u"Toggle units on map {%c}", u't'), 0);
    EXPECT_EQ(SetButtonTooltip(33, 5, u"Zoom"), 1);
    EXPECT_EQ(SetButtonTooltip(7, 4, u"Other window"), 2);
    EXPECT_EQ(SetButtonTooltip(33, 4, u"Again"), 0) << "the same window and button reuse their entry";
    std::u16string out = u"stale";
    ASSERT_NE(GetButtonTooltip(33, 4, &out), nullptr);
    EXPECT_EQ(out, u"Again");
    // A miss returns null and also empties the caller's string, so the text of the earlier lookup
    // cannot be taken for this button's.
    EXPECT_EQ(GetButtonTooltip(33, 6, &out), nullptr);
    EXPECT_TRUE(out.empty());

    // Refusals change nothing.
    EXPECT_EQ(SetButtonTooltip(33, 0, u"No button"), -1);
    // Button 9 is usable, as the long text below shows, so it is the empty text that is refused
    // here.
    EXPECT_EQ(SetButtonTooltip(33, 9, u""), -1);
    EXPECT_EQ(HintCacheCount(), 3);

    // A long text is kept to 1536 characters; one past the 2048 that its
    // formatting may give is cut there, not refused, while no key lengthens
    // it (a key that does is the yes/no box's test).
    EXPECT_EQ(SetButtonTooltipText(33, 9, std::u16string(2000, u'y')), 3);
    EXPECT_EQ(GetButtonTooltip(33, 9, nullptr), std::u16string(1536, u'y'));
    // 3036 characters go in. The cut at 2048 leaves some of the w's and the limit of 1536 then
    // removes them, so only z's remain. Index 3 again: the entry was rewritten, not added.
    EXPECT_EQ(SetButtonTooltipText(33, 9, std::u16string(1536, u'z') + std::u16string(1500, u'w')), 3);
    EXPECT_EQ(GetButtonTooltip(33, 9, nullptr), std::u16string(1536, u'z'));

    // The result is the number of entries freed. Index 3 was the last one in use, so the count
    // falls back to 3.
    EXPECT_EQ(RemoveHotKeyHints(33, 9), 1);
    EXPECT_EQ(HintCacheCount(), 3) << "the count drops past the free entry at its end";
    EXPECT_EQ(RemoveHotKeyHints(33, 4), 1);
    EXPECT_EQ(HintCacheCount(), 3) << "a hole in the middle keeps the count";
    // Two entries are left, button 5 of window 33 and button 4 of window 7; the hole at index 0 is
    // not counted as freed.
    EXPECT_EQ(RemoveHotKeyHints(0, 0), 2) << "window 0: every window, id 0: every button";
    EXPECT_EQ(HintCacheCount(), 0);
}

TEST_F(HintCacheTest, AFullCacheRefusesNewButtonsButKeepsItsOwn) {
    // Button ids start at 1 because button 0 is refused, so entry i belongs to button i + 1 and
    // button 10 below is entry 9.
    for (int i = 0; i < kHintCacheEntries; ++i)
        ASSERT_EQ(SetButtonTooltip(1, i + 1, u"Tip %d", i), i);
    EXPECT_EQ(SetButtonTooltip(1, kHintCacheEntries + 1, u"One more"), -1);
    EXPECT_EQ(SetButtonTooltip(1, 10, u"Changed"), 9) << "an entry in use is still rewritten";
    EXPECT_EQ(HintCacheCount(), kHintCacheEntries);
    // The end of the turn empties it.
    EXPECT_EQ(RemoveHotKeyHints(0, 0), kHintCacheEntries);
    EXPECT_EQ(HintCacheCount(), 0);
}

} // namespace
