/*
 * Builds the editor page for one ground element type and handles the clicks on it. A build sets
 * the row height, clamps gEditElement and then draws the pictures, names, weapon slots, two
 * columns of fields, the commands and the record list. Each link carries a number that its handler
 * turns back into a field, a weapon slot or a list row. Handlers change the record or gEditElement
 * and ask for a rebuild, or open a pick list or another tab. The limits on typed values are
 * enforced by the setters in element_edits, so a refused entry simply shows the old value again.
 */
#include "editor/elements/element_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/elements/element_edits.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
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
#include "state/records/game_codes.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr uint32_t kTitle = 0xFFEE0000;
constexpr int kLeftX = 10, kElementLeftValueX = 150, kMidX = 325, kElementMidValueX = 465,
              kElementCommandX = 651;
constexpr int kElementRowIdBase = 100000; // above the weapon slot ids
constexpr int kCounterImageBase = 35000;
constexpr int kNaturalSize = -100000;
// Rows 0 to 47 need 48 steps above the file bar. With a layout height of 768, (768 - 45) / 48
// allows 15 pixels a row, and row 47 then ends at 720.
constexpr int kLastFieldRow = 48, kElementFileBarSpace = 45;
// Weapon slot cells: base + slot.
constexpr int kWpnDevice = 10000, kWpnNumber = 20000, kWpnFacing = 30000, kWpnRof = 40000, kWpnAcc = 50000,
              kWpnAmmo = 60000, kWpnName = 70000;

// These values lie between the frame's exit id 1 and its tab ids from 2000, and below the weapon
// cells from 10000. A new id must keep clear of all of them, or a click could not be told apart.
enum ElementFieldId_e : int {
    kIdElementNation = 23,
    kIdLabel = 24,
    kIdElementName = 25,
    kIdElementUpgrade = 26,
    kIdElementType = 27,
    kIdMen = 28,
    kIdSpeed = 29,
    kIdElementSize = 30,
    kIdLoadCost = 31,
    kIdFuelUse = 32,
    kIdAmmoUse = 33,
    kIdReliability = 34,
    kIdFrontArmor = 35,
    kIdSideArmor = 36,
    kIdTopArmor = 37,
    kIdElementFirstYear = 38,
    kIdElementFirstMonth = 39,
    kIdElementLastYear = 40,
    kIdBuildCost = 41,
    kIdBuildLimit = 42,
    kIdElementFind = 43,
    kIdElementNext = 44,
    kIdElementInsert = 45,
    kIdElementDelete = 46,
    kIdElementCopy = 47,
    kIdPool = 49,
    kIdAxisPool = 50,
    kIdSovietPool = 51,
    kIdMaxImport = 53,
    kIdElementImportFrom = 56,
    kIdPhoto = 57,
    kIdSymbol = 58,
    kIdElementLastMonth = 59,
    kIdExpansionRate = 60,
    kIdElementUpgradeJump = 61,
    kIdStartLimit = 88,
    kIdTurnBuildPct = 89,
    kIdUpdateToe = 90,
    kIdTurnBuildLimit = 91,
    kIdInitialBuild = 92,
    kIdImportPct = 93,
    kIdImportCost = 94,
    kIdMinImport = 95,
    kIdScrapType = 96,
    kIdBuildFlags = 97,
    kIdElementFactoryJump = 98,
    kIdElementFactory = 99,
};

// The fields that take a typed number: the button, its prompt, the field.
struct ElementNumberField_s {
    int id;
    const char16_t* prompt;
    ElementField_e field;
};
// OnElementClick searches this table before its switch, so an id listed here never reaches a case
// there. The ranges named in the prompts are only text; those enforced stand in kElementFields and
// must be changed along with them.
const ElementNumberField_s kElementNumberFields[] = {
    {kIdElementFirstYear, u"Input First Year Available", kElemFirstYear},
    {kIdElementFirstMonth, u"Input First Month Available", kElemFirstMonth},
    {kIdElementLastYear, u"Input Last Year Available", kElemLastYear},
    {kIdElementLastMonth, u"Input Last Month Available", kElemLastMonth},
    {kIdLoadCost, u"Input Load Cost", kElemLoadCost},
    {kIdFuelUse, u"Input Fuel Use", kElemFuelUse},
    {kIdAmmoUse, u"Input Supply Use", kElemSupplyUse},
    {kIdReliability, u"Input Reliability", kElemReliability},
    {kIdMen, u"Input number of men", kElemMen},
    {kIdBuildFlags, u"Input Build Flags (0: none, 1: no auto-build, 2: lend-lease)", kElemBuildFlags},
    {kIdSpeed, u"Input Speed", kElemSpeed},
    {kIdBuildCost, u"Input Build Cost", kElemBuildCost},
    {kIdElementSize, u"Input Size", kElemSize},
    {kIdBuildLimit, u"Input Factory Build Limit", kElemBuildLimit},
    {kIdStartLimit, u"Input Factory Start Limit", kElemStartLimit},
    {kIdExpansionRate, u"Input Factory Expansion Rate", kElemExpansionRate},
    {kIdFrontArmor, u"Input Front Armor", kElemFrontArmor},
    {kIdInitialBuild, u"Input Initial Build", kElemInitialBuild},
    {kIdSideArmor, u"Input Side Armor", kElemSideArmor},
    {kIdTurnBuildLimit, u"Input Turn Build Limit (0: no limit)", kElemTurnBuildLimit},
    {kIdTurnBuildPct, u"Input Turn Build Percentage (0: default)", kElemTurnBuildPct},
    {kIdTopArmor, u"Input Top Armor", kElemTopArmor},
    {kIdScrapType, u"Input Scrap Type (0: default, x: years after, 254: instant, 255: none)", kElemScrapType},
    {kIdMinImport, u"Minimum that must be Imported", kElemMinImport},
    {kIdMaxImport, u"Maximum that may be Imported (-9999: any, -X: per turn, 0: none, X: total)",
     kElemMaxImport},
    {kIdImportCost, u"ARM cost to import one element", kElemImportCost},
    {kIdImportPct, u"Percentage to Import (0: default)", kElemImportPct},
    {kIdPhoto, u"Use photo from this ground ID", kElemPhoto},
    {kIdSymbol, u"Use symbol from this ground ID", kElemSymbol},
    {kIdUpdateToe, u"Input Auto-upgrade TOE (0: no, 1: yes)", kElemUpdateToe},
};

// Pixels per row. Each build sets it before placing anything with ElementRowY, so 16 stands only
// until the first build.
int gElementRow = 16;

int ElementRowY(int n) {
    return n * gElementRow;
}

// Values are formatted while the page is built, so a changed record shows only after this call.
void RebuildElementTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabElements]);
}

// Sets both mode flags on every call, so the mode of an earlier pick cannot carry over. Upgrade
// passes (false, false), factory (true, false) and copy (false, true). The globals are set before
// the list opens.
void OpenElementPick(bool factory, bool copy) {
    gPickElementTarget = gEditElement;
    gPickFactoryUpgrade = factory ? 1 : 0;
    gPickCopyMode = copy ? 1 : 0;
    OpenPickList(kPickGroundElement, 0);
}

void OnWeaponCell(int id) {
    // The division strips the slot from the id: 40003 gives base 40000, the ROF column, and slot
    // 3.
    const int base = id / 10000 * 10000, slot = id % 10000;
    const int e = gEditElement;
    // Both indexes are checked here because the next line reads the weapon array with them.
    if (!IsGroundElemId(e) || slot < 0 || slot >= kEquipWeaponSlots) return;
    const int device = gGroundElems[e].wpn[slot];
    int v = 0;
    switch (base) {
    case kWpnDevice:
        gEditDevice = device;
        OpenPickList(kPickDevice, slot);
        return;
    case kWpnFacing:
        gEditDevice = device;
        OpenPickList(kPickWeaponFacing, slot);
        return;
    case kWpnName:
        gEditDevice = device;
        // Raised before the tab opens, so that its build finds the flag and scrolls to the device.
        gEditorJumpList = 1;
        OpenEditorTab(kTabDevices);
        return;
    default:
        break;
    }
    static const struct {
        int base;
        ElementWeaponColumn_e column;
    } kColumns[] = {{kWpnNumber, kWeaponNumber},
                    {kWpnRof, kWeaponRof},
                    {kWpnAcc, kWeaponAccuracy},
                    {kWpnAmmo, kWeaponAmmo}};
    // The base is compared first, so the prompt opens only for the column clicked. A cancelled
    // prompt skips the write, and a refused value changes nothing; the rebuild follows in both
    // cases.
    for (const auto& c : kColumns)
        if (c.base == base && AskEditorNumber(EngFormat(u"Input data value for item %d", slot).c_str(), &v))
            SetElementWeaponValue(e, slot, c.column, v);
    RebuildElementTab();
}

void OnElementRecordRow(int id) {
    // The row id carries the element number: 100037 selects element 37. The clamp keeps the result
    // inside the table.
    gEditElement = std::clamp(id - kElementRowIdBase, 0, kMaxGroundElems - 1);
    RebuildElementTab();
}

void OnElementClick(int id) {
    const int e = gEditElement;
    for (const ElementNumberField_s& f : kElementNumberFields)
        if (f.id == id) {
            int v = 0;
            // The setter's answer is not needed: after a refusal the rebuild shows the value the
            // record kept.
            if (AskEditorNumber(f.prompt, &v)) SetElementField(e, f.field, v);
            RebuildElementTab();
            return;
        }
    int v = 0;
    switch (id) {
    case kIdElementName:
        if (IsGroundElemId(e)) {
            char buffer[40];
            // The buffer takes 39 characters and the terminator, and the prompt is given the same
            // limit of 39.
            std::snprintf(buffer, sizeof buffer, "%.39s", gGroundElems[e].name);
            // A name is data and not interface text, so translation is off while the prompt shows
            // it. It is resumed before ok is tested, so a cancelled prompt does not leave it off.
            EngSuppressTranslation();
            const bool ok =
                PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"%s", u"Enter Ground Element Name");
            EngResumeTranslation();
            // The entry is cut to the size of the name field less one, and a terminator is always
            // written.
            if (ok) std::snprintf(GroundElemAt(e).name, sizeof GroundElemAt(e).name, "%s", buffer);
        }
        break;
    case kIdElementUpgrade:
        OpenElementPick(false, false);
        return;
    case kIdElementFactory:
        OpenElementPick(true, false);
        return;
    case kIdElementCopy:
        OpenElementPick(false, true);
        return;
    case kIdElementUpgradeJump:
        // TopBlock draws this link only for an upgrade of 1 or more that is not the element
        // itself. A number past the table is brought back by the clamp in the next build.
        gEditElement = GroundElemAt(e).upgrade;
        gEditorJumpList = 1;
        break;
    case kIdElementFactoryJump:
        // The same call gives TopBlock the name on the link, so the jump lands on the element
        // shown there.
        gEditElement = GetElementUpgrade(e);
        gEditorJumpList = 1;
        break;
    case kIdElementType:
        OpenPickList(kPickElementType, 0);
        return;
    case kIdElementNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdPool:
    case kIdAxisPool:
    case kIdSovietPool: {
        // The Axis pool is stored under Germany's number. kIdPool uses the element's own nation,
        // and its link is drawn only when that is 1 or more.
        const int nation = id == kIdAxisPool     ? kNationGermany
                           : id == kIdSovietPool ? kNationSoviet
                                                 : GroundElemAt(e).nat;
        if (AskEditorNumber(u"Number in Pool", &v)) SetElementPool(e, nation, v);
        break;
    }
    case kIdElementImportFrom:
        if (AskEditorNumber(u"Import from ground ID", &v)) ImportElementSettings(e, v);
        break;
    case kIdElementFind:
    case kIdElementNext:
        // FIND asks for a string first and searches only if the prompt is accepted. NEXT skips the
        // prompt and goes on with the string already in gEditorSearch.
        if (id == kIdElementNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(e, kMaxGroundElems, EditorElementSearchText);
            // Without a hit the answer is -1, which must not become the current record.
            if (hit >= 0) gEditElement = hit;
        }
        break;
    case kIdElementInsert:
        // The answer can be ignored, since a refused insert has shown its own message and the
        // rebuild follows either way.
        EditorInsertRecord(kRenumberElements, e);
        break;
    case kIdElementDelete:
        EditorDeleteRecord(kRenumberElements, e);
        break;
    default:
        // An id without a case, such as kIdLabel, ends here without a rebuild.
        return;
    }
    RebuildElementTab();
}

void Link(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnElementClick, x, y, text);
}

void Label(int x, int row, const char16_t* text) {
    EngAddFixedText(x, ElementRowY(row), u"%s", text);
}

// A label with its value button in the middle column (or at x 10 / 150).
void ElementField(bool left, int row, const char16_t* label, int id, const std::u16string& value) {
    Label(left ? kLeftX : kMidX, row, label);
    Link(id, left ? kElementLeftValueX : kElementMidValueX, ElementRowY(row), value);
}

// Narrowed to int because the %d of the format expects one.
std::u16string Num(int64_t v) {
    return EngFormat(u"%d", int(v));
}

// A stored code without a name shows its number.
std::u16string ElementCodeName(const char* name, int code) {
    // A null name and an empty one both fall back to the number, so an unknown code stays visible
    // and can still be clicked.
    return name != nullptr && name[0] != 0 ? EngWiden(name) : Num(code);
}

void Pictures(int e) {
    // The same test decides whether the record list shows a name or dashes, so an element listed
    // as dashes has no pictures.
    if (!ElementIsShown(e)) return;
    const int photo = LoadElementPhoto(e);
    // The photo's far corner is worked out from its width and height in gImage, so the table must
    // exist before it is indexed.
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        EngAddImageElement(photo, kLeftX, ElementRowY(19), kLeftX + im.width, ElementRowY(19) + im.height);
    }
    // Counter numbers are moved up by the base to form the image id: counter 12 is drawn as 35012.
    if (const int counter = LoadElementCounterImage(e); counter > 0)
        EngAddImageElementById(counter + kCounterImageBase, 250, ElementRowY(19), kNaturalSize, kNaturalSize);
}

void TopBlock(int e) {
    const GroundElem_s& g = GroundElemAt(e);
    Link(kIdLabel, kLeftX, ElementRowY(4), EngFormat(u"ID: %d", e));
    // Font 1 serves the name alone. Font 9 must be selected again afterwards, because the rows
    // that follow are laid out for it.
    EngSelectFont(1, true);
    EngSuppressTranslation();
    Link(kIdElementName, 110, ElementRowY(4) - 7, EngFormat(u"%.25s", EditorElementName(e)));
    EngResumeTranslation();
    EngSelectFont(9, true);

    Link(kIdElementUpgrade, kLeftX, ElementRowY(5), EngFormat(u"Upgrade: %d", int(g.upgrade)));
    const std::u16string upgradeName = EngFormat(u"%.25s", EditorElementName(g.upgrade));
    // An element without an upgrade, or one that names itself, has nowhere to jump to, so its name
    // is plain text.
    if (g.upgrade < 1 || g.upgrade == e)
        EngAddFixedText(110, ElementRowY(5), u"%s", upgradeName);
    else
        Link(kIdElementUpgradeJump, 110, ElementRowY(5), upgradeName);

    // The name and the jump test use what GetElementUpgrade answers, as the label's number does,
    // and not the stored factoryUpgrade.
    const int factory = GetElementUpgrade(e);
    Link(kIdElementFactory, kMidX, ElementRowY(5), ElementFactoryLabel(e));
    const std::u16string factoryName = EngFormat(u"%.25s", EditorElementName(factory));
    if (factory < 1 || factory == e)
        EngAddFixedText(425, ElementRowY(5), u"%s", factoryName);
    else
        Link(kIdElementFactoryJump, 425, ElementRowY(5), factoryName);
}

void ElementMiddleColumn(int e) {
    const GroundElem_s& g = GroundElemAt(e);
    ElementField(false, 19, u"Type:", kIdElementType,
                 EngFormat(u"%s (%d)", EngWiden(ElemTypeName(g.type)), int(g.type)));
    ElementField(false, 20, u"Nation:", kIdElementNation, ElementCodeName(NationName(g.nat), g.nat));
    ElementField(false, 22, u"First Year:", kIdElementFirstYear, Num(g.year));
    ElementField(false, 23, u"First Month:", kIdElementFirstMonth, Num(g.month));
    ElementField(false, 24, u"Last Year:", kIdElementLastYear, Num(g.last));
    ElementField(false, 25, u"Last Month:", kIdElementLastMonth, Num(g.lastMonth));
    ElementField(false, 27, u"Load Cost:", kIdLoadCost, Num(g.loadCost));
    ElementField(false, 28, u"Fuel Use:", kIdFuelUse, Num(g.fuelUse));
    ElementField(false, 29, u"Ammo Use:", kIdAmmoUse, Num(g.supplyUse));
    ElementField(false, 30, u"Reliability:", kIdReliability, Num(g.relib));
    ElementField(false, 32, u"Build Flags:", kIdBuildFlags, ElementBuildFlagsText(e));
    ElementField(false, 33, u"Build Cost:", kIdBuildCost, Num(g.buildCost));
    ElementField(false, 34, u"Build Limit:", kIdBuildLimit, Num(g.buildLimit));
    // Shares row 34 with the build limit, so it has no label and is placed by hand to the right of
    // that value. The build percentage does the same on row 37.
    Link(kIdStartLimit, 515, ElementRowY(34), EngFormat(u"(%d)", int(g.startLimit)));
    ElementField(false, 35, u"Expansion Rate:", kIdExpansionRate, Num(g.expRate));
    ElementField(false, 36, u"Initial A-Build:", kIdInitialBuild, Num(g.initialBuild));
    ElementField(false, 37, u"A-Build Limit/Pct:", kIdTurnBuildLimit, ElementTurnBuildLimitText(e));
    Link(kIdTurnBuildPct, 515, ElementRowY(37), ElementTurnBuildPctText(e));
    ElementField(false, 38, u"Scrap Type:", kIdScrapType, ElementScrapText(e));
    // An element without a nation needs two pool rows, so row 41 has to stay free of other fields.
    if (g.nat >= 1) {
        ElementField(false, 40, u"Number In Pool:", kIdPool, Num(ElemPoolAt(gElemPool, g.nat, e)));
    } else {
        ElementField(false, 40, u"Axis Pool:", kIdAxisPool, Num(ElemPoolAt(gElemPool, kNationGermany, e)));
        ElementField(false, 41, u"Soviet Pool:", kIdSovietPool, Num(ElemPoolAt(gElemPool, kNationSoviet, e)));
    }
    Label(kMidX, 43, u"Weeks in Production:");
    // This figure and the factory sites below are worked out at each build and drawn as plain text
    // without an id, so they cannot be edited here.
    EngAddFixedText(kElementMidValueX, ElementRowY(43), u"%d", CountElementProductionTurns(e, 0, 0));
    Label(kMidX, 45, u"Factory Sites:");
    EngAddFixedText(kElementMidValueX, ElementRowY(45), u"%d", CountElementFactorySites(e, 0));
    ElementField(false, 47, u"Auto-upgrade TOE:", kIdUpdateToe,
                 g.updateTOE == 0   ? u"NO"
                 : g.updateTOE == 1 ? u"YES"
                                    : Num(g.updateTOE));
}

// The fields begin at row 32 because the pictures take the space from row 19 down.
void ElementLeftColumn(int e) {
    const GroundElem_s& g = GroundElemAt(e);
    ElementField(true, 32, u"Men:", kIdMen, Num(g.men));
    ElementField(true, 33, u"Speed:", kIdSpeed, Num(g.speed));
    ElementField(true, 34, u"Size:", kIdElementSize, Num(g.size));
    ElementField(true, 36, u"Front Armor:", kIdFrontArmor, Num(g.armor));
    ElementField(true, 37, u"Side Armor:", kIdSideArmor, Num(g.sideArmor));
    ElementField(true, 38, u"Top Armor:", kIdTopArmor, Num(g.topArmor));
    ElementField(true, 40, u"Min/Max Imports:", kIdMinImport, EngFormat(u"%d/t", int(g.minImport)));
    // Rows 40 and 41 hold two values each. The first starts at x 150, so its text has only 40
    // pixels before this one begins.
    Link(kIdMaxImport, 190, ElementRowY(40), ElementMaxImportText(e));
    ElementField(true, 41, u"Import Cost/Pct:", kIdImportCost, Num(g.importCost));
    Link(kIdImportPct, 190, ElementRowY(41), ElementImportPctText(e));
    // These rows contain element names, which are to appear as stored; translation is resumed
    // right after them.
    EngSuppressTranslation();
    ElementField(true, 42, u"Imports From ID:", kIdElementImportFrom, ElementRefText(g.importFrom));
    ElementField(true, 44, u"Use Photo ID:", kIdPhoto, ElementRefText(g.photo));
    ElementField(true, 46, u"Use Symbol ID:", kIdSymbol, ElementRefText(g.sym));
    EngResumeTranslation();
}

void ElementWeaponTable(int e) {
    const GroundElem_s& g = GroundElemAt(e);
    const struct {
        int x;
        const char16_t* text;
    } kHeaders[] = {{10, u"DEV"},  {60, u"QTY"},  {110, u"DEVICE NAME"}, {325, u"FACE"},
                    {400, u"ROF"}, {450, u"ACC"}, {500, u"AMMO"}};
    for (const auto& h : kHeaders)
        EngAddFixedText(h.x, 101, u"%s", h.text);
    for (int s = 0; s < kEquipWeaponSlots; ++s) {
        // The table starts at a fixed 120 but steps with the row height: at 15 pixels a row, slot
        // 3 stands at 165.
        const int y = 120 + s * gElementRow;
        const int device = g.wpn[s];
        AddEditorLink(kWpnDevice + s, OnWeaponCell, 10, y, EngFormat(u"%4.4d", device));
        AddEditorLink(kWpnNumber + s, OnWeaponCell, 60, y, Num(g.wpnNum[s]));
        // A slot with a quantity below 1 offers only its device and quantity. The other cells
        // appear once a quantity of 1 or more is entered, and later slots are still drawn.
        if (g.wpnNum[s] < 1) continue;
        EngSuppressTranslation();
        // IsDeviceId is asked before gDevices is indexed; a number that is no device gets an empty
        // name.
        AddEditorLink(kWpnName + s, OnWeaponCell, 110, y,
                      EngFormat(u"%.25s", IsDeviceId(device) ? EditorField(gDevices[device].name) : u""));
        EngResumeTranslation();
        AddEditorLink(kWpnFacing + s, OnWeaponCell, 325, y,
                      ElementCodeName(WeaponFacingName(g.wpnFace[s]), g.wpnFace[s]));
        AddEditorLink(kWpnRof + s, OnWeaponCell, 400, y, Num(g.wpnRof[s]));
        AddEditorLink(kWpnAcc + s, OnWeaponCell, 450, y, Num(g.wpnAcc[s]));
        AddEditorLink(kWpnAmmo + s, OnWeaponCell, 500, y, Num(g.wpnAmmo[s]));
    }
}

void ElementCommands() {
    Link(kIdElementInsert, kElementCommandX, ElementRowY(4), u"INSERT");
    Link(kIdElementDelete, kElementCommandX, ElementRowY(5), u"DELETE");
    Link(kIdElementCopy, kElementCommandX, ElementRowY(6), u"COPY");
    AddEditorFindLink(kIdElementFind, OnElementClick, kElementCommandX, ElementRowY(8), 5);
    Link(kIdElementNext, kElementCommandX, ElementRowY(9), u"NEXT");
}

void ElementRecordList(int current) {
    EngSelectFont(5, true);
    EngAddFixedText(710, ElementRowY(10), u"PICK GROUND ELEMENT");
    EngSetListTextColour(kTitle);
    EngSelectFont(9, true);
    // The rows and the list area must start at the same height: with 15-pixel rows this is 2 * 15
    // + 145 = 175.
    const int top = 2 * gElementRow + 145;
    EngSuppressTranslation();
    // Every slot gets a row, even an unused one shown as dashes, so that it can be selected and
    // filled in. The text beside the number has the same id, so a click on either selects the
    // record.
    for (int i = 0; i < kMaxGroundElems; ++i) {
        const GroundElem_s& g = gGroundElems[i];
        const int y = top + i * gElementRow;
        // Element 0 stands for none, so it is not marked even while it is current.
        const bool red = i == current && current >= 1;
        EngAddScrollingTextButton(kElementRowIdBase + i, OnElementRecordRow, kElementCommandX, y, u"%4.4d)",
                                  i);
        EngSetListTextColour(red ? kEditorCurrentRowColour : kEditorLinkColour);
        if (ElementIsShown(i))
            EngAddScrollingTextButton(kElementRowIdBase + i, OnElementRecordRow, kElementCommandX + 45, y,
                                      u"%.30s  (%s %d/%d)", EditorElementName(i),
                                      EngWiden(NationAbbrev(g.nat)), int(g.month), g.year % 100);
        else
            EngAddScrollingTextButton(kElementRowIdBase + i, OnElementRecordRow, kElementCommandX + 45, y,
                                      u"------");
        EngSetListTextColour(red ? kEditorCurrentRowColour : kEditorLinkColour);
    }
    EngResumeTranslation();
    // The last argument names the row ten above the current one, which leaves some earlier records
    // in view: element 25 gives id 100015. For the first ten records it is row 0.
    EngSetListArea(kEngBarVertical, 650, top, 1010, gUiLayoutHeight - 45,
                   kElementRowIdBase + std::max(current - 10, 0));
    // The request to jump is used up by this build and must not stay set for a later one.
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorElementScreen(int window) {
    BeginEditorTab(window, kTabElements);
    // Selected before the row height is worked out, because that height is measured from the
    // font's line.
    EngSelectFont(9, true);
    // Rows step by the font's line, but all 47 rows stay above the file bar.
    gElementRow =
        std::min(EngTextHeight(nullptr, -1) + 1, (gUiLayoutHeight - kElementFileBarSpace) / kLastFieldRow);
    // Jumps can store a number outside the table. Clamping before the first read gives every
    // drawing function below a valid index.
    gEditElement = std::clamp<int32_t>(gEditElement, 0, kMaxGroundElems - 1);
    const int e = gEditElement;
    Pictures(e);
    TopBlock(e);
    ElementWeaponTable(e);
    ElementMiddleColumn(e);
    ElementLeftColumn(e);
    ElementCommands();
    ElementRecordList(e);
    DrawEditorFileBar();
}
