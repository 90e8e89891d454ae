/*
 * Lists what the player's side will receive and lose on the coming turns, either ground units or
 * air groups, and shows it as a dated table. BuildReinforcementSchedule sorts the tables once into
 * buckets per turn, then walks the turns and lets Schedule_c write text lines with their line
 * numbers. BuildReinforcementScreen turns those numbers into pixel rows. Holders must be marked
 * before ground strengths are summed, and gUiReinfShowAir decides which of the two views is built.
 */
#include "panels/screens/reinforcement_screen.h"

#include <cstring>
#include <unordered_map>

#include "ai/values/enemy_distance.h"
#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/units/unit_counts.h"
#include "ground/routes/hex_searches.h"
#include "panels/panel_common.h"
#include "panels/screens/info_screen_exit.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/game/date_advance.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_lists.h"
#include "state/hooks/start_hooks.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

// Holds 0 for ground units or 1 for air groups.
uint8_t gUiReinfShowAir = 0;

namespace {

constexpr int kIdReinforcementExit = 1, kIdReinforcementToggle = 3;
constexpr int kReinforcementRowFont = 2;
// An arrival hex is taken as it stands when the side holds it, no enemy
// stands within 3 hexes and it holds at most two units.
constexpr int kSafeEnemyDistance = 4, kCrowdedUnits = 2;

// Collects the schedule's lines for one side. An object serves a single build: its line counters,
// holder marks and placement cache are never reset as a whole.
class Schedule_c {
  public:
    std::vector<ScheduleLine_s> lines;
    int L = 2, n = 0;

    // The units that hold others off the map under them: only their
    // strength sums scan the table for attached units; for the rest the
    // sums with and without attached units are the same.
    std::vector<uint8_t> holdsOffMap = std::vector<uint8_t>(kMaxUnits, 0);
    // Must run before Strength is used for ground units, or the sums leave out the attached ones.
    // The range check on hhq keeps the mark inside the array, and 0 counts as having no HQ.
    void MarkHolders() {
        const int last = gUnitCount < kMaxUnits ? gUnitCount : kMaxUnits;
        for (int id = 1; id < last; ++id) {
            const Unit_s& u = gUnits[id];
            if (u.x < 1 && u.hhq > 0 && u.hhq < kMaxUnits) holdsOffMap[size_t(u.hhq)] = 1;
        }
    }
    struct Strength_s {
        int men, guns, afv;
    };
    Strength_s Strength(int id) const {
        const bool attached = holdsOffMap[size_t(id)] != 0;
        return {CountUnitMen(id, attached), CountUnitGuns(id, attached), CountUnitAfvs(id, attached)};
    }

    template <class... A> void Add(const char16_t* format, const A&... args) {
        ++L;
        ++n;
        lines.push_back({L + 3, EngScreenText(format, args...)});
    }

    // The units and groups of the side by the turn they come or go: one
    // pass over each table, ids in ascending order within a turn.
    struct Buckets_s {
        // Only the pair for the chosen view is sized; the other two stay empty, so GroundTurn must
        // not be given air buckets, nor AirTurn ground ones.
        std::vector<std::vector<int>> unitsIn, unitsOut, groupsIn, groupsOut;
    };
    static Buckets_s Bucket(int side, int turn, int turns, bool air) {
        const GameState_s& gs = gGameState;
        Buckets_s b;
        // The index is the number of turns from now, so slot 0 stays unused. With no turns left,
        // within refuses every value and nothing is stored.
        const size_t n = size_t(turns > 0 ? turns + 1 : 1);
        auto within = [&](int i) { return i >= 1 && i <= turns; };
        if (!air) {
            b.unitsIn.resize(n);
            b.unitsOut.resize(n);
            for (int id = 1; id < kMaxUnits; ++id) {
                const Unit_s& u = gUnits[id];
                if (u.player != side || u.type < 1) continue;
                // The delay already counts from now, while withdrawals are absolute turns: on turn
                // 10 a delay of 3 and a withdrawal on turn 13 both go to slot 3.
                if (within(u.delay)) b.unitsIn[size_t(u.delay)].push_back(id);
                // Withdrawals are looked up only for ids below gUnitCount; arrivals are taken from
                // the whole table.
                if (id >= gUnitCount) continue;
                const int byte = gs.unitWithdrawal[id] - turn, field = u.withdrawTurn - turn;
                if (within(byte)) b.unitsOut[size_t(byte)].push_back(id);
                // A unit whose two withdrawal values are equal is listed once; if they differ and
                // both lie ahead, it appears under both turns.
                if (field != byte && within(field)) b.unitsOut[size_t(field)].push_back(id);
            }
        } else {
            b.groupsIn.resize(n);
            b.groupsOut.resize(n);
            for (int g = 1; g < kMaxAirGroups; ++g) {
                const AirGroup_s& a = gAirGroups[g];
                if (a.player != side || a.airType < 1) continue;
                // An air group's delay is one higher than the slot it goes to: 4 goes to slot 3,
                // and a delay of 1 falls to 0 and is not listed.
                if (within(a.delay - 1)) b.groupsIn[size_t(a.delay - 1)].push_back(g);
                if (within(a.withdraw - turn)) b.groupsOut[size_t(a.withdraw - turn)].push_back(g);
            }
        }
        return b;
    }

    // Here turn is the absolute turn, used for the text and the mobilisation places, and i is the
    // same turn counted from now, used for the buckets. Within a turn the mobilisations come
    // first, then arrivals, then withdrawals.
    void GroundTurn(int turn, int i, int side, const Buckets_s& b) {
        const GameState_s& gs = gGameState;
        if (side == 2)
            for (const MobilisationPlace_s& m : gs.mobilisationPlaces)
                if (m.turn == turn)
                    Add(u"%3d     Soviet force mobilizes at %d , %d", turn, int(m.x), int(m.y));
        for (int id : b.unitsIn[size_t(i)])
            Arrival(turn, id);
        for (int id : b.unitsOut[size_t(i)]) {
            const Strength_s st = Strength(id);
            Add(u"%3d     withdraw ------->  %s %s  (%d - %d - %d)", turn, Name(id), TypeName(id), st.men,
                st.guns, st.afv);
        }
    }

    void AirTurn(int turn, int i, const Buckets_s& b) {
        for (int g : b.groupsIn[size_t(i)]) {
            const AirGroup_s& a = gAirGroups[g];
            Add(u"%3d     %s - %s (rdy %d, dmg %d, res %d)", turn, EngWidenField(a.name, sizeof a.name),
                AircraftName(g), int(a.ready), int(a.damaged), int(a.reserve));
        }
        for (int g : b.groupsOut[size_t(i)]) {
            const AirGroup_s& a = gAirGroups[g];
            Add(u"%3d     withdraw ------->  %s - %s (rdy %d, dmg %d, res %d)", turn,
                EngWidenField(a.name, sizeof a.name), AircraftName(g), int(a.ready), int(a.damaged),
                int(a.reserve));
        }
    }

  private:
    static std::u16string Name(int id) { return EngWidenField(gUnits[id].name, sizeof gUnits[id].name); }
    // The formation type's shown name.
    static std::u16string TypeName(int id) {
        return EngWidenField(ObTypeAt(gUnits[id].type).suffix, sizeof ObTypeAt(0).suffix);
    }
    static std::u16string AircraftName(int group) {
        const int t = gAirGroups[group].airType;
        // Only the upper bound is checked here, as Bucket has already dropped groups with a type
        // below 1.
        return t < kMaxAircraft ? EngWidenField(gAircraft[t].name, sizeof gAircraft[0].name)
                                : std::u16string();
    }

    // Where a unit due at (x, y) will come in: as it stands, moved to a
    // neighbour or a location, or with its HQ. It depends on the hex and
    // the side only, and nothing moves while the schedule is built: each
    // hex is worked out once.
    struct Placement_s {
        enum Kind_e : uint8_t { None, AsItStands, Moved, Plain } kind = None;
        // The target hex has a meaning only for Moved. None gives the unit no row at all, Plain a
        // row without a place.
        int nx = 0, ny = 0;
    };
    std::unordered_map<int, Placement_s> placements;

    Placement_s Place(int x, int y, int side) {
        // The key holds no side. That is enough because Bucket keeps units of one side only, so
        // each call on this object passes the same one.
        const auto found = placements.find(x * kMapDim + y);
        if (found != placements.end()) return found->second;
        Placement_s p;
        if (!IsHexInPlayArea(x, y)) {
            p.kind = Placement_s::None;
        } else if (HexControlAt(x, y).owner == side &&
                   NearestEnemyDistanceToHex(x, y, side) >= kSafeEnemyDistance &&
                   ListUnitsInHex(x, y, UnitListFilter::kAll, nullptr) <= kCrowdedUnits) {
            p.kind = Placement_s::AsItStands;
        } else {
            // The search works on copies, so x and y still name the hex first asked for in the
            // location search and in the cache key.
            int nx = x, ny = y;
            if (AdjustArrivalHex(&nx, &ny, side)) {
                // A neighbouring hex is preferred; a location is looked for only when
                // AdjustArrivalHex finds none, and if that fails too the row names no place.
                p = {Placement_s::Moved, nx, ny};
            } else if (const int k = FindArrivalLocation(x, y, side, 0); k > 0) {
                p = {Placement_s::Moved, int(CityAt(k).x), int(CityAt(k).y)};
            } else {
                p.kind = Placement_s::Plain;
            }
        }
        placements.emplace(x * kMapDim + y, p);
        return p;
    }

    void Arrival(int turn, int id) {
        const Unit_s& u = gUnits[id];
        const Strength_s st = Strength(id);
        const int men = st.men, guns = st.guns, afv = st.afv;
        const std::u16string name = Name(id), type = TypeName(id);
        const int x = u.ax, y = u.ay;
        // An arrival hex of 0,0 is treated as no hex given: the unit is listed without a place and
        // Place is not asked, since a hex outside the play area would drop the row.
        if (x == 0 && y == 0) {
            Add(u"%3d     %s %s  (%d - %d - %d)", turn, name, type, men, guns, afv);
            return;
        }
        const Placement_s p = Place(x, y, u.player);
        switch (p.kind) {
        case Placement_s::None:
            return;
        case Placement_s::AsItStands:
            Add(u"%3d     %s %s  (%d - %d - %d) at %d,%d", turn, name, type, men, guns, afv, x, y);
            return;
        case Placement_s::Moved:
            Add(u"%3d     %s %s  (%d - %d - %d) at %d,%d -> %d,%d", turn, name, type, men, guns, afv, x, y,
                p.nx, p.ny);
            return;
        case Placement_s::Plain:
            Add(u"%3d     %s %s  (%d - %d - %d)", turn, name, type, men, guns, afv);
            return;
        }
    }
};

} // namespace

std::vector<ScheduleLine_s> BuildReinforcementSchedule(bool air) {
    const GameState_s& gs = gGameState;
    const int T = gs.turn, side = gs.playerSide;
    Schedule_c s;
    // Each turn's date is worked out here, one advance at a time, so the
    // game's own date is never touched.
    GameDate_s date{gs.year, gs.month, gs.day};
    // The last turn itself is not covered: on turn 10 of 15 this gives 4, for turns 11 to 14. Zero
    // or less leaves the schedule empty.
    const int turns = int(gs.lastTurn) - T - 1;
    const Schedule_c::Buckets_s b = Schedule_c::Bucket(side, T, turns, air);
    if (!air) s.MarkHolders();
    for (int i = 1; i <= turns; ++i) {
        // Advances on every pass, also for turns without rows, otherwise later dates would lag
        // behind.
        date = NextTurnDate(date);
        // Noted before the rows are added, because the date belongs on the line above them but is
        // written only if there are any.
        const int y0 = s.L + 3;
        if (air)
            s.AirTurn(T + i, i, b);
        else
            s.GroundTurn(T + i, i, side, b);
        if (s.n >= 1) {
            s.lines.push_back(
                {y0, EngScreenText(u"          %d / %d / %d", date.year, date.month, date.day)});
            s.L += 2;
            s.n = 0;
        }
    }
    return s.lines;
}

// Besides adding the controls, this empties the game state's selection and the second tip text.
// The button names the view it switches to, not the one on show.
void BuildReinforcementScreen(int window) {
    GameState_s& gs = gGameState;
    // The rows stand one line of their own font apart, whichever font
    // another window left current.
    const int h = EngTextHeight(nullptr, EngSelectFont(kReinforcementRowFont, false)) + 1;
    PlaceScreen(window, gUiLayoutOffsetX, gUiLayoutOffsetY, gUiLayoutWidth, gUiLayoutHeight);
    gActiveScreenId = kScreenReinforcements;
    gUiTipText2.clear();
    gs.selection = UnitList_s{};
    EngShowWindowDefault(kTooltipWindow);
    AddInfoScreenExitButton(kIdReinforcementExit, OnInfoScreenExit, u"Exit Arrival/Withdrawal Screen.");
    EngSelectFont(1, true);
    EngAddFixedText(40, 15, u"REINFORCEMENTS & WITHDRAWALS");
    EngSelectFont(2, true);
    EngAddFixedTextButton(kIdReinforcementToggle, OnReinforcementToggle, 740, 15,
                          gUiReinfShowAir ? u"SHOW GROUND UNITS" : u"SHOW AIR UNITS");
    EngSetListTextColour(kPanelLinkColour);
    EngSetToolTip(kIdReinforcementToggle, u"Toggle between air and ground units.");
    EngSelectFont(5, true);
    EngAddFixedText(40, 45, u"TURN");
    EngAddFixedText(200, 45, u"UNIT");
    EngSelectFont(kReinforcementRowFont, true);
    for (const ScheduleLine_s& line : BuildReinforcementSchedule(gUiReinfShowAir != 0))
        EngAddText(40, line.line * h, u"%s", line.text);
    EngSetListArea(kEngBarVertical, 1, 80, 540, gUiLayoutHeight - 20, 0);
}

void PaintReinforcementScreen(int) {
    const int w = gUiLayoutWidth, h = gUiLayoutHeight;
    const auto frame = DrawLayoutFrame;
    // The last three frames share their left, right and bottom edges, so only their tops at 50 and
    // 75 show as new lines, marking off the bands above the list.
    frame(11, 11, w - 11, h - 11);
    frame(11, 11, 540, h - 11);
    frame(11, 50, 540, h - 11);
    frame(11, 75, 540, h - 11);
}

void OnReinforcementToggle(int) {
    // Flips between 0 and 1, and relies on the flag holding nothing else.
    gUiReinfShowAir = uint8_t(1 - gUiReinfShowAir);
    EngRefreshWindow(kScreenReinforcements, true);
}
