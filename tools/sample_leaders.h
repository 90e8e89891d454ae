#pragma once
// Leaders the report's Leaders tab acts on in the sample: a German general
// dismissed before the campaign (fate "EXC"), whom the fate filter's
// "KIA/Exc" setting lists while the scenario is edited. His service ended
// before the start, so a new game drops him and plays as before.
class FixtureWorld_c;

inline constexpr const char* kSampleDismissedLeader = "Falkenrath";

void ShapeSampleLeaders(FixtureWorld_c& w);
