#pragma once
// The digests of the tests' fingerprints of whole tables and of whole games:
// the game's own (state/files/state_digest.h), which the tool prints in its
// checked runs, so that a test and a run of the tool compare the same
// figure.
#include "state/files/state_digest.h"
