/*
 * Builds and runs the editor screen that exports tables to CSV files and imports them. The build
 * function lays out the scenario details, one row per file and the two action buttons, taking file
 * names and results from gCsvFileNames and gCsvFileStatus. The click handlers change those arrays,
 * or pass them to ExportCsvFiles or ImportCsvFiles, and then ask for a rebuild. The rebuild is
 * needed because the row texts are made at build time and would otherwise show old values.
 */
#include "editor/csv/editor_csv_screen.h"

#include <cstring>
#include <string>
#include <vector>

#include "editor/csv/csv_exchange.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/media/shapes.h"
#include "engine/text/utf.h"
#include "engine/media/window_device.h"
#include "platform/sys/clock.h"
#include "shell/art/art_layout.h"
#include "shell/main_loop.h"
#include "shell/screen_registry.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/start_hooks.h"
#include "state/hooks/ui_hooks.h"
#include "state/messages/popups.h"
#include "state/records/game_tables.h"

namespace {

constexpr int kButtonSheetImage = 2001;
constexpr int kButtonImage = 2005;
constexpr uint32_t kRowLabelColour = 0xffbbffff;

void EnsureButtonArt() {
    // The screen is built again after each change, so art that is already there is kept. If the
    // sheet does not load, no button image is defined and AddButton falls back to text.
    if (EngImageSlot(kButtonImage) > 0) return;
    const int sheet = EngLoadImage(u"//gui//mainmenu_but.bmp", kButtonSheetImage, kArtMagenta, 0, false);
    if (sheet > 0) EngDefineSubImages(sheet, 248, 59, 5, 0, 420, 0, kButtonImage, 1, 1, 0);
}

int ButtonHeight() {
    const int slot = EngImageSlot(kButtonImage);
    // Gives 0 while the button image is not loaded, so callers must cope with no height.
    return slot > 0 && gImage != nullptr ? gImage[slot].height : 0;
}

std::u16string Wide(const char* text) {
    return EngUtf8OrLatin1ToUtf16(text);
}

void AddButton(int id, EngElementClickFn fn, int x, int y, const char16_t* caption, const char16_t* tip) {
    // A negative result means no image button was made, and a text button with the same id and
    // handler takes its place. The tooltip goes by id, so it is set the same way for both.
    if (EngAddImageButton(kButtonImage, id, fn, x, y, 0, 0, false) >= 0)
        EngAddCentredText(u"%s", caption);
    else
        EngAddFixedTextButton(id, fn, x, y, u"%s", caption);
    EngSetToolTip(id, u"%s", tip);
}

// Shows each failure's message; a file that could not be opened holds the
// run for the pause a person needs to read it.
void ShowFailures(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) {
        ShowTimedMessage(u"%s", Wide(e.c_str()));
        // Relies on the exact opening words that the exchange code puts into its messages. A
        // change of wording there would drop the pause here.
        if (e.rfind("ERROR unable to open ", 0) == 0) SysSleepMs(kCsvOpenFailurePauseMs);
    }
}

void RebuildCsvScreen() {
    UiDisplay(UiDisplay_e::RebuildScreen, kScreenEditorCsv);
}

using CsvRunFn = bool (*)(const char (&)[kCsvFileCount][kCsvNameBytes], int32_t (&)[kCsvFileCount],
                          std::vector<std::string>&);

// An export or an import as the buttons run it: asked first, every status
// cleared, the files handled, each failure shown, then the closing message.
void RunCsvFiles(const char16_t* question, CsvRunFn run, const char16_t* closing) {
    // Any answer but 1 leaves before the statuses are cleared, so the results of the last run stay
    // on the screen.
    if (AskYesNo(u"%s", question) != 1) return;
    for (int32_t& s : gCsvFileStatus)
        s = kCsvNoStatus;
    std::vector<std::string> errors;
    // The returned bool is not used: errors and gCsvFileStatus already tell what happened to each
    // file.
    run(gCsvFileNames, gCsvFileStatus, errors);
    ShowFailures(errors);
    ShowTimedMessage(u"%s", closing);
    RebuildCsvScreen();
}

} // namespace

void BuildEditorCsvScreen(int window) {
    const int buttonHeight = ButtonHeight(); // before the art is made, as the layout has it
    EnsureButtonArt();
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, 1024, 768);
    gActiveScreenId = kScreenEditorCsv;

    EngSelectFont(9, true);
    // Measured while font 9 is selected and then used as the unit for every row below, also for
    // text in font 1. Selecting another font first would move the whole layout.
    const int line = EngTextHeight(nullptr, -1) + 1;
    EngSelectFont(1, true);
    EngAddFixedText(350, 4 * line, u"Scenario Data Export/Import");
    EngSelectFont(9, true);
    EngAddFixedText(10, 6 * line, u"Scenario Info");
    EngAddFixedText(10, 7 * line, u"_________________");
    // Name, dates and last turn are shown only while a scenario is open. Otherwise the screen is
    // headed as generic data.
    if (gEditorScenarioOpen) {
        const std::string name(gGameState.scenarioName,
                               strnlen(gGameState.scenarioName, sizeof gGameState.scenarioName));
        EngAddFixedText(10, 8 * line, u"Scenario Name:    %s", Wide(name.c_str()));
        EngAddFixedText(10, 9 * line, u"Starting Date:    %d  %d  %d", int(gGameState.year),
                        int(gGameState.month), int(gGameState.day));
        EngAddFixedText(10, 10 * line, u"End at Start of Turn: %d", int(gGameState.lastTurn));
    } else {
        EngAddFixedText(10, 8 * line, u"G E N E R I C    D A T A");
    }
    EngSelectFont(1, true);
    EngAddFixedText(420, 13 * line, u"CSV Files");
    EngSelectFont(9, true);
    for (int slot = 0; slot < kCsvFileCount; ++slot) {
        const int y = (16 + 2 * slot) * line;
        // The colour goes to the element added last: the label's, not the
        // name's.
        EngAddFixedTextButton(kCsvRowLabelId + slot, OnCsvFileName, 350, y, u"%s",
                              Wide(gCsvFiles[slot].label));
        EngSetListTextColour(kRowLabelColour);
        EngAddFixedText(500, y, u"%s       %s", Wide(gCsvFileNames[slot]),
                        Wide(CsvStatusText(gCsvFileStatus[slot])));
    }
    EngSelectFont(1, true);
    const int buttonY = 3 * line + 10 * buttonHeight;
    AddButton(kCsvExportButtonId, OnCsvExport, 160, buttonY, u"Export To CSV",
              u"Export Scenario data to CSV files.");
    AddButton(kCsvImportButtonId, OnCsvImport, 600, buttonY, u"Import From CSV",
              u"Import Scenario data from CSV files.");
}

void PaintEditorCsvScreen(int window) {
    (void)window;
    const int left = gUiLayoutOffsetX, width = gUiLayoutWidth;
    DrawPopupFrame(EngRect_s{left + 11, 11, left + width - 11, gScreenHeight - 11}, false, 0);
    // A strip 18 pixels high along the bottom edge of the larger frame: on a screen 768 high it
    // runs from 739 to 757.
    DrawPopupFrame(EngRect_s{left + 11, gScreenHeight - 29, left + width - 11, gScreenHeight - 11}, false, 0);
}

void OnCsvFileName(int id) {
    // Row labels get consecutive ids from kCsvRowLabelId, so the difference is the slot. An id
    // outside the eight rows is ignored.
    const int slot = id - kCsvRowLabelId;
    if (slot < 0 || slot >= kCsvFileCount) return;
    char typed[kCsvNameBytes];
    // The prompt edits a copy, so a cancelled entry or a refused name leaves the stored one as it
    // was.
    std::memcpy(typed, gCsvFileNames[slot], sizeof typed);
    if (!PromptString(typed, kCsvNameBytes - 1, u"Enter CSV file name") || gInputCancelled) return;
    typed[kCsvNameBytes - 1] = 0;
    // A name that would leave the CSV folder is refused here, before any
    // export or import could use it.
    const std::string problem = typed[0] != 0 ? CsvFileNameProblem(typed) : std::string();
    if (!problem.empty()) {
        ShowTimedMessage(u"%s", Wide(problem.c_str()));
        return;
    }
    // An empty name gets this far on purpose, since it skipped the name check, and it switches the
    // file off. Its status becomes skipped at once, while a new name clears the result that
    // belonged to the old one.
    std::memcpy(gCsvFileNames[slot], typed, sizeof typed);
    gCsvFileStatus[slot] = typed[0] != 0 ? kCsvNoStatus : kCsvSkipped;
    RebuildCsvScreen();
}

void OnCsvExport(int) {
    RunCsvFiles(u"Export to CSV?", ExportCsvFiles, u"Export is finished!");
}

void OnCsvImport(int) {
    RunCsvFiles(u"Import from CSV?", ImportCsvFiles, u"Import is finished!");
}

void InstallEditorCsvScreen() {
    // Uses the same screen id as RebuildCsvScreen, so a requested rebuild comes back to the build
    // function given here.
    InstallScreenCallbacks(kScreenEditorCsv, BuildEditorCsvScreen, PaintEditorCsvScreen);
}
