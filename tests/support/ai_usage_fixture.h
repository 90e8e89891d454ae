#pragma once
// A small world in which the computer can play a whole turn of either side
// under a given AI usage: the frame of the computer's turn reads the usage
// and the attack stance of each side, the front where the two sides' land
// meets, both sides' supply sources with rail running up to that front, the
// location numbered 5, the "O.K.H." and "STAVKA" high commands with the
// army groups and fronts under them (named as the rename tables know them),
// and Finland out of the war.
//
//   FixtureWorld_c w;
//   const AiUsageFixture_s f = MakeAiUsageFixture(w, 1);
//   gGameState.playerSide = kSideSoviet; // the side whose turn the test plays
//
// The world is built into the global tables (the builder clears them
// first); a test may add to it through the same builder.
#include <vector>

#include "tools/fixture_builder.h"

// The attack stances the fixture gives each side (different, so that a test
// can tell which side's stance a turn read).
inline constexpr int kAiFixtureAxisStance = 3;
inline constexpr int kAiFixtureSovietStance = 1;

// Where things stand: the play area runs over columns 120..160 and rows
// 20..70; side 1 holds columns up to kAiFixtureFrontX, side 2 the rest.
inline constexpr int kAiFixtureFrontX = 140;

struct AiUsageFixture_s {
    int usage = 0;
    // The Axis tree: O.K.H. > Army Group Center > 9th Army and 4th Army > a
    // corps of the 9th Army > divisions on the front.
    int okh = 0, armyGroup = 0, ninthArmy = 0, fourthArmy = 0, axisCorps = 0;
    // The Soviet tree: STAVKA > Western Front > 3rd Army > a rifle corps >
    // divisions on the front.
    int stavka = 0, westernFront = 0, sovietArmy = 0, sovietCorps = 0;
    std::vector<int> axisDivisions, sovietDivisions;
    // Location 5 (held by side 2) and each side's source location.
    int locationFive = 0, axisSource = 0, sovietSource = 0;
};

// Clears the tables and builds the world: 1 August 1941, turn 2 of 50, side
// 1 to move, both sides computer controlled with aiUsage usage (0..2; other
// values are clamped) and the stances above. The rule services are
// installed and the values the rules derive worked out, as a new game has
// them.
AiUsageFixture_s MakeAiUsageFixture(FixtureWorld_c& w, int usage);
// The same in a builder of its own, for a test that adds nothing.
AiUsageFixture_s MakeAiUsageFixture(int usage);
