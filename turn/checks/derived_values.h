#pragma once
// The values a file holds besides its choices that the rules themselves
// derive: unit needs, zone-of-control bits, supply states, movement
// allowances and strategic points, the locations linked to the network, port,
// rail and factory values with the rail capacity, and the HQ command points
// (held in memory only). A scenario
// written by the editor or by a previous game holds them as the rules left
// them; a generated one must too, and "orvane-tool check" compares a file's
// values with the rules' own.
//
// The rule services must be installed (InstallGameRuleServices) before any
// of these runs.
#include <string>
#include <vector>

enum class DerivedScope_e {
    // Before the first phase (turn below 1): every value, as the phase
    // before the scenario would have left it for the side to move.
    Scenario,
    // A game under way, at the start of a side's turn before any order: the
    // values the rules keep current through a turn (needs, zone bits,
    // location values). Allowances, supply states and the rail capacity are
    // drawn by leader checks, spent by moves and set by the new game's
    // opening rules, so they are not recomputed.
    Game,
};

// Scenario while the tables' turn is below 1, else Game.
DerivedScope_e DerivedScopeOfTables();

// Works the values of the scope out in the tables, in the order a logistics
// phase leaves them: needs of every unit, the zone bits of both sides, the
// port, rail and factory values of both sides' locations (for a scenario
// after each side's check of which locations the network links; the rail
// capacity ending as the side to move's), then for a scenario the supply states of
// both sides, the command points that leader checks read and the movement
// allowances of the other side and then of the side to move. The leader
// checks draw on the engine's generator started from a fixed state in
// random mode, put back afterwards: the saved streams are left as they were
// and the same tables always derive the same values.
void DeriveStoredValues(DerivedScope_e scope);

// Derives the values of the scope on a copy of the tables and lists every
// value that differs from the one held, grouped by field: "unit 12 \"5th
// Rifle Division\" sNeed: stored 0, recomputed 104220", "hex (70, 55) zoc:
// ...", "location 49 \"Brest\" portValue: ...", "railCapacity: ...". At
// most maxPerField lines of a field, then one line counting the rest. The
// tables are left exactly as they were. Empty when all agree.
std::vector<std::string> FindDerivedValueDifferences(DerivedScope_e scope, int maxPerField = 8);
