/*
 * Reads a text command file into a page record, turns that record into drawable elements and shows
 * them over a background until the exit is used. Each build reads the file afresh: the reader
 * calls OnCreditsLine for the lines and OnCreditsError for faults, both reaching the page through
 * the reader's context. FillTextList then copies the texts into gCreditsTextList, which outlives
 * the page and is shared by build, paint and close.
 */
#include "shell/menus/credits_screen.h"

#include <cstdio>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/utf.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/font_config.h"
#include "shell/main_loop.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"

namespace {

constexpr char kCreditsKey = 'O';
constexpr char16_t kCreditsFile[] = u"credits.txt";
constexpr int kPageWidth = 1024, kPageHeight = 768;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kYellow = 0xFFFFFF00u;

// The list of the file's texts; the screen's own list is the frame list.
EngElementList_c gCreditsTextList;

// Each report adds one entry to the page's errors. OnCreditsLine compares that count before and
// after reading fields to learn whether one failed.
void OnCreditsError(EngTextReader_c& reader) {
    auto* page = static_cast<CreditsPage_s*>(reader.Context());
    if (page == nullptr) return;
    page->errors.push_back(EngUtf16ToUtf8(reader.FileName()) + " line " + std::to_string(reader.ErrorLine()) +
                           ": " + EngUtf16ToUtf8(reader.ErrorText()));
}

// The context points at the local page, so it must be set before the read; the reader ends with
// this function and does not outlive its use of that address.
template <class Read> CreditsPage_s ReadInto(Read read) {
    CreditsPage_s page;
    EngTextReader_c reader;
    reader.SetLineCallback(OnCreditsLine);
    reader.SetErrorCallback(OnCreditsError);
    reader.SetContext(&page);
    read(reader);
    return page;
}

// The texts of the page are drawn from the text list in their font slots.
void FillTextList(const CreditsPage_s& page, int window) {
    EngGuiInfo_s* e = gGuiData.EntryAt(window);
    if (e == nullptr) return;
    EngElementList_c& l = gCreditsTextList;
    // Constructed on the first build only; later builds reuse the list, so its owner window,
    // contents and area are set again each time.
    if (l.elements == nullptr) l.ConstructFor(100, window);
    l.ownerWindow = window;
    l.ClearFrom(0);
    l.SetArea(EngRect_s{e->x, e->y + kCreditsTextTop, e->x + kPageWidth - 20, e->y + kCreditsTextBottom});
    for (int s = 0; s < 6; ++s) {
        l.SetSlotColour2(s, 0);
        if (s < 5) l.slotFill[s] = 0;
    }
    l.SetSlotColour(0, page.colour);
    l.SetSlotColour(1, kYellow);
    // A text at page row 200 goes to list row 30, because the list starts at row 170. Its font is
    // selected just before the text is added, and slot 2 is selected again after the loop.
    for (const CreditsText_s& t : page.texts) {
        const int n = l.Append();
        // When no element can be added, the remaining texts are dropped and those already placed
        // stay.
        if (n < 0) break;
        l.elements[n].Reset();
        l.elements[n].drawFlags = kEngDrawFixed;
        // Content rows start at the list's top, page row 170: a text above
        // it lies outside the list and is not shown.
        l.Place(n, t.x, t.y - kCreditsTextTop);
        EngSelectFont(t.font, true);
        l.AddTextPart(n, t.text.c_str(), 0, 0, -1);
    }
    EngSelectFont(2, true);
}

} // namespace

void OnCreditsLine(EngTextReader_c& reader) {
    auto* page = static_cast<CreditsPage_s*>(reader.Context());
    if (page == nullptr || reader.FieldCount() < 1) return;
    const std::u16string name = reader.FieldText(0, true);
    if (name == u"CreditText") {
        // The command name counts as field 0, so x, y and the text make four fields.
        if (reader.FieldCount() < 4) {
            reader.ReportError(0, u"CreditText takes x, y and a text");
            return;
        }
        const size_t errors = page->errors.size();
        CreditsText_s t;
        t.x = reader.FieldInt(1);
        t.y = reader.FieldInt(2);
        t.text = reader.FieldText(3);
        t.font = page->font;
        // A field the reader could not read (an unknown label, a field too
        // long) leaves the line out rather than showing it half read.
        if (page->errors.size() == errors && !t.text.empty()) page->texts.push_back(std::move(t));
    } else if (name == u"Font") {
        if (reader.FieldCount() < 2) {
            reader.ReportError(0, u"Font takes a font slot");
            return;
        }
        const size_t errors = page->errors.size();
        const int slot = reader.FieldInt(1);
        // An unreadable or out-of-range slot leaves the previous font in force for the texts that
        // follow.
        if (page->errors.size() != errors) return;
        if (slot < 1 || slot > kFontSlots) {
            reader.ReportError(1, u"no such font slot");
            return;
        }
        page->font = slot;
    } else if (name == u"FontColor") {
        if (reader.FieldCount() < 2) {
            reader.ReportError(0, u"FontColor takes a colour");
            return;
        }
        const size_t errors = page->errors.size();
        // Held in a local until the error count is checked, so an unreadable value keeps the
        // earlier colour.
        const uint32_t colour = uint32_t(reader.FieldHex(1));
        if (page->errors.size() == errors) page->colour = colour;
    }
}

CreditsPage_s ReadCreditsFile() {
    return ReadInto([](EngTextReader_c& reader) { reader.ReadFile(kCreditsFile, false); });
}

CreditsPage_s ReadCreditsBytes(const uint8_t* bytes, size_t size) {
    return ReadInto([&](EngTextReader_c& reader) {
        // With null bytes the reader is never run, and the page comes back with its defaults and
        // no errors.
        if (bytes != nullptr) reader.ReadBytes(kCreditsFile, bytes, size);
    });
}

void BuildCreditsScreen(int window) {
    gActiveScreenId = kCreditsKey;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, kPageWidth, kPageHeight);
    EngSetDrawTarget(window);
    LoadPageImageOnce(u"gui/GameOptionsMenu.bmp", kCreditsBackgroundImage, kArtMagenta);

    EngSelectFont(2, true);
    EngSetFontColour(kWhite);
    if (EngGuiInfo_s* e = gGuiData.EntryAt(window)) {
        e->slotColour[0] = kWhite;
        e->slotColour[1] = kYellow;
        if (e->list != nullptr) {
            e->list->SetSlotColour(0, kWhite);
            e->list->SetSlotColour(1, kYellow);
            for (int s = 0; s < 6; ++s)
                e->list->SetSlotColour2(s, 0);
        }
    }

    const int exit = AddImageOrTextButton(5015, kCreditsExitId, CloseCreditsScreen, 974, 0, u"EXIT");
    // 27 is the Escape key. The call names no element, so keep it directly after the button is
    // added.
    if (exit >= 0 && gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey(27);
    EngSetToolTip(kCreditsExitId, u"@1132@Exit credit screen.");
    EngSelectFont(1, true);
    EngAddFixedText(250, 20, u"Credits");
    EngSelectFont(2, true);

    const CreditsPage_s page = ReadCreditsFile();
    // Errors go to stderr only; the texts that were read are still shown.
    for (const std::string& error : page.errors)
        std::fprintf(stderr, "orvane: %s\n", error.c_str());
    FillTextList(page, window);
}

// The background is painted first, since it would otherwise cover the texts. The owner check keeps
// the list from being drawn into a window it was not filled for.
void PaintCreditsScreen(int window) {
    EngSetDrawTarget(window);
    PaintPageBackground(window, kCreditsBackgroundImage);
    // The frame list follows, drawn by the screen itself.
    if (gCreditsTextList.ownerWindow == window) gCreditsTextList.Draw(false);
}

// Emptying the list drops the texts but keeps the list itself for the next build. gUiInfoScreenUp
// is cleared only on the way to the map; the main menu path returns before that.
void CloseCreditsScreen(int) {
    EngGuiCloseScreen(&gGuiData, kCreditsKey);
    gCreditsTextList.ClearFrom(0);
    if (gReturnScreenId == kScreenMainMenu) {
        EngGuiOpenScreen(&gGuiData, kScreenMainMenu, nullptr, 0, -1, -1, -1, -1);
        return;
    }
    gUiInfoScreenUp = 0;
    EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
    EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
}
