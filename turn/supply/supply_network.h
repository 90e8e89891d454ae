#pragma once
// The supply network of a side: how far every hex lies from the side's supply
// sources, along its rail lines, across the sea through ports and overland
// through its own hexes. Two work grids hold the answer (state/queries/
// shared_grids.h): gSupplyGrid, the supply distance (1 a source, 2..499 on
// the rail net, 500..999 over the sea from it, v / 1000 movement points off
// the rail net from 1000 on; in supply range while 1..100999), and gRailGrid,
// the rail distance (1..999 on the rail and sea network, 1000 a hex off it).
//
// The floods run in gPathGrid (cleared, generation 1) with the scratch unit
// 8190 pricing overland steps. Each flood expands the open entry with the
// most budget left, among equal budgets the newest; its open list holds one
// entry per cell, so it can never fill.
#include <cstdint>

// Supply range of a grid value: 1..100999.
constexpr int32_t kSupplyRangeLast = 100999;
// Unit_s::inSupply: 1..101 in supply; 151 supplied through a beachhead or a
// pseudo HQ, which the network never clears.
constexpr int kInSupplyLast = 101;
constexpr int kInSupplySpecial = 151;
// In supply for the rules of needs and morale: 1..101 or 151.
constexpr bool CountsAsInSupply(int inSupply) {
    return (inSupply >= 1 && inSupply <= kInSupplyLast) || inSupply == kInSupplySpecial;
}
constexpr int32_t kFloodBudget = 999999;
// A step that no flood takes.
constexpr int32_t kFloodClosed = 999999;

// Rebuilds both grids for the side to move (GameState_s::playerSide): sea
// control of the other side's ports first, then a supply flood and a rail
// flood from each of the side's sources in turn.
void BuildSupplyGrids();
// The same for both sides, the side to move first; each side's floods enter
// only its own hexes and Water, so the grids end holding both networks.
void BuildSupplySourceMaps();
// The supply-grid flood of the side to move from (x, y); nothing when the
// side did not hold the hex at the start of its turn.
void FloodRailNet(int x, int y, int startValue);
// The rail-grid flood of the side to move from (x, y).
void FloodRailNetFromHq(int x, int y);

// Cost of a sea step between two neighbouring hexes (ice and ports).
int GetSeaLegCost(int x1, int y1, int x2, int y2);

// The source hexes of a side in flood order: the fixed source locations
// (skipped when their id is beyond the location count), the fixed hex of
// side 1, then the side's extra supply hex when its x is above 0. Answers
// the count written (at most max).
struct SupplySource_s {
    int x, y;
};
int GetSupplySources(int side, SupplySource_s* out, int max);

// Rebuilds both sides' grids and sets Unit_s::inSupply from them: of every
// unit when onlySide is 0, of side's units when it is 1 (partisans keep
// theirs). A unit off the map gets 0.
void SetUnitOffRailValues(int side, int onlySide);
// The same right after BuildSupplyGrids, nothing changed since: the grids
// already hold the side to move's network (BuildSupplySourceMaps would clear
// and flood it again to the same values), so only the other side's floods
// are added. The plain computation rebuilds both.
void SetUnitOffRailValuesOnBuiltGrids(int side, int onlySide);
// The plain rule of a unit's supply state from the grid value at its hex:
// value / 1000 + 1 in supply range; otherwise 0 for a unit of the given side
// that is not at 151, and the current state for any other.
int SupplyStateFromGrid(int32_t g, int current, bool givenSide);
// The state of a Mountain Infantry unit in Mountains off the rail: g the grid
// value at its hex, h at its HQ's hex, r the foot path's MP from the HQ (-1
// none). The path counts when it beats the grid; a result past 101 is out
// of supply (0).
int MountainSupplyState(int32_t g, int32_t h, int r);
// Whether the owner of (x, y) can no longer trace the hex to a location
// linked to its supply network.
bool IsHexCutOff(int x, int y);

// Runs the floods as the plain computation: the plain open list (a sorted
// array that keeps every insertion) and every hex and step asked of the rules
// each time it is priced, instead of the one-entry-per-cell list with the
// facts gathered once per side's build and only steps that can improve a hex
// priced. For the benchmark and the tests that compare the two: both give
// the same grids.
void SetPlainSupplyFloods(bool plain);
// The fast floods price every overland step afresh in every build (true), or
// keep the prices of a side's steps that nothing near has changed since the
// side's last build (false, the default). For the tests that compare the two.
void SetFreshStepPrices(bool fresh);
// Floods counted since start-up (for the benchmark and the tool).
int64_t SupplyFloodCount();
// The floods' work since start-up: run, the entries taken from the open
// lists (of floods run whole, and of those worked out again from the
// result of the side's last build where it may have moved), and put back,
// the hexes such a flood kept as that result had them.
void SupplyFloodTakes(int64_t* run, int64_t* putBack);

// Installs BuildSupplyGrids and SetUnitOffRailValues (of the side to move)
// into the game state's start-up services.
void InstallSupplyServices();
