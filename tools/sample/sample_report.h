#pragma once
// What the sample scenario holds for the commander's report: an elite
// German division, a Soviet Guards unit ("Guards" in its name, guards 1) and
// a frozen Axis HQ, so that the E/G column and filter and the frozen filter
// have something to show in play.
inline constexpr int kSampleFrozenHqTurns = 4;
void ShapeSampleReport();
