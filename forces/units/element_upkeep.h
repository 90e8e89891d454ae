#pragma once
// A unit's element slots looked after before it asks for replacements: put
// back in line with its table of organisation (TOE), trained, and surplus
// support squads turned into rifle squads it lacks. With statistics tables
// (either may be null) what moves is booked in them.
#include "forces/replacements/replacement_stats.h"
#include "state/records/unit_records.h"

// Order of slots for the realignment (below 0: a first): slots holding
// elements first; then types available at the date (with the upgrade test);
// then more elements; then the later first date; then the lower type id.
int CompareToeSlots(const Squad_s& a, const Squad_s& b);

// Realigns the unit's slots with its TOE in twelve matching stages (an
// upgrade or the same type in its own TOE slot first, down to any free
// slot); slots of one type the TOE lists once merge. A Hiwi assignment
// follows its slot when the slot keeps at least its elements, else its men
// go back to the Hiwi transfer pool. HQs of levels 1 to 4 are left alone.
void ReorderUnitElements(int unit, NationElemStat_s* stats, ElemCount_s* counts);
// The same without tables, for one unit absorbing another.
void ReorderUnitElementsQuiet(int unit);

// Experience gained by the fighting and support slots: towards the unit's
// morale, and by chance from the accumulator (more in refit away from the
// enemy), bounded by the side's Morale Level. A slot without experience
// starts at nine tenths of replacementExperience. distance is not used.
void TrainUnitElements(int unit, bool refit, int distance, int replacementMorale, int replacementExperience);

// Support squads beyond what the unit needs become rifle, security or naval
// rifle squads its slots lack: their men pay for the new elements, taken
// from the pool or built from armaments; men left over go back. Not for HQs.
void ConvertSupportSquads(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                          int replacementMorale, int replacementExperience);
