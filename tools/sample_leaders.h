#pragma once
// Leaders the report's Leaders tab acts on in the sample: a German general
// dismissed before the campaign (fate "EXC"), so that the fate filter's
// "KIA/Exc" setting lists someone from the first turn.
class FixtureWorld_c;

inline constexpr const char* kSampleDismissedLeader = "Falkenrath";

void ShapeSampleLeaders(FixtureWorld_c& w);
