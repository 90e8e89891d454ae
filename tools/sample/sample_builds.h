#pragma once
// What the sample data set holds for the Soviet builds: support types of
// kinds the free builds know ("Howitzer Regiment", "Gun Regiment", "AA
// Battalion"), the army HQ type the build limits count by ("HQ Combined Arms
// Army") and two reserve armies of it under STAVKA, so that a computer
// Soviet side builds units for free from its first turns; the air base type
// under the name the player's build panel asks for.
#include "tools/fixture_builder.h"
#include "tools/sample/sample_data.h"

// The build-limit kinds the sample's Soviet types carry (support kinds).
inline constexpr const char* kSampleBuildSupportKinds[] = {"Howitzer Regiment", "Gun Regiment",
                                                           "AA Battalion"};
inline constexpr const char* kSampleArmyHqType = "HQ Combined Arms Army";
inline constexpr const char* kSampleReserveArmies[] = {"24th", "28th"};

// The construction kind the free builds name ("Construction Battalion"): the
// railway battalions the HQs lend to rail repair only contain the name, and a
// kind built as one of them is counted against a limit of its own and
// disbanded in the same step.
inline constexpr const char* kSampleConstructionKind = "Construction Battalion";

// The generic part: the types, next to the other Soviet types.
void ShapeSampleBuildTypes(FixtureWorld_c& w, const SampleCatalog_s& catalog);
// The Soviet construction battalion, added after every other non-HQ type so
// that no id moves.
void ShapeSampleConstructionType(FixtureWorld_c& w, const SampleCatalog_s& catalog);
// The Soviet air base type named as the build panel finds it ("... HQ Air
// Base"), once the types carry their prefixes.
void NameSampleAirBaseType(const SampleCatalog_s& catalog);
// The scenario part: the reserve armies near STAVKA.
void ShapeSampleBuilds(FixtureWorld_c& w);
// A Soviet town where the player may form new units: the largest Soviet
// location of the Soviet nation farthest from the enemy, with a free land
// hex beside it, built up (Urban). Its location id, 0 when none fits.
int ShapeSampleBuildCity(FixtureWorld_c& w);
