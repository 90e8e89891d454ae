#pragma once
// How many elements a unit's element slot asks the replacements for, or how
// many it has to give back, against its table of organisation.

struct SlotNeed_s {
    int type = 0;  // the slot's element type, 0 when nothing is to be done
    int count = 0; // above 0: elements wanted; below 0: elements to send back
};

// The change one slot (0..31) asks for at the unit's supply distance: the
// TOE at the unit's fill level (80 % for a frozen unit being withdrawn),
// a surplus above 125 % of the TOE halved back, elements of an unrelated
// type all sent back. Nothing goes back from more than 100 away; a need is
// scaled down by the distance and, for the Axis, the logistics efficiency
// of the hex. refit is not used.
SlotNeed_s GetSlotReplacementNeed(int unit, bool refit, int distance, int slot);
