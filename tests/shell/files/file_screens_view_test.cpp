// Pictures of the file screens as the game draws them on the generated art:
// the program runs its main loop on an input script that clicks an entry of
// the list and takes a screenshot, then closes the window. Runs headless and,
// under the CTest entry xvfb.FileScreens, in a real window; the screenshots
// are left in shots/ below the working folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/gui/input_box.h"
#include "engine/gui/windows.h"
#include "platform/sys/files.h"
#include "shell/files/file_screens.h"
#include "shell/status_box.h"
#include "state/game/save_load.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_tables.h"
#include "tests/support/sample_game_view.h"

namespace {

// The first entry's row.
constexpr int kFirstRowX = 60, kFirstRowY = 128;
// The save name box: a row through its field, a point inside the field and
// the cancel button beside it.
constexpr int kFieldY = 395, kFieldMiddleX = 480, kCancelX = 720;

class FileScreensView : public SampleGameView_c {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleGameView_c::SetUp());
        for (const std::string& f : SysListFiles(Data().File("dat/save")))
            SysRemoveFile(Data().File("dat/save/" + f));
        gFileListState = {};
        gPbemFiles = false;
    }

    // Clicks the first entry, takes the shot and leaves through the exit
    // question. The script starts once the screen is open: the set-up before
    // it pumps messages as well.
    void RunScript(const std::string& shot) {
        RunStage("wait 10\n" + ScriptStep("click", kFirstRowX, kFirstRowY) +
                     "wait 10\nmove 1000 10\nwait 5\nshot " + shot + "\nclose\nwait 5\nkey y\n",
                 nullptr);
        EXPECT_EQ(script.ShotsTaken(), 1) << script.Errors();
    }

    // The saved games of the save folder (the settings files live there
    // too), each followed by "; ".
    static std::string SaveNames() {
        std::string names;
        for (const std::string& f : SysListFiles(Data().File("dat/save")))
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".sav") == 0) names += f + "; ";
        return names;
    }

    void SavesOnAFileScreen(std::initializer_list<const char*> names, void (*open)(),
                            const std::string& shot);

    // Pixels of a box that differ clearly from its first pixel: text or art drawn there.
    static int Marked(const std::vector<uint32_t>& px, int w, int x0, int y0, int x1, int y1) {
        int n = 0;
        const uint32_t base = px[size_t(y0) * size_t(w) + size_t(x0)];
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px[size_t(y) * size_t(w) + size_t(x)] != base) ++n;
        return n;
    }
};

// The selected row is drawn in the list's checked look: its text green, and
// cyan while the pointer rests on it (the screen's checked and checked-and-
// hovered colours). Other rows are light grey, yellow under the pointer.
enum class Ink { kChecked, kCheckedHover, kHover };

bool Inked(uint32_t argb, Ink ink) {
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    switch (ink) {
    case Ink::kChecked:
        return g > 180 && r < 60 && b < 60;
    case Ink::kCheckedHover:
        return g > 180 && b > 180 && r < 60;
    case Ink::kHover:
        return r > 180 && g > 180 && b < 60;
    }
    return false;
}

// Pixels of an ink in the row around y, in the name column.
int InkCount(const std::vector<uint32_t>& px, int w, int y, Ink ink) {
    int n = 0;
    for (int yy = y - 6; yy <= y + 6; ++yy)
        for (int x = 40; x < 160; ++x)
            if (Inked(px[size_t(yy) * size_t(w) + size_t(x)], ink)) ++n;
    return n;
}

// The buttons' boxes: new save (and load) at the left, the play-by-e-mail
// toggle, the exit at the right.
struct Box_s {
    int x0, y0, x1, y1;
};
constexpr Box_s kNewSaveRect{40, 706, 190, 742}, kPbemRect{520, 706, 670, 742}, kExitRect{834, 706, 984, 742};

bool Light(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 200 && (argb & 0xFF) > 200;
}

// A button under the pointer shows its own caption in its hover look: the
// light caption pixels lie where they lay at rest (give or take an edge),
// while the face changes.
void ExpectOwnHoverPicture(const std::string& rest, const std::string& hover, Box_s b, const char* what) {
    int w = 0, h = 0;
    const std::vector<uint32_t> a = ReadShot(rest, w, h);
    const std::vector<uint32_t> c = ReadShot(hover, w, h);
    ASSERT_EQ(a.size(), c.size());
    ASSERT_EQ(w, 1024);
    int caption = 0, moved = 0, face = 0;
    for (int y = b.y0 + 4; y < b.y1 - 4; ++y)
        for (int x = b.x0 + 4; x < b.x1 - 4; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            caption += Light(a[i]);
            moved += Light(a[i]) != Light(c[i]);
            face += !Light(a[i]) && a[i] != c[i];
        }
    EXPECT_GT(caption, 100) << what << ": a caption at rest";
    EXPECT_LT(moved, caption / 10) << what << ": the hover picture shows another caption (" << moved << " of "
                                   << caption << " caption pixels differ)";
    EXPECT_GT(face, 500) << what << ": the hover picture looks the same as at rest";
}

// The save name box on its art, centred on the screen: the picture's gold
// frame two pixels wide, its light edit field, and the green OK and the red
// X buttons right of the field.
constexpr Box_s kNameBoxRect{280, 348, 744, 420}, kNameFieldRect{297, 382, 667, 407};
constexpr Box_s kOkRect{676, 381, 704, 409}, kCancelRect{707, 381, 735, 409};
// The exit question on its dialog art, centred, framed in the same gold.
constexpr Box_s kExitQuestionRect{411, 330, 613, 437};
constexpr uint32_t kArtGold = 0xE0C060;

// After the click on the box's X button: an Enter that the save screen
// ignores, while a box that the click missed closes by it instead of waiting
// for ever (its cancelled flag then tells).
const std::string kAfterCancel = "\nwait 20\nkey enter\nwait 20\n";

bool NearColour(uint32_t argb, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        const int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > 8 || b - a > 8) return false;
    }
    return true;
}

bool Green(uint32_t argb) {
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return g > r + 40 && g > b + 40;
}

bool Red(uint32_t argb) {
    const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
    return r > g + 60 && r > b + 60;
}

// The share in percent of the outer two pixels round a box that are gold.
int GoldFramePercent(const std::vector<uint32_t>& px, int w, Box_s b) {
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    int ring = 0, gold = 0;
    for (int x = b.x0; x < b.x1; ++x)
        for (int y : {b.y0, b.y0 + 1, b.y1 - 2, b.y1 - 1}) {
            ++ring;
            gold += NearColour(at(x, y), kArtGold);
        }
    for (int y = b.y0 + 2; y < b.y1 - 2; ++y)
        for (int x : {b.x0, b.x0 + 1, b.x1 - 2, b.x1 - 1}) {
            ++ring;
            gold += NearColour(at(x, y), kArtGold);
        }
    return gold * 100 / ring;
}

// The box's own art in a shot: without it only the prompt and the typed
// text show, straight on the screen behind.
void ExpectNameBoxArt(const std::string& shot) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot(shot, w, h);
    ASSERT_EQ(w, 1024) << shot;
    ASSERT_EQ(h, 768) << shot;
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_GE(GoldFramePercent(px, w, kNameBoxRect), 95) << shot << ": the box's gold frame";
    auto count = [&](Box_s r, bool (*ink)(uint32_t)) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                n += ink(at(x, y));
        return n;
    };
    const int area = (kOkRect.x1 - kOkRect.x0) * (kOkRect.y1 - kOkRect.y0);
    EXPECT_GT(count(kNameFieldRect, Light) * 100,
              (kNameFieldRect.x1 - kNameFieldRect.x0) * (kNameFieldRect.y1 - kNameFieldRect.y0) * 40)
        << shot << ": the light edit field";
    EXPECT_GT(count(kOkRect, Green) * 2, area) << shot << ": the green OK button";
    EXPECT_GT(count(kCancelRect, Red) * 2, area) << shot << ": the red X button";
}

void StartBorderBattles() {
    ScenarioListScreen();
    OnFileEntry(kFileEntryFirstId);
    OnLoadButton(kFileLoadId);
}

// The first scenario clicked: the pointer stays on its row for one shot
// (the selected row must stay readable under it: it was once yellow text on
// a yellow fill), then leaves for the other.
TEST_F(FileScreensView, TheScenarioListWithItsInformationPanel) {
    ASSERT_TRUE(StartUp(options));
    ScenarioListScreen();
    RunStage("wait 10\n" + ScriptStep("click", kFirstRowX, kFirstRowY) +
                 "wait 10\nshot file_scenario_list_hovered\nmove 1000 10\nwait 5\nshot file_scenario_list\n"
                 "close\nwait 5\nkey y\n",
             nullptr);
    EXPECT_EQ(script.ShotsTaken(), 2) << script.Errors();
    const int selected = gFileListState.selected;
    ShutDown();
    EXPECT_EQ(selected, 1) << "the click selected the first scenario";
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_scenario_list", w, h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    EXPECT_GT(InkCount(px, w, kFirstRowY, Ink::kChecked), 60) << "the selected row is drawn checked";
    EXPECT_EQ(InkCount(px, w, kFirstRowY + 22, Ink::kChecked), 0) << "the second row is not";
    EXPECT_GT(Marked(px, w, 580, 125, 990, 400), 2000) << "the description fills the panel";
    const std::vector<uint32_t> hovered = ReadShot("file_scenario_list_hovered", w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_GT(InkCount(hovered, w, kFirstRowY, Ink::kCheckedHover), 60)
        << "under the pointer the selected row is drawn checked and hovered";
    EXPECT_EQ(InkCount(hovered, w, kFirstRowY, Ink::kHover), 0)
        << "no yellow text in the selected row under the pointer";
}

// Saves the started game under each name, opens a file screen of saves
// and clicks its first entry: it is drawn checked, and the panel shows
// the saved game's information.
void FileScreensView::SavesOnAFileScreen(std::initializer_list<const char*> names, void (*open)(),
                                         const std::string& shot) {
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    for (const char* name : names) {
        gSaveFileName = name;
        ASSERT_TRUE(SaveGame(nullptr));
    }
    open();
    RunScript(shot);
    const int selected = gFileListState.selected;
    ShutDown();
    EXPECT_EQ(selected, 1);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot(shot, w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_GT(InkCount(px, w, kFirstRowY, Ink::kChecked), 60) << "the selected row is drawn checked";
    EXPECT_GT(Marked(px, w, 580, 125, 990, 220), 500) << "the saved game's information";
}

TEST_F(FileScreensView, TheSaveScreen) {
    ASSERT_TRUE(StartUp(options));
    SavesOnAFileScreen(
        {"Border first turn", "Before the river", "Smolensk push"}, [] { SaveGameScreen(); },
        "file_save_screen");
}

TEST_F(FileScreensView, TheLoadScreen) {
    ASSERT_TRUE(StartUp(options));
    SavesOnAFileScreen(
        {"Autumn", "Summer"}, [] { LoadGameScreen(kScreenMap); }, "file_load_screen");
}

// A save name typed faster than the input box loops (all its letters
// between two passes) keeps every letter: the new save has the typed name.
// The shot shows the box with the whole name in it.
TEST_F(FileScreensView, ASaveNameTypedFastKeepsEveryLetter) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    SaveGameScreen();
    RunStage("wait 10\nmove 1000 10\nwait 10\nshot file_save_rest\nmove 115 724\nwait 10\n"
             "shot file_save_hover_new\n" +
                 PointAndClick(115, 724) +
                 "\nwait 20\nburst firsthour\nwait 10\nshot file_save_name_typed\nkey enter\nwait 20\n"
                 "close\nwait 5\nkey y\n",
             nullptr);
    EXPECT_EQ(script.ShotsTaken(), 3) << script.Errors();
    ShutDown();
    ExpectOwnHoverPicture("file_save_rest", "file_save_hover_new", kNewSaveRect, "NEW SAVE");
    ExpectNameBoxArt("file_save_name_typed");
    EXPECT_TRUE(SysFileExists(Data().File("dat/save/firsthour.sav"))) << "the save got another name: " << [] {
        std::string names;
        for (const std::string& f : SysListFiles(Data().File("dat/save")))
            names += f + "; ";
        return names;
    }();
}

// A save name far wider than the name box: the box shows its start, cut at
// the field's edge, and nothing of it crosses the box's frame or its buttons.
// The X button cancels the box: no save is written.
TEST_F(FileScreensView, ALongSaveNameStaysInsideItsBox) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    SaveGameScreen();
    RunStage("wait 10\nmove 1000 10\nwait 10\n" + PointAndClick(115, 724) +
                 "\nwait 20\nshot file_save_box_empty\ntype " + std::string(60, 'W') +
                 "\nwait 10\nshot file_save_box_long_name\n" + PointAndClick(kCancelX, kFieldY) +
                 kAfterCancel + "close\nwait 5\nkey y\n",
             nullptr);
    EXPECT_EQ(script.ShotsTaken(), 2) << script.Errors();
    EXPECT_EQ(gInputBox.cancelled, 1) << "the X button cancelled the box";
    // The field's last column is its frame line on the box's art.
    const EngRect_s field = gInputBox.textRect;
    const int frame = field.right - 1;
    ShutDown();
    EXPECT_EQ(SaveNames(), "") << "a cancelled name saves nothing";
    ExpectNameBoxArt("file_save_box_empty");
    ExpectNameBoxArt("file_save_box_long_name");
    ASSERT_GT(frame, kFieldMiddleX);
    ASSERT_LT(frame, kCancelX);
    EXPECT_GT(ShotsDiffer("file_save_box_empty", "file_save_box_long_name", kFieldMiddleX, field.top, frame,
                          field.bottom),
              100)
        << "the typed name shows in the field";
    EXPECT_EQ(ShotsDiffer("file_save_box_empty", "file_save_box_long_name", frame, field.top - 10,
                          kCancelX + 30, field.bottom + 10),
              0)
        << "the name runs onto the field's frame line at x " << frame << " or past it";
}

// A start-up after an earlier one in the same run (each real-window run of
// these cases starts the game several times): the save name box and the
// exit question show their art as at the first, and the box's X button
// cancels it.
TEST_F(FileScreensView, TheSaveNameBoxKeepsItsArtAndItsCancelOnASecondStartUp) {
    ASSERT_TRUE(StartUp(options));
    ShutDown();
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    SaveGameScreen();
    RunStage("wait 10\nmove 1000 10\nwait 10\n" + PointAndClick(115, 724) +
                 "\nwait 20\nshot file_save_box_second_start\n" + PointAndClick(kCancelX, kFieldY) +
                 kAfterCancel + "close\nwait 5\nshot file_exit_question_second_start\nkey y\n",
             nullptr);
    EXPECT_EQ(script.ShotsTaken(), 2) << script.Errors();
    EXPECT_EQ(gInputBox.cancelled, 1) << "the X button cancelled the box";
    ShutDown();
    EXPECT_EQ(SaveNames(), "") << "a cancelled name saves nothing";
    ExpectNameBoxArt("file_save_box_second_start");
    // The exit question's dialog art came with the rest of the art again
    // (without it the question stands in a plain popup frame).
    int w = 0, h = 0;
    const std::vector<uint32_t> question = ReadShot("file_exit_question_second_start", w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_GE(GoldFramePercent(question, w, kExitQuestionRect), 95) << "the exit question on its dialog art";
}

// The load screen's buttons under the pointer: load, the play-by-e-mail
// toggle and the exit each show their own picture, lit.
TEST_F(FileScreensView, TheLoadScreensButtonsShowTheirOwnHoverPictures) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    gSaveFileName = "Autumn";
    ASSERT_TRUE(SaveGame(nullptr));
    LoadGameScreen(kScreenMap);
    std::string text = "wait 10\n" + ScriptStep("click", kFirstRowX, kFirstRowY) +
                       "wait 10\nmove 1000 10\nwait 10\nshot file_load_rest\n";
    for (const char* name : {"load", "pbem", "exit"}) {
        const Box_s b = name[0] == 'l' ? kNewSaveRect : name[0] == 'p' ? kPbemRect : kExitRect;
        text += ScriptStep("move", (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2) + "wait 10\nshot file_load_hover_" +
                name + "\n";
    }
    RunStage(text + "close\nwait 5\nkey y\n", nullptr);
    EXPECT_EQ(script.ShotsTaken(), 4) << script.Errors();
    ShutDown();
    ExpectOwnHoverPicture("file_load_rest", "file_load_hover_load", kNewSaveRect, "LOAD");
    ExpectOwnHoverPicture("file_load_rest", "file_load_hover_pbem", kPbemRect, "PBEM OFF");
    ExpectOwnHoverPicture("file_load_rest", "file_load_hover_exit", kExitRect, "EXIT");
}

// A damaged save (its header reads, its content does not) selected on the
// load screen: the panel says in red why it cannot be loaded and no LOAD is
// offered; a name wider than its column ends in "..." before the date.
TEST_F(FileScreensView, ADamagedSaveSaysWhyAndALongNameKeepsToItsColumn) {
    ASSERT_TRUE(StartUp(options));
    StartBorderBattles();
    ASSERT_GT(gUnitCount, 0);
    gSaveFileName = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    ASSERT_TRUE(SaveGame(nullptr));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SysReadWholeFile(Data().File("dat/save/" + gSaveFileName + ".sav"), bytes));
    ASSERT_TRUE(SysWriteFileAtomic(Data().File("dat/save/Damaged.sav"), bytes.data(), bytes.size() * 2 / 3));
    LoadGameScreen(kScreenMap);
    RunScript("file_load_damaged");
    ShutDown();
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_load_damaged", w, h);
    ASSERT_EQ(w, 1024);
    int red = 0;
    for (int y = 115; y < 260; ++y)
        for (int x = 578; x < 1000; ++x) {
            const uint32_t c = px[size_t(y) * size_t(w) + size_t(x)];
            red += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 150 && (c & 0xFF) < 130;
        }
    EXPECT_GT(red, 100) << "the reason in red on the panel";
    EXPECT_EQ(Marked(px, w, kNewSaveRect.x0, kNewSaveRect.y0, kNewSaveRect.x1, kNewSaveRect.y1), 0)
        << "no LOAD button";
    int intoDate = 0; // the second row's name pixels in the gap before the date column
    for (int y = kFirstRowY + 22 - 8; y < kFirstRowY + 22 + 8; ++y)
        for (int x = 290; x < 300; ++x)
            intoDate += Light(px[size_t(y) * size_t(w) + size_t(x)]);
    EXPECT_EQ(intoDate, 0) << "the long name runs into the date column";
}

// A data folder without its art: start-up names what is missing (on stderr
// and in the status box), the scenario list still offers its buttons as
// text, and Esc leaves it for the main menu. A start-up with the art went
// before in the same run: the input box keeps no picture of it.
TEST_F(FileScreensView, WithoutTheArtStartUpSaysSoAndEscLeavesTheScenarioList) {
    ASSERT_TRUE(StartUp(options));
    ASSERT_GT(gInputBox.background, 0) << "the input box on its art";
    ShutDown();
    const std::string art = Data().File("dat/art"), away = Data().File("art_away");
    ASSERT_EQ(std::rename(art.c_str(), away.c_str()), 0);
    struct PutBack_s {
        std::string from, to;
        ~PutBack_s() { std::rename(from.c_str(), to.c_str()); }
    } putBack{away, art};
    ::testing::internal::CaptureStderr();
    const bool up = StartUp(options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(up);
    EXPECT_NE(said.find("art files did not load: "), std::string::npos) << said;
    EXPECT_NE(std::u16string(gUiStatusText).find(u"art files did not load"), std::u16string::npos);
    // Its slots went with the earlier image table: the box draws plain fields.
    EXPECT_EQ(gInputBox.background, 0);
    EXPECT_EQ(gInputBox.okImage, 0);
    EXPECT_EQ(gInputBox.cancelImage, 0);
    ScenarioListScreen(kScreenMainMenu);
    RunStage("wait 10\n" + ScriptStep("click", kFirstRowX, kFirstRowY) +
                 "wait 10\nshot file_no_art\nkey esc\nwait 10\nshot file_no_art_after_esc\n",
             "20");
    EXPECT_EQ(script.ShotsTaken(), 2) << script.Errors();
    EXPECT_FALSE(ScreenShown(kScreenScenarioList)) << "Esc left the scenario list";
    EXPECT_TRUE(ScreenShown(kScreenMainMenu));
    ShutDown();
    EXPECT_GT(ShotsDiffer("file_no_art", "file_no_art_after_esc", 0, 0, 1024, 768), 1000);
    int w = 0, h = 0;
    const std::vector<uint32_t> px = ReadShot("file_no_art", w, h);
    ASSERT_EQ(w, 1024);
    int captions = 0; // the buttons' text at the bottom: LOAD and EXIT
    for (int y = kNewSaveRect.y0; y < kNewSaveRect.y1; ++y)
        for (int x = 0; x < 1024; ++x)
            captions += Light(px[size_t(y) * size_t(w) + size_t(x)]);
    EXPECT_GT(captions, 100) << "the buttons as text";
}

} // namespace
