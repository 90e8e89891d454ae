#pragma once
// What the sample scenario holds for the production screens: aircraft
// plants of one type in several cities, a slot of size 0 (of a type not
// yet available, which the factory rules leave as it is), slots damaged
// just below and at half, plants of a minor ally, captured Soviet tanks and
// a later German type in the German pools, and a Hiwi pool. The Soviet
// plants, the type past its upgrade (the German AT gun from July 1941), the
// Hiwis in units and the production levels below 100 % come with the rest
// of the sample.
#include "tools/sample_data.h"

inline constexpr int kSampleCapturedTanks = 24;
inline constexpr int kSampleLaterAssaultGuns = 6;
inline constexpr int kSampleHiwiPool = 1200, kSampleHiwiTransfer = 300;
// The damage of the two fighter plants: just below the half that stops a
// plant, and at it.
inline constexpr int kSampleDamageBelowHalf = 49, kSampleDamageHalf = 50;

// The scenario part, before the scenario's derived values are worked out.
void ShapeSampleProductionSites(FixtureWorld_c& w, const SampleCatalog_s& cat);
