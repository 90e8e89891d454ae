/*
 * Builds the Device tab and answers its clicks. The build lays out the fields of record
 * gEditDevice, then the command links, then the scrolling list of records, and clicks come back
 * through the element ids given there. A click on a record row moves gEditDevice; the other clicks
 * prompt, edit or search and, apart from the type pick, end in a rebuild, which is how new values
 * reach the screen. The line height gDeviceRow is measured early in the build and scales the
 * positions that follow.
 */
#include "editor/devices/device_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/devices/device_edits.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kValueColour = 0xFFBBFFFF;
constexpr int kDeviceLabelX = 10, kDeviceValueX = 110, kDeviceCommandX = 651, kDeviceCommandX2 = 791;
constexpr int kDeviceRowIdBase = 10000; // above the frame's tab and file bar ids
constexpr int kDeviceJumpRowsAbove = 10;

enum DeviceId_e : int {
    kIdDevice = 28,
    kIdDeviceName = 29,
    kIdDeviceType = 30,
    kIdFieldFirst = 31, // + row of kFields
    kIdDeviceCopy = 45,
    kIdDeviceFind = 46,
    kIdDeviceNext = 47,
    kIdDeviceInsert = 48,
    kIdDeviceDelete = 49,
};

struct Field_s {
    int row; // in lines of font 9
    const char16_t* label;
    const char16_t* prompt;
    DeviceField_e field;
};
// The ids follow the rows: 31 for "Load:" up to 44 for "HVAP Pen:", with
// 33 unused.
const Field_s kDeviceFields[] = {
    {10, u"Load:", u"Input Load Cost", kDeviceLoad},
    {11, u"Effect:", u"Input Effect", kDeviceEffect},
    {13, u"Range:", u"Input Real Range", kDeviceRange},
    {14, u"Accuracy:", u"Input Accuracy", kDeviceAccuracy},
    {16, u"Ceiling:", u"Input Ceiling", kDeviceCeiling},
    {17, u"Rate of Fire:", u"Input Rate of Fire", kDeviceRateOfFire},
    {18, u"Blast:", u"Input Blast", kDeviceBlast},
    {20, u"Anti-air:", u"Input Anti-air", kDeviceAntiAir},
    {21, u"Anti-soft:", u"Input Anti-soft", kDeviceAntiSoft},
    {22, u"Anti-armor:", u"Input Anti-armor", kDeviceAntiArmor},
    {24, u"Penetration:", u"Input Standard Penetration", kDevicePenetration},
    {25, u"HEAT Pen:", u"Input HEAT Penetration", kDeviceHeat},
    {26, u"HVAP Pen:", u"Input HVAP Penetration", kDeviceHvap},
};
// Skips id 33 from index 2 on: index 1 gets 31 + 1 = 32, index 2 gets 31 + 2 + 1 = 34, and the
// last, 12, gets 44. Drawing and click handling both use this, so they agree on the ids.
int FieldId(size_t i) {
    return kIdFieldFirst + int(i) + (i >= 2 ? 1 : 0);
}

// Line height in pixels; 16 holds until the first build measures font 9.
int gDeviceRow = 16;

void RebuildDeviceTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabDevices]);
}

// Gives the record search the text of one record, cut to 40 bytes and to the caller's buffer size,
// which includes the terminator.
const char* DeviceSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gDevices[slot].name);
    return buffer;
}

// Edits a copy of at most 39 bytes, so a cancelled or failed prompt leaves the record's name
// alone. Translation is off during the prompt, since the name is data and not interface text.
void OnDeviceName() {
    Device_s& d = DeviceAt(gEditDevice);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", d.name);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Device Name");
    EngResumeTranslation();
    if (ok && !gInputCancelled) std::snprintf(d.name, sizeof d.name, "%s", buffer);
}

void OnDeviceRecordRow(int id) {
    // The row id is 10000 plus the record number, so 10025 picks device 25; the clamp keeps a
    // stray id inside the table.
    gEditDevice = std::clamp(id - kDeviceRowIdBase, 0, kMaxDevices - 1);
    RebuildDeviceTab();
}

void OnDeviceClick(int id) {
    const int device = gEditDevice;
    int v = 0;
    // The value rows are matched first, through FieldId. A number that doesn't fit its field is
    // refused by SetDeviceField, and the rebuild then shows the old value again.
    for (size_t i = 0; i < std::size(kDeviceFields); ++i)
        if (FieldId(i) == id) {
            if (AskEditorNumber(kDeviceFields[i].prompt, &v))
                SetDeviceField(device, kDeviceFields[i].field, v);
            RebuildDeviceTab();
            return;
        }
    switch (id) {
    case kIdDevice:
    case kIdDeviceName:
        if (IsDeviceId(device)) OnDeviceName();
        break;
    case kIdDeviceType:
        // Leaves at once after opening the pick list, without the rebuild that ends the other
        // commands.
        OpenPickList(kPickDeviceType, 0);
        return;
    case kIdDeviceCopy:
        if (AskEditorNumber(u"Enter ID of device to copy", &v)) CopyDeviceRecord(device, v);
        break;
    case kIdDeviceFind:
    case kIdDeviceNext:
        // NEXT skips the prompt through the short circuit and searches with the text already
        // entered; FIND goes on only if its prompt succeeds. A negative result leaves the
        // selection where it is.
        if (id == kIdDeviceNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(device, kMaxDevices, DeviceSearchText);
            if (hit >= 0) gEditDevice = hit;
        }
        break;
    case kIdDeviceInsert:
        EditorInsertRecord(kRenumberDevices, device);
        break;
    case kIdDeviceDelete:
        EditorDeleteRecord(kRenumberDevices, device);
        break;
    default:
        return;
    }
    RebuildDeviceTab();
}

void DeviceButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnDeviceClick, x, y, text);
}

void DeviceValue(int id, int x, int y, const std::u16string& text) {
    EngAddFixedTextButton(id, OnDeviceClick, x, y, u"%s", text);
    EngSetListTextColour(kValueColour);
}

void DeviceFields() {
    const int device = gEditDevice, f = gDeviceRow;
    const Device_s& d = DeviceAt(device);
    DeviceButton(kIdDevice, kDeviceLabelX, 4 * f, EngFormat(u"Device: %d", device));
    // The name alone uses font 1, raised by 7 pixels; font 9 must be selected again before the
    // rows below are added.
    EngSelectFont(1, true);
    DeviceValue(kIdDeviceName, kDeviceValueX, 4 * f - 7, EditorField(d.name));
    EngSelectFont(9, true);
    DeviceButton(kIdDeviceType, kDeviceLabelX, 5 * f, EngFormat(u"Type:   %d", int(d.type)));
    EngAddFixedText(kDeviceValueX, 5 * f, u"%s", EngWiden(WeaponKindName(d.type)));
    for (size_t i = 0; i < std::size(kDeviceFields); ++i) {
        const Field_s& field = kDeviceFields[i];
        // Row numbers are multiplied by the line height: with a height of 16, the load row, 10,
        // lies at y = 160.
        EngAddFixedText(kDeviceLabelX, field.row * f, u"%s", field.label);
        DeviceValue(FieldId(i), kDeviceValueX, field.row * f,
                    EngFormat(u"%d", int(DeviceFieldValue(device, field.field))));
    }
}

void DeviceCommands() {
    const int f = gDeviceRow;
    DeviceButton(kIdDeviceInsert, kDeviceCommandX, 4 * f, u"INSERT");
    DeviceButton(kIdDeviceDelete, kDeviceCommandX, 5 * f, u"DELETE");
    DeviceButton(kIdDeviceCopy, kDeviceCommandX2, 5 * f, u"COPY");
    DeviceButton(kIdDeviceFind, kDeviceCommandX, 8 * f, u"FIND: ");
    // Translation is off just while the search text is added, so it appears as it was typed.
    EngSuppressTranslation();
    EngAddFixedText(kDeviceCommandX + 40, 8 * f, u"%s", EngWiden(gEditorSearch));
    EngResumeTranslation();
    DeviceButton(kIdDeviceNext, kDeviceCommandX, 9 * f, u"NEXT");
}

void DeviceRecordList() {
    const int f = gDeviceRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK DEVICE");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxDevices; ++i) {
        // Record 0 is left without the highlight even when it is current.
        const bool current = i == gEditDevice && i > 0;
        const int y = top + i * f;
        // The number and the name are two buttons with the same id, so a click on either picks the
        // record; both need their own colour call.
        EngAddScrollingTextButton(kDeviceRowIdBase + i, OnDeviceRecordRow, kDeviceCommandX, y, u"%4.4d)", i);
        if (current) EngSetListTextColour(kEditorCurrentRowColour);
        EngAddScrollingTextButton(kDeviceRowIdBase + i, OnDeviceRecordRow, kDeviceCommandX + 50, y,
                                  u"---- %.25s", EditorField(gDevices[i].name));
        if (current) EngSetListTextColour(kEditorCurrentRowColour);
    }
    // The last argument names the row ten above the current record: device 50 gives id 10040, and
    // devices 0 to 10 give 10000.
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kDeviceRowIdBase + std::max(gEditDevice - kDeviceJumpRowsAbove, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorDeviceScreen(int window) {
    BeginEditorTab(window, kTabDevices);
    // Font 9 must be selected before the height is measured, and gEditDevice clamped before
    // DeviceFields reads its record.
    EngSelectFont(9, true);
    gDeviceRow = EngTextHeight(nullptr, -1) + 1;
    gEditDevice = std::clamp<int32_t>(gEditDevice, 0, kMaxDevices - 1);
    DeviceFields();
    DeviceCommands();
    DeviceRecordList();
    DrawEditorFileBar();
}
