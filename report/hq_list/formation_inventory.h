#pragma once
// What one HQ's command tree holds: the marked rows of the Units tab give the
// tree, and the counts are gathered per element type and type code, or per
// aircraft type and class, for one of four categories.
#include <array>
#include <cstdint>

#include "state/records/game_tables.h"
#include "state/records/type_names.h"

inline constexpr int kInventoryInfantry = 0, kInventoryGun = 1, kInventoryAfv = 2, kInventoryAircraft = 3;

struct InventoryCounts_s {
    // Ground categories.
    std::array<int32_t, kMaxGroundElems> ready{}, damaged{};
    std::array<int32_t, kElemTypeNameCount> readyByCode{}, damagedByCode{};
    // Aircraft.
    std::array<int32_t, kMaxAircraft> planesReady{}, planesReserve{}, planesDamaged{};
    std::array<int32_t, kAircraftClassNameCount> classReady{}, classReserve{}, classDamaged{};
    int64_t readyTotal = 0, reserveTotal = 0, damagedTotal = 0;
    int64_t GrandTotal() const { return readyTotal + reserveTotal + damagedTotal; }
};

// The element type belongs to the ground category (0..2).
bool ElementInInventoryCategory(int elemId, int category);
// Counts the tree marked in the unit rows (inHqTree) for the category.
void GatherInventory(int category, InventoryCounts_s& out);

// The screen's state: the category and the fold flags (1 = open).
extern uint8_t gInventoryCategory;
extern uint8_t gInventoryCodeOpen[kElemTypeNameCount];
extern uint8_t gInventoryClassOpen[kAircraftClassNameCount];
// Sets the category and folds every group.
void ResetInventoryState(int category);

// The screen 'j' and its clicks.
void BuildFormationInventoryScreen(int window);
void PaintFormationInventoryScreen(int window);
void OnInventoryExit(int id);
void OnInventoryToggleGroup(int id);
void OnInventoryToggleClass(int id);
void OnInventoryExpandAll(int id);
void OnInventoryCollapseAll(int id);
void OnInventoryCategory(int id);
void OnInventoryElement(int id);
void OnInventoryAircraft(int id);
