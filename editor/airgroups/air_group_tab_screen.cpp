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
#include "engine/fonts.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/text_conv.h"
#include "engine/translation.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/game/editor_state.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/game_codes.h"
#include "state/records/name_tables.h"
#include "state/records/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kCommandX = 651, kCommandX2 = 791;
constexpr int kMidLabelX = 325, kMidValueX = 465;
constexpr int kSlotDevice = 10000, kSlotNumber = 20000, kSlotFacing = 30000, kSlotName = 40000;
constexpr int kRowIdBase = 100000; // above the weapon slots' ids
constexpr int kJumpRowsAbove = 10;

enum AirGroupId_e : int {
    kIdId = 20,
    kIdName = 21,
    kIdAircraft = 22,
    kIdSize = 23,
    kIdNation = 27,
    kIdBase = 29,
    kIdNightYes = 34,
    kIdNightNo = 35,
    kIdBomber = 36,
    kIdFighter = 37,
    kIdGuardsYes = 38,
    kIdGuardsNo = 39,
    kIdFind = 40,
    kIdNext = 41,
    kIdInsert = 42,
    kIdDelete = 43,
    kIdClear = 44,
    kIdCut = 45,
    kIdCopy = 46,
    kIdDefault = 47,
    kIdDefaultAll = 48,
    kIdPaste = 49,
    kIdAircraftJump = 90,
    kIdPickBase = 91,
};
// Clear of the frame's tab (2000) and file bar (3000) ids.
constexpr int kIdFieldBase = 5000; // + AirGroupField_e

int gRow = 16;

void Rebuild() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabAirGroups]);
}

bool Ask(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    return !gInputCancelled;
}

const char* GroupSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gAirGroups[slot].name);
    return buffer;
}

std::u16string AircraftName(int type) {
    return EditorField(AircraftAt(type).name);
}

void OnName() {
    AirGroup_s& g = AirGroupAt(gEditAirGroup);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", g.name);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Group Name");
    EngResumeTranslation();
    if (ok && !gInputCancelled) std::snprintf(g.name, sizeof g.name, "%s", buffer);
}

void JumpTo(int tab) {
    gEditorJumpList = 1;
    OpenEditorTab(tab);
}

void OnSlot(int id) {
    const int group = gEditAirGroup;
    const int kind = id / 10000 * 10000, s = id % 10000;
    if (s < 0 || s >= kAirWeaponSlots || !IsAirGroupId(group)) return;
    const AirGroup_s& g = gAirGroups[group];
    int v = 0;
    switch (kind) {
    case kSlotDevice:
        gEditDevice = g.wpn[s];
        OpenPickList(kPickDevice, s);
        return;
    case kSlotNumber:
        if (Ask(EngFormat(u"Input data value for item %d", s).c_str(), &v))
            SetAirGroupWeaponCount(group, s, v);
        break;
    case kSlotFacing:
        gEditDevice = g.wpn[s];
        OpenPickList(kPickWeaponFacing, s);
        return;
    case kSlotName:
        gEditDevice = g.wpn[s];
        JumpTo(kTabDevices);
        return;
    default:
        return;
    }
    Rebuild();
}

void OnRecordRow(int id) {
    gEditAirGroup = std::clamp(id - kRowIdBase, 0, kMaxAirGroups - 1);
    Rebuild();
}

void OnGroupClick(int id) {
    const int group = gEditAirGroup;
    if (id >= kIdFieldBase && id < kIdFieldBase + kAgFieldCount) {
        const AirGroupFieldDef_s& def = AirGroupFieldDef(AirGroupField_e(id - kIdFieldBase));
        int v = 0;
        if (Ask(def.prompt, &v)) SetAirGroupField(group, def.field, v);
        Rebuild();
        return;
    }
    const AirGroup_s& g = AirGroupAt(group);
    switch (id) {
    case kIdId:
    case kIdName:
        if (IsAirGroupId(group)) OnName();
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
        gEditUnit = g.base;
        gPickedUnitRef = g.base;
        OpenPickList(kPickHqUnit, 0);
        return;
    case kIdAircraft:
        gEditAircraft = g.airType;
        gAircraftPickFactory = 0;
        OpenPickList(kPickAircraft, 0);
        return;
    case kIdSize:
        OpenPickList(kPickGroupSize, 0);
        return;
    case kIdNation:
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
    case kIdCut:
        CutAirGroup(group);
        break;
    case kIdCopy:
        CopyAirGroup(group);
        break;
    case kIdPaste:
        PasteAirGroup(group);
        break;
    case kIdDefault:
        DefaultAirGroupWeapons(group);
        break;
    case kIdDefaultAll:
        if (AskYesNo(u"All Groups to defaults") == 1) DefaultAllAirGroupWeapons();
        break;
    case kIdClear:
        if (IsAirGroupId(group)) gAirGroups[group] = AirGroup_s{};
        break;
    case kIdFind:
    case kIdNext:
        if (id == kIdNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(group, kMaxAirGroups, GroupSearchText);
            if (hit >= 0) gEditAirGroup = hit;
        }
        break;
    case kIdInsert:
        EditorInsertRecord(kRenumberAirGroups, group);
        break;
    case kIdDelete:
        EditorDeleteRecord(kRenumberAirGroups, group);
        break;
    default:
        return;
    }
    Rebuild();
}

void Button(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnGroupClick, x, y, text);
}

void Fields() {
    const int group = gEditAirGroup, f = gRow;
    const AirGroup_s& g = AirGroupAt(group);
    const Unit_s& base = UnitAt(g.base);
    Button(kIdId, 10, 4 * f, EngFormat(u"ID: %d", group));
    EngSelectFont(1, true);
    Button(kIdName, 110, 4 * f - 7, EngFormat(u"%.25s", EditorField(g.name)));
    EngSelectFont(9, true);
    EngAddFixedText(10, 6 * f, u"Aircraft:");
    EngSelectFont(1, true);
    Button(kIdAircraftJump, 110, 6 * f - 7, AircraftName(g.airType));
    EngSelectFont(9, true);
    Button(kIdPickBase, 10, 20 * f, u"Air Base:");
    EngSetToolTip(kIdPickBase, u"Select Air Base");
    Button(kIdBase, 110, 20 * f,
           EngFormat(u"%.15s %.15s (#%d)", EditorField(base.name), EditorField(ObTypeAt(base.type).suffix),
                     int(g.base)));
    EngSetToolTip(kIdBase, u"Go to Air Base");
    EngAddFixedText(10, 22 * f, u"Aircraft:");
    Button(kIdAircraft, 110, 22 * f, EngFormat(u"%.25s (%d)", AircraftName(g.airType), int(g.airType)));

    const auto label = [&](int row, const char16_t* text) {
        EngAddFixedText(kMidLabelX, row * f, u"%s", text);
    };
    const auto number = [&](int row, const char16_t* text, AirGroupField_e field) {
        label(row, text);
        Button(kIdFieldBase + field, kMidValueX, row * f,
               EngFormat(u"%d", int(AirGroupFieldValue(group, field))));
    };
    label(22, u"Group Size:");
    Button(kIdSize, kMidValueX, 22 * f, EngWiden(GroupSizeName(g.type)));
    number(24, u"Ready:", kAgReady);
    number(25, u"Reserve:", kAgReserve);
    number(26, u"Damaged:", kAgDamaged);
    label(27, u"Max:");
    EngAddFixedText(kMidValueX, 27 * f, u"%d", IsAirGroupId(group) ? GetAirGroupMaxPlanes(group) : 0);
    label(29, u"Nation:");
    Button(kIdNation, kMidValueX, 29 * f, EngWiden(NationName(g.nat)));
    label(30, u"Player:");
    // A side outside the name table shows its number.
    if (g.player >= 0 && g.player < kSideNameCount)
        EngAddFixedText(kMidValueX, 30 * f, u"%s", EngWiden(SideName(g.player)));
    else
        EngAddFixedText(kMidValueX, 30 * f, u"%d", int(g.player));
    number(32, u"Experience:", kAgExperience);
    number(33, u"Morale:", kAgMorale);
    number(35, u"Delay:", kAgDelay);
    EngSetToolTip(kIdFieldBase + kAgDelay, u"%s", AirGroupDelayTip(group));
    number(36, u"Withdraw:", kAgWithdraw);
    EngSetToolTip(kIdFieldBase + kAgWithdraw, u"%s", AirGroupWithdrawTip(group));
    label(38, u"Night Missions:");
    if (g.nightFly)
        Button(kIdNightYes, kMidValueX, 38 * f, u"YES");
    else
        Button(kIdNightNo, kMidValueX, 38 * f, u"NO");
    if (AircraftAt(g.airType).type == kAircraftFighterBomber) {
        label(39, u"Type Missions:");
        if (g.mission == kAirGroupBomberMission)
            Button(kIdBomber, kMidValueX, 39 * f, u"BOMBER");
        else
            Button(kIdFighter, kMidValueX, 39 * f, u"FIGHTER");
    }
    if (g.player == kSideSoviet) {
        label(41, u"Guards:");
        if (g.guards)
            Button(kIdGuardsYes, kMidValueX, 41 * f, u"YES");
        else
            Button(kIdGuardsNo, kMidValueX, 41 * f, u"NO");
    }
}

void WeaponTable() {
    const int group = gEditAirGroup, f = gRow;
    const AirGroup_s& g = AirGroupAt(group);
    EngAddFixedText(10, 121, u"DEV");
    EngAddFixedText(60, 121, u"QTY");
    EngAddFixedText(110, 121, u"DEVICE NAME");
    EngAddFixedText(325, 121, u"FACE");
    Button(kIdDefault, kMidValueX, 121, u"DEFAULT");
    EngSetToolTip(kIdDefault, u"Set all weapons to defaults for aircraft model.");
    Button(kIdDefaultAll, kMidValueX, 141, u"DEFAULT ALL");
    EngSetToolTip(kIdDefaultAll, u"Set all weapons for ALL GROUPS to defaults for aircraft model.");
    for (int s = 0; s < kAirWeaponSlots; ++s) {
        const int y = 140 + s * f;
        AddEditorLink(kSlotDevice + s, OnSlot, 10, y, EngFormat(u"%4.4d", int(g.wpn[s])));
        AddEditorLink(kSlotNumber + s, OnSlot, 60, y, EngFormat(u"%d", int(g.wpnNum[s])));
        if (g.wpnNum[s] <= 0) continue;
        AddEditorLink(kSlotName + s, OnSlot, 110, y,
                      EngFormat(u"%.25s", EditorField(DeviceAt(g.wpn[s]).name)));
        AddEditorLink(kSlotFacing + s, OnSlot, 325, y, EngWiden(WeaponFacingName(g.wpnFace[s])));
    }
}

void SourceButton(int id, int y, const char16_t* plain, const char16_t* pending, int source) {
    if (source > 0) {
        Button(id, kCommandX2, y, EngFormat(pending, source));
        EngSetToolTip(id, u"%s", EditorField(AirGroupAt(source).name));
    } else {
        Button(id, kCommandX2, y, plain);
    }
}

void Commands() {
    const int f = gRow;
    Button(kIdInsert, kCommandX, 4 * f, u"INSERT");
    Button(kIdDelete, kCommandX, 5 * f, u"DELETE");
    Button(kIdClear, kCommandX, 6 * f, u"CLEAR");
    SourceButton(kIdCut, 4 * f, u"CUT", u"CUT - (%d)", gAirGroupCutSource);
    SourceButton(kIdCopy, 5 * f, u"COPY", u"COPY - (%d)", gAirGroupCopySource);
    if (AirGroupPasteAvailable(gEditAirGroup))
        Button(kIdPaste, kCommandX2, 6 * f, u"PASTE");
    else
        EngAddFixedText(kCommandX2, 6 * f, u"PASTE");
    AddEditorFindLink(kIdFind, OnGroupClick, kCommandX, 8 * f, 10);
    Button(kIdNext, kCommandX, 9 * f, u"NEXT");
}

void RecordList() {
    const int f = gRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK AIR GROUP");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxAirGroups; ++i) {
        const uint32_t colour = AirGroupRowColour(i, gEditAirGroup);
        const int y = top + i * f;
        const char16_t* mark = i > 0 && i == gAirGroupCutSource
                                   ? u"%4.4d) X"
                                   : (i > 0 && i == gAirGroupCopySource ? u"%4.4d) C" : u"%4.4d)");
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX, y, mark, i);
        if (colour != 0) EngSetListTextColour(colour);
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX + 70, y, u"%.30s",
                                  EditorField(gAirGroups[i].name));
        if (colour != 0) EngSetListTextColour(colour);
    }
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kRowIdBase + std::max(gEditAirGroup - kJumpRowsAbove, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorAirGroupScreen(int window) {
    BeginEditorTab(window, kTabAirGroups);
    // Whatever changes here, the planes and pilots follow before the map or
    // a save.
    gEditorAirInitPending = 1;
    EngSelectFont(9, true);
    gRow = EngTextHeight(nullptr, -1) + 1;
    gEditAirGroup = std::clamp<int32_t>(gEditAirGroup, 0, kMaxAirGroups - 1);
    const AirGroup_s& g = AirGroupAt(gEditAirGroup);
    if (g.airType > 0) AddAircraftPictures(g.airType, 10, 250, 24 * gRow);
    Fields();
    WeaponTable();
    Commands();
    RecordList();
    DrawEditorFileBar();
}
