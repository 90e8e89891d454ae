#pragma once
// The logistics steps that change the equipment pools besides the
// factories: types that draw on another type's pool (captured equipment
// converted, allied types imported from Germany), armaments buying what the
// units lack, obsolete stock scrapped for armaments, German armaments sent
// to the smaller allies, and the pools of allied and occupied nations passed
// to Germany. They only move counts between pools and armaments pools; the
// built counters grow with conversions, imports and builds, never shrink.
// What they do goes to the event list; why nothing happened goes to the
// logistics log.

// Types with an import source draw a share of the source's pool each turn.
// convert true runs the conversions (sources in the nation's own pool,
// captured equipment included), false the imports (sources of another
// nation, side 1 only). Side 1 handles nations 1 to 6, side 2 nation 12.
void ConvertGroundEquipment(int side, bool convert);
void ConvertAirEquipment(int side, bool convert);

// Armaments buy the soft element types the side's units on the map lack
// against their tables, and the initial stock of new types.
void BuildInitialPools(int side);

// Units on the map of the moving side and of the nation that hold at least
// one element of the type (ready or damaged).
int CountUnitsWithElement(int nation, int type);

// A tenth of each obsolete type's pool, of the moving side's nations, turns
// into armaments.
void ScrapObsoletePools();

// German armaments to Finland, Italy, Rumania, Hungary and Slovakia while
// they hold less than their thresholds.
void ExportArmaments();

// The allies' vehicles and the pools of Bulgaria, Czechoslovakia,
// Yugoslavia and Poland pass to Germany.
void ConvertNonGermanProduction();
