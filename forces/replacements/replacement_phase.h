#pragma once
// The replacement phase of the side about to move: units ask for what their
// tables of organisation lack, the nation's element, manpower and armaments
// pools pay for it (factories and armaments building what the pools lack),
// German labour and support slots take part of it as Hiwis, and the units'
// elements are trained, sent back, upgraded, swapped and converted on the
// way. Each pass ends with a table per nation in the event message list.
#include <cstdint>

#include "forces/replacements/replacement_stats.h"

inline constexpr int kReplacementDoneMarks = 8192;

// One selected unit of a pass.
struct ReplacementUnit_s {
    int16_t id, x, y;
    int16_t distance; // supply distance
    int16_t priority; // 1 refit-flagged, else 0
    int16_t morale;   // replacement morale
    int32_t byReplacement, byUpgrade;
    int32_t experience; // replacement experience
};

// One element slot that wants elements.
struct NeedRecord_s {
    int32_t priorityIndex;
    int16_t nation, unit, slot, type;
    int32_t have, need, added, hiwisAdded, fill, bonusAdded, bonusHiwisAdded;
};

// The sort orders of the phase (true when a goes first); each is total.
bool CompareReplacementUnits(int side, const ReplacementUnit_s& a, const ReplacementUnit_s& b);
bool CompareReplacementNeeds(const NeedRecord_s& a, const NeedRecord_s& b);

// One pass (0 refit and withdrawing units, 1 HQs and units that cannot refit
// on their own, 2 every other unit) of the side. doneMarks (one byte per unit
// id) is zeroed by the caller before pass 0 and shared by the three passes.
void RunReplacementPhase(int side, int pass, uint8_t* doneMarks);

// How many of candidates elements arriving in the slot may be Hiwis: German
// labour (70 %) and support (30 %, 10 % for special status 3) slots from
// 1942, as far as the Hiwi pool holds their men.
int GetHiwiAssignmentRoom(int unit, int slot, int regularAdded, int hiwiAdded, int candidates);

// Appends a need record for every slot of the unit that wants elements of a
// replaced kind and adds the wants to the nation's units need.
void CollectUnitElementNeeds(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                             NeedRecord_s* needs, int* needCount, int priorityIndex);
