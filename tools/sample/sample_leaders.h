#pragma once
// Leaders the report's Leaders tab acts on in the sample: a German general
// dismissed before the campaign (fate "EXC"), whom the fate filter's
// "KIA/Exc" setting lists, in the editor and in every game started from the
// sample (a new game keeps a dismissal).
class FixtureWorld_c;

inline constexpr const char* kSampleDismissedLeader = "Falkenrath";

void ShapeSampleLeaders(FixtureWorld_c& w);
