#pragma once
// The air mission map's kept build: a build whose groups, bases and other
// inputs stand as they were works out again only the hexes that changed.
#include <cstdint>

// The fast build works out again only the hexes whose own records, units or
// neighbours changed since the last fast build, when the groups, bases and
// the rules' other inputs stand as they were and the mode counts no targets
// and no transports (true, the default); or builds the whole map each time
// (false). For the tests and benchmarks that compare the two.
void SetKeptMissionMap(bool keep);
// Builds served from the kept map since start-up.
int64_t KeptMissionMapBuilds();
