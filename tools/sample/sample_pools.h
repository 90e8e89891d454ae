#pragma once
// What the sample data set holds for the equipment pool steps: captured
// Soviet guns in the German pool that a German type puts to use from
// October 1941, a Hungarian gun imported from the German pool, a new German
// gun with an initial stock to build, an obsolete gun left in a pool, and
// the Hungarian armaments below the level at which Germany exports to it.
#include "tools/sample/sample_data.h"

// Names of the types these steps act on in the sample.
inline constexpr const char* kSampleCapturedGun = "76mm Gun";          // German target, Soviet source
inline constexpr const char* kSampleImportedGun = "AT Gun";            // Hungarian target, German source
inline constexpr const char* kSampleInitialBuildGun = "Medium AT Gun"; // German
inline constexpr const char* kSampleObsoleteGun = "Old Field Gun";     // German
// The Soviet side's own: old howitzers rebuilt as the newer model, a few a
// turn for armaments, and an obsolete gun whose stock is scrapped.
inline constexpr const char* kSampleConvertedHowitzer = "Medium Howitzer"; // Soviet target
inline constexpr const char* kSampleOldHowitzer = "Howitzer";              // Soviet source
inline constexpr const char* kSampleSovietObsoleteGun = "Old Divisional Gun";
// Elements of the sample's pools for the steps.
inline constexpr int kSampleCapturedGuns = 150;
inline constexpr int kSampleObsoleteGuns = 95;
inline constexpr int kSampleSovietObsoleteGuns = 120;
// What the Czech lands hold for the German pool: men (a tenth of them come)
// and light tanks of the German type.
inline constexpr int kSampleCzechMen = 1000, kSampleCzechTanks = 30;
// At least this many old howitzers wait in the Soviet pool for rebuilding.
inline constexpr int kSampleOldHowitzers = 200;

// The generic part: the import fields, the initial build and the obsolete
// type (added after every other type, so no id moves).
void ShapeSamplePoolTypes(FixtureWorld_c& w);

// The Soviet conversion and the Soviet obsolete type, added after every
// other type (so no id moves).
void ShapeSampleSovietPoolTypes(FixtureWorld_c& w);

// The scenario part: the captured and the obsolete guns in the German pool,
// the Hungarian armaments held below the export threshold, the Czech men
// and tanks, and the Soviet pools below.
void ShapeSamplePools();
// The Soviet old howitzers and obsolete guns; the full-size scenario takes
// these alone.
void ShapeSampleSovietPools();

// The lowest element type id of the nation with the name; 0 when none.
int FindSampleElem(int nation, const char* name);
