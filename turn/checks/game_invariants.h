#pragma once
// What every game state between two phases must hold, whatever the rules did
// to get there: a check run after each played turn and by "orvane-tool check".
#include <string>
#include <vector>

struct Unit_s;

// Units of one side a hex may hold (the stacking limit of movement).
inline constexpr int kHexStackLimit = 3;

// The broken invariants of the tables in memory, one line each, in table
// order (units by id, then hexes, then pools); empty when all hold. At most
// maxProblems lines; the last line then says that more were cut.
//  - no hex holds units of both sides, nor more of one side than the limit;
//  - every hex chain lists exactly the units standing on that hex, each once,
//    and every unit on the map is in its hex's chain;
//  - every unit on the map stands inside the play area;
//  - no unit has negative movement points, stocks or element counts, nor
//    more disabled or damaged elements in a slot than the slot holds;
//  - every superior link names a live unit (an HQ or a carrier) or a location;
//  - no pool (active, built or in transit) holds a negative count;
//  - every plane in use (a type and a state) belongs to a live air group;
//    a plane that names a pilot is named by that pilot, and the other way;
//  - every air group at a base or in the reserve counts exactly its planes
//    by state (ready, damaged, reserve, flying);
//  - no plane flies and no flight record is in use: the check runs between
//    phases, when every mission has landed.
std::vector<std::string> CheckGameInvariants(int maxProblems = 100);

// A unit's movement points below 0: a fault, except the mark of -1 that a
// unit off the map carries for the turn it changed its HQ.
bool HasNegativeMovementPoints(const Unit_s& u);

// The hex-chain part of the check above alone: the stacking limit, no hex of
// both sides, and chains that agree with the unit positions.
std::vector<std::string> CheckHexChainInvariants(int maxProblems = 100);
