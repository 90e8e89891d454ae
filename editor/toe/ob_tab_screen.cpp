#include "editor/toe/ob_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "editor/toe/ob_edits.h"
#include "forces/units/unit_counts.h"
#include "engine/fonts.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/text_conv.h"
#include "engine/translation.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/game/editor_state.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kLink = 0xFFBBFFFF, kCurrentRow = 0xFFFF1010;
constexpr int kLabelX = 401, kValueX = 501, kCommandX = 651, kCommandX2 = 791;
constexpr int kRowIdBase = 10000;  // above the frame's tab and file bar ids
constexpr int kSlotIdBase = 20000; // + column * 100 + slot
constexpr int kObTable = 6;        // renumbering table type of the formation types
constexpr int kChipImageBase = 4100;

enum ObFieldId_e : int {
    kIdName = 10,
    kIdSuffix,
    kIdUpgrade,
    kIdUpgradeJump,
    kIdClass,
    kIdKind,
    kIdNation,
    kIdFirstYear,
    kIdFirstMonth,
    kIdLastYear,
    kIdLastMonth,
    kIdCpLimit,
    kIdMotorized,
    kIdFind,
    kIdNext,
    kIdInsert,
    kIdDelete,
    kIdClear,
    kIdCopy,
};

static_assert(kIdClear == kIdFind + 4, "the record commands take five ids in a row");

const char16_t* const kMotorizationNames[] = {u"DEFAULT", u"NON-MOTORIZED", u"MOTORIZED"};

int gRow = 16;

void Rebuild() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabObTypes]);
}

std::u16string ObText(int ob) {
    return EditorObText(ob);
}

const char* ObSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s %.40s", gObTypes[slot].name, gObTypes[slot].suffix);
    return buffer;
}

void PromptName(char (&field)[40], const char16_t* prompt) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s", field);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"%s", prompt);
    EngResumeTranslation();
    if (ok) std::snprintf(field, sizeof field, "%s", buffer);
}

struct DateField_s {
    int id;
    const char16_t* prompt;
    ObDateField_e field;
};
const DateField_s kDateFields[] = {
    {kIdFirstYear, u"Input First Year Available", kObFirstYear},
    {kIdFirstMonth, u"Input First Month Available", kObFirstMonth},
    {kIdLastYear, u"Input Last Year Available", kObLastYear},
    {kIdLastMonth, u"Input Last Month Available", kObLastMonth},
};

bool Ask(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    return !gInputCancelled;
}

void OnSlotCell(int id) {
    const int column = (id - kSlotIdBase) / 100, slot = (id - kSlotIdBase) % 100;
    const int ob = gEditObType;
    int v = 0;
    switch (column) {
    case 0:
        if (gEditElement == 0) gEditElement = ObSlotStartElement(ob, slot, true);
        OpenPickList(kPickGroundElement, slot);
        return;
    case 1:
        if (Ask(EngFormat(u"Input data value for item %d", slot).c_str(), &v)) SetObSlotNumber(ob, slot, v);
        break;
    case 2:
        gEditElement = ObSlotStartElement(ob, slot, false);
        gEditSlot = slot;
        gEditorJumpList = 1;
        OpenEditorTab(kTabElements);
        return;
    default:
        return;
    }
    Rebuild();
}

void OnRecordRow(int id) {
    gEditObType = std::clamp(id - kRowIdBase, 0, kMaxObTypes - 1);
    Rebuild();
}

void OnObClick(int id) {
    const int ob = gEditObType;
    for (const DateField_s& d : kDateFields)
        if (d.id == id) {
            int v = 0;
            if (Ask(d.prompt, &v)) SetObDate(ob, d.field, v);
            Rebuild();
            return;
        }
    int v = 0;
    switch (id) {
    case kIdName:
        if (IsObTypeId(ob)) PromptName(ObTypeAt(ob).name, u"Enter OB Name Prefix");
        break;
    case kIdSuffix:
        if (IsObTypeId(ob)) PromptName(ObTypeAt(ob).suffix, u"Enter OB Name Suffix");
        break;
    case kIdUpgrade:
        OpenPickList(kPickObType, 0);
        return;
    case kIdUpgradeJump:
        gEditObType = ObTypeAt(ob).upgrade;
        gEditorJumpList = 1;
        break;
    case kIdClass:
        OpenPickList(kPickObClass, 0);
        return;
    case kIdKind:
        OpenPickList(kPickObKind, 0);
        return;
    case kIdNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdCpLimit:
        if (Ask(u"Input CP Limit (0: default, x: points, 999: unlimited)", &v)) SetObCpLimit(ob, v);
        break;
    case kIdMotorized:
        if (Ask(u"Input OB Motorization (0: default, 1: non-motorized, 2: motorized)", &v))
            SetObMotorization(ob, v);
        break;
    case kIdFind:
    case kIdNext:
        if (id == kIdNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(ob, kMaxObTypes, ObSearchText);
            if (hit >= 0) gEditObType = hit;
        }
        break;
    case kIdInsert:
        EditorInsertRecord(kObTable, ob);
        break;
    case kIdDelete:
        EditorDeleteRecord(kObTable, ob);
        break;
    case kIdClear:
        if (IsObTypeId(ob)) ObTypeAt(ob) = ObType_s{};
        break;
    case kIdCopy:
        gObCopyTarget = ob;
        OpenPickList(kPickObType, 0);
        return;
    default:
        return;
    }
    Rebuild();
}

void Button(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnObClick, x, y, text);
}

void LeftBlock() {
    const int ob = gEditObType;
    const ObType_s& o = ObTypeAt(ob);
    Button(kIdName, 10, 50, EngFormat(u"OB: %d", ob));
    EngSelectFont(1, true);
    EngAddFixedText(110, 48, u"%s", ObText(ob));
    EngSelectFont(9, true);
    Button(kIdUpgrade, 10, 50 + gRow, EngFormat(u"Upgrade: %d", int(o.upgrade)));
    if (o.upgrade >= 1 && o.upgrade != ob)
        Button(kIdUpgradeJump, 110, 50 + gRow, ObText(o.upgrade));
    else
        EngAddFixedText(110, 50 + gRow, u"%s", ObText(o.upgrade));
    EngAddFixedText(10, 50 + 2 * gRow, u"Men:\t  %d", GetObTypeMen(0, ob));
}

void CentreBlock() {
    const int ob = gEditObType;
    const ObType_s& o = ObTypeAt(ob);
    int y = 60;
    Button(kIdSuffix, kLabelX, y, u"CHANGE SUFFIX");
    y += 2 * gRow;
    EngAddFixedText(kLabelX, y, u"Class:");
    Button(kIdClass, kValueX, y, EngWiden(ObClassName(o.obClass)));
    y += gRow;
    EngAddFixedText(kLabelX, y, u"Type:");
    Button(kIdKind, kValueX, y, EngWiden(ObTypeName(o.type)));
    y += gRow;
    EngAddFixedText(kLabelX, y, u"Nation:");
    Button(kIdNation, kValueX, y, EngWiden(NationName(o.nat)));
    y += gRow;
    const int values[] = {o.firstYear, o.firstMonth, o.lastYear, o.lastMonth};
    const char16_t* const labels[] = {u"First Year:", u"First Month:", u"Last Year:", u"Last Month:"};
    for (int i = 0; i < 4; ++i, y += gRow) {
        EngAddFixedText(kLabelX, y, u"%s", labels[i]);
        Button(kDateFields[i].id, kValueX, y, EngFormat(u"%d", values[i]));
    }
    if (ObShowsCpLimit(ob)) {
        EngAddFixedText(kLabelX, y, u"CP Limit:");
        Button(kIdCpLimit, kValueX, y, EngFormat(u"%d", int(o.cpLimit)));
        y += gRow;
    }
    if (ObShowsMotorization(ob)) {
        EngAddFixedText(kLabelX, y, u"Motorized:");
        Button(kIdMotorized, kValueX, y, o.obMotorization <= 2 ? kMotorizationNames[o.obMotorization] : u"");
        y += gRow;
    }
    if (o.nat > 0) EngAddImageElementById(kChipImageBase + o.nat, kLabelX, y + gRow, 0, 0);
}

void Commands() {
    AddRecordCommands(OnObClick, kIdFind, gRow);
    Button(kIdCopy, kCommandX2, 60 + 2 * gRow, u"COPY");
}

void SlotTable() {
    const ObType_s& o = ObTypeAt(gEditObType);
    EngAddFixedText(10, 121, u"WID");
    EngAddFixedText(60, 121, u"QTY");
    EngAddFixedText(110, 121, u"GROUND ELEMENT");
    for (int i = 0; i < kObTypeSlots; ++i) {
        const int y = 140 + i * gRow;
        const int e = o.sqd[i];
        EngAddFixedTextButton(kSlotIdBase + i, OnSlotCell, 10, y, u"%4.4d", e);
        EngSetListTextColour(kLink);
        EngAddFixedTextButton(kSlotIdBase + 100 + i, OnSlotCell, 60, y, u"%d", int(o.sqdNum[i]));
        EngSetListTextColour(kLink);
        const std::u16string name = IsGroundElemId(e) ? EditorField(gGroundElems[e].name) : std::u16string();
        EngAddFixedTextButton(kSlotIdBase + 200 + i, OnSlotCell, 110, y, u"%.30s", name);
        EngSetListTextColour(kLink);
    }
}

void RecordList() {
    EngSelectFont(5, true);
    EngAddFixedText(kCommandX, 180, u"PICK OB TYPE");
    EngSelectFont(9, true);
    for (int i = 0; i < kMaxObTypes; ++i) {
        const ObType_s& o = gObTypes[i];
        const int y = 200 + i * gRow;
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX, y, u"%4.4d)", i);
        if (i == gEditObType) EngSetListTextColour(kCurrentRow);
        if (o.type < 1)
            EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX + 40, y, u"  ------");
        else
            EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX + 40, y,
                                      u"  %.20s %s  (%s %d/%d)", EditorField(o.name), EditorField(o.suffix),
                                      EngWiden(NationAbbrev(o.nat)), int(o.firstMonth), o.firstYear % 100);
        if (i == gEditObType) EngSetListTextColour(kCurrentRow);
    }
    EngSetListArea(kEngBarVertical, 645, 200, 1010, gUiLayoutHeight - 35,
                   kRowIdBase + std::max(gEditObType - 5, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorObScreen(int window) {
    BeginEditorTab(window, kTabObTypes);
    gObCopyTarget = 0;
    EngSelectFont(9, true);
    gRow = EngTextHeight(nullptr, -1) + 1;
    gEditObType = std::clamp<int32_t>(gEditObType, 0, kMaxObTypes - 1);
    LeftBlock();
    CentreBlock();
    Commands();
    SlotTable();
    RecordList();
    DrawEditorFileBar();
}
