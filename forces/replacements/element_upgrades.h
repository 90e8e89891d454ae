#pragma once
// Element exchanges inside a unit during the replacement phase: a slot may
// take the newest available type of its upgrade chain (upgrade mode), change
// to whatever type scores best (swap mode), or have its ready squads rebuilt
// as a type that names the slot's type as its source (a conversion). A score
// picks the type and sets a chance; six percentage rolls on the unit's
// stream must all pass. The old elements go to the transit pool; the new
// ones come from the pool, from conversion or from new builds paid in men
// and armaments.
#include "forces/replacements/replacement_stats.h"

inline constexpr int kUnitSlots = 32;

// The type code and the men of an element type (0 for an id outside the
// table), and the kinds units ask the replacements for: codes 1..95 and
// Support (99).
int ElementTypeCode(int elemType);
int ElementTypeMen(int elemType);
bool IsReplacedElementCode(int code);

// Whether the nation may build the type for its units: a soft class,
// available at the date (upgrade test included), a cost below 9999, builds
// allowed and the type the nation's own.
bool IsElementBuildableFor(int elemType, int nation);

// One pass over the unit's slots in upgrade mode (swapMode false) or swap
// mode. slotCounters[i] grows by the elements slot i holds after an
// exchange. A slot upgraded in this phase is not swapped again.
void AddGroundReplacementsUpgrade(int unit, bool refit, int distance, NationElemStat_s* stats,
                                  ElemCount_s* counts, bool swapMode, int slotCounters[kUnitSlots],
                                  int replacementMorale, int replacementExperience);

// While one lives, the swap search looks only at the types related closely
// enough to a slot's type to score (same code group or upgrade chain),
// indexed once from the type table; the winner is the same as that of a
// scan of every type. Made by the replacement phase for one pass; the type
// table must not change meanwhile.
class UpgradeCandidateIndex_c {
  public:
    UpgradeCandidateIndex_c();
    ~UpgradeCandidateIndex_c();
    UpgradeCandidateIndex_c(const UpgradeCandidateIndex_c&) = delete;
    UpgradeCandidateIndex_c& operator=(const UpgradeCandidateIndex_c&) = delete;
};
// Scans every type even while an index lives (for the benchmark's plain
// form).
void SetPlainUpgradeSearch(bool plain);

// The best type for the slot and the chance (0..100) of exchanging to it;
// 0 when there is none. onlyType above 0 limits the search to that type.
int SelectUpgradeCandidate(int unit, int slot, bool refit, int distance, NationElemStat_s* stats,
                           ElemCount_s* counts, int missing, int hqDistance, int onlyType, int* outChance);

// The score (0 or more) of exchanging from for to in the unit's slot.
int ScoreUpgradeCandidate(int unit, int slot, bool refit, NationElemStat_s* stats, ElemCount_s* counts,
                          int sharePercent, int hqDistance, int from, int to, bool scoreSwap);

// The first type along the upgrade links (at most 10 steps) that is
// available with the upgrade test; else the type's direct upgrade.
int FindAvailableUpgrade(int elemType);
