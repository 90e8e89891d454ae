// The hot-key card: its rows as the player reads them, outside and inside
// the scenario editor.
#include <gtest/gtest.h>

#include <string>

#include "shell/menus/hot_key_list_screen.h"

namespace {

const HotKeyRow_s* Find(const HotKeyPage_s& page, const std::u16string& key, int nth = 0) {
    for (const HotKeyRow_s& r : page.rows)
        if (r.key == key && nth-- == 0) return &r;
    return nullptr;
}

TEST(HotKeyList, OutsideTheEditorEveryKeyHasItsRowAndTheFunctionKeysEndTheCard) {
    const HotKeyPage_s page = HotKeyListRows(false, true);
    ASSERT_NE(Find(page, u"a"), nullptr);
    EXPECT_EQ(Find(page, u"a")->row, 4);
    EXPECT_EQ(Find(page, u"a")->text, u"Auto fly missions (air recon or bomb airfield modes)");
    EXPECT_EQ(Find(page, u"d")->row, 7);
    EXPECT_EQ(Find(page, u"x")->row, 27);
    EXPECT_EQ(Find(page, u"Tab")->row, 33);
    EXPECT_EQ(Find(page, u"shift-A")->row, 4);
    EXPECT_EQ(Find(page, u"shift-O")->row, 17);
    EXPECT_EQ(page.shiftWRow, 24);
    EXPECT_EQ(Find(page, u"shift-Z")->row, 27);
    // Two empty rows, then the ctrl keys; ctrl-1's text runs over two rows.
    EXPECT_EQ(Find(page, u"ctrl-0 ")->row, 30);
    EXPECT_EQ(Find(page, u"ctrl-1")->row, 31);
    const HotKeyRow_s* second = nullptr;
    for (const HotKeyRow_s& r : page.rows)
        if (r.key.empty()) second = &r;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->row, 32);
    EXPECT_EQ(second->text, u"Army Group/Soviet Front, Yellow = Army, Blue = Corps");
    EXPECT_EQ(Find(page, u"ctrl-9")->row, 40);
    // The function keys from M + 19, the stepping keys beside them.
    EXPECT_EQ(Find(page, u"F1")->row, 43);
    EXPECT_EQ(Find(page, u"F12")->row, 54);
    EXPECT_EQ(Find(page, u"F12")->text, u"End Turn");
    EXPECT_EQ(Find(page, u".")->row, 43);
    EXPECT_EQ(Find(page, u".", 1)->text, u"Next Battle in Hex (battle site mode)");
    EXPECT_EQ(Find(page, u"space bar")->row, 48);
    EXPECT_EQ(page.editorHeadingRow, -1);
    EXPECT_EQ(Find(page, u"shift-a"), nullptr);
    EXPECT_EQ(page.rows.size(), 30u + 24u + 11u + 12u + 6u);
}

TEST(HotKeyList, InsideTheEditorTheRowsOfMapOrdersAreLeftOutAndTheEditorKeysEndTheCard) {
    const HotKeyPage_s page = HotKeyListRows(true, true);
    for (const char16_t* gone : {u"x", u"shift-O", u"shift-V", u"F1", u"F12", u"space bar"})
        EXPECT_EQ(Find(page, gone), nullptr)
            << std::string(gone, gone + std::char_traits<char16_t>::length(gone));
    // d, s, u and w come back only as the editor's keys at the card's end.
    for (const char16_t* key : {u"d", u"s", u"u", u"w"}) {
        ASSERT_NE(Find(page, key), nullptr);
        EXPECT_GE(Find(page, key)->row, 44);
        EXPECT_EQ(Find(page, key, 1), nullptr);
    }
    // The rows below a left-out one move up.
    EXPECT_EQ(Find(page, u"e")->row, 7);
    EXPECT_EQ(Find(page, u"Tab")->row, 28);
    EXPECT_EQ(Find(page, u"shift-P")->row, 17);
    EXPECT_EQ(page.shiftWRow, 22);
    EXPECT_EQ(Find(page, u"ctrl-0 ")->row, 28);
    EXPECT_EQ(page.editorHeadingRow, 42);
    // The editor keys from M + 22; the left "d" is the editor's own.
    ASSERT_NE(Find(page, u"d"), nullptr);
    EXPECT_EQ(Find(page, u"d")->row, 44);
    EXPECT_EQ(Find(page, u"d")->text, u"Toggle damage to rail in hex ");
    EXPECT_EQ(Find(page, u"w")->text, u"Toggle current player");
    EXPECT_EQ(Find(page, u"shift-a")->row, 44);
    EXPECT_EQ(Find(page, u";")->row, 48);
    EXPECT_EQ(Find(page, u";")->text, u"Set hex fort level");

    // Without the unit counters the editor keys are not listed.
    const HotKeyPage_s hidden = HotKeyListRows(true, false);
    EXPECT_EQ(hidden.editorHeadingRow, -1);
    EXPECT_EQ(Find(hidden, u"shift-a"), nullptr);
}

TEST(HotKeyList, KeysFillersAndTextsStandInTheirColumns) {
    const HotKeyPage_s page = HotKeyListRows(false, true);
    struct Place_s {
        const char16_t* key;
        int keyX, fillX, textX;
    };
    const Place_s places[] = {
        {u"a", 50, 65, 117},           {u"esc", 50, 78, 117}, {u"Tab", 50, 78, 117},
        {u"F9", 50, 65, 117},          {u"F10", 50, 72, 117}, {u"F12", 50, 72, 117},
        {u"shift-A", 525, 570, 622},   {u".", 545, 570, 622}, {u"0..7", 525, 570, 622},
        {u"space bar", 525, 590, 622},
    };
    for (const Place_s& p : places) {
        const HotKeyRow_s* r = Find(page, p.key);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->keyX, p.keyX);
        EXPECT_EQ(r->fillX, p.fillX);
        EXPECT_EQ(r->textX, p.textX);
    }
}

} // namespace
