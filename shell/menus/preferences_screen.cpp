/*
 * Lays out the rows of gPrefDefs as one page and turns clicks back into table rows.
 * BuildPreferencesScreen loads the art, then gives a used row a bar, a label and controls that fit
 * its widget kind, with the value written by PreferenceValueText. The row number is coded into the
 * element id, so the click handlers, which receive just an id, recover it with RowOfId and pass it
 * to the functions that step, toggle or prompt. Painting adds the background alone, because labels
 * and cells are elements of the page.
 */
#include "shell/menus/preferences_screen.h"

#include <algorithm>

#include "engine/media/draw.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "shell/art/art_layout.h"
#include "shell/main_loop.h"
#include "shell/menus/option_page.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/settings/preferences.h"

namespace {

// Has to equal the key of this screen's row in kScreens, since opening and closing the page go by
// it.
constexpr char kPreferencesKey = 'L';
constexpr int kButtonImage = 9035;
constexpr int kValueX = 300; // the value's place in the row

// Undoes the id scheme of the header: 3000, 3001 and 3002 all give row 2, as the division drops
// the part number. Ids from 0 to 999 give -1, which OnValue turns away.
int RowOfId(int id) {
    return id / 1000 - 1;
}

void OnValue(int id) {
    const int row = RowOfId(id);
    if (row < 0 || row >= kPrefDefRoom) return;
    const int widget = gPrefDefs[row].widget;
    // Values typed in the input box; the rest toggle, cycle or reset.
    if (widget == kOptWidgetDelay || widget == kOptWidgetNumber || widget == kOptWidgetHexColour ||
        widget == kOptWidgetAlpha || widget == kOptWidgetPosition)
        PromptPreferenceValue(row);
    else
        ApplyPreferenceChange(row, 0);
}

void OnLess(int id) {
    StepPreferenceValue(RowOfId(id), -1);
}

void OnMore(int id) {
    StepPreferenceValue(RowOfId(id), 1);
}

void OnPreferencesExit(int) {
    ClosePreferencesScreen();
}

// Decides the layout of a row: true yields three elements with the value between the arrows, false
// a single cell.
bool HasArrows(int widget) {
    return widget == kOptWidgetDelay || widget == kOptWidgetNumber;
}

// The tool tips of a row's arrows and value: "time" for delays, "volume"
// for numbers.
const char16_t* Unit(int widget) {
    return widget == kOptWidgetDelay ? u"time" : u"volume";
}

} // namespace

std::u16string PreferenceValueText(int row) {
    if (row < 0 || row >= kPrefDefRoom) return u"";
    const OptionDef_s& def = gPrefDefs[row];
    // A definition whose index lies outside the preference words, such as a reset button, shows
    // the text for 0 instead of reading past the array.
    const bool word = def.index >= 0 && def.index < kPrefWords;
    const int32_t v = word ? gPrefs.words[def.index] : 0;
    switch (def.widget) {
    case kOptWidgetDelay:
        // Stored in thousandths and shown with two decimals: 1500 gives 1.501 and prints as
        // "1.50". The added 0.001 is too small to show there.
        return EngFormat(u"%.2f", double(v) / 1000.0 + 0.001);
    case kOptWidgetNumber:
        return EngFormat(u"%d", v);
    case kOptWidgetCheck:
        return v >= 1 ? u"X" : u"";
    // The inverted box is marked when the stored word is 0, so the two check kinds show opposite
    // marks for 0 and 1.
    case kOptWidgetCheckInv:
        return v == 0 ? u"X" : u"";
    case kOptWidgetQuality:
        return v == 1 ? u"LOWER" : u"HIGHER";
    case kOptWidgetResetUser:
    case kOptWidgetResetMap:
        return u"Reset";
    case kOptWidgetPosition:
        // Two coordinates share one word, the first in the low 16 bits: 0x00C80064 prints as
        // "100,200". The value -1 is tested first, or it would print as "65535,65535".
        return v == -1 ? std::u16string(u"Cursor") : EngFormat(u"%d,%d", v & 0xFFFF, (v >> 16) & 0xFFFF);
    case kOptWidgetValuesDisplay:
        // The clamp keeps an out-of-range stored value inside the name table; a 7 here shows the
        // name at index 2.
        return gUnitValuesNames[std::clamp(v, 0, 2)];
    case kOptWidgetCounterInfo:
        return gCounterInfoNames[std::clamp(v, 0, 1)];
    case kOptWidgetZoom:
        return gZoomLevelNames[std::clamp(v, 0, 6)];
    case kOptWidgetUnitDisplay:
        return gUnitDisplayNames[std::clamp(v, 0, 5)];
    case kOptWidgetHexColour:
        return EngFormat(u"%X", uint32_t(v));
    default:
        return u"";
    }
}

void BuildPreferencesScreen(int window) {
    BeginOptionPage(window, kPreferencesKey);
    LoadPageImageOnce(u"gui/preferencesmenu.bmp", kPreferencesBackgroundImage, kArtMagenta);
    LoadPageImageOnce(u"gui/blackbar.tga", kPreferencesRowBarImage, 0);
    // The first arrow's sub-image stands for the whole sheet: once it has a slot, a rebuild of the
    // page neither loads nor cuts the sheet again.
    if (EngImageSlot(kPrefLessArrowImage) <= 0) {
        const int sheet =
            EngLoadImage(u"gui/prefmenubutton.bmp", kPreferencesButtonImage, kArtMagenta, 0, false);
        if (sheet > 0) {
            EngDefineSubImages(sheet, 24, 24, 5, 0, 0, 0, kPrefLessArrowImage, 1, 1, 0);
            EngDefineSubImages(sheet, 24, 24, 5, 0, 25, 0, kPrefMoreArrowImage, 1, 1, 0);
        }
    }

    EngSelectFont(1, true);
    AddOptionPageExit(OnPreferencesExit, u"Exit preference screen.");
    EngAddFixedText(27, 28, u"User Preferences");
    EngAddFixedText(27, 515, u"Map Preferences");

    EngSelectFont(2, true);
    for (int row = 0; row < kPrefDefRoom; ++row) {
        const OptionDef_s& def = gPrefDefs[row];
        // Widget 0 marks an unused table entry. Skipping it leaves the numbering alone, so ids
        // still match gPrefDefs, while def.order alone sets the place on the page.
        if (def.widget == 0) continue;
        int x = 0, y = 0;
        PrefRowPosition(def.order, &x, &y);
        EngAddImageElementById(kPreferencesRowBarImage, x, y, 0, 0);
        // The label goes through "%s" so that a percent sign in it is printed and not read as a
        // format.
        EngAddFixedText(x + 8, y + 7, u"%s", def.label);

        const int vx = x + kValueX;
        const std::u16string value = PreferenceValueText(row);
        // For a row at x = 20 the arrows stand at 320 and 452 and the value box at 350.
        if (HasArrows(def.widget)) {
            AddImageOrTextButton(kPrefLessArrowImage, PrefLessElementId(row), OnLess, vx, y + 3, u"<");
            EngSetToolTip(PrefLessElementId(row), u"%s (Reduce %s)", def.tooltip, Unit(def.widget));
            AddOptionCell(kOptionValueBoxImage, PrefValueElementId(row), OnValue, vx + 30, y + 4,
                          value.c_str(), nullptr);
            EngSetToolTip(PrefValueElementId(row), u"%s (Enter %s)", def.tooltip, Unit(def.widget));
            AddImageOrTextButton(kPrefMoreArrowImage, PrefMoreElementId(row), OnMore, vx + 132, y + 3, u">");
            EngSetToolTip(PrefMoreElementId(row), u"%s (Increase %s)", def.tooltip, Unit(def.widget));
            continue;
        }
        int image = kButtonImage;
        // Both check kinds use the small box, set 40 pixels further right than the other cells.
        if (def.widget == kOptWidgetCheck || def.widget == kOptWidgetCheckInv) image = kOptionCheckBoxImage;
        AddOptionCell(image, PrefValueElementId(row), OnValue,
                      image == kOptionCheckBoxImage ? vx + 70 : vx + 30, y + 3, value.c_str(), def.tooltip);
    }
}

void PaintPreferencesScreen(int window) {
    PaintPageBackground(window, kPreferencesBackgroundImage);
}

void ClosePreferencesScreen(int) {
    CloseOptionPage(kPreferencesKey);
}
