#pragma once
// The statistics tables of one replacement phase: per nation and element
// type what the units hold, want, get and give back. The phase owns them for
// one call (ReplacementStats_c); every routine that moves elements inside it
// takes the two tables as optional pointers and books what it moves.
#include <cstdint>
#include <vector>

inline constexpr int kStatNations = 30;
inline constexpr int kStatElemTypes = 4096;

// One nation's figures for one element type. The record of nation 0 and type
// 0 is the Hiwi row (counted in men); the rows of the manpower, armaments
// and vehicle types count men, armament points and vehicles.
struct NationElemStat_s {
    int16_t available;  // available at the date (without the upgrade test)
    int16_t firstMonth; // year * 12 + month - 1, at least January 1940
    int16_t lastMonth;
    int32_t spanLeft;  // production turns left
    int32_t turnBuild; // elements per turn from factories
    int32_t toProduce;
    int32_t inPool;
    int32_t inUnitsReady;
    int32_t inUnitsDamaged;
    int32_t converted; // may be negative
    int32_t unitsNeed;
    int32_t produced;
    int32_t addedToUnits;
    int32_t sentBack;
    int32_t damagedLost;
};

struct ElemCount_s {
    int32_t inPool;
    int32_t inUse;
    int32_t missing;
};

// The entry of (nation, type) in a table of kStatNations x kStatElemTypes
// records; null when the table is absent or the pair lies outside it.
NationElemStat_s* ElemStatAt(NationElemStat_s* stats, int nation, int type);
ElemCount_s* ElemCountAt(ElemCount_s* counts, int nation, int type);
// The Hiwi row of the statistics (null without a table).
NationElemStat_s* HiwiStatRow(NationElemStat_s* stats);

// Adds n to a 32-bit figure, held to its range; nothing for a null entry.
void AddStat(int32_t* field, int64_t n);
// Moves n elements of the type from in use to missing.
void MoveElemCountToMissing(ElemCount_s* counts, int nation, int type, int n);

// The two tables of one replacement phase, zeroed when made and released
// with the owner.
// The tables of one replacement pass, all zero when made. The storage of a
// finished pass is kept for the next one (the tables are large and every
// phase makes them three times), so that only their zeroing is repeated.
class ReplacementStats_c {
  public:
    ReplacementStats_c();
    ~ReplacementStats_c();
    ReplacementStats_c(const ReplacementStats_c&) = delete;
    ReplacementStats_c& operator=(const ReplacementStats_c&) = delete;
    NationElemStat_s* Stats() { return stats_.data(); }
    ElemCount_s* Counts() { return counts_.data(); }

  private:
    std::vector<NationElemStat_s> stats_;
    std::vector<ElemCount_s> counts_;
};
