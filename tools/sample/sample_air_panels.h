#pragma once
// What the sample scenario holds for the air unit panel and its change of
// aircraft: German fighter, destroyer and night fighter wings ("JG", "ZG",
// "NJG") on types named "109" and "110", fighter-bombers trained as fighters
// and as bombers, a Soviet night bomber regiment ("NBAP") on the "U-2", and
// for each aircraft class the sides fly a second type with more in the pool
// than half a group's planes, so that the panel offers a change.
#include <cstdint>

#include "tools/fixture_builder.h"

inline constexpr const char* kSampleJgGroup = "I./JG 3";
inline constexpr const char* kSampleZgFighterGroup = "I./ZG 26";
inline constexpr const char* kSampleZgBomberGroup = "II./ZG 1";
inline constexpr const char* kSampleNjgGroup = "I./NJG 1";
inline constexpr const char* kSampleNbapGroup = "588 NBAP";
inline constexpr const char* kSampleType109 = "Bf 109E";
inline constexpr const char* kSampleType110 = "Bf 110C";
inline constexpr const char* kSampleTypeU2 = "U-2";
// The pool of every second type.
inline constexpr int kSampleSecondTypePool = 60;
void ShapeSampleAirPanels(FixtureWorld_c& w, uint32_t seed);
