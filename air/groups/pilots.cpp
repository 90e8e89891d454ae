/*
 * Keeps the table of named pilots: finds records for new ones, pairs pilots with planes, and works
 * out their experience, fatigue and group averages. A plane request goes through AssignPilot,
 * which looks in the group, then has PickPilotForGroup and CreatePilot make a pilot, and turns to
 * unattached pilots last. Pilot and plane records name each other, so both ends have to change
 * together. While group rosters are open, walks follow id lists and remembered search positions
 * instead of the whole table, and changes must be noted to keep those true. Scores draw from the
 * groups' random streams, so the number and order of the calls affect later results.
 */
#include "air/groups/pilots.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "air/groups/group_rosters.h"
#include "air/groups/pilot_lists.h"
#include "air/groups/plane_records.h"
#include "state/records/random_streams.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kPilotQuality[] = {0, 70, 80, 50, 45, 45, 50, 50, 60, 50, 50, 50, 50, 65};
constexpr int kPilotExpBase[] = {0, 60, 65, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 60, 65};
constexpr int kNameTries = 1000; // a row without usable names cannot hold the draw forever

// A nation past the end of a table counts as 0. The two tables above differ in length, so nation
// 14 has an experience base of 65 but a quality of 0.
int TableValue(const int* table, int size, int nation) {
    return nation >= 0 && nation < size ? table[nation] : 0;
}

// Times each surname was handed out, by row and column. GetPilotName reads it to steer away from
// names already used often.
uint8_t gPilotNameUse[kPilotSurnameRows][kPilotSurnameCols];

// Invented surnames: syllables by language family, picked by a fixed mix of
// row and column so that every run of the program has the same table.
struct SyllableSet_s {
    std::array<const char*, 12> heads;
    std::array<const char*, 12> tails;
};
constexpr SyllableSet_s kSyllables[] = {
    // German-sounding
    {{"Ban", "Deck", "Ehr", "Falk", "Gru", "Hol", "Kess", "Lind", "Mor", "Ris", "Stel", "Wal"},
     {"bach", "mann", "er", "berg", "hof", "ke", "ner", "ling", "rath", "stein", "ler", "dorf"}},
    // Finnish-sounding
    {{"Aal", "Hei", "Kor", "Lah", "Mak", "Niem", "Pel", "Rau", "Sal", "Tuo", "Val", "Yli"},
     {"tonen", "kinen", "vala", "nen", "ela", "maki", "la", "salo", "joki", "mies", "nio", "vaara"}},
    // Latin-sounding
    {{"Bel", "Cor", "Dan", "Fal", "Gal", "Lor", "Mar", "Pas", "Ros", "Sav", "Tor", "Vit"},
     {"ini", "escu", "etti", "ardi", "anu", "oni", "elli", "eanu", "aro", "ino", "ucci", "ache"}},
    // Magyar- and Slav-sounding
    {{"Bal", "Cso", "Fek", "Hor", "Kov", "Nag", "Pap", "Sza", "Tot", "Var", "Zol", "Mol"},
     {"ath", "ak", "ete", "vath", "acs", "y", "os", "bo", "ai", "ga", "tan", "nar"}},
    // Russian-sounding
    {{"Bor", "Gol", "Ivan", "Kuz", "Lyt", "Mor", "Nov", "Orl", "Pok", "Sem", "Tar", "Vol"},
     {"ov", "enko", "in", "sky", "akov", "ev", "ykin", "chuk", "ashin", "itsky", "ilov", "nyev"}},
    // English-sounding
    {{"Ash", "Brad", "Cart", "Dun", "Fair", "Gar", "Hol", "Kent", "Mar", "Stan", "Whit", "Wood"},
     {"ley", "ford", "er", "ton", "well", "wick", "by", "son", "field", "man", "ham", "ing"}},
};

// The result is an index into kSyllables, so the order of the sets there must match these numbers.
// A nation not named here gets the last set.
int SyllableSetOf(int nation) {
    switch (nation) {
    case kNationGermany:
    case kNationNetherlands:
    case kNationNorway:
        return 0;
    case kNationFinland:
        return 1;
    case kNationItaly:
    case kNationRumania:
    case kNationBelgium:
        return 2;
    case kNationHungary:
    case kNationSlovakia:
    case kNationBulgaria:
    case kNationCzech:
    case kNationPoland:
    case kNationYugoslavia:
    case kNationGreece:
        return 3;
    case kNationSoviet:
        return 4;
    default:
        return 5;
    }
}

struct SurnameTable_s {
    char names[kPilotSurnameRows][kPilotSurnameCols][16] = {};
    SurnameTable_s() {
        for (int row = 0; row < kPilotSurnameRows; ++row) {
            const SyllableSet_s& s = kSyllables[SyllableSetOf(row)];
            for (int col = 0; col < kPilotSurnameCols; ++col) {
                // Odd rows leave their last entry empty, as short lists do.
                if (row % 2 == 1 && col == kPilotSurnameCols - 1) continue;
                // Within twelve columns the step of 7 reaches every head once, and each further
                // dozen shifts the tails by 5, so the 100 columns of a row get 100 different
                // pairs. Row 1, column 13: head (91 + 1) % 12 = 8, tail (5 + 13 + 3) % 12 = 9.
                const int h = (col * 7 + row) % 12, t = (col / 12 * 5 + col + row * 3) % 12;
                std::snprintf(names[row][col], sizeof names[row][col], "%s%s", s.heads[size_t(h)],
                              s.tails[size_t(t)]);
            }
        }
    }
};

// Built on the first call and kept for the rest of the run, so the pointers PilotSurname returns
// stay valid.
const SurnameTable_s& Surnames() {
    static const SurnameTable_s table;
    return table;
}

// Stricter than the test in BestOf, which does not look at reserved_69. A plane value of 0 or -1
// both mean that the pilot has no plane.
bool IsCandidate(const Pilot_s& p, int group) {
    return p.plane < 1 && p.group == group && p.reserved_69[0] == 0 && p.status == kPilotStatusActive;
}

void ClearPilotOfPlane(int plane) {
    if (!IsPlaneId(plane)) return;
    const int old = gPlanes[plane].pilot;
    // The pilot is let go only if he still names this plane; a stale link must not take him off
    // another plane he has since been given.
    if (IsPilotId(old) && gPilots[old].plane == plane) gPilots[old].plane = 0;
    gPlanes[plane].pilot = kPlaneNoPilot;
}

// Walks the pilots of the group's roster when one is open, else the table.
template <class Visit> void ForGroupPilots(int group, int last, Visit visit) {
    // A listed pilot may have left the group, and the table walk visits pilots of all groups, so
    // every visitor must test the group itself. Both ways go in ascending id order, which keeps
    // the random draws made per pilot the same.
    if (const std::vector<int32_t>* list = GroupRosterPilots(group)) {
        for (int id : *list) {
            if (id >= last) break;
            visit(id);
        }
        return;
    }
    for (int id = 0; id < last; ++id)
        visit(id);
}

// What the searches of the pilot table learnt while the lists are open.
struct PilotSearch_s {
    // Every record in [1, freeFrom) was in use when last looked at; a record
    // freed since lowers it (NotePilotRecordFreed).
    int freeFrom = 1;
    // Every pilot without a group, ascending, when made; made again once a
    // pilot may have left a group (NotePilotLeftGroup). A pilot listed here
    // may have joined a group since: the readers test each one.
    std::vector<int32_t> groupless;
    bool grouplessMade = false;
};
int gPilotSearchDepth = 0;
PilotSearch_s gPilotSearch;

// Null when no search scope is open or plain scans are set; callers then walk the table from the
// start.
PilotSearch_s* OpenPilotSearch() {
    return gPilotSearchDepth > 0 && !PlainPilotScans() ? &gPilotSearch : nullptr;
}

const std::vector<int32_t>& GrouplessPilots(PilotSearch_s& s) {
    if (!s.grouplessMade) {
        s.groupless.clear();
        // Covers the whole table rather than stopping at gPilotCount, so the list stays complete
        // when the count rises later. BestOf cuts it off at the count of the moment.
        for (int id = 0; id < kMaxPilots; ++id)
            if (gPilots[id].group == 0) s.groupless.push_back(id);
        s.grouplessMade = true;
    }
    return s.groupless;
}

// With unattached set, group is ignored and the pilot must be of the nation with some experience;
// otherwise nation is ignored and only the group counts. The value is taken only after these
// tests, so a scoring rule draws random numbers for eligible pilots alone. Returns -1 when nobody
// fits.
template <class Better> int BestOf(int group, int nation, bool unattached, Better better) {
    const int last = std::clamp<int>(gPilotCount, 0, kMaxPilots);
    int best = -1, bestValue = 0;
    auto consider = [&](int id) {
        const Pilot_s& p = gPilots[id];
        if (p.plane >= 1 || p.status != kPilotStatusActive) return;
        if (unattached ? (p.group != 0 || p.nat != nation || p.exp == 0) : p.group != group) return;
        const int v = better.Value(id);
        // The first eligible pilot is taken whatever his value, so the starting 0 is no bound for
        // the rules that look for the lowest. On a tie the lower id stays.
        if (best < 0 || better.Beats(v, bestValue)) {
            best = id;
            bestValue = v;
        }
    };
    if (unattached) {
        if (PilotSearch_s* search = OpenPilotSearch()) {
            for (int id : GrouplessPilots(*search)) {
                if (id >= last) break;
                consider(id);
            }
            return best;
        }
        for (int id = 0; id < last; ++id)
            consider(id);
    } else {
        ForGroupPilots(group, last, consider);
    }
    return best;
}

struct HighScore_s {
    int Value(int id) const { return PilotScore(id); }
    bool Beats(int v, int best) const { return v > best; }
};
struct LowScore_s {
    int Value(int id) const { return PilotScore(id); }
    bool Beats(int v, int best) const { return v < best; }
};
// Unlike the two score rules, this one draws no random numbers.
struct LowExp_s {
    int Value(int id) const { return gPilots[id].exp; }
    bool Beats(int v, int best) const { return v < best; }
};

template <class Step2, class Step3> void AssignPilot(int group, int plane, Step2 step2, Step3 step3) {
    if (!IsAirGroupId(group) || !IsPlaneId(plane)) return;
    // Done before the search, so the pilot now in the plane is free again and competes with the
    // others.
    ClearPilotOfPlane(plane);
    int pilot = BestOf(group, 0, false, step2);
    // BestOf would have found any pilot that PickPilotForGroup accepts from the group, so this
    // call goes on to make a new one. It fails only when no record is free, and only then are
    // unattached pilots of the nation considered.
    if (pilot < 0) pilot = PickPilotForGroup(group);
    if (pilot < 0) pilot = BestOf(group, gAirGroups[group].nat, true, step3);
    if (pilot >= 0) LinkPilotToPlane(pilot, plane);
}

} // namespace

const char* PilotSurname(int nation, int col) {
    // The empty string lets GetPilotName read the first character without a check of its own.
    if (nation < 0 || nation >= kPilotSurnameRows || col < 0 || col >= kPilotSurnameCols) return "";
    return Surnames().names[nation][col];
}

void ResetPilotNameUse() {
    std::memset(gPilotNameUse, 0, sizeof gPilotNameUse);
}

int PilotScore(int pilot) {
    if (!IsPilotId(pilot)) return 0;
    const Pilot_s& p = gPilots[pilot];
    // Two separate draws from the stream of the pilot's group, so the score differs from call to
    // call; callers take it once per candidate and keep it.
    const int r1 = GetAirGroupRandom(p.group, 100);
    const int r2 = GetAirGroupRandom(p.group, 100);
    // Experience counts squared, and fatigue takes off at most 33 percent. Experience 70, fatigue
    // 20, rolls 50 and 40: (50 + 4900) / 100 = 49, times 80 is 3920, plus 40 is 3960, giving 39.
    return ((r1 + p.exp * p.exp) / 100 * (100 - std::min<int>(p.fatigue, 33)) + r2) / 100;
}

// Returns a reusable record, or -1, and raises gPilotCount past it. The record itself is not
// changed: until the caller fills it, another call may return the same one. Record 0 is never
// handed out.
int FindFreePilotRecord() {
    const int c = std::clamp<int>(gPilotCount, 0, kMaxPilots);
    // The record just past the count is tried first, which avoids a walk while the table still
    // grows. At kMaxPilots it would lie outside the table.
    if (c < kMaxPilots) {
        const int r = c == 0 ? 1 : c;
        const Pilot_s& p = gPilots[r];
        // Captured or killed pilots are overwritten here only if their kills are below a bar that
        // rises with the count: at 12000 records it is (12000 - 10000) / 500 = 4, and below 10500
        // it is 0 or less, which spares them all. The walk further down ignores kills.
        const int16_t keepBelow = int16_t((c - 10000) / 500);
        if (p.status == kPilotStatusFree || (p.status > kPilotStatusWounded && p.kills < keepBelow)) {
            gPilotCount = std::max(gPilotCount, r + 1);
            return r;
        }
    }
    PilotSearch_s* search = OpenPilotSearch();
    for (int r = search ? std::max(search->freeFrom, 1) : 1; r < kMaxPilots; ++r) {
        const uint8_t s = gPilots[r].status;
        if (s == kPilotStatusFree || s > kPilotStatusWounded) {
            // The record is looked at again next time: the caller may leave it free.
            if (search) search->freeFrom = r;
            gPilotCount = std::max(gPilotCount, r + 1);
            return r;
        }
    }
    // Later calls in this scope skip the walk until NotePilotRecordFreed lowers the mark.
    if (search) search->freeFrom = kMaxPilots;
    return -1;
}

void BeginPilotRecordSearch() {
    // Only the outermost opening resets what was learnt; a nested one must keep it for the scope
    // around it.
    if (gPilotSearchDepth++ > 0) return;
    gPilotSearch.freeFrom = 1;
    gPilotSearch.grouplessMade = false;
}

void EndPilotRecordSearch() {
    if (gPilotSearchDepth > 0) --gPilotSearchDepth;
}

void NotePilotRecordFreed(int pilot) {
    // The mark only moves down. With it at 900, freeing record 350 sets it to 350, while freeing
    // 1200 changes nothing because the walk gets there anyway.
    if (pilot >= 1 && pilot < gPilotSearch.freeFrom) gPilotSearch.freeFrom = pilot;
}

void NotePilotLeftGroup() {
    // Only marks the list as stale. It is rebuilt at the next read, so releasing many pilots in a
    // row costs one rebuild.
    gPilotSearch.grouplessMade = false;
}

void GetPilotName(int group, int pilot) {
    if (!IsPilotId(pilot)) return;
    int row = AirGroupAt(group).nat;
    if (row < 0 || row >= kPilotSurnameRows) row = 0;
    int col = -1;
    for (int t = 1; t <= kNameTries; ++t) {
        const int r = GetAirGroupRandom(group, 99);
        // A much used name is mostly refused in the early tries and accepted later: one used 7
        // times can be refused at tries 1 to 3 (2, 4, 6 < 7) but not at try 4. Since counters stop
        // at 255, use refuses nothing from try 128 on.
        if (2 * t < gPilotNameUse[row][r] && GetAirGroupRandom(group, 10) > 1) continue;
        const char c = PilotSurname(row, r)[0];
        // Refuses the empty entries that end the odd rows.
        if (c >= 'A' && c <= 'Z') {
            col = r;
            break;
        }
    }
    if (col < 0) col = 0; // every row begins with a name
    Pilot_s& p = gPilots[pilot];
    std::memset(p.name, 0, sizeof p.name);
    // The initial follows from the record id and runs from A to W: id 40 gives 40 % 23 = 17, an R.
    // Id 16 would give Q, which nearly always becomes R.
    char initial = char('A' + pilot % 23);
    if (initial == 'Q' && GetAirGroupRandom(group, 1000) > 1) initial = 'R';
    std::snprintf(p.name, sizeof p.name, "%c.%s", initial, PilotSurname(row, col));
    // Stops at the top instead of wrapping to 0, which would make the most used name look fresh.
    if (gPilotNameUse[row][col] < UINT8_MAX) ++gPilotNameUse[row][col];
}

// Makes an active pilot without a plane in a free record and returns its id, or -1 when there is
// none. The caller links him to a plane.
int CreatePilot(int side, int group, int expBase) {
    const AirGroup_s& g = AirGroupAt(group);
    // After the first turn the nation's base pulls the value halfway towards itself: 60 asked for
    // with a base of 40 gives 50.
    if (gGameState.turn > 1)
        expBase = (expBase + TableValue(kPilotExpBase, int(std::size(kPilotExpBase)), g.nat)) / 2;
    const int id = FindFreePilotRecord();
    if (id < 0) return -1;
    Pilot_s& p = gPilots[id];
    p = Pilot_s{};
    GetPilotName(group, id);
    p.nat = uint8_t(std::clamp<int>(g.nat, 0, 255));
    p.group = int16_t(group);
    // The new pilot is not in a list of unattached pilots made earlier, so that list has to be
    // made again.
    if (group == 0) NotePilotLeftGroup();
    p.side = uint8_t(std::clamp(side, 0, 255));
    const int up = GetAirGroupRandom(group, 20);
    const int down = GetAirGroupRandom(group, 20);
    // The difference of two equal rolls scatters pilots evenly to both sides of expBase, with
    // small deviations the most likely.
    p.exp = ClampNewPilotExp(expBase + up - down);
    p.fatigue = uint8_t(10 + GetAirGroupRandom(group, 10));
    p.status = kPilotStatusActive;
    gPilotCount = std::max(gPilotCount, id + 1);
    // Without this note, readers of an open roster would miss the new pilot.
    NoteRosterPilot(group, id);
    return id;
}

// Returns the group's best scoring spare pilot, else a new one, for whom the nation's pool pays if
// it can. -1 means a bad group or no free record. The pilot is not linked to a plane here.
int PickPilotForGroup(int group) {
    if (!IsAirGroupId(group)) return -1;
    AirGroup_s& g = gAirGroups[group];
    const int last = std::clamp<int>(gPilotCount, 0, kMaxPilots);
    int best = -1, bestScore = 0;
    auto consider = [&](int id) {
        if (id >= last || !IsCandidate(gPilots[id], group)) return;
        const int s = PilotScore(id);
        if (best < 0 || s > bestScore) {
            best = id;
            bestScore = s;
        }
    };
    ForGroupPilots(group, last, consider);
    if (best >= 0) {
        Pilot_s& p = gPilots[best];
        // A pilot who was waiting starts his new plane with empty accumulators and no wound; his
        // experience and fatigue stay.
        p.nat = uint8_t(std::clamp<int>(g.nat, 0, 255));
        p.fatigueAcc = 0;
        p.expAcc = 0;
        p.wound = 0;
        p.status = kPilotStatusActive;
        return best;
    }
    const int nat = g.nat;
    const int q = TableValue(kPilotQuality, int(std::size(kPilotQuality)), nat);
    GameState_s& gs = gGameState;
    const bool firstTurn = gs.turn == 1;
    int quality;
    // The pool has entries for nations 0 to 29; others are treated as if theirs were empty.
    int16_t* pool = nat >= 0 && nat < 30 ? &gs.pilotPool[nat] : nullptr;
    bool fromPool = false;
    if (!pool || *pool < 1) {
        // An empty pool halves the nation's quality. On the first turn the group's own experience
        // is used instead and the pool is not charged, so new pilots centre on what the group
        // already has.
        quality = firstTurn ? g.exp : q / 2;
    } else if (firstTurn) {
        quality = g.exp;
    } else {
        --*pool;
        fromPool = true;
        quality = q;
    }
    // Adjusts for the early war years: German quality gets a random bonus, Soviet quality is cut,
    // so 80 becomes 32 before 1942 and 56 in 1942.
    if (gs.turn > 1) {
        if (nat == kNationGermany && gs.year < 1942)
            quality += GetAirGroupRandom(group, 25);
        else if (nat == kNationGermany && gs.year == 1942)
            quality += GetAirGroupRandom(group, 15);
        else if (nat == kNationSoviet && gs.year < 1942)
            quality = quality * 4 / 10;
        else if (nat == kNationSoviet && gs.year == 1942)
            quality = quality * 7 / 10;
    }
    // Example for a later turn in 1943 with quality 70, nation base 60 and group experience 60:
    // (70 + 60) / 2 = 65, which CreatePilot averages to 62. With an empty pool, 35 leads to 47 and
    // then 53.
    const int id = CreatePilot(g.player, group, (quality + g.exp) / 2);
    if (id < 0) {
        if (fromPool) ++*pool; // no record for him: the trained pilot waits in the pool
        return -1;
    }
    if (nat >= 0 && nat < 30 && gs.pilotsCreated[nat] < INT16_MAX) ++gs.pilotsCreated[nat];
    return id;
}

void AssignBestPilotToPlane(int group, int plane) {
    AssignPilot(group, plane, HighScore_s{}, HighScore_s{});
}

void AssignWorstPilotToPlane(int group, int plane) {
    // The group's own pilots are compared by plain experience, unattached ones by the lowest score
    // with its rolls.
    AssignPilot(group, plane, LowExp_s{}, LowScore_s{});
}

void LinkPilotToPlane(int pilot, int plane) {
    if (!IsPilotId(pilot) || !IsPlaneId(plane)) return;
    // Clearing first frees the plane's former pilot. If he is the same pilot his link becomes 0
    // and is set again below, so linking a pair twice does no harm.
    ClearPilotOfPlane(plane);
    const int old = gPilots[pilot].plane;
    // A pilot taken from another plane must leave that plane empty, or two planes would name him.
    if (IsPlaneId(old) && old != plane && gPlanes[old].pilot == pilot) gPlanes[old].pilot = kPlaneNoPilot;
    gPilots[pilot].plane = plane;
    gPlanes[plane].pilot = pilot;
}

void UnlinkPlanePilot(int plane, int pilotLink, int planeLink) {
    if (!IsPlaneId(plane)) return;
    const int old = gPlanes[plane].pilot;
    // The pilot's end changes only if he names this plane; the plane's end is overwritten in any
    // case.
    if (IsPilotId(old) && gPilots[old].plane == plane) gPilots[old].plane = planeLink;
    gPlanes[plane].pilot = pilotLink;
}

// Released pilots keep their status and experience, so active ones can be picked later as
// unattached pilots. Open rosters still list them, which is why readers test the group.
void ReleaseGroupPilots(int group) {
    if (group <= 0) return;
    for (int id = 0; id < kMaxPilots; ++id) {
        Pilot_s& p = gPilots[id];
        if (p.group != group) continue;
        if (IsPlaneId(p.plane) && p.plane > 0 && gPlanes[p.plane].pilot == id)
            gPlanes[p.plane].pilot = kPlaneNoPilot;
        p.group = 0;
        p.plane = 0;
    }
    NotePilotLeftGroup();
}

// Returns the number of records cleared. Planes are unlinked before the record is wiped, while it
// still says which plane to look at. gPilotCount is not lowered here.
int ErasePilotsOfNation(int nation) {
    int erased = 0;
    for (int id = 1; id < kMaxPilots; ++id) {
        Pilot_s& p = gPilots[id];
        if (p.status == kPilotStatusFree || p.nat != nation) continue;
        if (IsPlaneId(p.plane) && p.plane > 0 && gPlanes[p.plane].pilot == id)
            gPlanes[p.plane].pilot = kPlaneNoPilot;
        p = Pilot_s{};
        NotePilotRecordFreed(id);
        ++erased;
    }
    NotePilotLeftGroup();
    return erased;
}

void AddPilotExperience(int pilot, int n) {
    if (pilot < 0 || !IsPilotId(pilot)) return;
    Pilot_s& p = gPilots[pilot];
    // The more experienced the pilot, the likelier the smaller gain.
    const int gain = GetAirGroupRandom(p.group, 100) < p.exp ? 2 * n : 4 * n;
    p.expAcc = int16_t(std::clamp(p.expAcc + gain, int(INT16_MIN), int(INT16_MAX)));
    // At most one point is gained per call and the rest is carried over: experience 60 with 0
    // stored and a gain of 200 becomes 61 with 140 left. Experience stops at 99, though the store
    // is still drawn down.
    if (p.expAcc > p.exp && p.exp < 100) {
        const int old = p.exp;
        p.exp = uint8_t(std::min(old + 1, 99));
        p.expAcc = int16_t(p.expAcc - old);
    }
}

void AddPilotFatigue(int pilot, int n) {
    if (pilot < 0 || !IsPilotId(pilot)) return;
    Pilot_s& p = gPilots[pilot];
    p.fatigueAcc = int16_t(std::clamp(p.fatigueAcc + 2 * n, int(INT16_MIN), int(INT16_MAX)));
    // A point of fatigue costs the present fatigue plus 10: at fatigue 20 with 25 stored, n = 4
    // makes 33, more than 30, leaving fatigue 21 and 3 stored. At 90 and above it rises no
    // further.
    if (p.fatigueAcc > p.fatigue + 10 && p.fatigue < 90) {
        const int old = p.fatigue;
        p.fatigue = uint8_t(old + 1);
        p.fatigueAcc = int16_t(p.fatigueAcc - (old + 10));
    }
}

void RecoverPilotFatigue(int group) {
    if (group <= 0 || !IsAirGroupId(group)) return;
    const AirGroup_s& g = gAirGroups[group];
    const int supply = UnitAt(g.base).inSupply;
    ForGroupPilots(group, kMaxPilots, [&](int id) {
        Pilot_s& p = gPilots[id];
        if (p.group != group) return;
        p.fatigueAcc = 0;
        const int f = p.fatigue;
        int nf;
        // In supply, fatigue is halved and then moved by two rolls, the second larger with good
        // morale: 40 with rolls of 10 and 5 becomes 25, then 20 if delay is 1, then 16 if the
        // group has not traveled. Outside this range only 5 percent goes, 40 to 38.
        if (supply >= 1 && supply <= 101) {
            const int up = GetAirGroupRandom(group, f / 2);
            const int down = GetAirGroupRandom(group, g.morale / 10);
            nf = std::max(0, f / 2 + up - down);
            if (g.delay == 1) nf = nf * 80 / 100;
            if (g.traveled == 0) nf = nf * 80 / 100;
        } else {
            nf = f * 95 / 100;
        }
        p.fatigue = uint8_t(std::clamp(nf, 0, 255));
    });
}

void UpdateGroupPilotAverages(int group) {
    if (group <= 0 || !IsAirGroupId(group)) return;
    int64_t exp = 0, fatigue = 0, count = 0;
    ForGroupPilots(group, kMaxPilots, [&](int id) {
        const Pilot_s& p = gPilots[id];
        if (id < 1 || p.group != group || p.status != kPilotStatusActive) return;
        exp += p.exp;
        fatigue += p.fatigue;
        ++count;
    });
    // A group without active pilots keeps its former averages. Otherwise they are rounded down:
    // 70, 65 and 61 give 65.
    if (count == 0) return;
    gAirGroups[group].exp = uint8_t(exp / count);
    gAirGroups[group].fatigue = uint8_t(fatigue / count);
}

void UpdateAllGroupPilotAverages(const bool* eligible) {
    if (!eligible) return;
    std::vector<int64_t> exp(kMaxAirGroups, 0), fatigue(kMaxAirGroups, 0), count(kMaxAirGroups, 0);
    for (int id = 1; id < kMaxPilots; ++id) {
        const Pilot_s& p = gPilots[id];
        if (p.group <= 0 || p.group >= kMaxAirGroups || !eligible[p.group] || p.status != kPilotStatusActive)
            continue;
        exp[size_t(p.group)] += p.exp;
        fatigue[size_t(p.group)] += p.fatigue;
        ++count[size_t(p.group)];
    }
    for (size_t g = 1; g < size_t(kMaxAirGroups); ++g) {
        // Groups not eligible or without active pilots keep their values, as in
        // UpdateGroupPilotAverages.
        if (!eligible[g] || count[g] == 0) continue;
        gAirGroups[g].exp = uint8_t(exp[g] / count[g]);
        gAirGroups[g].fatigue = uint8_t(fatigue[g] / count[g]);
    }
}

// Sets gPilotCount to one past the last record in use and recounts every group's pilots. It also
// trims: pilots beyond the group's limit are unlinked and their records freed.
void RecountGroupPilots() {
    gPilotCount = 0;
    // Counted in short tables and written back at the end: the strikes and
    // air battles recount after every flight, and the group records are
    // large. Nothing read here depends on the counts but the counts.
    struct Count_s {
        int limit = -1;
        bool open = false; // the group's base lets it keep any number
        decltype(AirGroup_s::pilotNum) pilots = 0;
    };
    std::vector<Count_s> counts(kMaxAirGroups);
    for (int id = 0; id < kMaxPilots; ++id) {
        Pilot_s& p = gPilots[id];
        if (p.status == kPilotStatusFree) continue;
        const int g = p.group;
        if (g <= 0 || g >= kMaxAirGroups) {
            gPilotCount = id + 1;
            continue;
        }
        Count_s& c = counts[size_t(g)];
        // The limit is looked up once per group, at its first pilot; -1 marks it as not yet known,
        // as GetAirGroupMaxPlanes gives no negative value.
        if (c.limit < 0) {
            c.limit = GetAirGroupMaxPlanes(g);
            c.open = gAirGroups[g].base > 2000;
        }
        // Pilots are kept in id order, so with a limit of 12 and 14 pilots the two highest ids are
        // freed.
        if (c.pilots < c.limit || c.open) {
            ++c.pilots;
            gPilotCount = id + 1;
            continue;
        }
        if (IsPlaneId(p.plane) && p.plane > 0 && gPlanes[p.plane].pilot == id)
            gPlanes[p.plane].pilot = kPlaneNoPilot;
        p.group = 0;
        p.plane = 0;
        p.status = kPilotStatusFree;
        NotePilotRecordFreed(id);
        NotePilotLeftGroup();
    }
    // Written for every group, so one that lost all its pilots gets 0 rather than its old number.
    for (int g = 0; g < kMaxAirGroups; ++g)
        gAirGroups[g].pilotNum = counts[size_t(g)].pilots;
}

int FlightBestPilotSkill(int flight) {
    if (flight <= 0 || flight >= kMaxMissionFlights) return 0;
    int best = 0;
    for (int r = 0; r < kMaxPlanes; ++r) {
        const Plane_s& pl = gPlanes[r];
        if (pl.flight != flight || pl.state != kPlaneStateFlying || !IsPilotId(pl.pilot) || pl.pilot < 0)
            continue;
        const Pilot_s& p = gPilots[pl.pilot];
        // Fatigue takes off a quarter of its value in percent: experience 80 with fatigue 40 gives
        // 80 * 90 / 100 = 72. A flight with no piloted plane in the air is stored as 0.
        best = std::max(best, p.exp * (100 - p.fatigue / 4) / 100);
    }
    gMissionFlights[flight].bestPilot = best;
    return best;
}
