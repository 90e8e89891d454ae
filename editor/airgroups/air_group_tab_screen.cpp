/*
 * Draws the air group tab and carries out its clicks. BuildEditorAirGroupScreen sets the row
 * height and brings gEditAirGroup into range, then lets the field, weapon, command and list parts
 * place their texts and links. A link carries an id and a handler: OnGroupClick for fields and
 * commands, OnAirGroupSlot for weapon slots, OnAirGroupRecordRow for the list. A handler edits the
 * record of gEditAirGroup and asks for a rebuild, or sets the shared selection of a pick list or
 * another tab and opens that instead. The drawing parts read the record afresh, so a refused or
 * cancelled input simply shows the old value again.
 */
#include "editor/airgroups/air_group_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "air/groups/plane_records.h"
#include "editor/aircraft/aircraft_tab_screen.h"
#include "editor/airgroups/air_group_edits.h"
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
#include "state/records/game_codes.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Left edges in pixels of the two command columns; the record list starts at the first of them
// too.
constexpr int kAirGroupCommandX = 651, kAirGroupCommandX2 = 791;
constexpr int kAirGroupMidLabelX = 325, kAirGroupMidValueX = 465;
// The four bases lie 10000 apart because OnAirGroupSlot splits an id by division: id / 10000 gives
// the column and id % 10000 the slot. A new column needs a base that is a multiple of 10000 and
// below the row ids.
constexpr int kAirGroupSlotDevice = 10000, kAirGroupSlotNumber = 20000, kAirGroupSlotFacing = 30000,
              kAirGroupSlotName = 40000;
constexpr int kAirGroupRowIdBase = 100000; // above the weapon slots' ids
// Rows kept visible above the current group when the list is placed.
constexpr int kAirGroupJumpRowsAbove = 10;

// A YES/NO or BOMBER/FIGHTER pair is one switch with two ids: the id drawn tells the present
// state, and both lead to the same toggle in OnGroupClick.
enum AirGroupId_e : int {
    kIdAirGroupId = 20,
    kIdAirGroupName = 21,
    kIdAircraft = 22,
    kIdAirGroupSize = 23,
    kIdAirGroupNation = 27,
    kIdBase = 29,
    kIdNightYes = 34,
    kIdNightNo = 35,
    kIdBomber = 36,
    kIdFighter = 37,
    kIdGuardsYes = 38,
    kIdGuardsNo = 39,
    kIdAirGroupFind = 40,
    kIdAirGroupNext = 41,
    kIdAirGroupInsert = 42,
    kIdAirGroupDelete = 43,
    kIdAirGroupClear = 44,
    kIdAirGroupCut = 45,
    kIdAirGroupCopy = 46,
    kIdDefault = 47,
    kIdDefaultAll = 48,
    kIdAirGroupPaste = 49,
    kIdAircraftJump = 90,
    kIdPickBase = 91,
};
// Clear of the frame's tab (2000) and file bar (3000) ids.
constexpr int kIdAirGroupFieldBase = 5000; // + AirGroupField_e

// Height of one text row in pixels, measured again by each build. The drawing code multiplies it
// by a row number, so at 16 row 20 lies at y 320.
int gAirGroupRow = 16;

// Handlers that stay on this tab end here, so that texts, tool tips and row colours follow the
// changed record.
void RebuildAirGroupTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabAirGroups]);
}

// Callback for FindNextEditorRecord. The slot indexes gAirGroups unchecked, so the caller must
// stay within kMaxAirGroups; the text is cut to the buffer and always terminated.
const char* GroupSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gAirGroups[slot].name);
    return buffer;
}

// Works on a copy of the name, so a cancelled prompt leaves the record untouched.
void OnAirGroupName() {
    AirGroup_s& g = AirGroupAt(gEditAirGroup);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", g.name);
    // Translation is off just while the prompt is open. The two calls form a pair, so no return
    // may be placed between them.
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Group Name");
    EngResumeTranslation();
    // Both tests must pass before the record is written; the copy is cut to the size of the name
    // field with its terminator.
    if (ok && !gInputCancelled) std::snprintf(g.name, sizeof g.name, "%s", buffer);
}

void JumpTo(int tab) {
    // Raised before the tab opens so that its build can find it set; this tab's own build lowers
    // it at the end of AirGroupRecordList.
    gEditorJumpList = 1;
    OpenEditorTab(tab);
}

// The device, facing and name columns hand over to another screen and return without a rebuild;
// only the quantity is edited in place.
void OnAirGroupSlot(int id) {
    const int group = gEditAirGroup;
    // Id 20003 gives kind 20000, the quantity column, and slot 3.
    const int kind = id / 10000 * 10000, s = id % 10000;
    // The code below indexes gAirGroups and the slot arrays directly and relies on this test.
    if (s < 0 || s >= kAirWeaponSlots || !IsAirGroupId(group)) return;
    const AirGroup_s& g = gAirGroups[group];
    int v = 0;
    switch (kind) {
    case kAirGroupSlotDevice:
        // The shared device selection starts at the slot's present device, and the slot number
        // goes along so that the pick list knows which slot it serves.
        gEditDevice = g.wpn[s];
        OpenPickList(kPickDevice, s);
        return;
    case kAirGroupSlotNumber:
        // v counts only when the prompt reports success. The setter's result is not needed: after
        // a refusal the rebuild shows the unchanged quantity.
        if (AskEditorNumber(EngFormat(u"Input data value for item %d", s).c_str(), &v))
            SetAirGroupWeaponCount(group, s, v);
        break;
    case kAirGroupSlotFacing:
        gEditDevice = g.wpn[s];
        OpenPickList(kPickWeaponFacing, s);
        return;
    case kAirGroupSlotName:
        gEditDevice = g.wpn[s];
        JumpTo(kTabDevices);
        return;
    default:
        return;
    }
    RebuildAirGroupTab();
}

void OnAirGroupRecordRow(int id) {
    // Id 100012 selects group 12; the clamp keeps the selection inside the table.
    gEditAirGroup = std::clamp(id - kAirGroupRowIdBase, 0, kMaxAirGroups - 1);
    RebuildAirGroupTab();
}

// Cases that break have finished their work here and reach the rebuild at the end; cases that
// return have opened another screen, or the id was unknown.
void OnGroupClick(int id) {
    const int group = gEditAirGroup;
    // Number fields share one path, tested as a range before the switch: id 5005 is 5000 + 5,
    // which is kAgDelay. A field added to the enum before kAgFieldCount is covered without a new
    // case.
    if (id >= kIdAirGroupFieldBase && id < kIdAirGroupFieldBase + kAgFieldCount) {
        const AirGroupFieldDef_s& def = AirGroupFieldDef(AirGroupField_e(id - kIdAirGroupFieldBase));
        int v = 0;
        if (AskEditorNumber(def.prompt, &v)) SetAirGroupField(group, def.field, v);
        RebuildAirGroupTab();
        return;
    }
    const AirGroup_s& g = AirGroupAt(group);
    switch (id) {
    case kIdAirGroupId:
    case kIdAirGroupName:
        if (IsAirGroupId(group)) OnAirGroupName();
        break;
    case kIdAircraftJump:
        gEditAircraft = g.airType;
        JumpTo(kTabAircraft);
        return;
    case kIdBase:
        gEditUnit = g.base;
        JumpTo(kTabUnits);
        return;
    case kIdPickBase:
        // The unit selection and the picked reference both start at the present base before the
        // list opens.
        gEditUnit = g.base;
        gPickedUnitRef = g.base;
        OpenPickList(kPickHqUnit, 0);
        return;
    case kIdAircraft:
        gEditAircraft = g.airType;
        // Cleared before the list opens so that a value from an earlier pick does not carry over
        // into this one.
        gAircraftPickFactory = 0;
        OpenPickList(kPickAircraft, 0);
        return;
    case kIdAirGroupSize:
        OpenPickList(kPickGroupSize, 0);
        return;
    case kIdAirGroupNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdNightYes:
    case kIdNightNo:
        ToggleAirGroupNightMissions(group);
        break;
    case kIdBomber:
    case kIdFighter:
        ToggleAirGroupMissionType(group);
        break;
    case kIdGuardsYes:
    case kIdGuardsNo:
        ToggleAirGroupGuards(group);
        break;
    case kIdAirGroupCut:
        CutAirGroup(group);
        break;
    case kIdAirGroupCopy:
        CopyAirGroup(group);
        break;
    case kIdAirGroupPaste:
        PasteAirGroup(group);
        break;
    case kIdDefault:
        DefaultAirGroupWeapons(group);
        break;
    case kIdDefaultAll:
        // This rewrites the weapons of all records, so only the answer 1 lets it go ahead.
        if (AskYesNo(u"All Groups to defaults") == 1) DefaultAllAirGroupWeapons();
        break;
    case kIdAirGroupClear:
        // Empties the record in place. The ids of other groups stay, unlike INSERT and DELETE,
        // which name the table whose ids are to be renumbered.
        if (IsAirGroupId(group)) gAirGroups[group] = AirGroup_s{};
        break;
    case kIdAirGroupFind:
    case kIdAirGroupNext:
        // NEXT skips the prompt and searches on with the text already set; FIND asks first and
        // does nothing when the prompt is refused.
        if (id == kIdAirGroupNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(group, kMaxAirGroups, GroupSearchText);
            // A negative result means no match, and the current group stays selected.
            if (hit >= 0) gEditAirGroup = hit;
        }
        break;
    case kIdAirGroupInsert:
        EditorInsertRecord(kRenumberAirGroups, group);
        break;
    case kIdAirGroupDelete:
        EditorDeleteRecord(kRenumberAirGroups, group);
        break;
    default:
        return;
    }
    RebuildAirGroupTab();
}

// Binds the link to OnGroupClick, so an id passed here needs a case or range in that handler;
// otherwise the click does nothing.
void AirGroupButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnGroupClick, x, y, text);
}

// Lays out the record in two columns, with y given as a row number times the row height. A
// selected font stays in force for the following texts, so font 9 is chosen again after each
// larger heading.
void AirGroupFields() {
    const int group = gEditAirGroup, f = gAirGroupRow;
    const AirGroup_s& g = AirGroupAt(group);
    const Unit_s& base = UnitAt(g.base);
    AirGroupButton(kIdAirGroupId, 10, 4 * f, EngFormat(u"ID: %d", group));
    EngSelectFont(1, true);
    AirGroupButton(kIdAirGroupName, 110, 4 * f - 7, EngFormat(u"%.25s", EditorField(g.name)));
    EngSelectFont(9, true);
    EngAddFixedText(10, 6 * f, u"Aircraft:");
    EngSelectFont(1, true);
    AirGroupButton(kIdAircraftJump, 110, 6 * f - 7, EditorAircraftName(g.airType));
    EngSelectFont(9, true);
    // The base has two links: the label opens the pick list, the name beside it goes to that unit
    // on the Units tab.
    AirGroupButton(kIdPickBase, 10, 20 * f, u"Air Base:");
    EngSetToolTip(kIdPickBase, u"Select Air Base");
    AirGroupButton(kIdBase, 110, 20 * f,
                   EngFormat(u"%.15s %.15s (#%d)", EditorField(base.name),
                             EditorField(ObTypeAt(base.type).suffix), int(g.base)));
    EngSetToolTip(kIdBase, u"Go to Air Base");
    EngAddFixedText(10, 22 * f, u"Aircraft:");
    AirGroupButton(kIdAircraft, 110, 22 * f,
                   EngFormat(u"%.25s (%d)", EditorAircraftName(g.airType), int(g.airType)));

    // The label goes through "%s" so that its text is never read as a format.
    const auto label = [&](int row, const char16_t* text) {
        EngAddFixedText(kAirGroupMidLabelX, row * f, u"%s", text);
    };
    // Draws a label and its clickable value. The link id is the field base plus the enum value,
    // which OnGroupClick turns back into the field: kAgMorale gives 5004.
    const auto number = [&](int row, const char16_t* text, AirGroupField_e field) {
        label(row, text);
        AirGroupButton(kIdAirGroupFieldBase + field, kAirGroupMidValueX, row * f,
                       EngFormat(u"%d", int(AirGroupFieldValue(group, field))));
    };
    label(22, u"Group Size:");
    AirGroupButton(kIdAirGroupSize, kAirGroupMidValueX, 22 * f, EngWiden(GroupSizeName(g.type)));
    number(24, u"Ready:", kAgReady);
    number(25, u"Reserve:", kAgReserve);
    number(26, u"Damaged:", kAgDamaged);
    label(27, u"Max:");
    // Derived from the group and therefore plain text. The maximum is asked for only with a valid
    // group id; otherwise 0 is shown.
    EngAddFixedText(kAirGroupMidValueX, 27 * f, u"%d", IsAirGroupId(group) ? GetAirGroupMaxPlanes(group) : 0);
    label(29, u"Nation:");
    AirGroupButton(kIdAirGroupNation, kAirGroupMidValueX, 29 * f, EngWiden(NationName(g.nat)));
    label(30, u"Player:");
    // A side outside the name table shows its number.
    if (g.player >= 0 && g.player < kSideNameCount)
        EngAddFixedText(kAirGroupMidValueX, 30 * f, u"%s", EngWiden(SideName(g.player)));
    else
        EngAddFixedText(kAirGroupMidValueX, 30 * f, u"%d", int(g.player));
    number(32, u"Experience:", kAgExperience);
    number(33, u"Morale:", kAgMorale);
    number(35, u"Delay:", kAgDelay);
    // The tip is tied to the link by id, so it must use the same base plus field sum as number()
    // does.
    EngSetToolTip(kIdAirGroupFieldBase + kAgDelay, u"%s", AirGroupDelayTip(group));
    number(36, u"Withdraw:", kAgWithdraw);
    EngSetToolTip(kIdAirGroupFieldBase + kAgWithdraw, u"%s", AirGroupWithdrawTip(group));
    label(38, u"Night Missions:");
    if (g.nightFly)
        AirGroupButton(kIdNightYes, kAirGroupMidValueX, 38 * f, u"YES");
    else
        AirGroupButton(kIdNightNo, kAirGroupMidValueX, 38 * f, u"NO");
    // Only a fighter-bomber can switch its mission type; for other aircraft the row is not drawn,
    // so the toggle cannot be reached.
    if (AircraftAt(g.airType).type == kAircraftFighterBomber) {
        label(39, u"Type Missions:");
        // Mission 13 alone reads as BOMBER; any other value is shown as FIGHTER.
        if (g.mission == kAirGroupBomberMission)
            AirGroupButton(kIdBomber, kAirGroupMidValueX, 39 * f, u"BOMBER");
        else
            AirGroupButton(kIdFighter, kAirGroupMidValueX, 39 * f, u"FIGHTER");
    }
    if (g.player == kSideSoviet) {
        label(41, u"Guards:");
        if (g.guards)
            AirGroupButton(kIdGuardsYes, kAirGroupMidValueX, 41 * f, u"YES");
        else
            AirGroupButton(kIdGuardsNo, kAirGroupMidValueX, 41 * f, u"NO");
    }
}

// Slot rows start at y 140 and advance by the row height, so with a height of 16 slot 2 lies at
// 172.
void AirGroupWeaponTable() {
    const int group = gEditAirGroup, f = gAirGroupRow;
    const AirGroup_s& g = AirGroupAt(group);
    EngAddFixedText(10, 121, u"DEV");
    EngAddFixedText(60, 121, u"QTY");
    EngAddFixedText(110, 121, u"DEVICE NAME");
    EngAddFixedText(325, 121, u"FACE");
    AirGroupButton(kIdDefault, kAirGroupMidValueX, 121, u"DEFAULT");
    EngSetToolTip(kIdDefault, u"Set all weapons to defaults for aircraft model.");
    AirGroupButton(kIdDefaultAll, kAirGroupMidValueX, 141, u"DEFAULT ALL");
    EngSetToolTip(kIdDefaultAll, u"Set all weapons for ALL GROUPS to defaults for aircraft model.");
    for (int s = 0; s < kAirWeaponSlots; ++s) {
        const int y = 140 + s * f;
        AddEditorLink(kAirGroupSlotDevice + s, OnAirGroupSlot, 10, y, EngFormat(u"%4.4d", int(g.wpn[s])));
        AddEditorLink(kAirGroupSlotNumber + s, OnAirGroupSlot, 60, y, EngFormat(u"%d", int(g.wpnNum[s])));
        // A slot without a quantity keeps its device and quantity links, so it can still be
        // filled, but shows no name or facing.
        if (g.wpnNum[s] <= 0) continue;
        AddEditorLink(kAirGroupSlotName + s, OnAirGroupSlot, 110, y,
                      EngFormat(u"%.25s", EditorField(DeviceAt(g.wpn[s]).name)));
        AddEditorLink(kAirGroupSlotFacing + s, OnAirGroupSlot, 325, y,
                      EngWiden(WeaponFacingName(g.wpnFace[s])));
    }
}

// pending must be a format with one integer place: with source 12 the button reads "CUT - (12)"
// and its tip names the group. A source of 0 gives the plain text.
void SourceButton(int id, int y, const char16_t* plain, const char16_t* pending, int source) {
    if (source > 0) {
        AirGroupButton(id, kAirGroupCommandX2, y, EngFormat(pending, source));
        EngSetToolTip(id, u"%s", EditorField(AirGroupAt(source).name));
    } else {
        AirGroupButton(id, kAirGroupCommandX2, y, plain);
    }
}

void AirGroupCommands() {
    const int f = gAirGroupRow;
    AirGroupButton(kIdAirGroupInsert, kAirGroupCommandX, 4 * f, u"INSERT");
    AirGroupButton(kIdAirGroupDelete, kAirGroupCommandX, 5 * f, u"DELETE");
    AirGroupButton(kIdAirGroupClear, kAirGroupCommandX, 6 * f, u"CLEAR");
    SourceButton(kIdAirGroupCut, 4 * f, u"CUT", u"CUT - (%d)", gAirGroupCutSource);
    SourceButton(kIdAirGroupCopy, 5 * f, u"COPY", u"COPY - (%d)", gAirGroupCopySource);
    // When nothing can be pasted, the word is drawn at the same place as fixed text and takes no
    // click.
    if (AirGroupPasteAvailable(gEditAirGroup))
        AirGroupButton(kIdAirGroupPaste, kAirGroupCommandX2, 6 * f, u"PASTE");
    else
        EngAddFixedText(kAirGroupCommandX2, 6 * f, u"PASTE");
    AddEditorFindLink(kIdAirGroupFind, OnGroupClick, kAirGroupCommandX, 8 * f, 10);
    AirGroupButton(kIdAirGroupNext, kAirGroupCommandX, 9 * f, u"NEXT");
}

// A row is two buttons, number and name, with the same id, so a click on either selects the group.
void AirGroupRecordList() {
    const int f = gAirGroupRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK AIR GROUP");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxAirGroups; ++i) {
        const uint32_t colour = AirGroupRowColour(i, gEditAirGroup);
        const int y = top + i * f;
        // The sources use 0 for none, so without the i > 0 test record 0 would be marked whenever
        // nothing is cut or copied.
        const char16_t* mark = i > 0 && i == gAirGroupCutSource
                                   ? u"%4.4d) X"
                                   : (i > 0 && i == gAirGroupCopySource ? u"%4.4d) C" : u"%4.4d)");
        EngAddScrollingTextButton(kAirGroupRowIdBase + i, OnAirGroupRecordRow, kAirGroupCommandX, y, mark, i);
        // Set after each of the two buttons, since one call does not cover the whole row; 0 leaves
        // the list's own colour.
        if (colour != 0) EngSetListTextColour(colour);
        EngAddScrollingTextButton(kAirGroupRowIdBase + i, OnAirGroupRecordRow, kAirGroupCommandX + 70, y,
                                  u"%.30s", EditorField(gAirGroups[i].name));
        if (colour != 0) EngSetListTextColour(colour);
    }
    // The last argument is the row id the list is placed at: group 57 gives row 47, while group 4
    // would give -6 and is held at 0.
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kAirGroupRowIdBase + std::max(gEditAirGroup - kAirGroupJumpRowsAbove, 0));
    gEditorJumpList = 0;
}

} // namespace

// The order matters: font, row height and a valid gEditAirGroup must be settled before the parts
// below read them.
void BuildEditorAirGroupScreen(int window) {
    BeginEditorTab(window, kTabAirGroups);
    // Whatever changes here, the planes and pilots follow before the map or
    // a save.
    gEditorAirInitPending = 1;
    EngSelectFont(9, true);
    // Measured after the font is selected, as the height depends on it, with one pixel added
    // between rows.
    gAirGroupRow = EngTextHeight(nullptr, -1) + 1;
    gEditAirGroup = std::clamp<int32_t>(gEditAirGroup, 0, kMaxAirGroups - 1);
    const AirGroup_s& g = AirGroupAt(gEditAirGroup);
    // Aircraft type 0 means none, so no pictures are placed.
    if (g.airType > 0) AddAircraftPictures(g.airType, 10, 250, 24 * gAirGroupRow);
    AirGroupFields();
    AirGroupWeaponTable();
    AirGroupCommands();
    AirGroupRecordList();
    DrawEditorFileBar();
}
