#pragma once
// What the sample data set holds for the Soviet builds: support types of
// kinds the free builds know ("Howitzer Regiment", "Gun Regiment", "AA
// Battalion"), the army HQ type the build limits count by ("HQ Combined Arms
// Army") and two reserve armies of it under STAVKA, so that a computer
// Soviet side builds units for free from its first turns.
#include "tools/fixture_builder.h"
#include "tools/sample_data.h"

// The build-limit kinds the sample's Soviet types carry (support kinds).
inline constexpr const char* kSampleBuildSupportKinds[] = {"Howitzer Regiment", "Gun Regiment",
                                                           "AA Battalion"};
inline constexpr const char* kSampleArmyHqType = "HQ Combined Arms Army";
inline constexpr const char* kSampleReserveArmies[] = {"24th", "28th"};

// The generic part: the types, next to the other Soviet types.
void ShapeSampleBuildTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog);
// The scenario part: the reserve armies near STAVKA.
void ShapeSampleBuilds(FixtureWorld_c& w);
