#pragma once
// Elements a unit sends back to its nation's pools in the replacement phase:
// damaged ones (a share lost on the way), ready ones above its table and the
// surplus its slots report. The elements and their men wait in the transit
// pool; Hiwis among them go to the Hiwi transfer pool. With statistics
// tables (either may be null) the moves are booked in them as well.
#include "forces/replacements/replacement_stats.h"

// How many of count damaged elements of the type are lost on their way
// back from the supply distance (booked as destroyed elements of the side
// and as damaged lost).
int RollSendBackLosses(int unit, int elemType, int distance, int count, NationElemStat_s* stats,
                       ElemCount_s* counts);
// Sends count ready elements of the slot back; answers the elements sent.
// distance is not used.
int SendBackExtraElements(int unit, int slot, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                          int count);
// Sends count damaged elements of the slot back; without killed a share of
// the elements is lost on the way and 30 % of the men are disabled, with
// killed all of them are lost (the men killed). extra only changes the log
// wording. Answers the elements sent (lost ones included).
int SendBackDamagedElements(int unit, int slot, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                            int count, bool extra, bool killed);
// Half the damaged elements of every slot go back (for armoured types, the
// ground condition's share of that half).
void SendBackUnitElements(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts,
                          bool killed);
// Every slot sends back the surplus its replacement need reports (for
// armoured types only the ground condition's share unless it is the whole
// slot), ready elements first.
void SendBackElements(int unit, bool refit, int distance, NationElemStat_s* stats, ElemCount_s* counts);

// Percent of a unit's armour that goes back in the ground condition of its
// weather zone: 80 clear, 60 snow, 40 mud or blizzard.
int GetSendBackShare(int unit);
