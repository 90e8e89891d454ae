#pragma once
// What the sample scenario holds for the production screens: aircraft
// plants of one type in several cities, a slot of size 0 (of a type not
// yet available, which the factory rules leave as it is), slots damaged
// just below and at half, plants of a minor ally, captured Soviet tanks and
// a later German type in the German pools, and a Hiwi pool. The Soviet
// plants, the type past its upgrade (the German AT gun from July 1941), the
// Hiwis in units and the production levels below 100 % come with the rest
// of the sample.
#include "tools/sample/sample_data.h"

inline constexpr int kSampleCapturedTanks = 24;
inline constexpr int kSampleLaterAssaultGuns = 6;
inline constexpr int kSampleHiwiPool = 1200, kSampleHiwiTransfer = 300;
// The damage of the two fighter plants at the start: the repairs of six
// turns (3 points a turn, the two cities linked to the rail) leave them
// just below the half that stops a plant, and at it, when the production
// screens are looked at in a game played that long.
inline constexpr int kSampleRepairTurns = 6, kSampleRepairPerTurn = 3;
inline constexpr int kSampleDamageBelowHalf = 49 + kSampleRepairTurns * kSampleRepairPerTurn;
inline constexpr int kSampleDamageHalf = 50 + kSampleRepairTurns * kSampleRepairPerTurn;

// The German fighter's successor, of next year: the fighter's sheet leads
// to it and back (its plants stay with the fighter until it comes).
inline constexpr const char* kSampleFighterSuccessor = "Falke A2";
inline constexpr int kSampleSuccessorYear = 1942, kSampleSuccessorMonth = 3;
inline constexpr int kSampleSuccessorStartLimit = 2, kSampleSuccessorLimit = 8;

// The generic part, after every other type (so that no id moves).
void ShapeSampleProductionTypes(FixtureWorld_c& w, const SampleCatalog_s& cat);

// The scenario part, before the scenario's derived values are worked out.
void ShapeSampleProductionSites(FixtureWorld_c& w, const SampleCatalog_s& cat);
