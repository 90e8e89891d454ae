#pragma once
// The scratch unit (id 8190) that the supply floods and searches hand to the
// movement costs and path searches. Before each use its record is cleared
// and given one complete profile, so that no search's result depends on
// which search used the record before.

struct ScratchProfile_s {
    int side = 0;
    int nat = 0; // 0: the side's main nation (1 for side 1, 12 for side 2)
    int hq = 0;
    int morale = 99;
    int motorized = 1;
    int x = 0; // off the map unless given
    int y = 0;
};

// Clears unit 8190 and writes the profile (movement allowance 50, no
// formation type, no superior HQ).
void SetScratchUnitProfile(const ScratchProfile_s& p);
