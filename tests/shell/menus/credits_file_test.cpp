// Reading the credits file: texts at their page places in the font slot of
// the moment, the list colour from FontColor wherever it stands, labels, and
// bad lines reported while the rest is read.
#include <gtest/gtest.h>

#include <string>

#include "shell/menus/credits_screen.h"

namespace {

CreditsPage_s Read(const std::string& text) {
    return ReadCreditsBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(CreditsFile, TextsTakeThePlaceAndTheFontSlotOfTheirLine) {
    const CreditsPage_s page = Read("Font(1)\r\n"
                                    "CreditText(420, 190, \"ORVANE\")\r\n"
                                    "Font(2)\r\n"
                                    "Label(left, 120)\r\n"
                                    "CreditText($left, 250, \"Design, programming\")\r\n"
                                    "Ignored(1, 2)\r\n"
                                    "CreditText(160, 90, \"above the list\")\r\n");
    ASSERT_EQ(page.texts.size(), 3u);
    EXPECT_EQ(page.texts[0].x, 420);
    EXPECT_EQ(page.texts[0].y, 190);
    EXPECT_EQ(page.texts[0].font, 1);
    EXPECT_EQ(page.texts[0].text, u"ORVANE");
    EXPECT_EQ(page.texts[1].x, 120); // through the label
    EXPECT_EQ(page.texts[1].font, 2);
    EXPECT_EQ(page.texts[1].text, u"Design, programming"); // the comma inside the quotes stays
    // A text above row 170 is read; the screen leaves it outside its list.
    EXPECT_EQ(page.texts[2].y, 90);
    EXPECT_TRUE(page.errors.empty());
    EXPECT_EQ(page.colour, 0xFFFFFFFFu);
}

TEST(CreditsFile, AColourLineSetsTheColourOfTheWholeListAlsoOfEarlierTexts) {
    const CreditsPage_s page = Read("CreditText(10, 200, \"first\")\r\n"
                                    "FontColor(0xFFFFD700)\r\n"
                                    "CreditText(10, 220, \"second\")\r\n");
    EXPECT_EQ(page.texts.size(), 2u);
    EXPECT_EQ(page.colour, 0xFFFFD700u);
}

TEST(CreditsFile, BadLinesAreReportedAndTheRestIsRead) {
    const CreditsPage_s page = Read("CreditText(10, 200)\r\n"           // no text
                                    "Font(0)\r\n"                       // no such slot
                                    "Font(11)\r\n"                      // no such slot
                                    "Font()\r\n"                        // no slot at all
                                    "CreditText(10, 210, $missing)\r\n" // unknown label
                                    "CreditText(10, 230, \"kept\")\r\n"
                                    "this line is no command\r\n"
                                    "CreditText(10, 250, \"also kept\")\r\n");
    ASSERT_EQ(page.texts.size(), 2u);
    EXPECT_EQ(page.texts[0].text, u"kept");
    EXPECT_EQ(page.texts[0].font, 2); // the bad Font lines changed nothing
    EXPECT_EQ(page.texts[1].text, u"also kept");
    EXPECT_GE(page.errors.size(), 4u);
    EXPECT_NE(page.errors[0].find("line 1"), std::string::npos) << page.errors[0];
}

TEST(CreditsFile, NoFileGivesAnEmptyPage) {
    const CreditsPage_s none = ReadCreditsBytes(nullptr, 0);
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(none.errors.empty());
    const CreditsPage_s empty = Read("");
    EXPECT_TRUE(empty.texts.empty());
    // Bytes that are no text at all read as no commands.
    const std::string junk("\xff\xfe\x00\xd8\x01", 5);
    EXPECT_TRUE(Read(junk).texts.empty());
}

} // namespace
