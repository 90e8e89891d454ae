/*
 * Draws one aircraft type as a page of clickable values beside the list of all types, and carries
 * out the clicks. BuildEditorAircraftScreen settles the row height and the current type, refreshes
 * its range, then calls one drawing function per region. Editable values are links whose ids tell
 * the handlers what to change: OnAircraftClick takes fields and commands, OnAircraftSlot the
 * weapons. A handler writes to the record or to gEditAircraft and asks for a rebuild, so the page
 * is drawn afresh from the data. Where a pick list or another tab opens instead, it returns
 * without that rebuild.
 */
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
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "forces/units/equipment_rules.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Horizontal positions are fixed in pixels, while the rows of the columns are row numbers times
// gAircraftRow.
constexpr int kAircraftCommandX = 651, kAircraftCommandX2 = 791;
constexpr int kAircraftMidLabelX = 325, kAircraftMidValueX = 465, kMidValue2X = 515;
constexpr int kLeftLabelX = 10, kAircraftLeftValueX = 150;
// The weapon slots take 10000 + s and up (device, number, facing, name);
// the record rows lie above them.
constexpr int kAircraftSlotDevice = 10000, kAircraftSlotNumber = 20000, kAircraftSlotFacing = 30000,
              kAircraftSlotName = 70000;
// Type 25 has the row id 100025. OnAircraftRecordRow subtracts the base again, and the list jump
// in AircraftRecordList is given as such an id too.
constexpr int kAircraftRowIdBase = 100000;
constexpr int kAircraftJumpRowsAbove = 10;

// These ids reach OnAircraftClick next to the field range from kIdAircraftFieldBase, so a new
// command id must stay outside 5000 to 5000 + kAcFieldCount - 1, or it would be taken for a field.
enum AircraftId_e : int {
    kIdAircraftId = 22,
    kIdAircraftName = 23,
    kIdAircraftUpgrade = 24,
    kIdAircraftClass = 25,
    kIdAircraftNation = 26,
    kIdAircraftFind = 41,
    kIdAircraftNext = 42,
    kIdAircraftInsert = 43,
    kIdAircraftDelete = 44,
    kIdAircraftImportFrom = 59,
    kIdAircraftFactoryJump = 97,
    kIdAircraftFactory = 98,
    kIdAircraftUpgradeJump = 99,
    kIdUnits = 1400,
    kIdAircraftCopy = 1401,
    kIdAircraftClear = 1402,
};
// Clear of the frame's tab (2000) and file bar (3000) ids.
constexpr int kIdAircraftFieldBase = 5000; // + AircraftField_e

// Height of a row in pixels, set at every build before anything is drawn; the drawing functions
// copy it to f. The 16 holds only until the first build.
int gAircraftRow = 16;
// The field rows run to 47 rows down: with a taller font they close up so
// that the last stays above the file bar.
constexpr int kFieldRows = 48, kAircraftFileBarSpace = 40;

// Called last by the handlers, after the data has changed, since the new page is drawn from the
// records.
void RebuildAircraftTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabAircraft]);
}

// Callback for FindNextEditorRecord: gives the text of one record to search in. It writes into the
// caller's buffer, cut to 40 characters or to size - 1 if that is less.
const char* AircraftSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gAircraft[slot].name);
    return buffer;
}

// Used by the jump links. The clamp keeps a bad reference inside the table, and the flag asks for
// the list to be moved to the new type; AircraftRecordList clears it once the list is built.
void MakeAircraftCurrent(int type) {
    gEditAircraft = std::clamp(type, 0, kMaxAircraft - 1);
    gEditorJumpList = 1;
}

// Edits a copy of the name, so that a cancelled prompt leaves the record as it was.
void OnEditAircraftName() {
    Aircraft_s& a = AircraftAt(gEditAircraft);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", a.name);
    // Translation is off while the name itself is shown and typed. It must be resumed on every
    // path, which is why the result is kept and tested only afterwards.
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter Aircraft Name");
    EngResumeTranslation();
    if (ok && !gInputCancelled) std::snprintf(a.name, sizeof a.name, "%s", buffer);
}

// Splits the id into the kind of link and the slot: 70003 gives kind 70000, the device name, and
// slot 3.
void OnAircraftSlot(int id) {
    const int type = gEditAircraft;
    const int kind = id / 10000 * 10000, s = id % 10000;
    // Both the slot and the type index raw arrays below, so they are checked first.
    if (s < 0 || s >= kEquipWeaponSlots || !IsAircraftId(type)) return;
    Aircraft_s& a = gAircraft[type];
    int v = 0;
    switch (kind) {
    case kAircraftSlotDevice:
        // The slot's present device is made current before the list opens, and the slot number
        // goes along with the call.
        gEditDevice = a.wpn[s];
        OpenPickList(kPickDevice, s);
        return;
    case kAircraftSlotNumber:
        // The limits are tested before the value is narrowed to 16 bits; 40000 would otherwise be
        // stored as -25536. A value outside them leaves the count unchanged.
        if (AskEditorNumber(EngFormat(u"Input data value for item %d", s).c_str(), &v) && v >= INT16_MIN &&
            v <= INT16_MAX)
            a.wpnNum[s] = int16_t(v);
        break;
    case kAircraftSlotFacing:
        gEditDevice = a.wpn[s];
        OpenPickList(kPickWeaponFacing, s);
        return;
    case kAircraftSlotName:
        gEditDevice = a.wpn[s];
        // Goes to the Devices tab with this device current and asks for a list jump, as
        // MakeAircraftCurrent does for types.
        gEditorJumpList = 1;
        OpenEditorTab(kTabDevices);
        return;
    default:
        return;
    }
    RebuildAircraftTab();
}

// Both links of a row carry the same id, so number and name act alike. No list jump is requested
// here, as the clicked row is already in view.
void OnAircraftRecordRow(int id) {
    gEditAircraft = std::clamp(id - kAircraftRowIdBase, 0, kMaxAircraft - 1);
    RebuildAircraftTab();
}

void OnAircraftClick(int id) {
    const int type = gEditAircraft;
    const bool metric = gEditorMetricUnits != 0;
    if (id >= kIdAircraftFieldBase && id < kIdAircraftFieldBase + kAcFieldCount) {
        // The id minus the base is the AircraftField_e value: 5006 is kAcCrew. One branch thus
        // serves all number fields, and prompts, limits and units come from the field's
        // definition.
        const AircraftFieldDef_s& def = AircraftFieldDef(AircraftField_e(id - kIdAircraftFieldBase));
        int v = 0;
        // The metric prompt is used only where the field has one. The answer goes on as typed,
        // because SetAircraftField does both the conversion and the limit check.
        if (AskEditorNumber(metric && def.metricPrompt != nullptr ? def.metricPrompt : def.prompt, &v))
            SetAircraftField(type, def.field, v, metric);
        // Rebuilt even after a refused or cancelled answer; the page then shows the old value.
        RebuildAircraftTab();
        return;
    }
    int v = 0;
    switch (id) {
    case kIdAircraftId:
    case kIdAircraftName:
        if (IsAircraftId(type)) OnEditAircraftName();
        break;
    case kIdAircraftUpgrade:
    case kIdAircraftFactory:
        // Both links open the same pick list, so this flag has to say which of them was clicked,
        // the factory or the upgrade.
        gAircraftPickFactory = id == kIdAircraftFactory ? 1 : 0;
        OpenPickList(kPickAircraft, 0);
        return;
    case kIdAircraftUpgradeJump:
        MakeAircraftCurrent(AircraftAt(type).upgrade);
        break;
    case kIdAircraftFactoryJump:
        // Jumps to the type GetAircraftUpgrade returns, the same one that Header shows as the
        // factory type.
        MakeAircraftCurrent(GetAircraftUpgrade(type));
        break;
    case kIdAircraftClass:
        OpenPickList(kPickAircraftClass, 0);
        return;
    case kIdAircraftNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdAircraftImportFrom:
        if (AskEditorNumber(u"Import from aircraft ID", &v)) ImportAircraftSettings(type, v);
        break;
    case kIdUnits:
        gEditorMetricUnits = int16_t(gEditorMetricUnits ? 0 : 1);
        break;
    case kIdAircraftCopy:
        if (AskEditorNumber(u"Enter ID of aircraft to copy", &v)) CopyAircraftRecord(type, v);
        break;
    case kIdAircraftClear:
        // Replaces the whole record with an empty one, including its name and weapon slots. There
        // is no question beforehand.
        if (IsAircraftId(type)) gAircraft[type] = Aircraft_s{};
        break;
    case kIdAircraftFind:
    case kIdAircraftNext:
        // NEXT skips the prompt and searches at once; FIND searches only when its prompt was
        // accepted. The search is given the current type as its starting point.
        if (id == kIdAircraftNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(type, kMaxAircraft, AircraftSearchText);
            // A negative result means no match, and the current type stays.
            if (hit >= 0) gEditAircraft = hit;
        }
        break;
    case kIdAircraftInsert:
        EditorInsertRecord(kRenumberAircraft, type);
        break;
    case kIdAircraftDelete:
        EditorDeleteRecord(kRenumberAircraft, type);
        break;
    default:
        return;
    }
    RebuildAircraftTab();
}

void AircraftButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnAircraftClick, x, y, text);
}

// Adds a link for a number field; its id is the base plus the field, which OnAircraftClick turns
// back into the field.
void AircraftField(AircraftField_e field, int x, int y, const std::u16string& text) {
    AircraftButton(kIdAircraftFieldBase + field, x, y, text);
}

// Shows the stored value without unit conversion. The cast makes the 64-bit value match the %d.
std::u16string Number(int type, AircraftField_e field) {
    return EngFormat(u"%d", int(AircraftFieldValue(type, field)));
}

// Draws the id, name, upgrade and factory lines. The name has a font of its own, so font 9 is
// selected again straight after it for the rest of the page.
void Header() {
    const int type = gEditAircraft, f = gAircraftRow;
    const Aircraft_s& a = AircraftAt(type);
    AircraftButton(kIdAircraftId, 5, 4 * f, EngFormat(u"ID: %d", type));
    EngSelectFont(1, true);
    AircraftButton(kIdAircraftName, 110, 4 * f - 7, EngFormat(u"%.25s", EditorAircraftName(type)));
    EngSelectFont(9, true);
    AircraftButton(kIdAircraftUpgrade, 5, 5 * f, EngFormat(u"Upgrade: %d", int(a.upgrade)));
    // With no upgrade, or one that names the type itself, there is nowhere to jump, so the name is
    // plain text instead of a link. The factory line below does the same.
    if (a.upgrade < 1 || a.upgrade == type)
        EngAddFixedText(110, 5 * f, u"%.25s", EditorAircraftName(a.upgrade));
    else
        AircraftButton(kIdAircraftUpgradeJump, 110, 5 * f,
                       EngFormat(u"%.25s", EditorAircraftName(a.upgrade)));
    // The factory type is worked out, not read from the field. The asterisk marks a type whose own
    // factoryUpgrade is 0.
    const int factory = GetAircraftUpgrade(type);
    AircraftButton(kIdAircraftFactory, kAircraftMidLabelX, 5 * f,
                   EngFormat(u"Factory: %d%s", factory, a.factoryUpgrade == 0 ? u"*" : u""));
    if (factory < 1 || factory == type)
        EngAddFixedText(425, 5 * f, u"%.25s", EditorAircraftName(factory));
    else
        AircraftButton(kIdAircraftFactoryJump, 425, 5 * f, EngFormat(u"%.25s", EditorAircraftName(factory)));
}

// Draws classification, dates, production, imports and picture references. Fields shown as a bare
// number come from the table; those with a text or a second value on their row are written out
// singly.
void AircraftMiddleColumn() {
    const int type = gEditAircraft, f = gAircraftRow;
    const Aircraft_s& a = AircraftAt(type);
    const auto label = [&](int row, const char16_t* text) {
        EngAddFixedText(kAircraftMidLabelX, row * f, u"%s", text);
    };
    label(19, u"Type:");
    AircraftButton(kIdAircraftClass, kAircraftMidValueX, 19 * f, EngWiden(AircraftClassName(a.type)));
    label(20, u"Nation:");
    AircraftButton(kIdAircraftNation, kAircraftMidValueX, 20 * f, EngWiden(NationName(a.nat)));
    // The row numbers skip some lines; the gaps are filled by the fields written out below or left
    // blank to part the groups.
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
        AircraftField(p.field, kAircraftMidValueX, p.row * f, Number(type, p.field));
    }
    label(30, u"Build Flags:");
    AircraftField(kAcBuildFlags, kAircraftMidValueX, 30 * f, AircraftBuildFlagsText(a.disallowBuild));
    label(32, u"Build Limit:");
    AircraftField(kAcBuildLimit, kAircraftMidValueX, 32 * f, Number(type, kAcBuildLimit));
    AircraftField(kAcStartLimit, kMidValue2X, 32 * f, EngFormat(u"(%d)", int(a.startLimit)));
    label(34, u"Scrap Type:");
    AircraftField(kAcScrapType, kAircraftMidValueX, 34 * f, AircraftScrapTypeText(a.scrapType));
    label(35, u"Change From/To:");
    AircraftField(kAcChangeFrom, kAircraftMidValueX, 35 * f, Number(type, kAcChangeFrom));
    AircraftField(kAcChangeTo, kMidValue2X, 35 * f, Number(type, kAcChangeTo));
    label(37, u"Weeks in Production:");
    // The longest label: its figure moves right when the font is wide.
    const int weeksX =
        std::max(kAircraftMidValueX, kAircraftMidLabelX + EngTextWidth(u"Weeks in Production:", -1) + 6);
    // With a label 150 pixels wide the figure stands at 325 + 150 + 6 = 481; with one of 120 the
    // sum is 451 and the usual 465 holds.
    EngAddFixedText(weeksX, 37 * f, u"%d", CountAircraftProductionTurns(type, 0, 0));
    label(38, u"Factory Sites:");
    // Counting starts at depth 0, the type itself, and is plain text because it is derived from
    // the locations.
    EngAddFixedText(kAircraftMidValueX, 38 * f, u"%d", CountAircraftFactorySites(type, 0));
    label(40, u"Min/Max Imports:");
    AircraftField(kAcMinImport, kAircraftMidValueX, 40 * f, EngFormat(u"%d/t", int(a.minImport)));
    AircraftField(kAcMaxImport, kMidValue2X, 40 * f, AircraftMaxImportText(a.maxImport));
    label(41, u"Import Cost/Pct:");
    AircraftField(kAcImportCost, kAircraftMidValueX, 41 * f, Number(type, kAcImportCost));
    // A percentage of 0 is shown as STD, not as 0%.
    AircraftField(kAcImportPct, kMidValue2X, 41 * f,
                  a.importPct == 0 ? std::u16string(u"STD") : EngFormat(u"%d%%", int(a.importPct)));
    label(42, u"Imports From ID:");
    AircraftButton(kIdAircraftImportFrom, kAircraftMidValueX, 42 * f, AircraftRefText(a.importFrom));
    label(44, u"Use Photo ID:");
    AircraftField(kAcPhoto, kAircraftMidValueX, 44 * f, AircraftRefText(a.photo));
    label(45, u"Use Symbol ID:");
    AircraftField(kAcSymbol, kAircraftMidValueX, 45 * f, AircraftRefText(a.sym));
    // The caption names the units in use now; a click switches to the other system.
    AircraftButton(kIdUnits, kAircraftMidLabelX, 47 * f,
                   EngFormat(u"%s UNITS", gEditorMetricUnits ? u"METRIC" : u"IMPERIAL"));
}

// Draws performance and the protection and handling figures. It relies on the range having been
// recomputed earlier in the same build.
void AircraftLeftColumn() {
    const int type = gEditAircraft, f = gAircraftRow;
    const Aircraft_s& a = AircraftAt(type);
    const bool metric = gEditorMetricUnits != 0;
    // Takes the conversion from the field's definition, so display and input share one unit. The
    // caller supplies only the two unit names.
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
    AircraftField(kAcMaxSpeed, kAircraftLeftValueX, 32 * f, shown(kAcMaxSpeed, u"mph", u"kmh"));
    label(33, u"Cruise Speed:");
    AircraftField(kAcCruiseSpeed, kAircraftLeftValueX, 33 * f, shown(kAcCruiseSpeed, u"mph", u"kmh"));
    label(34, u"Climb:");
    AircraftField(kAcClimb, kAircraftLeftValueX, 34 * f, shown(kAcClimb, u"ft/min", u"m/min"));
    label(36, u"Max Altitude:");
    AircraftField(kAcMaxAltitude, kAircraftLeftValueX, 36 * f, shown(kAcMaxAltitude, u"ft", u"m"));
    label(37, u"Endurance:");
    AircraftField(kAcEndurance, kAircraftLeftValueX, 37 * f, EngFormat(u"%d min", int(a.endurance)));
    label(38, u"Radius:");
    // Radius is derived from the range and cannot be clicked. The division drops the remainder: a
    // range of 1000 shows 33.
    EngAddFixedText(kAircraftLeftValueX, 38 * f, u"%d", a.range / 30);
    label(39, u"Range:");
    // Miles become kilometres by the same ratio as mph become km/h, so the Speed unit serves for
    // the distance.
    if (metric)
        EngAddFixedText(kAircraftLeftValueX, 39 * f, u"%d km", int(MetricOf(AcUnit_e::Speed, a.range)));
    else
        EngAddFixedText(kAircraftLeftValueX, 39 * f, u"%d mi", int(a.range));
    label(41, u"Max Load:");
    AircraftField(kAcMaxLoad, kAircraftLeftValueX, 41 * f, shown(kAcMaxLoad, u"lbs", u"kg"));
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
        AircraftField(p.field, kAircraftLeftValueX, p.row * f, Number(type, p.field));
    }
}

// Draws one row per weapon slot. The link ids are the kind plus the slot, as OnAircraftSlot
// expects: slot 3 has 10003, 20003, 70003 and 30003.
void AircraftWeaponTable() {
    const int type = gEditAircraft, f = gAircraftRow;
    const Aircraft_s& a = AircraftAt(type);
    EngAddFixedText(5, 101, u"DEV");
    EngAddFixedText(60, 101, u"QTY");
    EngAddFixedText(110, 101, u"DEVICE NAME");
    EngAddFixedText(325, 101, u"FACE");
    for (int s = 0; s < kEquipWeaponSlots; ++s) {
        const int y = 120 + s * f;
        AddEditorLink(kAircraftSlotDevice + s, OnAircraftSlot, 5, y, EngFormat(u"%4.4d", int(a.wpn[s])));
        AddEditorLink(kAircraftSlotNumber + s, OnAircraftSlot, 60, y, EngFormat(u"%d", int(a.wpnNum[s])));
        // A slot without a positive quantity shows no name or facing. Its device and quantity stay
        // clickable, so an empty slot can still be filled.
        if (a.wpnNum[s] <= 0) continue;
        AddEditorLink(kAircraftSlotName + s, OnAircraftSlot, 110, y,
                      EngFormat(u"%.25s", EditorField(DeviceAt(a.wpn[s]).name)));
        AddEditorLink(kAircraftSlotFacing + s, OnAircraftSlot, 325, y,
                      EngWiden(WeaponFacingName(a.wpnFace[s])));
    }
}

void AircraftCommands() {
    const int f = gAircraftRow;
    AircraftButton(kIdAircraftInsert, kAircraftCommandX, 4 * f, u"INSERT");
    AircraftButton(kIdAircraftDelete, kAircraftCommandX, 5 * f, u"DELETE");
    AircraftButton(kIdAircraftClear, kAircraftCommandX, 6 * f, u"CLEAR");
    AircraftButton(kIdAircraftCopy, kAircraftCommandX2, 5 * f, u"COPY");
    AddEditorFindLink(kIdAircraftFind, OnAircraftClick, kAircraftCommandX, 8 * f, 10);
    AircraftButton(kIdAircraftNext, kAircraftCommandX, 9 * f, u"NEXT");
}

// Lists every record from 0 up, each as a number and a name link that share one id.
void AircraftRecordList() {
    const int f = gAircraftRow;
    EngSelectFont(5, true);
    EngAddFixedText(710, 10 * f, u"PICK AIRCRAFT TYPE");
    EngSelectFont(9, true);
    const int top = 12 * f;
    for (int i = 0; i < kMaxAircraft; ++i) {
        // Record 0 is listed but never highlighted, even when it is current.
        const bool current = i == gEditAircraft && i > 0;
        const int y = top + i * f;
        EngAddScrollingTextButton(kAircraftRowIdBase + i, OnAircraftRecordRow, kAircraftCommandX, y,
                                  u"%4.4d)", i);
        if (current) EngSetListTextColour(kEditorCurrentRowColour);
        EngAddScrollingTextButton(kAircraftRowIdBase + i, OnAircraftRecordRow, kAircraftCommandX + 50, y,
                                  u"---- %.30s", EditorField(gAircraft[i].name));
        if (current) EngSetListTextColour(kEditorCurrentRowColour);
    }
    // The last argument is the row to jump to, ten above the current type so that it has some
    // context: type 250 gives row 240, type 4 gives row 0.
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 35,
                   kAircraftRowIdBase + std::max(gEditAircraft - kAircraftJumpRowsAbove, 0));
    // The jump request is spent now. Left set, it would still be pending at the next rebuild.
    gEditorJumpList = 0;
}

} // namespace

// Photo and counter are loaded independently, so one can appear without the other.
void AddAircraftPictures(int type, int x, int counterX, int y) {
    if (!IsAircraftId(type)) return;
    const int photo = LoadAircraftPhoto(type);
    // The photo number indexes gImage, which is needed here for the picture's size.
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, x, y, x + im.width, y + im.height);
    }
    const int counter = LoadAircraftCounterImage(type);
    if (counter > 0) EngAddImageElementById(kAircraftCounterIdBase + counter, counterX, y, 0, 0);
}

// The order matters: the font is chosen before its height is measured, and the type is clamped
// before its range is computed or any record is read.
void BuildEditorAircraftScreen(int window) {
    BeginEditorTab(window, kTabAircraft);
    EngSelectFont(9, true);
    gAircraftRow =
        std::min(EngTextHeight(nullptr, -1) + 1, (gUiLayoutHeight - kAircraftFileBarSpace) / kFieldRows);
    // At a layout height of 768 the limit is 728 / 48 = 15, so a font row of 18 shrinks to 15 and
    // the last row starts at 705.
    gEditAircraft = std::clamp<int32_t>(gEditAircraft, 0, kMaxAircraft - 1);
    // The range is never typed: it follows from speed, endurance and tanks.
    RecomputeAircraftRange(gEditAircraft);
    // Record 0 gets no pictures.
    if (gEditAircraft > 0) AddAircraftPictures(gEditAircraft, 10, 250, 19 * gAircraftRow);
    Header();
    AircraftMiddleColumn();
    AircraftLeftColumn();
    AircraftWeaponTable();
    AircraftCommands();
    AircraftRecordList();
    DrawEditorFileBar();
}
