#pragma once
#include <cstdint>
#include <vector>
// How many units of a kind the Soviet side may field: a time-interpolated
// number per army HQ for each combat and support kind, and the Guards share
// of a kind.

constexpr int kBuildKindNameSize = 35;
constexpr int kBuildLimitColumns = 7;
constexpr int kCombatBuildKinds = 42;
constexpr int kSupportBuildKinds = 44;

// One row of the build-limit tables: units per army HQ, in hundredths, at the
// months 0, 12, 17, 25, 36, 43 and 47 since June 1941, and two flags (combat
// kinds only) that the Soviet builds read.
struct BuildLimitKind_s {
    char name[kBuildKindNameSize];
    int16_t perArmy[kBuildLimitColumns];
    uint8_t flagA;
    uint8_t flagB;
};
extern const BuildLimitKind_s gCombatBuildKinds[kCombatBuildKinds];
extern const BuildLimitKind_s gSupportBuildKinds[kSupportBuildKinds];

// The limit for a kind name ("Guards " or "Gds " in front is dropped). Each
// out pointer may be null: count gets the Soviet units of the kind, limit the
// answer, armies the Soviet army HQs, flagA and flagB the kind's flags (1 and
// 1 for support kinds, 0 and 0 for a kind in neither table).
int GetSovietBuildLimit(const char* kind, int* count, int* limit, int* armies, int* flagA, int* flagB,
                        bool support);
// Percentage of Guards among the Soviet units of the unit's kind, weighted by
// echelon; the divisions of Soviet corps count by their division places.
int GetGuardsSharePercent(int unitId);

// The Guards share of many units of a table in which only a few change: what
// each unit brings to the sums (side and place, type, echelon, corps kinds)
// is kept per unit; the Guards flags and the division places are read as they
// stand. Percent answers as GetGuardsSharePercent does once every unit
// changed in those kept facts since Fill has been refreshed.
class GuardsShareTally_c {
  public:
    void Fill();
    void Refresh(int unit);
    int Percent(int unitId) const;

  private:
    struct Row_s {
        bool counted = false; // a Soviet unit on the map
        uint8_t corpsKinds = 0;
        int16_t type = 0;
        int32_t weight = 0;
    };
    std::vector<Row_s> rows_;
};

int CountGuardsArmies();
int CountGuardsTankArmies();
