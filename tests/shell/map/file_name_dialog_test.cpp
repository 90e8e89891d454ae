// The file-name dialogs: the chosen path in the one shared buffer, none when
// cancelled.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/file_dialogs.h"
#include "shell/map/file_name_dialog.h"

namespace {

// Stands a scripted provider in for the file dialog, so the test decides the answer itself. It
// sets the path and whether one was chosen, calls an ask function, then checks both the returned
// text and the request that Run recorded.
class ScriptedDialog_c : public EngFileDialogProvider_c {
  public:
    std::string answer;
    bool chosen = true;
    bool lastSave = false;
    std::u16string lastTitle, lastInitial;
    bool Run(const EngFileDialogRequest_s& request, std::string& path) override {
        lastSave = request.save;
        lastTitle = request.title != nullptr ? request.title : u"";
        lastInitial = request.initialName;
        if (chosen) path = answer;
        return chosen;
    }
};

// Label and pattern alternate, each ended by a null; the literal's own terminator adds the second
// null that closes the list.
constexpr char16_t kFilter[] = u"All Files (*.*)\0*.*\0.dat files (*.dat)\0*.dat\0";

class FileNameDialogTest : public ::testing::Test {
  protected:
    ScriptedDialog_c dialog;
    void SetUp() override { EngSetFileDialogProvider(&dialog); }
    // Unhooks the provider before the fixture, and the dialog member with it, is destroyed.
    void TearDown() override { EngSetFileDialogProvider(nullptr); }
};

TEST_F(FileNameDialogTest, TheChosenPathOrNone) {
    dialog.answer = "/data/dat/scen/first.dat";
    const char* open = AskOpenFileName(kFilter, u"Load scenario", u"/data/dat/scen/default.dat");
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(open, "/data/dat/scen/first.dat");
    EXPECT_FALSE(dialog.lastSave);
    EXPECT_EQ(dialog.lastTitle, u"Load scenario");
    EXPECT_EQ(dialog.lastInitial, u"/data/dat/scen/default.dat");

    // A second dialog overwrites the first one's text.
    dialog.answer = "/data/dat/scen/second.dat";
    const char* save = AskSaveFileName(kFilter, u"Save scenario", u"");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(dialog.lastSave);
    // Compares addresses, not text: the earlier pointer now reads the second path.
    EXPECT_EQ(save, open);
    EXPECT_STREQ(open, "/data/dat/scen/second.dat");

    // The answer still holds the second path, but Run now leaves its output untouched and returns
    // false.
    dialog.chosen = false;
    EXPECT_EQ(AskOpenFileName(kFilter, u"Load", u""), nullptr);
    EXPECT_EQ(AskSaveFileName(kFilter, u"Save", u""), nullptr);
    // A path the buffer cannot hold whole is no answer.
    dialog.chosen = true;
    // The slash makes this one character longer than kFileDialogPathChars.
    dialog.answer = "/" + std::string(kFileDialogPathChars, 'a');
    EXPECT_EQ(AskSaveFileName(kFilter, u"Save", u""), nullptr);
}

} // namespace
