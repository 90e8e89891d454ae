#include "turn/checks/derived_values.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/random.h"
#include "forces/command/hq_command.h"
#include "ground/zoc/zone_control.h"
#include "state/queries/location_index.h"
#include "state/records/random_streams.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"
#include "turn/steps/opening_restrictions.h"
#include "turn/supply/location_upkeep.h"
#include "turn/supply/network_traces.h"
#include "turn/supply/supply_network.h"
#include "turn/supply/unit_needs.h"

namespace {

// Any fixed start works: what matters is that every derivation of the same
// tables draws the same numbers.
constexpr uint32_t kDerivationDrawState = 19410622;

// The leader checks of the derived phase draw on the plain generator from a
// fixed state; the saved streams are not touched and the generator goes on
// afterwards as if nothing had been drawn.
class DerivationDraws_c {
  public:
    DerivationDraws_c() : mode_(gRandomMode), state_(EngRandomState()) {
        gRandomMode = true;
        EngSeedRandom(kDerivationDrawState);
    }
    ~DerivationDraws_c() {
        EngSeedRandom(state_);
        gRandomMode = mode_;
    }
    DerivationDraws_c(const DerivationDraws_c&) = delete;
    DerivationDraws_c& operator=(const DerivationDraws_c&) = delete;

  private:
    bool mode_;
    uint32_t state_;
};

int SideToMove() {
    const int side = gGameState.playerSide;
    return side == kSideSoviet ? kSideSoviet : kSideAxis;
}

// Every table the derivation writes, work grids and caches included.
class TablesCopy_c {
  public:
    TablesCopy_c()
        : units_(std::make_unique<Unit_s[]>(kMaxUnits)), hexes_(std::make_unique<Hex_s[]>(kMapCells)),
          control_(std::make_unique<HexControl_s[]>(kMapCells)),
          cities_(std::make_unique<CityTable_s>(gCities)), state_(std::make_unique<GameState_s>(gGameState)),
          aux_(std::make_unique<UnitAux_s[]>(kMaxUnits)),
          supply_(std::make_unique<int32_t[]>(kWorkGridCells)),
          rail_(std::make_unique<int32_t[]>(kWorkGridCells)), cp_(std::make_unique<int32_t[]>(kMaxUnits)),
          unitCount_(gUnitCount) {
        std::copy_n(gUnits, kMaxUnits, units_.get());
        std::copy_n(gHexes, kMapCells, hexes_.get());
        std::copy_n(gHexControl, kMapCells, control_.get());
        std::copy_n(gUnitAux, kMaxUnits, aux_.get());
        std::copy_n(gSupplyGrid, kWorkGridCells, supply_.get());
        std::copy_n(gRailGrid, kWorkGridCells, rail_.get());
        std::copy_n(gHqCommandPoints, kMaxUnits, cp_.get());
    }
    void Restore() const {
        std::copy_n(units_.get(), kMaxUnits, gUnits);
        std::copy_n(hexes_.get(), kMapCells, gHexes);
        std::copy_n(control_.get(), kMapCells, gHexControl);
        gCities = *cities_;
        gGameState = *state_;
        std::copy_n(aux_.get(), kMaxUnits, gUnitAux);
        std::copy_n(supply_.get(), kWorkGridCells, gSupplyGrid);
        std::copy_n(rail_.get(), kWorkGridCells, gRailGrid);
        std::copy_n(cp_.get(), kMaxUnits, gHqCommandPoints);
        gUnitCount = unitCount_;
        NoteUnitPositionChange();
    }
    const Unit_s& Unit(int id) const { return units_[size_t(id)]; }
    const HexControl_s& Control(int cell) const { return control_[size_t(cell)]; }
    const City_s& City(int id) const { return cities_->city[id]; }
    int Count() const { return cities_->count; }
    const GameState_s& State() const { return *state_; }

  private:
    std::unique_ptr<Unit_s[]> units_;
    std::unique_ptr<Hex_s[]> hexes_;
    std::unique_ptr<HexControl_s[]> control_;
    std::unique_ptr<CityTable_s> cities_;
    std::unique_ptr<GameState_s> state_;
    std::unique_ptr<UnitAux_s[]> aux_;
    std::unique_ptr<int32_t[]> supply_;
    std::unique_ptr<int32_t[]> rail_;
    std::unique_ptr<int32_t[]> cp_;
    int32_t unitCount_;
};

// The lines of one field: at most max, then the count of the rest.
class FieldLines_c {
  public:
    FieldLines_c(std::vector<std::string>& out, const char* field, int max)
        : out_(out), field_(field), max_(std::max(1, max)) {}
    ~FieldLines_c() {
        if (count_ > max_)
            out_.push_back("... " + std::to_string(count_ - max_) + " more of " + field_ + " differ");
    }
    FieldLines_c(const FieldLines_c&) = delete;
    FieldLines_c& operator=(const FieldLines_c&) = delete;

    void Add(const std::string& where, int64_t stored, int64_t recomputed) {
        if (++count_ > max_) return;
        out_.push_back(where + " " + field_ + ": stored " + std::to_string(stored) + ", recomputed " +
                       std::to_string(recomputed));
    }

  private:
    std::vector<std::string>& out_;
    std::string field_;
    int max_;
    int count_ = 0;
};

struct UnitField_s {
    const char* name;
    bool scenarioOnly;
    std::function<int64_t(int id, const Unit_s&, const GameState_s&)> get;
};

const UnitField_s kUnitFields[] = {
    {"sNeed", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.sNeed); }},
    {"aNeed", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.aNeed); }},
    {"fNeed", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.fNeed); }},
    {"vNeed", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.vNeed); }},
    {"sptNeed", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.sptNeed); }},
    {"supCar", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.supCar); }},
    {"supHorse", false, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.supHorse); }},
    // Before the first turn the vehicles held follow the vehicles needed.
    {"truck", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.truck); }},
    {"inSupply", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.inSupply); }},
    {"move", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.move); }},
    {"cur", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.cur); }},
    {"curStrat", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.curStrat); }},
    {"motorized", true, [](int, const Unit_s& u, const GameState_s&) { return int64_t(u.motorized); }},
    {"status", true, [](int id, const Unit_s&, const GameState_s& gs) { return int64_t(gs.unitStatus[id]); }},
};

std::string UnitWhere(int id) {
    return "unit " + std::to_string(id) + " \"" + UnitFullName(id) + "\"";
}

std::string CityWhere(int id) {
    const City_s& c = gCities.city[id];
    return "location " + std::to_string(id) + " \"" + std::string(FieldText(c.name)) + "\"";
}

void ListUnitDifferences(const TablesCopy_c& held, bool scenario, int max, std::vector<std::string>& out) {
    for (const UnitField_s& f : kUnitFields) {
        if (f.scenarioOnly && !scenario) continue;
        FieldLines_c lines(out, f.name, max);
        for (int id = 1; id < kMaxUnits; ++id) {
            if (gUnits[id].type == 0 && held.Unit(id).type == 0) continue;
            const int64_t stored = f.get(id, held.Unit(id), held.State());
            const int64_t derived = f.get(id, gUnits[id], gGameState);
            if (stored != derived) lines.Add(UnitWhere(id), stored, derived);
        }
    }
}

void ListHexDifferences(const TablesCopy_c& held, int max, std::vector<std::string>& out) {
    FieldLines_c lines(out, "zoc", max);
    for (int x = 0; x < kMapDim; ++x)
        for (int y = 0; y < kMapDim; ++y) {
            const int cell = x * kMapDim + y;
            if (held.Control(cell).zoc != gHexControl[cell].zoc)
                lines.Add("hex (" + std::to_string(x) + ", " + std::to_string(y) + ")",
                          held.Control(cell).zoc, gHexControl[cell].zoc);
        }
}

void ListCityDifferences(const TablesCopy_c& held, int max, std::vector<std::string>& out) {
    const int last = std::clamp<int>(std::max(gCities.count, held.Count()), 1, kMaxCities);
    struct Field_s {
        const char* name;
        int64_t (*get)(const City_s&);
    };
    static const Field_s kFields[] = {
        {"linkedToMain", [](const City_s& c) { return int64_t(c.linkedToMain); }},
        {"portValue", [](const City_s& c) { return int64_t(c.portValue); }},
        {"railValue", [](const City_s& c) { return int64_t(c.railValue); }},
        {"factoryValue", [](const City_s& c) { return int64_t(c.factoryValue); }},
    };
    for (const Field_s& f : kFields) {
        FieldLines_c lines(out, f.name, max);
        for (int id = 1; id < last; ++id) {
            const int64_t stored = f.get(held.City(id)), derived = f.get(gCities.city[id]);
            if (stored != derived) lines.Add(CityWhere(id), stored, derived);
        }
    }
}

// The step "Check City Link To Supply Grid" of the side's phase, on the
// grids of that side.
void LinkLocationsAsAPhaseWould(int side) {
    GameState_s& gs = gGameState;
    const int16_t toMove = gs.playerSide;
    gs.playerSide = int16_t(side);
    BuildSupplyGrids();
    CheckCityLinkToSupplyGrid(side);
    gs.playerSide = toMove;
}

} // namespace

DerivedScope_e DerivedScopeOfTables() {
    return gGameState.turn < 1 ? DerivedScope_e::Scenario : DerivedScope_e::Game;
}

void DeriveStoredValues(DerivedScope_e scope) {
    const DerivationDraws_c draws;
    // The steps below ask for the location of every hex; none moves one.
    const LocationIndexScope_c locations;
    const int mover = SideToMove();
    const int other = GetOtherSide(mover);
    RebuildUnitHexIndex();
    // Needs of every unit, as "Supply Units" refreshes them (before the first
    // turn the vehicles held follow).
    const int last = UnitTableEnd();
    for (int id = 1; id < last; ++id)
        if (gUnits[id].type > 0) RecomputeUnitNeeds(id, false);
    // Both sides' bits, as a move leaves them.
    RefreshZocForSide(mover);
    RefreshZocForSide(other);
    // "Repair Factories" sets these before the supply floods, which read the
    // ports; the side to move's phase comes last and leaves its rail capacity.
    SetRailPortValues(other);
    SetRailPortValues(mover);
    if (scope == DerivedScope_e::Scenario) {
        // "Check City Link To Supply Grid" comes before "Repair Factories" in
        // each side's phase: which locations are linked decides their rail and
        // factory values. It reads the ports set above, as the previous
        // phase left them, and the side's own grids.
        LinkLocationsAsAPhaseWould(other);
        LinkLocationsAsAPhaseWould(mover);
        SetRailPortValues(other);
        SetRailPortValues(mover);
        // "Set Off Rail Values": the other side's phase left its own units out
        // of supply where the network does not reach, the side to move's
        // phase sets every unit the network reaches.
        SetUnitOffRailValues(other, 1);
        SetUnitOffRailValues(mover, 0);
        // The leader checks of "Set Unit MP" count the command points in use.
        RefreshHqCommandPoints();
        SetUnitMpStep(other);
        SetUnitMpStep(mover);
    }
    RefreshHqCommandPoints();
}

std::vector<std::string> FindDerivedValueDifferences(DerivedScope_e scope, int maxPerField) {
    const TablesCopy_c held;
    DeriveStoredValues(scope);
    const bool scenario = scope == DerivedScope_e::Scenario;
    std::vector<std::string> out;
    ListUnitDifferences(held, scenario, maxPerField, out);
    ListHexDifferences(held, maxPerField, out);
    ListCityDifferences(held, maxPerField, out);
    if (scenario && held.State().railCapacity != gGameState.railCapacity)
        out.push_back("railCapacity: stored " + std::to_string(held.State().railCapacity) + ", recomputed " +
                      std::to_string(gGameState.railCapacity));
    held.Restore();
    return out;
}
