#pragma once
// The logistics steps "Upgrade Aircraft" and "Swap Aircraft": air groups
// move to the upgrade of their aircraft, or to any type their role allows,
// weighing what each nation holds in its pools, what its factories will
// still build and how full and how far from the front each group is. A
// changed group's planes go back to the pool and it is refilled with the
// new type.
#include <vector>

// One aircraft type of the nation being processed.
struct UpgradeAircraftRow_s {
    int nation = 0;
    int type = 0;
    int available = 0;  // available without the upgrade test
    int firstMonth = 0; // year * 12 + month - 1, at least January 1940
    int lastMonth = 0;
    int spanLeft = 0; // production turns left
    int turnBuild = 0;
    int toProduce = 0;
    int pool = 0;
    int inUse = 0;
    int missing = 0;
    int extra = 0;
};

// One group that may change.
struct UpgradeGroupRow_s {
    int group = 0;
    int flag = 0; // 0 reserve delay 1, 1 at its base, 2 reserve delay 2
    int x = 0, y = 0;
    int supplyCost = 0;
    int percent = 0;
};

// swap 0: "Upgrade Aircraft"; 1: "Swap Aircraft".
void UpgradeAircraft(int side, int swap);

int SelectAircraftUpgrade(int side, int nation, int oldType, int maximum, int group,
                          const std::vector<UpgradeAircraftRow_s>& rows, const std::vector<int>& rowOfType,
                          int oldRow, int percent, int swap, int upgradeTarget, int* outChance);
int ScoreAircraftUpgradeCandidate(const std::vector<UpgradeAircraftRow_s>& rows, int swap, int oldRow,
                                  int candidateRow, int percent, int group);
void ClearUpgradeDoneFlags(int side);
// Along the type's upgrade chain (at most 10 steps, not past a type that
// upgrades to itself or back to the start): the first type available now
// with its own upgrade test; otherwise the type's own upgrade.
int GetNextAvailableUpgrade(int type);
int ClampInt(int value, int low, int high);

// The working rows of the nation, as the step builds them before it sorts
// (exposed for tests).
void BuildUpgradeRows(int side, int nation, std::vector<UpgradeAircraftRow_s>& rows,
                      std::vector<UpgradeGroupRow_s>& groups);
