#include "editor/devices/device_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/devices/device_edits.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/fonts.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/text_conv.h"
#include "engine/translation.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/game/editor_state.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kCurrentRow = 0xFFFF1010, kValueColour = 0xFFBBFFFF;
constexpr int kLabelX = 10, kValueX = 110, kCommandX = 651, kCommandX2 = 791;
constexpr int kRowIdBase = 10000; // above the frame's tab and file bar ids
constexpr int kJumpRowsAbove = 10;

enum DeviceId_e : int {
    kIdDevice = 28,
    kIdName = 29,
    kIdType = 30,
    kIdFieldFirst = 31, // + row of kFields
    kIdCopy = 45,
    kIdFind = 46,
    kIdNext = 47,
    kIdInsert = 48,
    kIdDelete = 49,
};

struct Field_s {
    int row; // in lines of font 9
    const char16_t* label;
    const char16_t* prompt;
    DeviceField_e field;
};
// The ids follow the rows: 31 for "Load:" up to 44 for "HVAP Pen:", with
// 33 unused.
const Field_s kFields[] = {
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
int FieldId(size_t i) {
    return kIdFieldFirst + int(i) + (i >= 2 ? 1 : 0);
}

int gRow = 16;

void Rebuild() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabDevices]);
}

bool Ask(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    return !gInputCancelled;
}

const char* DeviceSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gDevices[slot].name);
    return buffer;
}

void OnName() {
    Device_s& d = DeviceAt(gEditDevice);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", d.name);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Device Name");
    EngResumeTranslation();
    if (ok && !gInputCancelled) std::snprintf(d.name, sizeof d.name, "%s", buffer);
}

void OnRecordRow(int id) {
    gEditDevice = std::clamp(id - kRowIdBase, 0, kMaxDevices - 1);
    Rebuild();
}

void OnDeviceClick(int id) {
    const int device = gEditDevice;
    int v = 0;
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (FieldId(i) == id) {
            if (Ask(kFields[i].prompt, &v)) SetDeviceField(device, kFields[i].field, v);
            Rebuild();
            return;
        }
    switch (id) {
    case kIdDevice:
    case kIdName:
        if (IsDeviceId(device)) OnName();
        break;
    case kIdType:
        OpenPickList(kPickDeviceType, 0);
        return;
    case kIdCopy:
        if (Ask(u"Enter ID of device to copy", &v)) CopyDeviceRecord(device, v);
        break;
    case kIdFind:
    case kIdNext:
        if (id == kIdNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(device, kMaxDevices, DeviceSearchText);
            if (hit >= 0) gEditDevice = hit;
        }
        break;
    case kIdInsert:
        EditorInsertRecord(kRenumberDevices, device);
        break;
    case kIdDelete:
        EditorDeleteRecord(kRenumberDevices, device);
        break;
    default:
        return;
    }
    Rebuild();
}

void Button(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnDeviceClick, x, y, text);
}

void Value(int id, int x, int y, const std::u16string& text) {
    EngAddFixedTextButton(id, OnDeviceClick, x, y, u"%s", text);
    EngSetListTextColour(kValueColour);
}

void Fields() {
    const int device = gEditDevice, f = gRow;
    const Device_s& d = DeviceAt(device);
    Button(kIdDevice, kLabelX, 4 * f, EngFormat(u"Device: %d", device));
    EngSelectFont(1, true);
    Value(kIdName, kValueX, 4 * f - 7, EditorField(d.name));
    EngSelectFont(9, true);
    Button(kIdType, kLabelX, 5 * f, EngFormat(u"Type:   %d", int(d.type)));
    EngAddFixedText(kValueX, 5 * f, u"%s", EngWiden(WeaponKindName(d.type)));
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field_s& field = kFields[i];
        EngAddFixedText(kLabelX, field.row * f, u"%s", field.label);
        Value(FieldId(i), kValueX, field.row * f,
              EngFormat(u"%d", int(DeviceFieldValue(device, field.field))));
    }
}

void Commands() {
    const int f = gRow;
    Button(kIdInsert, kCommandX, 4 * f, u"INSERT");
    Button(kIdDelete, kCommandX, 5 * f, u"DELETE");
    Button(kIdCopy, kCommandX2, 5 * f, u"COPY");
    Button(kIdFind, kCommandX, 8 * f, u"FIND: ");
    EngSuppressTranslation();
    EngAddFixedText(kCommandX + 40, 8 * f, u"%s", EngWiden(gEditorSearch));
    EngResumeTranslation();
    Button(kIdNext, kCommandX, 9 * f, u"NEXT");
}

void RecordList() {
    const int f = gRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK DEVICE");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxDevices; ++i) {
        const bool current = i == gEditDevice && i > 0;
        const int y = top + i * f;
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX, y, u"%4.4d)", i);
        if (current) EngSetListTextColour(kCurrentRow);
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX + 50, y, u"---- %.25s",
                                  EditorField(gDevices[i].name));
        if (current) EngSetListTextColour(kCurrentRow);
    }
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kRowIdBase + std::max(gEditDevice - kJumpRowsAbove, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorDeviceScreen(int window) {
    BeginEditorTab(window, kTabDevices);
    EngSelectFont(9, true);
    gRow = EngTextHeight(nullptr, -1) + 1;
    gEditDevice = std::clamp<int32_t>(gEditDevice, 0, kMaxDevices - 1);
    Fields();
    Commands();
    RecordList();
    DrawEditorFileBar();
}
