// The city detail panel of the running program, read from the elements each
// build adds, and its commands: what the panel offers and what the factory
// marks and the return to the reserve change.
#include "panels/city/city_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/gui/windows.h"
#include "forces/production/factory_changes.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "tests/support/game_session.h"
#include "tools/fixture_builder.h"

namespace {
namespace city_panel_view {

// One text part as the panel would draw it. A part takes the id and click state of the element
// that holds it, so several texts can share one id.
struct Shown_s {
    std::u16string text;
    int id = 0;
    bool link = false;
};
using Texts = std::vector<Shown_s>;

// Matches the whole text, leading and trailing spaces included, and returns the first hit or null.
// The pointer leads into the given list, so it must not outlive that list or a reassignment of it.
const Shown_s* Find(const Texts& t, const std::u16string& text) {
    for (const Shown_s& s : t)
        if (s.text == text) return &s;
    return nullptr;
}
// Searching backwards from position 0 can match only at the start of the text. It serves the rows
// that go on with a figure the tests do not fix, such as the supply line.
bool HasPrefix(const Texts& t, const std::u16string& prefix) {
    return std::any_of(t.begin(), t.end(), [&](const Shown_s& s) { return s.text.rfind(prefix, 0) == 0; });
}
// An id alone is not enough: the element must also carry a click handler, so a control drawn as
// plain text counts as not offered.
bool HasId(const Texts& t, int id) {
    return std::any_of(t.begin(), t.end(), [&](const Shown_s& s) { return s.id == id && s.link; });
}
// Each UTF-16 unit is cut down to a char, which is readable for the ASCII names used here and
// serves only the failure messages.
std::string Dump(const Texts& t) {
    std::string out;
    for (const Shown_s& s : t)
        out += std::string(s.text.begin(), s.text.end()) + " | ";
    return out;
}

// Builds two linked Soviet cities and a high command for each test. Commands take element ids, not
// indexes: 300 + slot adds a factory mark, 200 + slot takes one back and 10000 + unit returns a
// unit to the reserve.
class CityPanelTest : public GameSession_c {
  protected:
    FixtureWorld_c w;
    int manpower = 0, heavy = 0, oil = 0, fuel = 0, resource = 0, arms = 0, vehicle = 0, railyard = 0,
        port = 0;
    int tank = 0, fighter = 0, flak = 0, stavkaType = 0;
    int city = 0, other = 0, stavka = 0;

    // The base set-up runs first and the world is cleared before anything is added. Each Add call
    // returns the index that later lines need, so element types come before the formation types
    // that list them, and those before the units.
    void SetUp() override {
        GameSession_c::SetUp();
        w.Clear();
        w.PlayArea(1, 1, 183, 139);
        // Late November 1941 lies after the start of factory moves in July 1941, so the rail form
        // has its controls unless a test sets an earlier date.
        w.Date(1941, 11, 27);
        w.Turn(3, 20);
        w.SideToMove(kSideSoviet);
        // Room for three points of heavy industry at 10000 each; the tests of the limit set their
        // own capacity.
        w.RailCapacity(30000);
        const auto plant = [&](const char* name, int code) {
            return w.AddElemType(
                {.name = name, .type = code, .nat = kNationSoviet, .buildCost = 0, .year = 0});
        };
        manpower = plant("Manpower", kElemCodeManpower);
        heavy = plant("Heavy Industry", kElemCodeHeavyIndustry);
        oil = plant("Oil", kElemCodeOil);
        fuel = plant("Fuel", kElemCodeFuel);
        resource = plant("Resource", kElemCodeResource);
        arms = plant("Armaments", kElemCodeArtilleryFactory);
        vehicle = plant("Vehicle", kElemCodeVehicle);
        railyard = plant("Railyard", kElemCodeRailyard);
        port = plant("Port", kElemCodePort);
        // The build costs matter to the rail form test: it expects a price of 360 for this tank at
        // 95 and of 480 for the fighter at 123.
        tank =
            w.AddElemType({.name = "T-34", .type = 13, .nat = kNationSoviet, .buildCost = 95, .year = 1940});
        fighter = w.AddAircraft({.name = "Yak-1", .nat = kNationSoviet, .buildCost = 123});
        const int squad = w.AddElemType({.name = "Flak Gun", .type = 33, .nat = kNationSoviet, .men = 6});
        flak = w.AddObType({.suffix = "Flak Battalion",
                            .type = kObTypeAntiAircraft,
                            .obClass = kObClassSupport,
                            .toe = {{squad, 4}}});
        stavkaType = w.AddObType({.suffix = "HQ", .type = 9, .obClass = 2, .toe = {{squad, 1}}});
        // The target of a return to the reserve. It is added before any other unit, and the test
        // of nine attached units counts on that when it addresses its own units from index 2.
        stavka = w.AddUnit({.name = "STAVKA",
                            .nat = kNationSoviet,
                            .x = 100,
                            .y = 40,
                            .obType = stavkaType,
                            .hq = kHqHighCommand});
        city = w.AddCity("Smolensk", 60, 40, kSideSoviet, kNationSoviet);
        other = w.AddCity("Vitebsk", 62, 30, kSideSoviet, kNationSoviet);
        w.CityLinked(city, true);
        w.CityLinked(other, true);
        gGameState.adminPoints[kSideSoviet] = 20;
        // Marks live in the global game state, so they are cleared before each test as well as
        // after it; a leftover mark would change the rail cost and the MOVE link.
        ClearFactoryMoves();
        InstallCityPanel();
    }
    // Undoes the globals that the tests and the panel builder set, so that a later test finds no
    // open panel, no selected city and no installed builder. The base class is torn down last, in
    // reverse of the set-up.
    void TearDown() override {
        ClearMapPanelFlags();
        gUiSelHexX = gUiSelHexY = 0;
        gUiSelectedCity = 0;
        gMapPanelBuilders = MapPanelBuilders_s{};
        ClearFactoryMoves();
        GameSession_c::TearDown();
    }
    // The map screen built with the city's panel open, in the map mode.
    Texts Panel(int location, int mode) {
        // The build reads its city and mode from globals, so they are set before the screen opens.
        // The open flag is set on each call because a build or a command may have closed the
        // panel. The city stays selected afterwards, and the commands then act on it.
        gGameState.mapMode = int16_t(mode);
        gUiSelHexX = CityAt(location).x;
        gUiSelHexY = CityAt(location).y;
        gUiSelectedCity = location;
        gUiCityOpen = 1;
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
        // The texts are a copy of this one build. A command issued later does not alter them,
        // which is why the tests call this again after each change.
        EngRefreshWindow(kScreenMap, true);
        Texts out;
        const EngGuiInfo_s* s = gGuiData.Find(kScreenMap);
        // Without a screen or list the result is empty, and a check that something is absent would
        // then pass by itself; a text that must be present guards against that.
        if (s == nullptr || s->list == nullptr) return out;
        for (int i = 0; i < s->list->count; ++i) {
            const EngElement_s& e = s->list->elements[i];
            for (const EngElementPart_s& p : e.parts)
                if (p.HasText()) out.push_back({p.Text(), e.id, e.onClick != nullptr});
        }
        return out;
    }
    Texts RailForm() { return Panel(city, kMapModeRailMove); }
    // Adding kUnitRefLocation to the city's index makes the superior a city instead of a
    // headquarters unit. That is what attaches the battalion; it needs no map position of its own.
    int Flak(const char* name, int location) {
        return w.AddUnit(
            {.name = name, .nat = kNationSoviet, .obType = flak, .hhq = kUnitRefLocation + location});
    }
};

TEST_F(CityPanelTest, TheRailFormPricesEachKindAndLeavesOutTheSlotsThatStay) {
    // A slot holds ground elements and aircraft in one number: aircraft are stored negated, hence
    // -fighter.
    for (int kind : {manpower, heavy, oil, fuel, resource, arms, vehicle, railyard, port, tank, -fighter})
        w.AddFactory(city, kind, 2);
    const Texts t = RailForm();
    EXPECT_TRUE(Find(t, u"Factory Move Mode")) << Dump(t);
    EXPECT_TRUE(Find(t, u"Rail Cost: 0"));
    struct Row {
        const char16_t* text;
        bool shown;
    };
    // The figure is the price of one point, not of the slot: heavy industry of size 2 still reads
    // 10000. The message prints the first six characters of each text, so a row added here must
    // have at least six.
    for (const Row& r : {Row{u"Heavy Industry (10000)", true}, Row{u"Armaments (6000)", true},
                         Row{u"Vehicle (6000)", true}, Row{u"T-34 (360)", true}, Row{u"Yak-1 (480)", true},
                         Row{u"Manpower (0)", false}, Row{u"Oil (0)", false}, Row{u"Fuel (0)", false},
                         Row{u"Resource (0)", false}, Row{u"Railyard (0)", false}, Row{u"Port (0)", false}})
        EXPECT_EQ(Find(t, r.text) != nullptr, r.shown) << std::string(r.text, r.text + 6) << ": " << Dump(t);
    // Needed besides the "(0)" rows above, which would miss a Manpower row shown without a price.
    EXPECT_FALSE(HasPrefix(t, u"Manpower")) << "a slot that stays has no row in the form";
    // Out of rail mode every slot is listed, with the stores.
    const Texts plain = Panel(city, kMapModeNormal);
    for (const char16_t* name : {u"Manpower", u"Oil", u"Port", u"Heavy Industry", u"Yak-1"})
        EXPECT_TRUE(Find(plain, name)) << Dump(plain);
    EXPECT_TRUE(HasPrefix(plain, u"Supply:"));
    EXPECT_FALSE(Find(plain, u"Factory Move Mode"));
}

TEST_F(CityPanelTest, MoveIsPlainTextUntilTheCityHasMarks) {
    const int slot = w.AddFactory(city, heavy, 3);
    Texts t = RailForm();
    ASSERT_TRUE(Find(t, u"MOVE")) << Dump(t);
    EXPECT_FALSE(Find(t, u"MOVE")->link);
    EXPECT_TRUE(HasId(t, 300 + slot)) << "\">>\" offered";
    EXPECT_FALSE(HasId(t, 200 + slot)) << "nothing to reduce";

    // The command gets the id of the clicked element and finds the city through the selection that
    // RailForm left behind, so a panel must have been built first.
    IncreaseFactoryMove(300 + slot);
    EXPECT_EQ(gGameState.factoryMoves[slot], 1);
    EXPECT_EQ(gGameState.factoryMoveRail, 10000);
    EXPECT_EQ(gGameState.factoryMoveCity, city);
    t = RailForm();
    EXPECT_TRUE(Find(t, u"MOVE")->link);
    EXPECT_TRUE(Find(t, u"Rail Cost: 10000"));
    EXPECT_TRUE(HasId(t, 200 + slot));

    // Another city's marks are not this one's: its MOVE stays plain.
    w.AddFactory(other, heavy, 1);
    // This build also makes the other city the selected one, while the mark and its rail cost
    // still belong to the first.
    EXPECT_FALSE(Find(Panel(other, kMapModeRailMove), u"MOVE")->link);

    ReduceFactoryMove(200 + slot);
    EXPECT_EQ(gGameState.factoryMoves[slot], 0);
    EXPECT_EQ(gGameState.factoryMoveRail, 0);
    EXPECT_FALSE(Find(RailForm(), u"MOVE")->link);
}

TEST_F(CityPanelTest, MarksStopAtTheRailCapacityAndAtTheSlotsSize) {
    const int hi = w.AddFactory(city, heavy, 5);
    const int ar = w.AddFactory(city, arms, 1);
    // Two points cost 20000 and fit. A third would make 30000 and one armaments point 26000, both
    // above 25000, so neither is offered.
    w.RailCapacity(25000);
    RailForm();
    IncreaseFactoryMove(300 + hi);
    IncreaseFactoryMove(300 + hi);
    Texts t = RailForm();
    EXPECT_FALSE(HasId(t, 300 + hi)) << "a third point would pass the capacity: " << Dump(t);
    EXPECT_FALSE(HasId(t, 300 + ar)) << "so would the armaments";
    // The command itself refuses as well and changes nothing.
    IncreaseFactoryMove(300 + hi);
    EXPECT_EQ(gGameState.factoryMoves[hi], 2);
    EXPECT_EQ(gGameState.factoryMoveRail, 20000);

    // With capacity to spare, only the slot's size of 1 can stop the second armaments mark. The
    // cost ends at 20000 + 6000.
    w.RailCapacity(100000);
    IncreaseFactoryMove(300 + ar);
    IncreaseFactoryMove(300 + ar);
    EXPECT_EQ(gGameState.factoryMoves[ar], 1) << "never more than the slot's size";
    EXPECT_EQ(gGameState.factoryMoveRail, 26000);
    EXPECT_FALSE(HasId(RailForm(), 300 + ar));
}

TEST_F(CityPanelTest, AMarkOnAnotherCityFirstClearsTheMarks) {
    const int here = w.AddFactory(city, heavy, 2);
    const int there = w.AddFactory(other, arms, 2);
    RailForm();
    IncreaseFactoryMove(300 + here);
    ASSERT_EQ(gGameState.factoryMoveRail, 10000);
    Panel(other, kMapModeRailMove);
    IncreaseFactoryMove(300 + there);
    EXPECT_EQ(gGameState.factoryMoveCity, other);
    // Marks are indexed by slot alone, not by city. If both factories got the same slot number,
    // the value found here is the second city's own mark, so 1 is right; otherwise the old mark
    // must be 0.
    EXPECT_EQ(gGameState.factoryMoves[here], here == there ? 1 : 0);
    EXPECT_EQ(gGameState.factoryMoves[there], 1);
    EXPECT_EQ(gGameState.factoryMoveRail, 6000) << "the first city's rail cost is gone with its marks";
}

TEST_F(CityPanelTest, NoMoveControlsBeforeJuly1941NorOnADelayedSlot) {
    const int hi = w.AddFactory(city, heavy, 2);
    const int late = w.AddFactory(city, arms, 2);
    // The delay belongs to one slot, so heavy industry in the same city keeps its controls.
    CityAt(city).delay[late] = 4;
    Texts t = RailForm();
    EXPECT_TRUE(Find(t, u"T7")) << "turn 3 + a delay of 4: " << Dump(t);
    EXPECT_FALSE(HasId(t, 300 + late));
    EXPECT_FALSE(HasId(t, 500 + late));
    EXPECT_TRUE(HasId(t, 300 + hi));

    // The last day before factory moves begin. The form then falls back to the ordinary rows
    // although the map is still in rail mode.
    w.Date(1941, 6, 30);
    t = RailForm();
    EXPECT_FALSE(Find(t, u"Factory Move Mode")) << Dump(t);
    EXPECT_TRUE(HasPrefix(t, u"Supply:")) << "the stores instead of the rail cost";
    EXPECT_FALSE(Find(t, u"MOVE"));
    EXPECT_FALSE(HasId(t, 300 + hi));
    EXPECT_FALSE(HasId(t, 500 + hi));
    EXPECT_TRUE(Find(t, u"Heavy Industry")) << "the row without its price";
    IncreaseFactoryMove(300 + hi);
    EXPECT_EQ(gGameState.factoryMoveRail, 0) << "the command refuses too";
}

// "**" marks a product whose first month is still to come; one whose last
// month has passed is not "not yet" available and keeps its plain name.
TEST_F(CityPanelTest, OnlyAProductStillToComeIsMarked) {
    // Against the fixture's date of November 1941, this one starts in September 1943, the next
    // ended in August 1941 and the aircraft in October 1941.
    const int future =
        w.AddElemType({.name = "KV-85", .type = 13, .nat = kNationSoviet, .year = 1943, .month = 9});
    const int ended = w.AddElemType(
        {.name = "T-26", .type = 13, .nat = kNationSoviet, .year = 1933, .last = 1941, .lastMonth = 8});
    const int plane =
        w.AddAircraft({.name = "I-153", .nat = kNationSoviet, .lastYear = 1941, .lastMonth = 10});
    for (int kind : {future, ended, -plane})
        w.AddFactory(city, kind, 1);
    const Texts t = Panel(city, kMapModeNormal);
    EXPECT_TRUE(Find(t, u"**KV-85")) << Dump(t);
    EXPECT_TRUE(Find(t, u"T-26")) << Dump(t);
    EXPECT_TRUE(Find(t, u"I-153")) << Dump(t);
    EXPECT_FALSE(Find(t, u"**T-26"));
    EXPECT_FALSE(Find(t, u"**I-153"));
}

TEST_F(CityPanelTest, ACityThatMayNotSendShowsNoFactoryRowsInRailMode) {
    w.AddFactory(city, heavy, 2);
    // The city keeps its side and its factory; only the link to the main grid is gone, so that
    // alone removes the rows.
    w.CityLinked(city, false);
    const Texts t = RailForm();
    EXPECT_FALSE(Find(t, u"Heavy Industry")) << Dump(t);
    EXPECT_TRUE(Find(t, u" # Smolensk")) << "the name marks a city cut off from the main grid";
    EXPECT_TRUE(HasPrefix(t, u"Supply:"));
}

TEST_F(CityPanelTest, AssignIsOfferedBelowNineAttachedUnits) {
    // Eight attached units leave one place free; the ninth fills it and the link goes.
    for (int i = 0; i < 8; ++i)
        Flak("AA", city);
    EXPECT_TRUE(HasId(Panel(city, kMapModeNormal), 53));
    Flak("AA", city);
    const Texts t = Panel(city, kMapModeNormal);
    EXPECT_FALSE(HasId(t, 53)) << Dump(t);
    EXPECT_TRUE(Find(t, u"UNITS ATTACHED"));
    // Nor in rail mode, nor for a city that is cut off.
    for (int i = 0; i < 9; ++i)
        gUnits[i + 2].hhq = 0;
    EXPECT_FALSE(HasId(RailForm(), 53));
    w.CityLinked(city, false);
    EXPECT_FALSE(HasId(Panel(city, kMapModeNormal), 53));
}

TEST_F(CityPanelTest, TheReturnCostByKind) {
    struct Case {
        const char* name;
        int brigadeOrBattalion; // 1: a battalion of 1 size point; 0: a regiment
        int guards;
        int cost;
    };
    const int regiment = w.AddObType({.suffix = "Flak Regiment",
                                      .type = kObTypeAntiAircraft,
                                      .obClass = kObClassSupport,
                                      .toe = {{tank, 4}}});
    // A battalion costs 3 and a regiment 10. "PVO" in the name or a guards value of 5 multiplies
    // that by five, giving 15 and 50, while a guards value of 1 leaves the plain price.
    for (const Case& c :
         {Case{"1st", 1, 0, 3}, Case{"2nd", 0, 0, 10}, Case{"3rd PVO", 1, 0, 15}, Case{"4th PVO", 0, 0, 50},
          Case{"5th", 1, 5, 15}, Case{"6th", 0, 5, 50}, Case{"7th", 1, 1, 3}}) {
        const int u = w.AddUnit({.name = c.name,
                                 .nat = kNationSoviet,
                                 .obType = c.brigadeOrBattalion ? flak : regiment,
                                 .hhq = kUnitRefLocation + city});
        gUnits[u].guards = uint8_t(c.guards);
        EXPECT_EQ(ReturnToReserveCost(u), c.cost) << c.name;
    }
    // Index 0 means no unit and kMaxUnits lies past the last one; both cost nothing.
    EXPECT_EQ(ReturnToReserveCost(0), 0);
    EXPECT_EQ(ReturnToReserveCost(kMaxUnits), 0);
}

TEST_F(CityPanelTest, ReturningAUnitToTheReserve) {
    const int u = Flak("1st", city);
    const int moved = Flak("2nd", city);
    gUnits[moved].move = -1; // reassigned this turn
    Texts t = Panel(city, kMapModeNormal);
    EXPECT_TRUE(HasId(t, 10000 + u)) << Dump(t);
    EXPECT_FALSE(HasId(t, 10000 + moved)) << "reassigned this turn";
    EXPECT_TRUE(Find(t, u"*-2nd Flak Battalion "));

    // Too few admin points: refused, nothing changes.
    gGameState.adminPoints[kSideSoviet] = 2;
    EXPECT_FALSE(HasId(Panel(city, kMapModeNormal), 10000 + u));
    ReturnUnitToReserve(10000 + u);
    EXPECT_EQ(gUnits[u].hhq, kUnitRefLocation + city);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 2);
    // A city cut off: refused.
    gGameState.adminPoints[kSideSoviet] = 20;
    w.CityLinked(city, false);
    ReturnUnitToReserve(10000 + u);
    EXPECT_EQ(gUnits[u].hhq, kUnitRefLocation + city);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 20);
    // Allowed: to the high command, reassigned this turn, 3 points.
    w.CityLinked(city, true);
    ReturnUnitToReserve(10000 + u);
    EXPECT_EQ(gUnits[u].hhq, stavka);
    EXPECT_EQ(gUnits[u].move, -1);
    EXPECT_EQ(gGameState.adminPoints[kSideSoviet], 17);
    // A reassigned unit cannot go again.
    ReturnUnitToReserve(10000 + moved);
    EXPECT_EQ(gUnits[moved].hhq, kUnitRefLocation + city);
}

TEST_F(CityPanelTest, CancelClearsTheMarksAndMoveKeepsThem) {
    const int hi = w.AddFactory(city, heavy, 2);
    RailForm();
    IncreaseFactoryMove(300 + hi);
    // Closes the panel but leaves the marks standing. RailForm then opens it again, so that
    // cancelling has something to clear.
    ExecuteFactoryMoves(2);
    EXPECT_EQ(gUiCityOpen, 0);
    EXPECT_TRUE(HasMarkedFactoryMoves());
    RailForm();
    CancelFactoryMove(1);
    EXPECT_FALSE(HasMarkedFactoryMoves());
    EXPECT_EQ(gGameState.factoryMoveRail, 0);
    EXPECT_EQ(gGameState.factoryMoveCity, 0);
}

TEST_F(CityPanelTest, AForeignCityInRailModeClosesItsPanel) {
    // Linked and with a factory that could be sent, so only the owner's side can be why the panel
    // closes. In the normal map mode the same city is shown.
    const int foreign = w.AddCity("Orsha", 50, 40, kSideAxis, kNationGermany);
    w.AddFactory(foreign, heavy, 2);
    w.CityLinked(foreign, true);
    const Texts t = Panel(foreign, kMapModeRailMove);
    EXPECT_FALSE(Find(t, u" Orsha")) << Dump(t);
    EXPECT_EQ(gUiCityOpen, 0);
    EXPECT_TRUE(Find(Panel(foreign, kMapModeNormal), u" Orsha"));
}

} // namespace city_panel_view
} // namespace
