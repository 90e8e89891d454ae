#include "turn/supply/supply_network.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "ground/control/naval_control.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/move/search_facts.h"
#include "ground/move/sea_zones.h"
#include "ground/path_grid.h"
#include "platform/sys/digest.h"
#include "platform/sys/prefetch.h"
#include "platform/sys/stamp.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/event_messages.h"
#include "state/queries/adjacency.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/regions.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_lists.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"
#include "turn/supply/flood_queue.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/scratch_unit.h"

namespace {

constexpr int kNetworkGridRows = 140;
constexpr int32_t kValueBase = 1000000;
constexpr int kYugoslavia = 18;
constexpr int kBulgaria = 7;

int64_t gFloods = 0;

int NetworkCell(int x, int y) {
    return x * kNetworkGridRows + y;
}

uint8_t NetworkRailMask(const Hex_s& h, int side) {
    return side == kSideAxis ? h.railAxis : side == kSideSoviet ? h.railSoviet : 0;
}

bool NetworkHasBit(uint8_t mask, int d) {
    return (mask >> d) & 1;
}

// The port value of the location in a hex (0 without one), from the hex's
// location cache.
int PortValueAt(int x, int y) {
    const int loc = HexAt(x, y).city;
    if (loc <= 0 || !IsLiveLocation(loc)) return 0;
    const City_s& c = gCities.city[loc];
    return c.x == x && c.y == y ? c.portValue : 0;
}

bool ClosedTerritory(int side, int x, int y) {
    return IsNationTerritoryClosed(side, kYugoslavia, x, y) || IsNationTerritoryClosed(side, kBulgaria, x, y);
}

// The neighbour cells of every work-grid cell, -1 where the neighbour lies
// outside the grid; the grid's shape never changes.
const int32_t* NeighbourTable() {
    static const std::vector<int32_t> table = [] {
        std::vector<int32_t> t(size_t(kWorkGridCells) * 6, -1);
        for (int x = 0; x < kWorkGridCells / kNetworkGridRows; ++x)
            for (int y = 0; y < kNetworkGridRows; ++y)
                for (int d = 0; d < 6; ++d) {
                    int nx = 0, ny = 0;
                    if (GetHexNeighbour(x, y, d, &nx, &ny))
                        t[size_t(NetworkCell(x, y) * 6 + d)] = NetworkCell(nx, ny);
                }
        return t;
    }();
    return table.data();
}

int CellX(int cell) {
    return cell / kNetworkGridRows;
}

int CellY(int cell) {
    return cell % kNetworkGridRows;
}

// The price of a sea step from what it depends on: the ice level and sea
// zone of the hex entered, which of the two hexes are Water and the sum of
// their port values.
int SeaLegCost(int ice, int z, bool waterFrom, bool waterTo, int portSum) {
    const bool icyZone = z != kSeaZoneBlackSea && z != kSeaZoneCaspian;
    if (ice > 4 && icyZone) return 4000;
    if (waterFrom && waterTo) {
        if (icyZone && (ice == 3 || ice == 4)) return 6000;
        if (icyZone && (ice == 1 || ice == 2)) return 2000;
        return 1000;
    }
    const int p = portSum / 100;
    if (p < 1) return kFloodClosed;
    int steps = (24 - p) / 4;
    if (steps < 2) steps = 2;
    return steps * 1000;
}

bool gFreshStepPrices = false;

// What the floods ask about hexes and steps, asked of the rules each time:
// the plain computation.
class DirectFacts_c {
  public:
    static constexpr bool kPrune = false;
    explicit DirectFacts_c(int side) : s_(side), o_(GetOtherSide(side)) {}
    int Neighbour(int cell, int d) const {
        int nx = 0, ny = 0;
        return GetHexNeighbour(CellX(cell), CellY(cell), d, &nx, &ny) ? NetworkCell(nx, ny) : -1;
    }
    bool Water(int c) const { return IsWaterHex(CellX(c), CellY(c)); }
    uint8_t Rail(int c) const { return NetworkRailMask(HexAt(CellX(c), CellY(c)), s_); }
    bool RailOpen(int c) const { return HexAt(CellX(c), CellY(c)).railDamage == 0; }
    bool StartOwn(int c) const { return HexControlAt(CellX(c), CellY(c)).startOwner == s_; }
    bool Own(int c) const { return HexControlAt(CellX(c), CellY(c)).owner == s_; }
    bool OtherOwns(int c) const { return HexControlAt(CellX(c), CellY(c)).owner == o_; }
    int Port(int c) const { return PortValueAt(CellX(c), CellY(c)); }
    int Zone(int c) const { return GetSeaZone(CellX(c), CellY(c)); }
    bool Closed(int c) const { return ClosedTerritory(s_, CellX(c), CellY(c)); }
    bool EnemyAdjacent(int c) const { return IsEnemyAdjacent(CellX(c), CellY(c), s_); }
    int32_t Overland(int from, int /*d*/, int to) const {
        return GetHexEntryCost(kScratchUnit, CellX(to), CellY(to), false, CellX(from), CellY(from)) * 1000;
    }
    int32_t SeaLeg(int from, int to) const {
        return GetSeaLegCost(CellX(from), CellY(from), CellX(to), CellY(to));
    }

  private:
    int s_, o_;
};

// The same answers, gathered once for a side's build: nothing the floods
// read is written while they run (units, control, weather and locations stay
// as they are), so every answer holds for the whole build. Per hex: the
// hex's own facts in one small record, read in a pass over the grid before
// the first flood; whether an enemy stands in or next to it asked the first
// time a flood needs it. The overland price of each step is kept from one
// build of the side to the next (see StepPrices_s).
class FastFacts_c {
  public:
    static constexpr bool kPrune = true;

    void Prepare(int side) {
        s_ = side;
        nbr_ = NeighbourTable();
        const int o = GetOtherSide(side);
        StepPrices_s& prices = side == kSideAxis || side == kSideSoviet ? prices_[side - 1] : scratchPrices_;
        const bool fresh = !sigsHeld_;
        const uint64_t unmatchedBefore = unmatched_;
        if (fresh) TakeSignatures();
        const bool kept = side == kSideAxis || side == kSideSoviet;
        std::vector<CellFacts_s>& last = kept ? lastFacts_[side - 1] : scratchFacts_;
        const bool hadLast = last.size() == size_t(kWorkGridCells);
        if (!hadLast) last.assign(size_t(kWorkGridCells), CellFacts_s{});
        factsChanged_.assign(size_t(kWorkGridCells), hadLast ? 0 : 1);
        // The cells whose signature differs from the side's last build. The
        // builds of both sides on the same signatures, each side's last build
        // made on the same signatures too, find the same cells: the list is
        // found again only when either set of signatures differs.
        const bool diffTold = prices.sig.size() == size_t(kWorkGridCells);
        if (diffTold && !(prices.sigGen != 0 && prices.sigGen == diffFrom_ && diffTo_ == sigGen_)) {
            diffFrom_ = prices.sigGen;
            diffTo_ = sigGen_;
            diff_.clear();
            const uint64_t* was = prices.sig.data();
            const uint64_t* now = sigNow_.data();
            static_assert(kWorkGridCells % 8 == 0);
            for (int c = 0; c < kWorkGridCells; c += 8) {
                uint64_t d = 0;
                for (int k = 0; k < 8; ++k)
                    d |= was[c + k] ^ now[c + k];
                if (d == 0) continue;
                for (int k = 0; k < 8; ++k)
                    if (was[c + k] != now[c + k]) diff_.push_back(c + k);
            }
        }
        // A hex's facts read its records (in its signature), the locations'
        // places, nations and ports and the nations' state: while those stand
        // as at the side's last build, a hex whose signature did not change
        // has the facts it had then (the facts kept hold no answer asked
        // during a build). On the first turn a hex may name no location yet
        // (the lookup falls back to the location table).
        const uint64_t facts = sigsHeld_ ? heldFacts_ : FactsSignature();
        const bool reuse = kept && hadLast && !gFreshStepPrices && gGameState.turn > 0 &&
                           lastFactsSig_[side - 1] == facts && diffTold;
        if (kept) lastFactsSig_[side - 1] = facts;
        if (reuse) {
            std::memcpy(cells_, last.data(), sizeof cells_);
            for (int c : diff_)
                ReadCell(c, side, o, last);
        } else {
            for (int c = 0; c < kWorkGridCells; ++c)
                ReadCell(c, side, o, last);
        }
        unmatched_now_ = fresh ? unmatched_ != unmatchedBefore : heldUnmatched_;
        prices.Renew(side, kept && !gFreshStepPrices, nbr_, sigNow_, sigGen_, diffTold ? &diff_ : nullptr);
        steps_ = &prices;
        // The hexes where a flood of this build may read an answer other
        // than the side's last build read: their own facts changed, or a
        // hex within two steps changed its signature (the enemy beside a hex
        // and a step's price read the units, records and owners of the hex
        // and its neighbours).
        if (!kept) return;
        const bool compared = prices.compared;
        uint8_t* changedNow = factsChanged_.data();
        if (compared) OrBytes(changedNow, prices.stale.data());
        // What changed since the last logged build of each place in the
        // order of a build (see Logged).
        for (Pending_s& p : pending_[side - 1]) {
            if (!compared || p.changed.size() != size_t(kWorkGridCells)) {
                p.valid = false;
                continue;
            }
            OrBytes(p.changed.data(), changedNow);
        }
    }

    // The side's floods run first in their build (0, on cleared grids) or
    // second (1, on the other side's network). Changed(side, place) holds
    // the hexes where a flood may read an answer other than the same place's
    // last logged build read; nullptr when that cannot be told (no such
    // build, or a build since that priced every step afresh).
    const uint8_t* Changed(int side, int place) const {
        const Pending_s& p = pending_[side - 1][place];
        return p.valid ? p.changed.data() : nullptr;
    }
    // The builds at the place log their floods: changes count from here.
    void Logged(int side, int place) {
        Pending_s& p = pending_[side - 1][place];
        p.changed.assign(size_t(kWorkGridCells), 0);
        p.valid = true;
    }

    int Neighbour(int cell, int d) const { return nbr_[cell * 6 + d]; }
    bool Water(int c) const { return cells_[c].flags & kWater; }
    uint8_t Rail(int c) const { return cells_[c].rail; }
    bool RailOpen(int c) const { return cells_[c].flags & kRailOpen; }
    bool StartOwn(int c) const { return cells_[c].flags & kStartOwn; }
    bool Own(int c) const { return cells_[c].flags & kOwn; }
    bool OtherOwns(int c) const { return cells_[c].flags & kOtherOwns; }
    int Port(int c) const { return cells_[c].port; }
    int Zone(int c) const { return cells_[c].zone; }
    bool Closed(int c) const { return cells_[c].flags & kClosed; }
    bool EnemyAdjacent(int c) {
        int8_t& e = cells_[c].enemy;
        if (e == kNotAsked) e = FactEnemyAdjacent(CellX(c), CellY(c), s_) ? 1 : 0;
        return e != 0;
    }
    int32_t Overland(int from, int d, int to) {
        StepCost_s& e = steps_->steps[size_t(from * 6 + d)];
        if (e.stamp != steps_->stamp)
            e = {steps_->stamp,
                 GetHexEntryCost(kScratchUnit, CellX(to), CellY(to), false, CellX(from), CellY(from)) * 1000};
        if (e.cost < 1) lowStep_ = true;
        return e.cost;
    }
    // Whether a step priced since the last ClearLowStep cost less than 1:
    // a flood that priced one is not worked out again from its result.
    void ClearLowStep() { lowStep_ = false; }
    bool LowStep() const { return lowStep_; }
    int32_t SeaLeg(int from, int to) {
        int8_t& ice = cells_[to].ice;
        if (ice == kNotAsked) ice = int8_t(GetHexIceLevel(CellX(to), CellY(to)));
        return SeaLegCost(ice, cells_[to].zone, Water(from), Water(to), cells_[from].port + cells_[to].port);
    }

  private:
    enum : uint8_t { kWater = 1, kRailOpen = 2, kStartOwn = 4, kOwn = 8, kOtherOwns = 16, kClosed = 32 };
    static constexpr int8_t kNotAsked = -128;
    struct CellFacts_s {
        uint8_t flags = 0;
        uint8_t rail = 0;
        int8_t zone = 0;
        // Unasked in a fresh record too: the side's last facts are copied
        // whole into a build's (see Prepare).
        int8_t ice = kNotAsked;
        int8_t enemy = kNotAsked;
        int32_t port = 0;
    };
    // to[c] |= from[c] over the work grid, a word at a time.
    static void OrBytes(uint8_t* to, const uint8_t* from) {
        static_assert(kWorkGridCells % 8 == 0);
        for (int c = 0; c < kWorkGridCells; c += 8) {
            uint64_t a = 0, b = 0;
            std::memcpy(&a, to + c, 8);
            std::memcpy(&b, from + c, 8);
            a |= b;
            std::memcpy(to + c, &a, 8);
        }
    }
    struct StepCost_s {
        uint32_t stamp = 0;
        int32_t cost = 0;
    };
    // The overland prices of one side's steps, kept between the side's
    // builds. A step's price (the scratch unit of the side entering a hex
    // from a neighbour) reads the tables of the two hexes, the combat units
    // in and next to them, the date, the weather, the play area and the stacking rule, and
    // the scratch unit, which the side alone decides. Each build takes a
    // signature of every hex (its records and the units listed in it); the
    // prices kept stay true except from the hexes within two steps of a hex
    // whose signature changed, which are asked again; a change of the game's
    // date, weather, play area or rules asks every price again.
    struct StepPrices_s {
        uint32_t stamp = 0;
        bool kept = false;
        uint64_t global = 0;
        std::vector<uint64_t> sig;
        std::vector<StepCost_s> steps;
        std::vector<uint8_t> stale;
        std::vector<int> staleCells; // the cells marked in stale
        uint64_t sigGen = 0;         // the signatures sig holds (see TakeSignatures)
        // Renewals since start-up, and whether the last one compared the
        // signatures with the build before it (stale then holds the hexes
        // whose facts may differ from that build's).
        uint64_t renewals = 0;
        bool compared = false;

        // diff: the cells whose signature differs between sig and sigNow,
        // when told.
        void Renew(int side, bool keep, const int32_t* nbr, const std::vector<uint64_t>& sigNow, uint64_t gen,
                   const std::vector<int>* diff) {
            sigGen = gen;
            if (steps.empty()) steps.assign(size_t(kWorkGridCells) * 6, StepCost_s{});
            ++renewals;
            compared = false;
            const uint64_t g = GlobalSignature(side);
            if (!keep || !kept || g != global) {
                if (NextStamp(stamp)) std::fill(steps.begin(), steps.end(), StepCost_s{});
                kept = keep;
                global = g;
                sig = sigNow;
                return;
            }
            stale.assign(size_t(kWorkGridCells), 0);
            staleCells.clear();
            auto mark = [&](int c) {
                if (stale[size_t(c)]) return;
                stale[size_t(c)] = 1;
                staleCells.push_back(c);
            };
            auto markAround = [&](int c) {
                mark(c);
                for (int d = 0; d < 6; ++d) {
                    const int n = nbr[c * 6 + d];
                    if (n < 0) continue;
                    mark(n);
                    for (int e = 0; e < 6; ++e)
                        if (nbr[n * 6 + e] >= 0) mark(nbr[n * 6 + e]);
                }
            };
            if (diff && sig.size() == sigNow.size()) {
                for (int c : *diff) {
                    markAround(c);
                    sig[size_t(c)] = sigNow[size_t(c)];
                }
            } else {
                for (int c = 0; c < kWorkGridCells; ++c)
                    if (sig[size_t(c)] != sigNow[size_t(c)]) markAround(c);
                sig = sigNow;
            }
            for (int c : staleCells)
                for (int d = 0; d < 6; ++d)
                    steps[size_t(c * 6 + d)].stamp = 0;
            compared = true;
        }
    };

    // A hex's own facts for the side read afresh into cells_, and into the
    // side's last facts, marked changed, where they differ.
    void ReadCell(int c, int side, int o, std::vector<CellFacts_s>& last) {
        const int x = CellX(c), y = CellY(c);
        CellFacts_s& f = cells_[c];
        const Hex_s& h = HexAt(x, y);
        const HexControl_s& ctl = HexControlAt(x, y);
        f.rail = NetworkRailMask(h, side);
        f.flags = uint8_t((h.terrain == kTerrainWater ? kWater : 0) | (h.railDamage == 0 ? kRailOpen : 0) |
                          (ctl.startOwner == side ? kStartOwn : 0) | (ctl.owner == side ? kOwn : 0) |
                          (ctl.owner == o ? kOtherOwns : 0) | (ClosedTerritory(side, x, y) ? kClosed : 0));
        f.zone = int8_t(GetSeaZone(x, y));
        f.ice = kNotAsked;
        f.enemy = kNotAsked;
        f.port = PortValueAt(x, y);
        CellFacts_s& l = last[size_t(c)];
        if (l.flags != f.flags || l.rail != f.rail || l.zone != f.zone || l.port != f.port) {
            factsChanged_[size_t(c)] = 1;
            l = f;
        }
    }

    // What the rules read of the hex's records (terrain, location, rail,
    // rivers and their damage; owners, zones and forts) and what the unit
    // lists read of each unit in its chain. Pricing a step into a hex may
    // set a unit's side from its nation (a unit list's filter does): while a
    // unit there disagrees with its nation, the hex's signature matches no
    // other, so that the steps around it are priced again and the side is
    // set as a fresh pricing sets it.
    static uint64_t HexSignature(const Hex_s& h, const HexControl_s& ctl) {
        uint64_t v = DigestMix(0, uint64_t(uint32_t(h.terrain)) | uint64_t(uint32_t(h.city)) << 32);
        uint32_t control = 0;
        std::memcpy(&control, &ctl, sizeof control);
        v = DigestMix(v, uint64_t(h.railAxis) | uint64_t(h.railSoviet) << 8 | uint64_t(h.minorRiver) << 16 |
                             uint64_t(h.majorRiver) << 24 | uint64_t(h.impassable) << 32 |
                             uint64_t(h.railDamage) << 40);
        return DigestMix(v, control);
    }
    static uint64_t UnitChainSignature(uint64_t v, int id) {
        for (int steps = 0; IsUnitId(id) && steps < kMaxUnits; ++steps) {
            const Unit_s& u = gUnits[id];
            // The next record of the chain while this one is read.
            if (IsUnitId(u.next)) PrefetchBytes(&gUnits[u.next], sizeof(Unit_s));
            v = DigestMix(v, uint64_t(id) | uint64_t(uint16_t(u.x)) << 16 | uint64_t(uint16_t(u.y)) << 32 |
                                 uint64_t(uint16_t(u.type)) << 48);
            v = DigestMix(v, uint64_t(uint16_t(u.player)) | uint64_t(uint16_t(u.nat)) << 16 |
                                 uint64_t(uint8_t(u.routed)) << 32 | uint64_t(uint8_t(u.hidden)) << 40 |
                                 uint64_t(uint8_t(u.detect)) << 48 | uint64_t(uint8_t(u.hq)) << 56);
            v = DigestMix(v, uint64_t(IsCombatUnit(id)) | uint64_t(IsUnitEmpty(id)) << 1 |
                                 uint64_t(IsUnitWeak(id)) << 2 | uint64_t(uint16_t(u.motorized)) << 8);
            if (u.player != NationToSide(u.nat)) v = DigestMix(v, ++unmatched_);
            if (u.next == id) break;
            id = u.next;
        }
        return v;
    }
    // The signature of every cell into sigNow_: the hexes' records in one
    // pass over the tables (every work-grid cell lies inside them), then the
    // unit chains of the hexes that hold one.
    // naval, when given, sets the owners of the rules map's Water hexes as
    // SetNavalHexControl does, each hex before it is signed.
    void TakeSignatures(const NavalWaterOwners_c* naval = nullptr) {
        ++sigGen_;
        sigNow_.resize(size_t(kWorkGridCells));
        uint64_t* out = sigNow_.data();
        withUnits_.clear();
        static_assert(kRulesMapMinY == 0 && kRulesMapMaxY == kNetworkGridRows - 1 &&
                      kRulesMapMaxX == kWorkGridCells / kNetworkGridRows - 1);
        for (int x = 0; x < kWorkGridCells / kNetworkGridRows; ++x) {
            const Hex_s* hexes = &gHexes[x * kMapDim];
            HexControl_s* control = &gHexControl[x * kMapDim];
            const bool navalColumn = naval != nullptr && x >= kRulesMapMinX;
            for (int y = 0; y < kNetworkGridRows; ++y) {
                if (navalColumn && hexes[y].terrain == kTerrainWater)
                    control[y].owner = naval->WaterOwner(x, y);
                out[NetworkCell(x, y)] = HexSignature(hexes[y], control[y]);
                if (hexes[y].firstUnit != 0) withUnits_.push_back(NetworkCell(x, y));
            }
        }
        // The first unit of a chain a few hexes on is asked for ahead: the
        // records lie scattered, and each chain's walk would wait on them.
        constexpr size_t kAhead = 4;
        const size_t n = withUnits_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) PrefetchFirstUnit(withUnits_[i + kAhead]);
            const int c = withUnits_[i];
            out[c] = UnitChainSignature(out[c], gHexes[CellX(c) * kMapDim + CellY(c)].firstUnit);
        }
    }
    static void PrefetchFirstUnit(int c) {
        const int id = gHexes[CellX(c) * kMapDim + CellY(c)].firstUnit;
        if (IsUnitId(id)) PrefetchBytes(&gUnits[id], sizeof(Unit_s));
    }
    // In four independent lanes (a lane's mixes wait on each other, the
    // lanes' do not), folded together at the end.
    static uint64_t FactsSignature() {
        const int n = LocationCount();
        uint64_t lane[4] = {DigestMix(0, uint64_t(uint32_t(n))), DigestMix(1, 0), DigestMix(2, 0),
                            DigestMix(3, 0)};
        for (int loc = 1; loc < n; ++loc) {
            const City_s& c = gCities.city[loc];
            uint64_t& v = lane[loc & 3];
            v = DigestMix(v, uint64_t(uint16_t(c.x)) | uint64_t(uint16_t(c.y)) << 16 |
                                 uint64_t(uint32_t(c.nat)) << 32);
            v = DigestMix(v, uint64_t(uint32_t(c.portValue)));
        }
        // A hex's location cache may name a slot past the count (the
        // editor links its slots whatever the count): the territory test
        // reads that slot's nation all the same.
        for (int loc = n > 1 ? n : 1; loc < kMaxCities; ++loc) {
            uint64_t& v = lane[loc & 3];
            v = DigestMix(v, uint64_t(uint32_t(gCities.city[loc].nat)));
        }
        uint64_t v = DigestMix(DigestMix(lane[0], lane[1]), DigestMix(lane[2], lane[3]));
        return DigestMixBytes(v, gGameState.nationStatus, sizeof gGameState.nationStatus);
    }
    static uint64_t GlobalSignature(int side) {
        const GameState_s& gs = gGameState;
        uint64_t v = DigestMix(0, uint64_t(side));
        v = DigestMix(v, uint64_t(uint16_t(gs.year)) | uint64_t(uint16_t(gs.month)) << 16 |
                             uint64_t(uint16_t(gs.day)) << 32 | uint64_t(uint16_t(gs.turn)) << 48);
        v = DigestMix(v, uint64_t(uint16_t(gs.playerSide)) | uint64_t(gs.turnProcessing) << 16 |
                             uint64_t(gs.strictStacking) << 24);
        v = DigestMix(v, uint64_t(uint16_t(gs.playMinX)) | uint64_t(uint16_t(gs.playMaxX)) << 16 |
                             uint64_t(uint16_t(gs.playMinY)) << 32 | uint64_t(uint16_t(gs.playMaxY)) << 48);
        v = DigestMixBytes(v, gs.weather, sizeof gs.weather);
        return DigestMixBytes(v, gs.iceLevel, sizeof gs.iceLevel);
    }

  public:
    // Between the two calls the signatures taken by the first Prepare serve
    // every Prepare: for the builds of both sides, between which no table
    // that a signature reads changes.
    // naval as in TakeSignatures.
    void HoldSignatures(const NavalWaterOwners_c* naval = nullptr) {
        sigsHeld_ = false;
        const uint64_t unmatchedBefore = unmatched_;
        TakeSignatures(naval);
        heldUnmatched_ = unmatched_ != unmatchedBefore;
        heldFacts_ = FactsSignature();
        sigsHeld_ = true;
    }
    void ReleaseSignatures() { sigsHeld_ = false; }

    // Whether a unit on the map disagreed with its nation when the build's
    // signatures were taken. Pricing a step or asking for the enemy next to
    // a hex sets the side of the units listed there, so such a build asks
    // exactly what a whole run asks: its floods are run whole.
    bool UnitsDisagree() const { return unmatched_now_; }

  private:
    static inline uint64_t unmatched_ = 0;
    bool unmatched_now_ = false, heldUnmatched_ = false;
    int s_ = 0;
    const int32_t* nbr_ = nullptr;
    bool sigsHeld_ = false;
    uint64_t heldFacts_ = 0;
    std::vector<int> withUnits_;
    // The cells whose signature differs from the side's last build (see
    // Prepare), and whether they were told.
    std::vector<int> diff_;
    // Which signatures sigNow_ holds, counted from 1; the signatures diff_
    // was found between.
    uint64_t sigGen_ = 0, diffFrom_ = 0, diffTo_ = 0;
    bool lowStep_ = false;
    std::vector<uint64_t> sigNow_;
    CellFacts_s cells_[kWorkGridCells];
    std::vector<CellFacts_s> lastFacts_[2];
    uint64_t lastFactsSig_[2] = {0, 0};
    std::vector<CellFacts_s> scratchFacts_;
    std::vector<uint8_t> factsChanged_;
    struct Pending_s {
        bool valid = false;
        std::vector<uint8_t> changed;
    };
    Pending_s pending_[2][2];
    StepPrices_s prices_[2];
    StepPrices_s scratchPrices_; // a side outside 1 and 2: never kept
    StepPrices_s* steps_ = nullptr;
};

FastFacts_c gFastFacts;
bool gInSideBuild = false;

// The relaxation shared by both floods. r is the budget left after the
// step; the grid keeps the lowest value ever written.
template <class Q, class F> struct Relax_s {
    int32_t* grid;
    Q* open;
    F* f;
    bool overflowed = false;

    // Whether a step to cell n from an entry with budget b could pass the
    // relaxation at any step cost (costs are never negative): when not, the
    // fast flood need not price the step. Pricing has no effect of its own,
    // so this changes no result.
    bool MayImprove(int n, int32_t b) const {
        if (CellX(n) < 1) return false;
        if (!f->Own(n) && !f->Water(n)) return false;
        const int32_t v = grid[n];
        if (v >= 1 && v <= kValueBase - b) return false;
        return gPathGrid[n].mp < b;
    }

    void Step(int n, int32_t b, int32_t c) {
        const int32_t r = b - c;
        if (r < 0 || CellX(n) < 1) return;
        if (!f->Own(n) && !f->Water(n)) return;
        const int32_t v = grid[n];
        if (v >= 1 && v <= kValueBase - r) return;
        PathCell_s& pc = gPathGrid[n];
        if (pc.mp >= r) return;
        pc = {r, 1};
        grid[n] = kValueBase - r;
        if (!open->Push(n, r) && !overflowed) {
            overflowed = true;
            AddEventMessage(kEventCatDebugLog, u"Supply flood open list full at %d,%d", CellX(n), CellY(n));
        }
    }
};

FloodQueue_c& OpenList() {
    static FloodQueue_c open(kWorkGridCells);
    open.Clear();
    return open;
}

// The plain open list: the most budget first, the newest push among equal
// budgets, with no limit; a raised cell is pushed again and its old entry is
// expanded later for nothing. A binary heap on (budget, push number): it
// takes its entries in the order of a sorted array whose insertions go after
// the equal budgets, without moving the array's tail on every push (under
// the sanitizers those moves were most of a plain flood's time).
class SortedOpenList_c {
  public:
    void Clear() {
        e_.clear();
        pushes_ = 0;
    }
    bool Empty() const { return e_.empty(); }
    bool Push(int cell, int32_t b) {
        e_.push_back({b, cell, ++pushes_});
        std::push_heap(e_.begin(), e_.end(), TakenAfter);
        return true;
    }
    void Pop(int* cell, int32_t* b) {
        std::pop_heap(e_.begin(), e_.end(), TakenAfter);
        *cell = e_.back().cell;
        *b = e_.back().b;
        e_.pop_back();
    }

  private:
    struct Entry_s {
        int32_t b;
        int32_t cell;
        uint64_t push;
    };
    // Whether x is taken after y: less budget, or as much pushed earlier.
    static bool TakenAfter(const Entry_s& x, const Entry_s& y) {
        return x.b != y.b ? x.b < y.b : x.push < y.push;
    }
    std::vector<Entry_s> e_;
    uint64_t pushes_ = 0;
};

SortedOpenList_c& PlainOpenList() {
    static SortedOpenList_c open;
    open.Clear();
    return open;
}

bool gPlainFloods = false;

// A flood's scratch unit and counters; clearPath false leaves gPathGrid as
// it is for a flood worked out from its last result (see SideBuildFlood).
void StartFlood(int side, bool clearPath = true) {
    ++gFloods;
    if (clearPath) std::memset(gPathGrid, 0, sizeof gPathGrid);
    gPathGeneration = 1;
    ScratchProfile_s p;
    p.side = side;
    p.motorized = 1;
    SetScratchUnitProfile(p);
}

} // namespace

int64_t SupplyFloodCount() {
    return gFloods;
}

int GetSeaLegCost(int x1, int y1, int x2, int y2) {
    return SeaLegCost(GetHexIceLevel(x2, y2), GetSeaZone(x2, y2), IsWaterHex(x1, y1), IsWaterHex(x2, y2),
                      PortValueAt(x1, y1) + PortValueAt(x2, y2));
}

namespace {

// The supply flood's expansion until its open list runs dry.
template <class Q, class F> void SupplyFloodOn(Q& open, F& f) {
    Relax_s<Q, F> relax{gSupplyGrid, &open, &f};
    while (!open.Empty()) {
        int cell = 0;
        int32_t b = 0;
        open.Pop(&cell, &b);
        const int32_t gv = gSupplyGrid[cell];
        const uint8_t maskX = f.Rail(cell);
        const bool waterX = f.Water(cell);
        const bool ownX = f.StartOwn(cell);
        int enemyX = -1; // IsEnemyAdjacent at the hex taken, asked once when needed
        const int portX = f.Port(cell);
        const int zoneX = f.Zone(cell);
        for (int d = 0; d < 6; ++d) {
            const int n = f.Neighbour(cell, d);
            if (n < 0 || (F::kPrune && !relax.MayImprove(n, b))) continue;
            int32_t c = -1;
            if (f.Closed(n)) c = kFloodClosed;
            if (c < 0 && NetworkHasBit(maskX, d) && f.Rail(n) != 0 && f.RailOpen(n) && ownX &&
                f.StartOwn(n) && gv >= 1) {
                if (enemyX < 0) enemyX = f.EnemyAdjacent(cell) ? 1 : 0;
                if (enemyX == 0) {
                    if (gv <= 499)
                        c = f.EnemyAdjacent(n) ? 1000 : 1;
                    else
                        c = 1000;
                }
            }
            const bool waterN = f.Water(n);
            if (c < 0 && (waterX || waterN) && !f.OtherOwns(n)) {
                const int p = (portX + f.Port(n)) / 100;
                if ((waterX && waterN) || p >= 1) {
                    c = f.SeaLeg(cell, n);
                    if (gv < 1000 && zoneX != kSeaZoneLadoga && f.Zone(n) != kSeaZoneLadoga) c /= 1000;
                    if (gv < 500 && waterX && c < 500) c += 500;
                }
            }
            if (c < 0) c = waterX || waterN || !f.Own(n) ? kFloodClosed : f.Overland(cell, d, n);
            relax.Step(n, b, c);
        }
    }
}

template <class Q, class F> void SupplyFlood(Q& open, F& f, int x, int y, int startValue) {
    const int start = NetworkCell(x, y);
    gSupplyGrid[start] = startValue;
    open.Push(start, kFloodBudget);
    SupplyFloodOn(open, f);
}

// The rail flood's expansion until its open list runs dry.
template <class Q, class F> void RailFloodOn(Q& open, F& f) {
    Relax_s<Q, F> relax{gRailGrid, &open, &f};
    while (!open.Empty()) {
        int cell = 0;
        int32_t b = 0;
        open.Pop(&cell, &b);
        const int32_t rv = gRailGrid[cell];
        const uint8_t maskX = f.Rail(cell);
        const bool waterX = f.Water(cell);
        const int portX = f.Port(cell);
        for (int d = 0; d < 6; ++d) {
            const int n = f.Neighbour(cell, d);
            if (n < 0 || (F::kPrune && !relax.MayImprove(n, b))) continue;
            const bool waterN = f.Water(n);
            const bool open_ = !f.OtherOwns(n);
            int32_t c = 1000;
            if (f.Closed(n)) {
                c = kFloodClosed;
            } else if (NetworkHasBit(maskX, d) && f.Rail(n) != 0 && f.RailOpen(n) && rv >= 1 && rv <= 999 &&
                       f.StartOwn(n) && !f.EnemyAdjacent(n)) {
                c = 1;
            } else if (waterX && waterN && open_) {
                c = rv < 1000 ? 1 : 1000;
            } else if ((waterX || waterN) && open_ && (portX + f.Port(n)) / 100 >= 1) {
                c = rv < 1000 ? 1 : 1000;
            } else if (waterX || waterN || !f.Own(n)) {
                c = kFloodClosed;
            }
            relax.Step(n, b, c);
        }
    }
}

template <class Q, class F> void RailFlood(Q& open, F& f, int x, int y) {
    const int start = NetworkCell(x, y);
    gRailGrid[start] = 1;
    open.Push(start, kFloodBudget);
    RailFloodOn(open, f);
}

// Runs one flood with the plain or the fast open list and facts.
template <class Run> void RunFlood(int side, Run run) {
    StartFlood(side);
    if (gPlainFloods) {
        DirectFacts_c facts(side);
        run(PlainOpenList(), facts);
    } else {
        SearchFactsScope_s scope; // the facts that the movement costs gather
        if (!gInSideBuild) gFastFacts.Prepare(side);
        run(OpenList(), gFastFacts);
    }
}

// The price of one step of the supply flood from the taken cell m (its
// value gv) to its neighbour n in direction d, as SupplyFloodOn prices it.
template <class F> int32_t SupplyStepCost(F& f, int m, int d, int n, int32_t gv) {
    int32_t c = -1;
    if (f.Closed(n)) c = kFloodClosed;
    if (c < 0 && NetworkHasBit(f.Rail(m), d) && f.Rail(n) != 0 && f.RailOpen(n) && f.StartOwn(m) &&
        f.StartOwn(n) && gv >= 1 && !f.EnemyAdjacent(m))
        c = gv <= 499 ? (f.EnemyAdjacent(n) ? 1000 : 1) : 1000;
    const bool waterX = f.Water(m), waterN = f.Water(n);
    if (c < 0 && (waterX || waterN) && !f.OtherOwns(n)) {
        const int p = (f.Port(m) + f.Port(n)) / 100;
        if ((waterX && waterN) || p >= 1) {
            c = f.SeaLeg(m, n);
            if (gv < 1000 && f.Zone(m) != kSeaZoneLadoga && f.Zone(n) != kSeaZoneLadoga) c /= 1000;
            if (gv < 500 && waterX && c < 500) c += 500;
        }
    }
    if (c < 0) c = waterX || waterN || !f.Own(n) ? kFloodClosed : f.Overland(m, d, n);
    return c;
}

// The same for the rail flood (RailFloodOn), rv the taken cell's value.
template <class F> int32_t RailStepCost(F& f, int m, int d, int n, int32_t rv) {
    const bool waterX = f.Water(m), waterN = f.Water(n);
    const bool open = !f.OtherOwns(n);
    if (f.Closed(n)) return kFloodClosed;
    if (NetworkHasBit(f.Rail(m), d) && f.Rail(n) != 0 && f.RailOpen(n) && rv >= 1 && rv <= 999 &&
        f.StartOwn(n) && !f.EnemyAdjacent(n))
        return 1;
    if (waterX && waterN && open) return rv < 1000 ? 1 : 1000;
    if ((waterX || waterN) && open && (f.Port(m) + f.Port(n)) / 100 >= 1) return rv < 1000 ? 1 : 1000;
    if (waterX || waterN || !f.Own(n)) return kFloodClosed;
    return 1000;
}

// The direction from each cell's neighbour back to the cell, -1 where the
// neighbour lies outside the grid.
const int8_t* BackDirectionTable() {
    static const std::vector<int8_t> table = [] {
        const int32_t* nbr = NeighbourTable();
        std::vector<int8_t> t(size_t(kWorkGridCells) * 6, -1);
        for (int c = 0; c < kWorkGridCells; ++c)
            for (int d = 0; d < 6; ++d) {
                const int n = nbr[c * 6 + d];
                if (n < 0) continue;
                for (int e = 0; e < 6; ++e)
                    if (nbr[n * 6 + e] == c) t[size_t(c * 6 + d)] = int8_t(e);
            }
        return t;
    }();
    return table.data();
}

// A side's build floods from the same sources as its last build, over a
// game that differs from it in a few hexes (a battle, a move). Each flood
// of the build keeps its result: the budget it left in every hex (0 where
// it wrote nothing), with the grid it started on.
//
// What a flood leaves does not hang on the order of its takes. Every step
// costs at least 1, so a hex is taken once, at its final budget, after every
// hex that can raise it; its budget is the best that any neighbour's final
// budget gives it through one step (b_m less the step's price from m, which
// reads m's own value), kept when it beats the hex's value on the grid the
// flood started on. Those equations have one solution: where two differed,
// the highest differing budget would come from a neighbour that is higher
// still, and so the same in both. The next build's flood therefore need only
// work out again the hexes where that answer may move: a hex whose facts or
// starting value changed, or next to one whose facts changed (the prices
// into it), and, as the work goes on, every hex next to a hex whose budget
// moved at a level above the hex's own. The price of a step is not monotone
// in the budget (a sea leg from a hex at 499 costs 1000, from 500 501), so
// a neighbour raised counts as much as one lowered.
//
// The work runs down the budgets as the flood does. A hex in question is
// listed at its old budget and at every budget a neighbour worked out gives
// it; when taken at level L its budget is worked out from its neighbours
// whose budgets are known above L (those not in question keep theirs, those
// in question were settled before L). Matching L it is settled; below L it
// is listed again lower, and when L was its old budget it has lost it and
// its neighbours below come into question.
struct FloodLog_s {
    bool valid = false;
    int x = 0, y = 0, startValue = 0;
    std::vector<int32_t> prior;  // the grid the flood started on
    std::vector<int32_t> budget; // its budget in every hex, 0 not reached
    std::vector<int32_t> output; // the grid the flood left
    int64_t reached = 0;         // hexes with a budget, the source aside
};

constexpr int kLoggedSources = 8;
// Side, place in the build's order, source, supply (0) or rail (1).
FloodLog_s gFloodLogs[2][2][kLoggedSources][2];
int64_t gTakesRun = 0, gTakesPutBack = 0;

class FloodRepair_c {
  public:
    // Works the flood of the log out again on the grid as it stands (the
    // grid the flood starts on now) where it may differ; near lists the
    // hexes whose facts may differ and their neighbours. Answers false when
    // the flood must be run whole (a step priced below 1).
    template <class F>
    bool Run(int kind, F& f, FloodLog_s& log, const std::vector<int32_t>& near, const int32_t* grid,
             int start) {
        if (held_.size() != size_t(kWorkGridCells)) {
            held_.assign(size_t(kWorkGridCells), 0);
            settled_.assign(size_t(kWorkGridCells), 0);
            lost_.assign(size_t(kWorkGridCells), 0);
            value_.assign(size_t(kWorkGridCells), 0);
        }
        if (++stamp_ == 0) {
            std::fill(held_.begin(), held_.end(), 0);
            std::fill(settled_.begin(), settled_.end(), 0);
            std::fill(lost_.begin(), lost_.end(), 0);
            stamp_ = 1;
        }
        nbr_ = NeighbourTable();
        back_ = BackDirectionTable();
        kind_ = kind;
        start_ = start;
        grid_ = grid;
        old_ = log.budget.data();
        heap_.clear();
        held.clear();
        failed_ = false;
        // The hexes in question from the start: facts changed and their
        // neighbours (the prices into those), a starting value changed. The
        // log takes the grid the flood starts on now.
        for (int c : near)
            Hold(c);
        // Compared a block at a time: few values differ, if any.
        int32_t* prior = log.prior.data();
        constexpr int kBlock = 256;
        for (int c0 = 0; c0 < kWorkGridCells; c0 += kBlock) {
            const int n = std::min(kBlock, kWorkGridCells - c0);
            if (std::memcmp(grid + c0, prior + c0, size_t(n) * sizeof(int32_t)) == 0) continue;
            for (int c = c0; c < c0 + n; ++c)
                if (grid[c] != prior[c]) {
                    prior[c] = grid[c];
                    Hold(c);
                }
        }
        // Their budgets through the hexes not in question.
        const size_t first = held.size();
        for (size_t i = 0; i < first; ++i) {
            const int c = held[i];
            const int32_t e = Best(f, c);
            if (e > 0 && e != old_[c]) List(e, c);
        }
        int64_t takes = 0;
        while (!heap_.empty() && !failed_) {
            std::pop_heap(heap_.begin(), heap_.end());
            const auto [level, k] = heap_.back();
            heap_.pop_back();
            if (settled_[size_t(k)] == stamp_) continue;
            ++takes;
            const int32_t e = Best(f, k);
            if (e > level) { // a hex was not listed where it stands
                failed_ = true;
                break;
            }
            if (e == level) {
                Settle(f, k, level);
                continue;
            }
            if (level == old_[k] && lost_[size_t(k)] != stamp_) {
                lost_[size_t(k)] = stamp_;
                HoldBelow(k, level);
            }
            if (e > 0) List(e, k);
        }
        gTakesRun += takes;
        if (failed_) return false;
        // What the flood leaves changes only in the hexes in question.
        heldReached = heldReachedBefore = 0;
        for (int c : held) {
            heldReachedBefore += log.budget[size_t(c)] > 0;
            const int32_t b = settled_[size_t(c)] == stamp_ ? value_[size_t(c)] : 0;
            log.budget[size_t(c)] = b;
            log.output[size_t(c)] = b > 0 ? kValueBase - b : grid[c];
            heldReached += b > 0;
        }
        return true;
    }

    std::vector<int32_t> held;     // the hexes in question, each once
    int64_t heldReached = 0;       // of those, the hexes the flood reaches
    int64_t heldReachedBefore = 0; // and those its last result reached

  private:
    void List(int32_t level, int c) {
        heap_.push_back({level, c});
        std::push_heap(heap_.begin(), heap_.end());
    }
    void Hold(int c) {
        if (c == start_ || held_[size_t(c)] == stamp_) return;
        held_[size_t(c)] = stamp_;
        held.push_back(c);
        if (old_[c] > 0) List(old_[c], c);
    }
    // The neighbours of c whose budgets reach no higher than level.
    void HoldBelow(int c, int32_t level) {
        for (int d = 0; d < 6; ++d) {
            const int n = nbr_[c * 6 + d];
            if (n >= 0 && held_[size_t(n)] != stamp_ && old_[n] <= level) Hold(n);
        }
    }
    // The budget of c as far as it is known: settled, or kept when not in
    // question; -1 while in question and not settled.
    int32_t Known(int c) const {
        if (c == start_) return kFloodBudget;
        if (held_[size_t(c)] != stamp_) return old_[c];
        return settled_[size_t(c)] == stamp_ ? value_[size_t(c)] : -1;
    }
    // What a step from m (budget bm) in direction d leaves in n, as the
    // flood's relaxation takes it; 0 when it writes nothing.
    template <class F> int32_t Through(F& f, int m, int d, int n, int32_t bm) {
        const int32_t gv = kValueBase - bm;
        const int32_t c = kind_ == 0 ? SupplyStepCost(f, m, d, n, gv) : RailStepCost(f, m, d, n, gv);
        if (c < 1) {
            failed_ = true;
            return 0;
        }
        const int32_t r = bm - c;
        if (r <= 0 || CellX(n) < 1) return 0;
        if (!f.Own(n) && !f.Water(n)) return 0;
        const int32_t v = grid_[n];
        if (v >= 1 && v <= kValueBase - r) return 0;
        return r;
    }
    template <class F> int32_t Best(F& f, int n) {
        int32_t best = 0;
        for (int d = 0; d < 6; ++d) {
            const int m = nbr_[n * 6 + d];
            if (m < 0) continue;
            const int32_t bm = Known(m);
            if (bm <= best) continue; // a step costs at least 1
            const int32_t r = Through(f, m, back_[n * 6 + d], n, bm);
            if (r > best) best = r;
        }
        return best;
    }
    template <class F> void Settle(F& f, int k, int32_t level) {
        settled_[size_t(k)] = stamp_;
        value_[size_t(k)] = level;
        const bool moved = level != old_[k];
        for (int d = 0; d < 6; ++d) {
            const int n = nbr_[k * 6 + d];
            if (n < 0 || n == start_) continue;
            if (held_[size_t(n)] != stamp_) {
                if (!moved || old_[n] > level) continue;
                Hold(n);
            }
            if (settled_[size_t(n)] == stamp_) continue;
            const int32_t r = Through(f, k, d, n, level);
            if (r > 0) List(r, n);
        }
    }

    std::vector<uint32_t> held_, settled_, lost_;
    std::vector<int32_t> value_;
    std::vector<std::pair<int32_t, int32_t>> heap_;
    uint32_t stamp_ = 0;
    const int32_t* nbr_ = nullptr;
    const int8_t* back_ = nullptr;
    const int32_t* grid_ = nullptr;
    const int32_t* old_ = nullptr;
    int kind_ = 0, start_ = 0;
    bool failed_ = false;
};

FloodRepair_c gFloodRepair;

// The flood worked out from its last result that gPathGrid must show at the
// end of the build, as the last flood leaves it when run whole; nullptr
// when gPathGrid shows the last flood already.
const FloodLog_s* gPathFrom = nullptr;

void ShowLastFloodInPathGrid() {
    if (gPathFrom == nullptr) return;
    const FloodLog_s& log = *gPathFrom;
    gPathFrom = nullptr;
    const int start = NetworkCell(log.x, log.y);
    // Each cell written whole in one pass, its padding cleared: the budget
    // and generation 1 where the flood reached, zeros elsewhere.
    static_assert(sizeof(PathCell_s) == 8 && offsetof(PathCell_s, mp) == 0 &&
                  offsetof(PathCell_s, generation) == 4);
    const int32_t* budget = log.budget.data();
    auto* out = reinterpret_cast<unsigned char*>(gPathGrid);
    for (int c = 0; c < kWorkGridCells; ++c) {
        const int32_t b = budget[c];
        const uint64_t w = b > 0 ? uint64_t(uint32_t(b)) | uint64_t(1) << 32 : 0;
        std::memcpy(out + size_t(c) * 8, &w, 8);
    }
    // The source's own cell shows nothing.
    if (start >= 0 && start < kWorkGridCells) std::memset(&gPathGrid[start], 0, sizeof(PathCell_s));
}

// The hexes whose facts may differ from the last logged build at the side's
// place and their neighbours, gathered once for the floods of a build;
// nullptr when that cannot be told.
uint64_t gBuildCount = 0;
const std::vector<int32_t>* NearChanges(int side, int place) {
    static std::vector<int32_t> near;
    static std::vector<uint8_t> mark;
    static uint64_t builtFor = 0;
    static const uint8_t* from = nullptr;
    const uint8_t* changed = gFastFacts.Changed(side, place);
    if (changed == nullptr) return nullptr;
    if (builtFor == gBuildCount && from == changed) return &near;
    builtFor = gBuildCount;
    from = changed;
    const int32_t* nbr = NeighbourTable();
    mark.assign(size_t(kWorkGridCells), 0);
    near.clear();
    auto add = [&](int c) {
        if (!mark[size_t(c)]) {
            mark[size_t(c)] = 1;
            near.push_back(c);
        }
    };
    for (int c = 0; c < kWorkGridCells; ++c) {
        // Eight hexes at a time while none changed.
        if (c % 8 == 0 && c + 8 <= kWorkGridCells) {
            uint64_t w = 0;
            std::memcpy(&w, changed + c, sizeof w);
            if (w == 0) {
                c += 7;
                continue;
            }
        }
        if (!changed[c]) continue;
        add(c);
        for (int d = 0; d < 6; ++d)
            if (nbr[c * 6 + d] >= 0) add(nbr[c * 6 + d]);
    }
    return &near;
}

// The open list of a flood run whole, counting its takes.
class CountingQueue_c {
  public:
    CountingQueue_c(FloodQueue_c& q, int64_t* takes) : q_(q), takes_(takes) {}
    bool Empty() const { return q_.Empty(); }
    bool Push(int cell, int32_t b) { return q_.Push(cell, b); }
    void Pop(int* cell, int32_t* b) {
        q_.Pop(cell, b);
        ++*takes_;
    }

  private:
    FloodQueue_c& q_;
    int64_t* takes_;
};

// One flood of a side's build at its place (kind 0 the supply flood from
// (x, y) with startValue, 1 the rail flood), the index-th source of the build.
void SideBuildFlood(int side, int place, int index, int kind, int x, int y, int startValue) {
    if (gPlainFloods || (side != kSideAxis && side != kSideSoviet) || index < 0 || index >= kLoggedSources) {
        if (kind == 0)
            FloodRailNet(x, y, startValue);
        else
            FloodRailNetFromHq(x, y);
        return;
    }
    FloodLog_s& log = gFloodLogs[side - 1][place][index][kind];
    if (!IsHexOnRulesMap(x, y) || (kind == 0 && HexControlAt(x, y).startOwner != side)) {
        log.valid = false; // no flood: the log no longer holds this build's
        return;
    }
    int32_t* grid = kind == 0 ? gSupplyGrid : gRailGrid;
    const int start = NetworkCell(x, y);
    const std::vector<int32_t>* near = gFastFacts.UnitsDisagree() ? nullptr : NearChanges(side, place);
    // The source's budget stands for its start value in the steps from it.
    const bool repair =
        near != nullptr && log.valid && log.x == x && log.y == y && log.startValue == startValue &&
        startValue == kValueBase - kFloodBudget && log.prior.size() == size_t(kWorkGridCells) &&
        log.budget.size() == size_t(kWorkGridCells) && log.output.size() == size_t(kWorkGridCells);
    log.valid = false;
    StartFlood(side, !repair);
    SearchFactsScope_s scope;
    gFastFacts.ClearLowStep();
    if (repair && gFloodRepair.Run(kind, gFastFacts, log, *near, grid, start)) {
        std::copy(log.output.begin(), log.output.end(), grid);
        const int64_t reached = log.reached + gFloodRepair.heldReached - gFloodRepair.heldReachedBefore;
        gTakesPutBack += reached - gFloodRepair.heldReached;
        log.reached = reached;
        gPathFrom = &log;
    } else {
        if (repair) std::memset(gPathGrid, 0, sizeof gPathGrid);
        log.prior.assign(grid, grid + kWorkGridCells);
        FloodQueue_c& open = OpenList();
        grid[start] = startValue;
        open.Push(start, kFloodBudget);
        int64_t takes = 0;
        CountingQueue_c q(open, &takes);
        if (kind == 0)
            SupplyFloodOn(q, gFastFacts);
        else
            RailFloodOn(q, gFastFacts);
        gTakesRun += takes;
        log.budget.resize(size_t(kWorkGridCells));
        log.reached = 0;
        for (int c = 0; c < kWorkGridCells; ++c) {
            const int32_t b = gPathGrid[c].generation == 1 ? gPathGrid[c].mp : 0;
            log.budget[size_t(c)] = b;
            log.reached += b > 0;
        }
        log.budget[size_t(start)] = kFloodBudget;
        log.output.assign(grid, grid + kWorkGridCells);
        gPathFrom = nullptr;
    }
    log.x = x;
    log.y = y;
    log.startValue = startValue;
    log.valid = !gFastFacts.LowStep();
}

} // namespace

void FloodRailNet(int x, int y, int startValue) {
    const int s = gGameState.playerSide;
    if (!IsHexOnRulesMap(x, y) || HexControlAt(x, y).startOwner != s) return;
    RunFlood(s, [&](auto& open, auto& facts) { SupplyFlood(open, facts, x, y, startValue); });
}

void FloodRailNetFromHq(int x, int y) {
    if (!IsHexOnRulesMap(x, y)) return;
    RunFlood(gGameState.playerSide, [&](auto& open, auto& facts) { RailFlood(open, facts, x, y); });
}

void SupplyFloodTakes(int64_t* run, int64_t* putBack) {
    if (run) *run = gTakesRun;
    if (putBack) *putBack = gTakesPutBack;
}

void SetPlainSupplyFloods(bool plain) {
    gPlainFloods = plain;
}

void SetFreshStepPrices(bool fresh) {
    gFreshStepPrices = fresh;
}

int GetSupplySources(int side, SupplySource_s* out, int max) {
    static constexpr int kAxisLocations[] = {49, 2, 355};
    static constexpr int kSovietLocations[] = {469, 46};
    int n = 0;
    auto add = [&](int x, int y) {
        if (n < max) out[n++] = {x, y};
    };
    auto addLocation = [&](int loc) {
        // Ids beyond the location count name no location of this scenario.
        if (!IsLiveLocation(loc)) return;
        add(gCities.city[loc].x, gCities.city[loc].y);
    };
    if (side == kSideAxis) {
        for (int loc : kAxisLocations)
            addLocation(loc);
        add(41, 48);
    } else if (side == kSideSoviet) {
        for (int loc : kSovietLocations)
            addLocation(loc);
    }
    if ((side == kSideAxis || side == kSideSoviet) && gGameState.supplyHex[side].x > 0)
        add(gGameState.supplyHex[side].x, gGameState.supplyHex[side].y);
    return n;
}

namespace {

// place: 0 when the grids were cleared for this side, 1 when they hold the
// other side's network.
void FloodSources(int side, int place) {
    SupplySource_s sources[8];
    const int n = GetSupplySources(side, sources, 8);
    // The floods of the build share the facts gathered here, and those the
    // movement costs gather (the side to move stays as it is meanwhile).
    std::optional<SearchFactsScope_s> scope;
    if (!gPlainFloods) {
        scope.emplace();
        gFastFacts.Prepare(side);
    }
    gInSideBuild = true;
    ++gBuildCount;
    for (int i = 0; i < n; ++i) {
        SideBuildFlood(gGameState.playerSide, place, i, 0, sources[i].x, sources[i].y, 1);
        SideBuildFlood(gGameState.playerSide, place, i, 1, sources[i].x, sources[i].y, 1);
    }
    gInSideBuild = false;
    ShowLastFloodInPathGrid();
    // Sources beyond those logged would leave floods of this build out of
    // the logs: the changes then count from the last build that logged
    // them all (only more hexes are asked afresh).
    if (!gPlainFloods && (side == kSideAxis || side == kSideSoviet) && n <= kLoggedSources)
        gFastFacts.Logged(side, place);
}

void ClearGrids() {
    std::memset(gSupplyGrid, 0, sizeof gSupplyGrid);
    std::memset(gRailGrid, 0, sizeof gRailGrid);
}

} // namespace

void BuildSupplyGrids() {
    const int side = gGameState.playerSide;
    SetNavalHexControl(GetOtherSide(side));
    ClearGrids();
    FloodSources(side, 0);
}

void BuildSupplySourceMaps() {
    GameState_s& gs = gGameState;
    const int16_t mover = gs.playerSide;
    const int other = GetOtherSide(mover);
    ClearGrids();
    if (gPlainFloods) {
        SetNavalHexControl(other);
    } else {
        // The sea control set in the signatures' pass over the hexes.
        static NavalWaterOwners_c naval;
        naval.Prepare(other);
        gFastFacts.HoldSignatures(&naval);
    }
    FloodSources(mover, 0);
    gs.playerSide = int16_t(other);
    FloodSources(other, 1);
    gs.playerSide = mover;
    gFastFacts.ReleaseSignatures();
}

namespace {

// The other side's floods into grids that hold the side to move's network.
void AddOtherSideFloods() {
    GameState_s& gs = gGameState;
    const int16_t mover = gs.playerSide;
    gs.playerSide = int16_t(GetOtherSide(mover));
    FloodSources(gs.playerSide, 1);
    gs.playerSide = mover;
}

void SetUnitSupplyStates(int side, int onlySide);

} // namespace

void SetUnitOffRailValues(int side, int onlySide) {
    BuildSupplySourceMaps();
    SetUnitSupplyStates(side, onlySide);
}

void SetUnitOffRailValuesOnBuiltGrids(int side, int onlySide) {
    if (gPlainFloods) {
        SetUnitOffRailValues(side, onlySide);
        return;
    }
    AddOtherSideFloods();
    SetUnitSupplyStates(side, onlySide);
}

namespace {

void SetUnitSupplyStates(int side, int onlySide) {
    for (int id = 1; id < kMaxUnits; ++id) {
        Unit_s& u = gUnits[id];
        if (!IsUnitOnMap(id)) {
            if (u.inSupply != 0) u.inSupply = 0; // the pages of unused records stay untouched
            continue;
        }
        if ((onlySide && u.player != side) || IsPartisanUnit(id)) continue;
        const int hx = GetUnitHexX(id), hy = GetUnitHexY(id);
        const int32_t g = SupplyGridAt(hx, hy);
        if (GetUnitObType(id) == kObTypeMountainInfantry && IsMountainHex(hx, hy) && g / 1000 >= 1 &&
            u.inSupply != kInSupplySpecial) {
            int r = -1;
            int32_t h = 0;
            if (IsUnitId(u.hhq)) {
                const int qx = GetUnitHexX(u.hhq), qy = GetUnitHexY(u.hhq);
                h = SupplyGridAt(qx, qy);
                ScratchProfile_s p;
                p.side = u.player;
                p.nat = u.nat;
                p.hq = kHqCorps;
                p.morale = 99;
                p.motorized = 0;
                p.x = hx;
                p.y = hy;
                SetScratchUnitProfile(p);
                r = FindUnitPath(kScratchUnit, 300, qx, qy, hx, hy, nullptr, kPathCostMode);
            }
            u.inSupply = uint8_t(MountainSupplyState(g, h, r));
            continue;
        }
        u.inSupply = uint8_t(SupplyStateFromGrid(g, u.inSupply, u.player == side));
    }
}

} // namespace

int MountainSupplyState(int32_t g, int32_t h, int r) {
    if (r >= 0 && h / 1000 + r < g / 1000) {
        // Past 101 the unit is out of supply, as the plain rule has it.
        const int v = h / 1000 + r + 1;
        return v <= kInSupplyLast ? v : 0;
    }
    return g < kSupplyRangeLast + 1 ? g / 1000 + 1 : 0;
}

int SupplyStateFromGrid(int32_t g, int current, bool givenSide) {
    if (g >= 1 && g <= kSupplyRangeLast) return g / 1000 + 1;
    return givenSide && current != kInSupplySpecial ? 0 : current;
}

bool IsHexCutOff(int x, int y) {
    if (!IsHexOnWorkGrid(x, y)) return false;
    const int c = HexControlAt(x, y).owner;
    if (c == gGameState.playerSide) {
        const int32_t g = gSupplyGrid[NetworkCell(x, y)];
        if (g <= 0) return true;
        if (g <= 100000) return false;
    }
    const int gen = NextSearchGeneration();
    HexQueue_s q = HexQueueAlloc(kWorkGridCells + 1);
    gSearchMarks[NetworkCell(x, y)] = {100, uint16_t(gen)};
    HexQueuePush(q, x, y, 100);
    bool cutOff = true;
    int X = 0, Y = 0, b = 0;
    while (HexQueuePop(q, &X, &Y, &b)) {
        const int loc = GetLocationAtHex(X, Y);
        if (loc > 0 && IsLiveLocation(loc) && HexControlAt(X, Y).owner == c &&
            gCities.city[loc].linkedToMain) {
            cutOff = false;
            break;
        }
        if (b <= 1) continue;
        UnitList_s list;
        const bool suppliedHere = ListSideUnitsInHex(X, Y, c, &list) > 0 && gUnits[list.ids[0]].inSupply > 0;
        for (int d = 0; d < 6; ++d) {
            int nx = 0, ny = 0;
            if (!GetHexNeighbour(X, Y, d, &nx, &ny)) continue;
            // A hex already queued was queued with at least this budget
            // (breadth first), so queueing it again could reach nothing new.
            if (gSearchMarks[NetworkCell(nx, ny)].generation == gen) continue;
            if (HexControlAt(nx, ny).owner != c && !suppliedHere) continue;
            gSearchMarks[NetworkCell(nx, ny)] = {b - 1, uint16_t(gen)};
            HexQueuePush(q, nx, ny, b - 1);
        }
    }
    HexQueueFree(q);
    return cutOff;
}

void InstallSupplyServices() {
    gGameServices.buildSupplyGrids = BuildSupplyGrids;
    gGameServices.setUnitOffRailValues = [](int flag) { SetUnitOffRailValues(gGameState.playerSide, flag); };
}
