// The open and save dialogs: the request the engine builds, the providers'
// must-exist checks, and the input-box provider that asks for a name under
// the data folder.
#include <gtest/gtest.h>

#include "engine/gui/file_dialogs.h"
#include "engine/gui/input_box.h"
#include "engine/text/utf.h"
#include "platform/file_dialog.h"
#include "tests/support/fake_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"

namespace {

// Calls the engine's open and save dialogs with different providers installed and checks the
// result, the returned path and the request each provider received. The provider is a global
// pointer to an object the test owns, so it is set before a dialog is asked for and cleared in the
// teardown, before that object dies. The preset provider answers at once from a field. The
// input-box provider runs a real box, so its keys must all be scripted before the call, which
// returns only when the box closes.
class FileDialogsTest : public ::testing::Test {
  protected:
    TempDir_c dir;
    PresetFileDialog_c preset;
    void SetUp() override {
        dir.Write("dat/save/game.sav", "x");
        EngSetFileDialogProvider(&preset);
    }
    void TearDown() override { EngSetFileDialogProvider(nullptr); }
};

TEST_F(FileDialogsTest, RequestCarriesTheCallersTextsAndFlags) {
    // The filter is a run of zero-terminated texts ended by an empty one, so its length cannot be
    // found by stopping at the first zero. The request carries it with '|' between the parts and
    // none at the end.
    const char16_t filter[] = u"Saved games\0*.sav\0All\0*.*\0";
    preset.answer = dir.File("dat/save/game.sav");
    std::string path;
    ASSERT_TRUE(EngOpenFileDialog(filter, u"Load game", u"game.sav", path));
    EXPECT_EQ(path, dir.File("dat/save/game.sav"));
    EXPECT_FALSE(preset.lastSave);
    EXPECT_EQ(preset.lastFilter, u"Saved games|*.sav|All|*.*");
    EXPECT_EQ(preset.lastTitle, u"Load game");
    EXPECT_EQ(preset.lastInitialName, u"game.sav");
    // The caller passes no extension; the engine fills this one in.
    EXPECT_EQ(preset.lastDefaultExtension, u"*.*");
    EXPECT_TRUE(preset.lastPathMustExist);
    EXPECT_TRUE(preset.lastFileMustExist);
    EXPECT_FALSE(gEngFileDialogOpen);

    ASSERT_TRUE(EngSaveFileDialog(filter, u"Save game", nullptr, path));
    EXPECT_TRUE(preset.lastSave);
    EXPECT_EQ(preset.lastInitialName, u"") << "no initial name: an empty field";
    EXPECT_TRUE(preset.lastPathMustExist);
    EXPECT_FALSE(preset.lastFileMustExist);
}

TEST_F(FileDialogsTest, MustExistChecks) {
    struct Case_s {
        bool save;
        std::string answer;
        bool chosen;
    };
    const Case_s cases[] = {
        {false, dir.File("dat/save/game.sav"), true},
        {false, dir.File("dat/save/missing.sav"), false}, // opening needs the file
        {true, dir.File("dat/save/new.sav"), true},       // saving needs only the folder
        {true, dir.File("dat/nofolder/new.sav"), false},
        {true, dir.File("dat/save"), false}, // a folder is no file
        {false, "", false},
    };
    for (const Case_s& c : cases) {
        preset.answer = c.answer;
        // A leftover value shows that a refused dialog clears the path instead of leaving it
        // alone.
        std::string path = "stale";
        const bool chosen = c.save ? EngSaveFileDialog(u"", u"t", nullptr, path)
                                   : EngOpenFileDialog(u"", u"t", nullptr, path);
        EXPECT_EQ(chosen, c.chosen) << c.answer;
        EXPECT_EQ(path, c.chosen ? c.answer : "");
    }
    // No answer at all is the cancel case, distinct from the empty name in the last row of the
    // table.
    preset.answer.reset();
    std::string path;
    EXPECT_FALSE(EngOpenFileDialog(u"", u"t", nullptr, path)) << "cancelled";
}

TEST_F(FileDialogsTest, RefusedBeforeTheProviderRuns) {
    preset.answer = dir.File("dat/save/game.sav");
    std::string path;
    const std::u16string tooLong(1536, u'a');
    EXPECT_FALSE(EngOpenFileDialog(u"", u"t", tooLong.c_str(), path));
    // A run count of 0 shows that the name was refused before the provider was asked; one
    // character less goes through.
    EXPECT_EQ(preset.runs, 0) << "the initial name must fit 1535 characters";
    const std::u16string fits(1535, u'a');
    EXPECT_TRUE(EngOpenFileDialog(u"", u"t", fits.c_str(), path));

    EngSetFileDialogProvider(nullptr);
    EXPECT_FALSE(EngOpenFileDialog(u"", u"t", nullptr, path));
}

// A provider that asks for a dialog while its own runs.
class NestingProvider_c : public EngFileDialogProvider_c {
  public:
    // Both start at the value the test does not expect, so it fails if Run is never called.
    bool sawFlag = false, nestedChosen = true;
    bool Run(const EngFileDialogRequest_s&, std::string& path) override {
        sawFlag = gEngFileDialogOpen;
        std::string inner;
        // This must be refused while the outer dialog runs: the installed provider is this same
        // object, so a nested run would enter Run again without end.
        nestedChosen = EngOpenFileDialog(u"", u"inner", nullptr, inner);
        path = ".";
        return false;
    }
};

TEST_F(FileDialogsTest, OneDialogAtATime) {
    NestingProvider_c nesting;
    EngSetFileDialogProvider(&nesting);
    std::string path;
    EXPECT_FALSE(EngOpenFileDialog(u"", u"t", nullptr, path));
    EXPECT_TRUE(nesting.sawFlag);
    EXPECT_FALSE(nesting.nestedChosen);
    // The flag falls even when the provider returns false; left set, it would block later dialogs.
    EXPECT_FALSE(gEngFileDialogOpen);
}

TEST_F(FileDialogsTest, NamesUnderTheDataFolder) {
    WideDataBaseScope_c base(EngUtf8ToUtf16(dir.Path()));
    EXPECT_EQ(DataFolderPathForName(u"save/game.sav"), dir.Path() + "/dat/save/game.sav");
    EXPECT_EQ(DataFolderPathForName(u"notes.txt"), dir.Path() + "/dat/notes.txt");
    // Refused are the empty name, steps to a parent, an absolute path, a leading dot, an empty
    // part, a backslash, a trailing slash and a control character.
    for (const char16_t* bad :
         {u"", u"../x", u"save/../x", u"/etc/passwd", u".hidden", u"save//x", u"a\\b", u"save/", u"a\x01"})
        EXPECT_EQ(DataFolderPathForName(bad), "") << EngUtf16ToUtf8(bad);
}

class InputBoxDialogTest : public WindowFixture {
  protected:
    TempDir_c dir;
    InputBoxFileDialog_c provider;
    // The time of the next scripted key. The helpers advance it by 20 ms per key, so keys arrive
    // in the order the helpers are called.
    int64_t next = 0;
    void SetUp() override {
        WindowFixture::SetUp();
        dir.Write("dat/save/game.sav", "x");
        gInputBox.Construct();
        ASSERT_GT(gInputBox.CreateWindow('i'), 0);
        gInputBox.SetFont(1);
        EngSetFileDialogProvider(&provider);
        next = SysNowMs() + 20;
    }
    void TearDown() override {
        EngSetFileDialogProvider(nullptr);
        // The box is a global, so it is reset here to keep its state out of the next test.
        gInputBox.Construct();
        WindowFixture::TearDown();
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            // The key code is the same for each character; the character passed beside it is what
            // gets typed.
            script.At(next).Type(0x41, c);
            next += 20;
        }
    }
    void Enter() {
        script.At(next).Type(0x0D, 13);
        next += 20;
    }
    void Backspaces(int n) {
        for (int i = 0; i < n; ++i) {
            script.At(next).Type(0x08, 8);
            next += 20;
        }
    }
};

TEST_F(InputBoxDialogTest, AsksAgainUntilTheNameIsAcceptable) {
    WideDataBaseScope_c base(EngUtf8ToUtf16(dir.Path()));
    Type(u"../x");
    Enter(); // refused: leaves the folder
    // A refused name stays in the box, so the four characters of "../x" must be deleted first.
    Backspaces(4);
    Type(u"save/none.sav");
    Enter(); // refused: opening needs the file
    // Removes "none.sav" and keeps "save/", so typing "game.sav" completes "save/game.sav".
    Backspaces(8);
    Type(u"game.sav");
    Enter();
    // Ends the wait if the box never closes, so a failure does not hang the test.
    script.At(next + 60000).Quit();
    std::string path;
    ASSERT_TRUE(EngOpenFileDialog(u"", u"Load game", nullptr, path));
    EXPECT_EQ(path, dir.Path() + "/dat/save/game.sav");
    EXPECT_NE(std::u16string(gInputBox.prompt).find(u"The file does not exist"), std::u16string::npos)
        << "the last refusal was shown with its reason";
}

TEST_F(InputBoxDialogTest, AnEmptyAnswerCancels) {
    WideDataBaseScope_c base(EngUtf8ToUtf16(dir.Path()));
    // Deletes the eight characters of the initial "game.sav", so Enter submits an empty text.
    Backspaces(8);
    Enter();
    script.At(next + 60000).Quit();
    std::string path;
    EXPECT_FALSE(EngSaveFileDialog(u"", u"Save game", u"game.sav", path));
    EXPECT_TRUE(path.empty());
}

} // namespace
