#pragma once
// The event message list (gEventMsgs): the player's log of what happened,
// each message filed under one of 45 topic categories. A record whose
// category byte is 0 is free; the list is never compacted, so readers walk
// all records in index order. Bit 7 of the category byte holds a message back
// until the next partial clear.
#include <array>
#include <cstdint>
#include <span>

#include "engine/text/format.h"
#include "state/records/game_tables.h"

constexpr int kEventCategoryCount = 45; // categories 1..45
constexpr int kEventCategoryTitleWidth = 40;
constexpr int kEventCategoryMask = 0x7F;

// Categories that rules name in code.
constexpr int kEventCatPartisans = 1;
constexpr int kEventCatRefitReplacementsA = 3;
constexpr int kEventCatSupplyUsage = 4;
constexpr int kEventCatSurrenders = 6;
constexpr int kEventCatArrivedUnits = 7;
constexpr int kEventCatLeaders = 8;
constexpr int kEventCatUnitUpgrades = 9;
constexpr int kEventCatVehicles = 10;
constexpr int kEventCatWithdrawals = 11;
constexpr int kEventCatProduction = 12;
constexpr int kEventCatPilotTraining = 13;
constexpr int kEventCatLossesByType = 14;
constexpr int kEventCatGameVersion = 15;
constexpr int kEventCatDebugLog = 16; // stored only in debug mode
constexpr int kEventCatLendLease = 17;
constexpr int kEventCatMobilization = 18;
constexpr int kEventCatArmamentsExports = 19;
constexpr int kEventCatElemConversions = 21;
constexpr int kEventCatElemImports = 22;
constexpr int kEventCatElemScrapping = 23;
constexpr int kEventCatAircraftConversions = 24;
constexpr int kEventCatAircraftImports = 25;
constexpr int kEventCatAircraftScrapping = 26;
constexpr int kEventCatGameParameters = 27;
constexpr int kEventCatWeather = 28;
constexpr int kEventCatElementUpgrades = 29;
constexpr int kEventCatElementSwaps = 30;
constexpr int kEventCatElementConversions = 31;
constexpr int kEventCatAircraftUpgrades = 32;
constexpr int kEventCatAircraftSwaps = 33;
constexpr int kEventCatAirGroupRenames = 34;
constexpr int kEventCatIsolatedUnits = 35;
constexpr int kEventCatDisbanded = 36;
constexpr int kEventCatDisbandedAirGroups = 37;
constexpr int kEventCatAirArrivals = 38;
constexpr int kEventCatFormedAirGroups = 39;
constexpr int kEventCatUnfrozen = 40;
constexpr int kEventCatFormedUnits = 41;
constexpr int kEventCatAirWithdrawals = 42;
constexpr int kEventCatRefitReplacementsB = 43;
constexpr int kEventCatNormalReplacements = 44;
// Added to a category: the message is held back until the next partial
// clear (a message about the side not to move next).
constexpr int kEventHeldBack = 128;

// Titles by category number (entry 0 is empty), and the order in which the
// event log file and the log viewer list the categories.
extern const char gEventCategoryTitles[kEventCategoryCount + 1][kEventCategoryTitleWidth];
extern const uint8_t gEventCategoryOrder[kEventCategoryCount];
// The log viewer's title after a scenario check, which reuses categories 1..7
// and lists them in numeric order.
extern const char16_t kScenarioCheckLogTitle[];

// The title of a category (bit 7 ignored); empty for one outside 1..45.
const char* EventCategoryTitle(int category);

// Files one finished text (not used as a format). Category 16 or 144 outside
// debug mode is dropped; a full list drops the message. In debug mode those
// two categories also go to the debug message log.
void AddEventMessageText(int category, const char16_t* text);

// Formats one message through the engine formatter and files it.
template <class... A> void AddEventMessage(int category, const char16_t* format, const A&... args) {
    char16_t text[kEngTextLimit];
    text[0] = 0;
    EngFormatN(kEngTextLimit, text, format, args...);
    AddEventMessageText(category, text);
}

// all: every record is zeroed. Otherwise a partial clear: a record with bit 7
// set loses the bit and stays; every other record is zeroed.
void ClearEventMessages(bool all);

// The records listed under a category, in index order: those whose category
// byte equals it exactly (so held-back messages are not listed). Answers the
// number found; at most out.size() indices are written.
int ListEventMessages(int category, std::span<int> out);

// Index of the first free record, or -1 when the list is full.
int FindFreeEventMessage();

// 8-bit names for message formats, each in its own static buffer that is
// overwritten by the next call of the same function.
const char* GetUnitNameText(int unitId);
const char* GetObTypeNameText(int obTypeId);
// "%d/%s" of the group's subId and name when subId is above 0, else the name.
const char* GetAirGroupLabel(int airGroupId);
