/*
 * Draws the formation type tab and handles its clicks, always working on the record that
 * gEditObType names. A build lays out the fields, the slot table and the scrolling record list,
 * giving each link an id that the click handlers later decode. A handler prompts for a value,
 * passes it to the setters in ob_edits, and then asks for a rebuild so that the new state is
 * drawn. Clicks that open a pick list or another tab return without the rebuild, because a
 * different screen has taken over.
 */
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
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kObLabelX = 401, kObValueX = 501, kObCommandX = 651, kObCommandX2 = 791;
constexpr int kObRowIdBase = 10000; // above the frame's tab and file bar ids
// Column and slot are packed into one id that OnSlotCell takes apart again: 20203 is column 2,
// slot 3. Slots must stay below 100 or they would run into the next column.
constexpr int kSlotIdBase = 20000;  // + column * 100 + slot
constexpr int kObTable = 6;         // renumbering table type of the formation types

enum ObFieldId_e : int {
    kIdObName = 10,
    kIdSuffix,
    kIdObUpgrade,
    kIdObUpgradeJump,
    kIdObClass,
    kIdKind,
    kIdObNation,
    kIdObFirstYear,
    kIdObFirstMonth,
    kIdObLastYear,
    kIdObLastMonth,
    kIdObCpLimit,
    kIdObMotorized,
    kIdObFind,
    kIdObNext,
    kIdObInsert,
    kIdObDelete,
    kIdObClear,
    kIdObCopy,
};

// AddRecordCommands is handed just the first id and counts on from it, so nothing may be inserted
// between Find and Clear.
static_assert(kIdObClear == kIdObFind + 4, "the record commands take five ids in a row");

const char16_t* const kMotorizationNames[] = {u"DEFAULT", u"NON-MOTORIZED", u"MOTORIZED"};

int gObRow = 16;

void RebuildObTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabObTypes]);
}

// Edits a copy, so a cancelled prompt leaves the record as it was. The length passed is 39, which
// keeps room for the terminator in the 40 byte field. Translation is resumed before the result is
// tested, so that it comes back on after a cancel too.
void PromptObName(char (&field)[40], const char16_t* prompt) {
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
// ObCentreBlock pairs these rows by index with its own label and value arrays, so the order here
// must stay first year, first month, last year, last month.
const DateField_s kDateFields[] = {
    {kIdObFirstYear, u"Input First Year Available", kObFirstYear},
    {kIdObFirstMonth, u"Input First Month Available", kObFirstMonth},
    {kIdObLastYear, u"Input Last Year Available", kObLastYear},
    {kIdObLastMonth, u"Input Last Month Available", kObLastMonth},
};

void OnSlotCell(int id) {
    const int column = (id - kSlotIdBase) / 100, slot = (id - kSlotIdBase) % 100;
    const int ob = gEditObType;
    int v = 0;
    switch (column) {
    case 0:
        // An element that is already current is kept as the starting point of the list; the slot's
        // own element or its neighbour is used just when there is none.
        if (gEditElement == 0) gEditElement = ObSlotStartElement(ob, slot, true);
        OpenPickList(kPickGroundElement, slot);
        return;
    case 1:
        if (AskEditorNumber(EngFormat(u"Input data value for item %d", slot).c_str(), &v))
            SetObSlotNumber(ob, slot, v);
        break;
    case 2:
        gEditElement = ObSlotStartElement(ob, slot, false);
        // The slot is remembered along with the element, and the jump flag is set before the tab
        // opens because the tab is built from these globals.
        gEditSlot = slot;
        gEditorJumpList = 1;
        OpenEditorTab(kTabElements);
        return;
    default:
        return;
    }
    RebuildObTab();
}

void OnObRecordRow(int id) {
    gEditObType = std::clamp(id - kObRowIdBase, 0, kMaxObTypes - 1);
    RebuildObTab();
}

void OnObClick(int id) {
    const int ob = gEditObType;
    for (const DateField_s& d : kDateFields)
        if (d.id == id) {
            int v = 0;
            if (AskEditorNumber(d.prompt, &v)) SetObDate(ob, d.field, v);
            RebuildObTab();
            return;
        }
    int v = 0;
    switch (id) {
    case kIdObName:
        if (IsObTypeId(ob)) PromptObName(ObTypeAt(ob).name, u"Enter OB Name Prefix");
        break;
    case kIdSuffix:
        if (IsObTypeId(ob)) PromptObName(ObTypeAt(ob).suffix, u"Enter OB Name Suffix");
        break;
    case kIdObUpgrade:
        OpenPickList(kPickObType, 0);
        return;
    case kIdObUpgradeJump:
        gEditObType = ObTypeAt(ob).upgrade;
        gEditorJumpList = 1;
        break;
    case kIdObClass:
        OpenPickList(kPickObClass, 0);
        return;
    case kIdKind:
        OpenPickList(kPickObKind, 0);
        return;
    case kIdObNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdObCpLimit:
        if (AskEditorNumber(u"Input CP Limit (0: default, x: points, 999: unlimited)", &v))
            SetObCpLimit(ob, v);
        break;
    case kIdObMotorized:
        if (AskEditorNumber(u"Input OB Motorization (0: default, 1: non-motorized, 2: motorized)", &v))
            SetObMotorization(ob, v);
        break;
    case kIdObFind:
    case kIdObNext:
        // Next repeats the search without asking for a text, while Find goes on only if its prompt
        // succeeds. A negative result means no match and leaves the current record in place.
        if (id == kIdObNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(ob, kMaxObTypes, EditorObSearchText);
            if (hit >= 0) gEditObType = hit;
        }
        break;
    case kIdObInsert:
        EditorInsertRecord(kObTable, ob);
        break;
    case kIdObDelete:
        EditorDeleteRecord(kObTable, ob);
        break;
    case kIdObClear:
        if (IsObTypeId(ob)) ObTypeAt(ob) = ObType_s{};
        break;
    case kIdObCopy:
        // COPY and the upgrade field open the same pick list with the same slot. This target is
        // what sets them apart, so it has to be stored before the list opens; building the tab
        // resets it to 0.
        gObCopyTarget = ob;
        OpenPickList(kPickObType, 0);
        return;
    default:
        return;
    }
    RebuildObTab();
}

void ObButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnObClick, x, y, text);
}

void ObLeftBlock() {
    const int ob = gEditObType;
    const ObType_s& o = ObTypeAt(ob);
    ObButton(kIdObName, 10, 50, EngFormat(u"OB: %d", ob));
    EngSelectFont(1, true);
    EngAddFixedText(110, 48, u"%s", EditorObText(ob));
    EngSelectFont(9, true);
    ObButton(kIdObUpgrade, 10, 50 + gObRow, EngFormat(u"Upgrade: %d", int(o.upgrade)));
    // The upgrade is a link only when following it leads somewhere else. With 0, or with the
    // record's own number, the same text is drawn without a click.
    if (o.upgrade >= 1 && o.upgrade != ob)
        ObButton(kIdObUpgradeJump, 110, 50 + gObRow, EditorObText(o.upgrade));
    else
        EngAddFixedText(110, 50 + gObRow, u"%s", EditorObText(o.upgrade));
    EngAddFixedText(10, 50 + 2 * gObRow, u"Men:\t  %d", GetObTypeMen(0, ob));
}

void ObCentreBlock() {
    const int ob = gEditObType;
    const ObType_s& o = ObTypeAt(ob);
    int y = 60;
    ObButton(kIdSuffix, kObLabelX, y, u"CHANGE SUFFIX");
    y += 2 * gObRow;
    EngAddFixedText(kObLabelX, y, u"Class:");
    ObButton(kIdObClass, kObValueX, y, EngWiden(ObClassName(o.obClass)));
    y += gObRow;
    EngAddFixedText(kObLabelX, y, u"Type:");
    ObButton(kIdKind, kObValueX, y, EngWiden(ObTypeName(o.type)));
    y += gObRow;
    EngAddFixedText(kObLabelX, y, u"Nation:");
    ObButton(kIdObNation, kObValueX, y, EngWiden(NationName(o.nat)));
    y += gObRow;
    const int values[] = {o.firstYear, o.firstMonth, o.lastYear, o.lastMonth};
    const char16_t* const labels[] = {u"First Year:", u"First Month:", u"Last Year:", u"Last Month:"};
    for (int i = 0; i < 4; ++i, y += gObRow) {
        EngAddFixedText(kObLabelX, y, u"%s", labels[i]);
        ObButton(kDateFields[i].id, kObValueX, y, EngFormat(u"%d", values[i]));
    }
    // The optional rows advance y only when they are shown, so a combat formation has its
    // motorization row directly below the dates with no gap.
    if (ObShowsCpLimit(ob)) {
        EngAddFixedText(kObLabelX, y, u"CP Limit:");
        ObButton(kIdObCpLimit, kObValueX, y, EngFormat(u"%d", int(o.cpLimit)));
        y += gObRow;
    }
    if (ObShowsMotorization(ob)) {
        EngAddFixedText(kObLabelX, y, u"Motorized:");
        // The test keeps a stored value above 2 from reading past the three names; such a value
        // shows an empty link.
        ObButton(kIdObMotorized, kObValueX, y,
                 o.obMotorization <= 2 ? kMotorizationNames[o.obMotorization] : u"");
        y += gObRow;
    }
    if (o.nat > 0) EngAddImageElementById(kEditorChipImageBase + o.nat, kObLabelX, y + gObRow, 0, 0);
}

void ObCommands() {
    AddRecordCommands(OnObClick, kIdObFind, gObRow);
    ObButton(kIdObCopy, kObCommandX2, 60 + 2 * gObRow, u"COPY");
}

void ObSlotTable() {
    const ObType_s& o = ObTypeAt(gEditObType);
    EngAddFixedText(10, 121, u"WID");
    EngAddFixedText(60, 121, u"QTY");
    EngAddFixedText(110, 121, u"GROUND ELEMENT");
    for (int i = 0; i < kObTypeSlots; ++i) {
        const int y = 140 + i * gObRow;
        const int e = o.sqd[i];
        EngAddFixedTextButton(kSlotIdBase + i, OnSlotCell, 10, y, u"%4.4d", e);
        EngSetListTextColour(kEditorLinkColour);
        EngAddFixedTextButton(kSlotIdBase + 100 + i, OnSlotCell, 60, y, u"%d", int(o.sqdNum[i]));
        EngSetListTextColour(kEditorLinkColour);
        const std::u16string name = IsGroundElemId(e) ? EditorField(gGroundElems[e].name) : std::u16string();
        EngAddFixedTextButton(kSlotIdBase + 200 + i, OnSlotCell, 110, y, u"%.30s", name);
        EngSetListTextColour(kEditorLinkColour);
    }
}

// Lists every record, including unused ones, so that an empty record can be picked and filled in.
// A type below 1 is drawn as dashes. The year is shown by its last two digits, so June 1942
// appears as 6/42.
void ObRecordList() {
    EngSelectFont(5, true);
    EngAddFixedText(kObCommandX, 180, u"PICK OB TYPE");
    EngSelectFont(9, true);
    for (int i = 0; i < kMaxObTypes; ++i) {
        const ObType_s& o = gObTypes[i];
        const int y = 200 + i * gObRow;
        EngAddScrollingTextButton(kObRowIdBase + i, OnObRecordRow, kObCommandX, y, u"%4.4d)", i);
        if (i == gEditObType) EngSetListTextColour(kEditorCurrentRowColour);
        if (o.type < 1)
            EngAddScrollingTextButton(kObRowIdBase + i, OnObRecordRow, kObCommandX + 40, y, u"  ------");
        else
            EngAddScrollingTextButton(kObRowIdBase + i, OnObRecordRow, kObCommandX + 40, y,
                                      u"  %.20s %s  (%s %d/%d)", EditorField(o.name), EditorField(o.suffix),
                                      EngWiden(NationAbbrev(o.nat)), int(o.firstMonth), o.firstYear % 100);
        if (i == gEditObType) EngSetListTextColour(kEditorCurrentRowColour);
    }
    // The list starts five rows above the current record to keep some context in view: record 20
    // puts row 15 at the top, and records 0 to 5 start at row 0.
    EngSetListArea(kEngBarVertical, 645, 200, 1010, gUiLayoutHeight - 35,
                   kObRowIdBase + std::max(gEditObType - 5, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorObScreen(int window) {
    BeginEditorTab(window, kTabObTypes);
    gObCopyTarget = 0;
    EngSelectFont(9, true);
    // The row height is measured from the selected font, so the font call must come first. The
    // clamp below it must also precede the blocks, since they index the record tables with
    // gEditObType.
    gObRow = EngTextHeight(nullptr, -1) + 1;
    gEditObType = std::clamp<int32_t>(gEditObType, 0, kMaxObTypes - 1);
    ObLeftBlock();
    ObCentreBlock();
    ObCommands();
    ObSlotTable();
    ObRecordList();
    DrawEditorFileBar();
}
