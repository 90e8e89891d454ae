#include "editor/aircraft/aircraft_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "air/groups/aircraft_range.h"
#include "editor/aircraft/aircraft_edits.h"
#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/fonts.h"
#include "engine/image_table.h"
#include "engine/screen_api.h"
#include "engine/screen_keys.h"
#include "engine/text_conv.h"
#include "engine/translation.h"
#include "forces/units/equipment_rules.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/game/editor_state.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/name_tables.h"
#include "state/records/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kCurrentRow = 0xFFFF1010;
constexpr int kCommandX = 651, kCommandX2 = 791;
constexpr int kMidLabelX = 325, kMidValueX = 465, kMidValue2X = 515;
constexpr int kLeftLabelX = 10, kLeftValueX = 150;
// The weapon slots take 10000 + s and up (device, number, facing, name);
// the record rows lie above them.
constexpr int kSlotDevice = 10000, kSlotNumber = 20000, kSlotFacing = 30000, kSlotName = 70000;
constexpr int kRowIdBase = 100000;
constexpr int kJumpRowsAbove = 10;

enum AircraftId_e : int {
    kIdId = 22,
    kIdName = 23,
    kIdUpgrade = 24,
    kIdClass = 25,
    kIdNation = 26,
    kIdFind = 41,
    kIdNext = 42,
    kIdInsert = 43,
    kIdDelete = 44,
    kIdImportFrom = 59,
    kIdFactoryJump = 97,
    kIdFactory = 98,
    kIdUpgradeJump = 99,
    kIdUnits = 1400,
    kIdCopy = 1401,
    kIdClear = 1402,
};
// Clear of the frame's tab (2000) and file bar (3000) ids.
constexpr int kIdFieldBase = 5000; // + AircraftField_e

int gRow = 16;
// The field rows run to 47 rows down: with a taller font they close up so
// that the last stays above the file bar.
constexpr int kFieldRows = 48, kFileBarSpace = 40;

void Rebuild() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabAircraft]);
}

bool Ask(const char16_t* prompt, int* value) {
    *value = PromptNumber(u"%s", prompt);
    return !gInputCancelled;
}

std::u16string Name(int type) {
    return EditorField(AircraftAt(type).name);
}

const char* AircraftSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gAircraft[slot].name);
    return buffer;
}

void MakeCurrent(int type) {
    gEditAircraft = std::clamp(type, 0, kMaxAircraft - 1);
    gEditorJumpList = 1;
}

void OnName() {
    Aircraft_s& a = AircraftAt(gEditAircraft);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", a.name);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Aircraft Name");
    EngResumeTranslation();
    if (ok && !gInputCancelled) std::snprintf(a.name, sizeof a.name, "%s", buffer);
}

void OnSlot(int id) {
    const int type = gEditAircraft;
    const int kind = id / 10000 * 10000, s = id % 10000;
    if (s < 0 || s >= kEquipWeaponSlots || !IsAircraftId(type)) return;
    Aircraft_s& a = gAircraft[type];
    int v = 0;
    switch (kind) {
    case kSlotDevice:
        gEditDevice = a.wpn[s];
        OpenPickList(kPickDevice, s);
        return;
    case kSlotNumber:
        if (Ask(EngFormat(u"Input data value for item %d", s).c_str(), &v) && v >= INT16_MIN &&
            v <= INT16_MAX)
            a.wpnNum[s] = int16_t(v);
        break;
    case kSlotFacing:
        gEditDevice = a.wpn[s];
        OpenPickList(kPickWeaponFacing, s);
        return;
    case kSlotName:
        gEditDevice = a.wpn[s];
        gEditorJumpList = 1;
        OpenEditorTab(kTabDevices);
        return;
    default:
        return;
    }
    Rebuild();
}

void OnRecordRow(int id) {
    gEditAircraft = std::clamp(id - kRowIdBase, 0, kMaxAircraft - 1);
    Rebuild();
}

void OnAircraftClick(int id) {
    const int type = gEditAircraft;
    const bool metric = gEditorMetricUnits != 0;
    if (id >= kIdFieldBase && id < kIdFieldBase + kAcFieldCount) {
        const AircraftFieldDef_s& def = AircraftFieldDef(AircraftField_e(id - kIdFieldBase));
        int v = 0;
        if (Ask(metric && def.metricPrompt != nullptr ? def.metricPrompt : def.prompt, &v))
            SetAircraftField(type, def.field, v, metric);
        Rebuild();
        return;
    }
    int v = 0;
    switch (id) {
    case kIdId:
    case kIdName:
        if (IsAircraftId(type)) OnName();
        break;
    case kIdUpgrade:
    case kIdFactory:
        gAircraftPickFactory = id == kIdFactory ? 1 : 0;
        OpenPickList(kPickAircraft, 0);
        return;
    case kIdUpgradeJump:
        MakeCurrent(AircraftAt(type).upgrade);
        break;
    case kIdFactoryJump:
        MakeCurrent(GetAircraftUpgrade(type));
        break;
    case kIdClass:
        OpenPickList(kPickAircraftClass, 0);
        return;
    case kIdNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdImportFrom:
        if (Ask(u"Import from aircraft ID", &v)) ImportAircraftSettings(type, v);
        break;
    case kIdUnits:
        gEditorMetricUnits = int16_t(gEditorMetricUnits ? 0 : 1);
        break;
    case kIdCopy:
        if (Ask(u"Enter ID of aircraft to copy", &v)) CopyAircraftRecord(type, v);
        break;
    case kIdClear:
        if (IsAircraftId(type)) gAircraft[type] = Aircraft_s{};
        break;
    case kIdFind:
    case kIdNext:
        if (id == kIdNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(type, kMaxAircraft, AircraftSearchText);
            if (hit >= 0) gEditAircraft = hit;
        }
        break;
    case kIdInsert:
        EditorInsertRecord(kRenumberAircraft, type);
        break;
    case kIdDelete:
        EditorDeleteRecord(kRenumberAircraft, type);
        break;
    default:
        return;
    }
    Rebuild();
}

void Button(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnAircraftClick, x, y, text);
}

void Field(AircraftField_e field, int x, int y, const std::u16string& text) {
    Button(kIdFieldBase + field, x, y, text);
}

std::u16string Number(int type, AircraftField_e field) {
    return EngFormat(u"%d", int(AircraftFieldValue(type, field)));
}

void Header() {
    const int type = gEditAircraft, f = gRow;
    const Aircraft_s& a = AircraftAt(type);
    Button(kIdId, 5, 4 * f, EngFormat(u"ID: %d", type));
    EngSelectFont(1, true);
    Button(kIdName, 110, 4 * f - 7, EngFormat(u"%.25s", Name(type)));
    EngSelectFont(9, true);
    Button(kIdUpgrade, 5, 5 * f, EngFormat(u"Upgrade: %d", int(a.upgrade)));
    if (a.upgrade < 1 || a.upgrade == type)
        EngAddFixedText(110, 5 * f, u"%.25s", Name(a.upgrade));
    else
        Button(kIdUpgradeJump, 110, 5 * f, EngFormat(u"%.25s", Name(a.upgrade)));
    const int factory = GetAircraftUpgrade(type);
    Button(kIdFactory, kMidLabelX, 5 * f,
           EngFormat(u"Factory: %d%s", factory, a.factoryUpgrade == 0 ? u"*" : u""));
    if (factory < 1 || factory == type)
        EngAddFixedText(425, 5 * f, u"%.25s", Name(factory));
    else
        Button(kIdFactoryJump, 425, 5 * f, EngFormat(u"%.25s", Name(factory)));
}

void MiddleColumn() {
    const int type = gEditAircraft, f = gRow;
    const Aircraft_s& a = AircraftAt(type);
    const auto label = [&](int row, const char16_t* text) {
        EngAddFixedText(kMidLabelX, row * f, u"%s", text);
    };
    label(19, u"Type:");
    Button(kIdClass, kMidValueX, 19 * f, EngWiden(AircraftClassName(a.type)));
    label(20, u"Nation:");
    Button(kIdNation, kMidValueX, 20 * f, EngWiden(NationName(a.nat)));
    const struct {
        int row;
        const char16_t* text;
        AircraftField_e field;
    } plain[] = {{22, u"First Year:", kAcFirstYear},   {23, u"First Month:", kAcFirstMonth},
                 {24, u"Last Year:", kAcLastYear},     {25, u"Last Month:", kAcLastMonth},
                 {27, u"Sortie Ammo:", kAcSortieAmmo}, {28, u"Sortie Fuel:", kAcSortieFuel},
                 {31, u"Build Cost:", kAcBuildCost},   {33, u"Expansion Rate:", kAcExpansionRate},
                 {36, u"Number In Pool:", kAcPool}};
    for (const auto& p : plain) {
        label(p.row, p.text);
        Field(p.field, kMidValueX, p.row * f, Number(type, p.field));
    }
    label(30, u"Build Flags:");
    Field(kAcBuildFlags, kMidValueX, 30 * f, AircraftBuildFlagsText(a.disallowBuild));
    label(32, u"Build Limit:");
    Field(kAcBuildLimit, kMidValueX, 32 * f, Number(type, kAcBuildLimit));
    Field(kAcStartLimit, kMidValue2X, 32 * f, EngFormat(u"(%d)", int(a.startLimit)));
    label(34, u"Scrap Type:");
    Field(kAcScrapType, kMidValueX, 34 * f, AircraftScrapTypeText(a.scrapType));
    label(35, u"Change From/To:");
    Field(kAcChangeFrom, kMidValueX, 35 * f, Number(type, kAcChangeFrom));
    Field(kAcChangeTo, kMidValue2X, 35 * f, Number(type, kAcChangeTo));
    label(37, u"Weeks in Production:");
    // The longest label: its figure moves right when the font is wide.
    const int weeksX = std::max(kMidValueX, kMidLabelX + EngTextWidth(u"Weeks in Production:", -1) + 6);
    EngAddFixedText(weeksX, 37 * f, u"%d", CountAircraftProductionTurns(type, 0, 0));
    label(38, u"Factory Sites:");
    EngAddFixedText(kMidValueX, 38 * f, u"%d", CountAircraftFactorySites(type, 0));
    label(40, u"Min/Max Imports:");
    Field(kAcMinImport, kMidValueX, 40 * f, EngFormat(u"%d/t", int(a.minImport)));
    Field(kAcMaxImport, kMidValue2X, 40 * f, AircraftMaxImportText(a.maxImport));
    label(41, u"Import Cost/Pct:");
    Field(kAcImportCost, kMidValueX, 41 * f, Number(type, kAcImportCost));
    Field(kAcImportPct, kMidValue2X, 41 * f,
          a.importPct == 0 ? std::u16string(u"STD") : EngFormat(u"%d%%", int(a.importPct)));
    label(42, u"Imports From ID:");
    Button(kIdImportFrom, kMidValueX, 42 * f, AircraftRefText(a.importFrom));
    label(44, u"Use Photo ID:");
    Field(kAcPhoto, kMidValueX, 44 * f, AircraftRefText(a.photo));
    label(45, u"Use Symbol ID:");
    Field(kAcSymbol, kMidValueX, 45 * f, AircraftRefText(a.sym));
    Button(kIdUnits, kMidLabelX, 47 * f,
           EngFormat(u"%s UNITS", gEditorMetricUnits ? u"METRIC" : u"IMPERIAL"));
}

void LeftColumn() {
    const int type = gEditAircraft, f = gRow;
    const Aircraft_s& a = AircraftAt(type);
    const bool metric = gEditorMetricUnits != 0;
    const auto shown = [&](AircraftField_e field, const char16_t* imperial, const char16_t* metricUnit) {
        const AcUnit_e unit = AircraftFieldDef(field).unit;
        const int64_t v = AircraftFieldValue(type, field);
        return metric ? EngFormat(u"%d %s", int(MetricOf(unit, v)), metricUnit)
                      : EngFormat(u"%d %s", int(v), imperial);
    };
    const auto label = [&](int row, const char16_t* text) {
        EngAddFixedText(kLeftLabelX, row * f, u"%s", text);
    };
    label(32, u"Max Speed:");
    Field(kAcMaxSpeed, kLeftValueX, 32 * f, shown(kAcMaxSpeed, u"mph", u"kmh"));
    label(33, u"Cruise Speed:");
    Field(kAcCruiseSpeed, kLeftValueX, 33 * f, shown(kAcCruiseSpeed, u"mph", u"kmh"));
    label(34, u"Climb:");
    Field(kAcClimb, kLeftValueX, 34 * f, shown(kAcClimb, u"ft/min", u"m/min"));
    label(36, u"Max Altitude:");
    Field(kAcMaxAltitude, kLeftValueX, 36 * f, shown(kAcMaxAltitude, u"ft", u"m"));
    label(37, u"Endurance:");
    Field(kAcEndurance, kLeftValueX, 37 * f, EngFormat(u"%d min", int(a.endurance)));
    label(38, u"Radius:");
    EngAddFixedText(kLeftValueX, 38 * f, u"%d", a.range / 30);
    label(39, u"Range:");
    if (metric)
        EngAddFixedText(kLeftValueX, 39 * f, u"%d km", int(MetricOf(AcUnit_e::Speed, a.range)));
    else
        EngAddFixedText(kLeftValueX, 39 * f, u"%d mi", int(a.range));
    label(41, u"Max Load:");
    Field(kAcMaxLoad, kLeftValueX, 41 * f, shown(kAcMaxLoad, u"lbs", u"kg"));
    const struct {
        int row;
        const char16_t* text;
        AircraftField_e field;
    } plain[] = {{43, u"Crew:", kAcCrew},
                 {44, u"Armor:", kAcArmor},
                 {45, u"Durability:", kAcDurability},
                 {46, u"Maneuver:", kAcManeuver},
                 {47, u"Reliability:", kAcReliability}};
    for (const auto& p : plain) {
        label(p.row, p.text);
        Field(p.field, kLeftValueX, p.row * f, Number(type, p.field));
    }
}

void WeaponTable() {
    const int type = gEditAircraft, f = gRow;
    const Aircraft_s& a = AircraftAt(type);
    EngAddFixedText(5, 101, u"DEV");
    EngAddFixedText(60, 101, u"QTY");
    EngAddFixedText(110, 101, u"DEVICE NAME");
    EngAddFixedText(325, 101, u"FACE");
    for (int s = 0; s < kEquipWeaponSlots; ++s) {
        const int y = 120 + s * f;
        AddEditorLink(kSlotDevice + s, OnSlot, 5, y, EngFormat(u"%4.4d", int(a.wpn[s])));
        AddEditorLink(kSlotNumber + s, OnSlot, 60, y, EngFormat(u"%d", int(a.wpnNum[s])));
        if (a.wpnNum[s] <= 0) continue;
        AddEditorLink(kSlotName + s, OnSlot, 110, y,
                      EngFormat(u"%.25s", EditorField(DeviceAt(a.wpn[s]).name)));
        AddEditorLink(kSlotFacing + s, OnSlot, 325, y, EngWiden(WeaponFacingName(a.wpnFace[s])));
    }
}

void Commands() {
    const int f = gRow;
    Button(kIdInsert, kCommandX, 4 * f, u"INSERT");
    Button(kIdDelete, kCommandX, 5 * f, u"DELETE");
    Button(kIdClear, kCommandX, 6 * f, u"CLEAR");
    Button(kIdCopy, kCommandX2, 5 * f, u"COPY");
    AddEditorFindLink(kIdFind, OnAircraftClick, kCommandX, 8 * f, 10);
    Button(kIdNext, kCommandX, 9 * f, u"NEXT");
}

void RecordList() {
    const int f = gRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK AIRCRAFT TYPE");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxAircraft; ++i) {
        const bool current = i == gEditAircraft && i > 0;
        const int y = top + i * f;
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX, y, u"%4.4d)", i);
        if (current) EngSetListTextColour(kCurrentRow);
        EngAddScrollingTextButton(kRowIdBase + i, OnRecordRow, kCommandX + 50, y, u"---- %.30s",
                                  EditorField(gAircraft[i].name));
        if (current) EngSetListTextColour(kCurrentRow);
    }
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kRowIdBase + std::max(gEditAircraft - kJumpRowsAbove, 0));
    gEditorJumpList = 0;
}

} // namespace

void AddAircraftPictures(int type, int x, int counterX, int y) {
    if (!IsAircraftId(type)) return;
    const int photo = LoadAircraftPhoto(type);
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, x, y, x + im.width, y + im.height);
    }
    const int counter = LoadAircraftCounterImage(type);
    if (counter > 0) EngAddImageElementById(kAircraftCounterIdBase + counter, counterX, y, 0, 0);
}

void BuildEditorAircraftScreen(int window) {
    BeginEditorTab(window, kTabAircraft);
    EngSelectFont(9, true);
    gRow = std::min(EngTextHeight(nullptr, -1) + 1, (gUiLayoutHeight - kFileBarSpace) / kFieldRows);
    gEditAircraft = std::clamp<int32_t>(gEditAircraft, 0, kMaxAircraft - 1);
    // The range is never typed: it follows from speed, endurance and tanks.
    RecomputeAircraftRange(gEditAircraft);
    if (gEditAircraft > 0) AddAircraftPictures(gEditAircraft, 10, 250, 19 * gRow);
    Header();
    MiddleColumn();
    LeftColumn();
    WeaponTable();
    Commands();
    RecordList();
    DrawEditorFileBar();
}
