/*
 * Draws the location tab and handles its clicks, working on the location numbered gEditLocation.
 * The build function sets the font, the row height and a slot number in range before the drawing
 * blocks, which depend on all three. Clicks come back as ids; the handlers work out the field,
 * factory cell or list row, ask for a value and hand it to the location edits. Kinds, nations and
 * factory moves go through pick lists instead. After an edit the tab is rebuilt from the records,
 * so a refused value simply shows the old one.
 */
#include "editor/locations/location_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/locations/location_edits.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "shell/main_loop.h"
#include "shell/map/hover_text.h"
#include "shell/prompts.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/hex_queries.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"

namespace {

constexpr int kLocationLabelX = 380, kLocationValueX = 500, kLocationCommandX = 651;
constexpr int kLocationRowIdBase = 10000; // above the frame's tab and file bar ids
// A column has room for 100 slots: column 2, slot 5 is 20205. FactoryTable builds these ids and
// OnFactoryCell takes them apart, so the two must change together.
constexpr int kFactoryIdBase = 20000;     // + column * 100 + slot
constexpr int kFactoryHeaderY = 101, kFactoryFirstY = 120, kAttachedY = 470;

enum LocationFieldId_e : int {
    kIdLocationName = 10,
    kIdLocationPlayer,
    kIdLocationNation,
    kIdPopulation,
    kIdLocation,
    kIdSupplies,
    kIdFuel,
    kIdOil,
    kIdResources,
    kIdLocationFind,
    kIdLocationNext,
    kIdLocationInsert,
    kIdLocationDelete,
};

// Height of one text row in pixels, measured anew at each build; the 16 is just the value before
// the first one.
int gLocationRow = 16;

void RebuildLocationTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabLocations]);
}

// Handed to FindNextEditorRecord to supply the text of a slot. It copies at most 40 characters
// into the caller's buffer, so the pointer it returns lives as long as that buffer.
const char* LocationSearchText(int slot, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%.40s", gCities.city[slot].name);
    return buffer;
}

// Used after a search. Unlike a click on a list row, it also raises gEditorJumpList, which stays
// set until the record list has been built again.
void MakeLocationCurrent(int location) {
    gEditLocation = std::clamp(location, 0, kEditorLocationSlots - 1);
    gEditorJumpList = 1;
}

void OnLocationName() {
    City_s& c = CityAt(gEditLocation);
    // Room for 39 characters and the terminator; the same limit is given to the prompt below.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.39s", c.name);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, int(sizeof buffer) - 1, u"Enter City Name");
    // Resumed before the answer is judged, so translation comes back after a cancel too.
    EngResumeTranslation();
    // The name is cut to the record's own field size, whatever the size of the buffer.
    if (ok && !gInputCancelled) std::snprintf(c.name, sizeof c.name, "%s", buffer);
}

// Both coordinates are asked before anything moves: a cancelled answer
// leaves the location where it stood.
void OnLocation() {
    int x = 0, y = 0;
    if (!AskEditorNumber(u"Enter City X Location", &x) || !AskEditorNumber(u"Enter City Y Location", &y))
        return;
    MoveLocation(gEditLocation, x, y);
}

void OnFactoryCell(int id) {
    // Undoes the id: 20307 is 307 above the base, so column 3 and slot 7.
    const int column = (id - kFactoryIdBase) / 100, slot = (id - kFactoryIdBase) % 100;
    const int location = gEditLocation;
    int v = 0;
    switch (column) {
    case 0:
        OpenPickList(kPickFactoryKind, slot);
        return;
    case 1:
        if (AskEditorNumber(u"Input Factory Capacity", &v)) SetFactorySize(location, slot, v);
        break;
    case 2:
        if (AskEditorNumber(u"Input Factory Damage", &v)) SetFactoryDamage(location, slot, v);
        break;
    case 3:
        // The source city and slot are set before the list opens, because the list itself is given
        // just the slot and the user picks the target city there.
        StartFactoryMove(location, slot);
        OpenPickList(kPickFactoryCity, slot);
        return;
    default:
        return;
    }
    RebuildLocationTab();
}

void OnLocationRecordRow(int id) {
    // Row id 10012 selects location 12; the clamp holds other ids within the editor's slots.
    gEditLocation = std::clamp(id - kLocationRowIdBase, 0, kEditorLocationSlots - 1);
    RebuildLocationTab();
}

struct StoreField_s {
    int id;
    const char16_t* label;
    const char16_t* prompt;
    LocationStore_e store;
};
// Ties each store's link to its label, prompt and field. LocationCentreBlock reads the amounts
// from an array in this same order, so a reordering here must be repeated there.
const StoreField_s kStores[] = {
    {kIdSupplies, u"Supplies:", u"Input Tons of Supplies", kStoreSupplies},
    {kIdFuel, u"Fuel:", u"Input Tons of Fuel", kStoreFuel},
    {kIdOil, u"Oil:", u"Input Tons of Oil", kStoreOil},
    {kIdResources, u"Resource:", u"Input Tons of Resources", kStoreResources},
};

void OnLocationClick(int id) {
    const int location = gEditLocation;
    int v = 0;
    // The four stores differ only in their table entry, so one loop serves them ahead of the
    // switch.
    for (const StoreField_s& s : kStores)
        if (s.id == id) {
            if (AskEditorNumber(s.prompt, &v)) SetLocationStore(location, s.store, v);
            RebuildLocationTab();
            return;
        }
    switch (id) {
    case kIdLocationName:
        OnLocationName();
        break;
    case kIdLocationPlayer:
        // The prompt names three owners, but the setter takes any 16-bit number; a code without a
        // side name is then shown as its number.
        if (AskEditorNumber(u"1=Axis, 2=Soviet, 3=Neutral", &v)) SetLocationPlayer(location, v);
        break;
    case kIdLocationNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdPopulation:
        if (AskEditorNumber(u"Input Population", &v)) SetLocationPopulation(location, v);
        break;
    case kIdLocation:
        OnLocation();
        break;
    case kIdLocationFind:
    case kIdLocationNext:
        // NEXT searches at once, FIND only after its prompt is confirmed. A negative result leaves
        // the current location as it is.
        if (id == kIdLocationNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(location, kEditorLocationSlots, LocationSearchText);
            if (hit >= 0) MakeLocationCurrent(hit);
        }
        break;
    case kIdLocationInsert:
        EditorInsertRecord(kRenumberLocations, location);
        break;
    case kIdLocationDelete:
        EditorDeleteRecord(kRenumberLocations, location);
        break;
    default:
        return;
    }
    RebuildLocationTab();
}

void LocationButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnLocationClick, x, y, text);
}

void HeadBlock() {
    const int location = gEditLocation;
    const City_s& c = CityAt(location);
    LocationButton(kIdLocationName, 10, 50, EngFormat(u"ID: %d", location));
    EngSelectFont(1, true);
    EngAddFixedText(110, 48, u"%s     ", EditorField(c.name));
    EngSelectFont(9, true);
    // The size class appears only for a location with a nation and an x above 0, so an empty or
    // unplaced slot shows none.
    if (c.nat > 0 && c.x > 0) EngAddFixedText(110, 50 + 2 * gLocationRow, u"%s", LocationSizeClass(c.pop));
    // The chip is found by adding the nation to the image base, so nation 0 has no picture and is
    // skipped.
    if (c.nat > 0)
        EngAddImageElementById(kEditorChipImageBase + c.nat, kLocationLabelX, 7 * gLocationRow, 0, 0);
}

void LocationCentreBlock() {
    const City_s& c = CityAt(gEditLocation);
    int y = 10 * gLocationRow;
    // Holds y by reference and moves it down after each call, so the order of the calls below is
    // the order on the screen.
    const auto row = [&](const char16_t* label, int id, const std::u16string& value) {
        EngAddFixedText(kLocationLabelX, y, u"%s", label);
        LocationButton(id, kLocationValueX, y, value);
        y += gLocationRow;
    };
    row(u"Player:", kIdLocationPlayer, LocationPlayerText(c.player));
    row(u"Nation:", kIdLocationNation, EngWiden(NationName(c.nat)));
    row(u"Population:", kIdPopulation, EngFormat(u"%d", c.pop));
    row(u"Location:", kIdLocation, EngFormat(u"%d,%d", c.x, c.y));
    // Must keep the order of kStores, since one index picks the label and id there and the amount
    // here.
    const int stores[] = {c.supplyStore, c.fuelStore, c.oilStore, c.resourceStore};
    for (size_t i = 0; i < std::size(kStores); ++i)
        row(kStores[i].label, kStores[i].id, EngFormat(u"%d", stores[i]));
}

void FactoryTable() {
    const City_s& c = CityAt(gEditLocation);
    EngAddFixedText(10, kFactoryHeaderY, u"FID");
    EngAddFixedText(60, kFactoryHeaderY, u"NUM");
    EngAddFixedText(110, kFactoryHeaderY, u"DAM");
    EngAddFixedText(160, kFactoryHeaderY, u"FACTORY TYPE");
    for (int i = 0; i < kFactorySlots; ++i) {
        const int y = kFactoryFirstY + i * gLocationRow;
        const int kind = c.factory[i];
        AddEditorLink(kFactoryIdBase + i, OnFactoryCell, 10, y, EngFormat(u"%4.4d", kind));
        // The hundreds added to the id give the column: 100 for the size, 200 for the damage and
        // 300 for the move. The kind cell has none.
        AddEditorLink(kFactoryIdBase + 100 + i, OnFactoryCell, 60, y, EngFormat(u"%d", int(c.fNum[i])));
        AddEditorLink(kFactoryIdBase + 200 + i, OnFactoryCell, 110, y, EngFormat(u"%d", int(c.damage[i])));
        // An empty slot has no name to show and nothing to move, yet its first three cells stay
        // links so that a factory can be entered.
        if (kind == 0) continue;
        // The sign of the kind selects the table: 12 is ground element 12, -12 is aircraft 12.
        // Zero has already been skipped.
        const std::u16string name =
            kind > 0 ? EditorField(GroundElemAt(kind).name) : EditorField(AircraftAt(-kind).name);
        AddEditorLink(kFactoryIdBase + 300 + i, OnFactoryCell, 160, y, EngFormat(u"%.25s", name));
        EngSetToolTip(kFactoryIdBase + 300 + i, u"Move factories to other city");
    }
}

void AttachedUnits() {
    EngAddFixedText(70, kAttachedY - 2 * gLocationRow, u"ATTACHED UNITS");
    int y = kAttachedY;
    for (int unit : ListLocationAttachedUnits(gEditLocation)) {
        // Units that would run into the file bar are left out; the list has no scrolling.
        if (y > gUiLayoutHeight - 40) break; // the file bar below
        EngAddFixedText(70, y, u"%s", EditorUnitText(unit));
        y += gLocationRow;
    }
}

void LocationCommands() {
    const int y = 60;
    AddEditorFindLink(kIdLocationFind, OnLocationClick, kLocationCommandX, y, 4);
    LocationButton(kIdLocationNext, kLocationCommandX, y + gLocationRow, u"NEXT");
    LocationButton(kIdLocationInsert, kLocationCommandX, y + 2 * gLocationRow, u"INSERT");
    LocationButton(kIdLocationDelete, kLocationCommandX, y + 3 * gLocationRow, u"DELETE");
}

void LocationRecordList() {
    EngSelectFont(5, true);
    EngAddFixedText(kLocationCommandX, 180, u"PICK CITY");
    EngSelectFont(9, true);
    for (int i = 0; i < kEditorLocationSlots; ++i) {
        const int y = 200 + i * gLocationRow;
        // The number and the name share an id, so both parts of the row select the same location.
        EngAddScrollingTextButton(kLocationRowIdBase + i, OnLocationRecordRow, kLocationCommandX, y,
                                  u"%4.4d)", i);
        if (i == gEditLocation) EngSetListTextColour(kEditorCurrentRowColour);
        EngAddScrollingTextButton(kLocationRowIdBase + i, OnLocationRecordRow, kLocationCommandX + 50, y,
                                  u"---- %.30s", EditorField(gCities.city[i].name));
        if (i == gEditLocation) EngSetListTextColour(kEditorCurrentRowColour);
    }
    // The list starts five rows above the current location: 42 puts row 37 on top, and for 0 to 4
    // it starts at row 0.
    EngSetListArea(kEngBarVertical, 645, 200, 1010, gUiLayoutHeight - 35,
                   kLocationRowIdBase + std::max(gEditLocation - 5, 0));
    // Cleared once the list is positioned, so that a jump set by a search lasts for one build.
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorLocationScreen(int window) {
    BeginEditorTab(window, kTabLocations);
    EngSelectFont(9, true);
    // Measured with font 9 selected, as the rows are spaced for that font; the extra pixel
    // separates them.
    gLocationRow = EngTextHeight(nullptr, -1) + 1;
    // Brought into range before any block reads the record, since the blocks use the number
    // without a test of their own.
    gEditLocation = std::clamp<int32_t>(gEditLocation, 0, kEditorLocationSlots - 1);
    HeadBlock();
    LocationCentreBlock();
    LocationCommands();
    FactoryTable();
    AttachedUnits();
    LocationRecordList();
    DrawEditorFileBar();
}
