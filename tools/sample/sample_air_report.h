#pragma once
// What the sample scenario holds for the report's Air Groups tab: a group
// of each side in the national reserve, a Soviet group on its way there, a
// Hungarian fighter squadron beside the German groups, and a German air base
// frozen for a few turns, so that the nation, reserve and frozen filters and
// the Reserve and Disband conditions act in a played game.
inline constexpr int kSampleFrozenAirBaseTurns = 6;
inline constexpr const char* kSampleHungarianGroup = "1/1 Vadasz";
void ShapeSampleAirReport();
