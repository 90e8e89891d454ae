#pragma once
// The scrolling list of the production screen as rows with their line
// numbers: the air, ground and special sections, the Hiwi row, the captured
// types and the production levels. The screen draws these rows; the tests
// read them.
//
// The air and ground sections walk the types of each nation by class (or
// element type code) in a fixed order. The types are indexed once per list
// by (nation, class or code), ids ascending within a key, so that each walk
// visits only its own types; the plain walk over every id for every key
// gives the same rows in the same order and is kept beside it for the tests
// and the benchmark.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "panels/production/production_counts.h"

// The element type codes in the order the ground section shows them.
std::span<const int> ProductionElemCodeOrder();

enum class ProductionRowKind_e : uint8_t {
    Heading,     // a section's heading (text)
    TypeHeading, // "%s:" above the first type of a class or code
    Air,         // an aircraft type
    Ground,      // a ground element type
    Special,     // one of the special element types
    Hiwi,        // the Hiwi row
    Captured,    // an enemy element type held by the filter nation
    Level,       // a production or construction level (type = its index)
};

struct ProductionRow_s {
    ProductionRowKind_e kind = ProductionRowKind_e::Heading;
    int line = 0;
    int type = 0;          // aircraft or element type id; the level index
    std::u16string text;   // heading text; the type's name with its mark
    std::u16string nation; // nation code column
    // A level row holds its shown percent in pool.
    int capacity = 0, damaged = 0, pool = 0, built = 0, units = 0;
};

// "%s", "**%s" before the first month, "#-%s" once not available.
std::u16string MarkedAircraftName(int aircraftType);
std::u16string MarkedElementName(int elemType);

// The rows for the side to move, the filter and the tallies of that filter.
std::vector<ProductionRow_s> ListProductionRows(const ProductionTallies_s& t, int filter,
                                                bool productionFilter, bool plainWalk = false);
