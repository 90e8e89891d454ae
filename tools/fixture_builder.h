#pragma once
// Builds small game worlds straight into the global tables, for tests of every
// subsystem and for the generated data sets. A test describes its world in a
// few lines:
//
//   FixtureWorld_c w;
//   w.Clear();
//   w.PlayArea(10, 10, 20, 20);
//   int rifle = w.AddDevice({.name = "Rifle", .kind = 1, .range = 1, .antiSoft = 3});
//   int squad = w.AddElemType({.name = "Rifle Squad", .type = 1, .nat = 1, .men = 10,
//                              .weapons = {{rifle, 8}}});
//   int div = w.AddObType({.suffix = "Infantry Division", .type = 4, .obClass = 1, .nat = 1,
//                          .toe = {{squad, 100}}});
//   int u = w.AddUnit({.name = "12th", .nat = 1, .x = 12, .y = 15, .obType = div});
//
// Ids are handed out in ascending order from 1, so hex chains built while
// adding (newest unit first) match what the loader's index rebuild gives.
// Everything goes through the bounded accessors: a bad id in a description never
// writes outside a table. The builder keeps no state that the tables do not
// hold, apart from the next free ids.
#include <cstdint>
#include <string>
#include <vector>

struct FixtureWeapon_s {
    int device = 0;
    int num = 1;
};

struct FixtureSlot_s {
    int elem = 0; // ground element type id
    int num = 0;  // elements at full strength
};

struct FixtureDevice_s {
    const char* name = "";
    int kind = 1;  // Device_s::type, a weapon kind
    int range = 1; // metres, as battles are fought
    int antiSoft = 0;
    int antiArmor = 0;
    int pen = 0;
    int acc = 50;
    int rof = 1;
    int antiAir = 0;
    int effect = 0;
    int blast = 0;
    int warhead = 0;
    int ceiling = 0;
    int heat = 0;
    int hvap = 0;
    int loadCost = 0;
};

struct FixtureElem_s {
    const char* name = "";
    int type = 1; // GroundElem_s::type, an element type code
    int nat = 0;
    int men = 1;
    std::vector<FixtureWeapon_s> weapons = {};
    int speed = 0;
    int armor = 0;
    int sideArmor = 0;
    int topArmor = 0;
    int size = 1;
    int dur = 1;
    int relib = 80;
    int range = 0; // GroundElem_s::range in metres; 0: the longest range of its weapons
    int loadCost = 1;
    int fuelUse = 0;
    int supplyUse = 1;
    int buildCost = 1;
    int year = 1939;
    int month = 1;
    int last = 1945;
    int lastMonth = 12;
    int upgrade = 0;
};

struct FixtureOb_s {
    const char* suffix = ""; // the name shown for the type
    int type = 4;            // ObType_s::type (4 Infantry)
    int obClass = 1;         // 1 Combat, 2 HQ, 3 Support, 4 Partisan
    int nat = 0;
    std::vector<FixtureSlot_s> toe = {};
    const char* name = "";
    int cpLimit = 0;
    int motorization = 0; // ObType_s::obMotorization: 0 by type, 1 not motorised, 2 motorised
    int icon = 0;
    int firstYear = 1939;
    int firstMonth = 1;
    int lastYear = 1945;
    int lastMonth = 12;
    int upgrade = 0;
};

struct FixtureAircraft_s {
    const char* name = "";
    int cls = 0; // Aircraft_s::type, an aircraft class
    int nat = 0;
    std::vector<FixtureWeapon_s> weapons = {};
    int maxSpeed = 300;
    int cruSpeed = 220;
    int climb = 600;
    int maxAlt = 8000;
    int maxLoad = 0;
    int endurance = 120;
    int range = 30;
    int crew = 1;
    int mvr = 30;
    int armor = 0;
    int durab = 10;
    int relib = 80;
    int sortieAmmo = 10;
    int sortieFuel = 10;
    int buildCost = 10;
    int year = 1939;
    int month = 1;
    int lastYear = 1945;
    int lastMonth = 12;
};

struct FixtureLeader_s {
    const char* name = "";  // surname
    const char* fname = ""; // first name or initial
    int nat = 0;
    int rank = 1;
    int pol = 5;
    int mech = 5; // Leader_s::armor
    int morale = 5;
    int air = 5;
    int land = 5; // infantry rating
    int admin = 5;
    int initiative = 5;
    int naval = 0;
    int maxCmd = 1;
    int availYear = 0;
    int availMonth = 0;
};

struct FixtureUnit_s {
    const char* name = "";
    int nat = 0;
    int x = 0; // 0 or less: off the map, standing with its superior HQ or location
    int y = 0;
    int obType = 0;
    int hhq = 0;      // superior HQ unit id (or location + 8192)
    int hq = 0;       // HQ level: 0 none, 1 High Command .. 4 Corps, 5 Air Base, 6 Construction
    int leader = 0;   // linked both ways
    int toePct = 100; // elements filled from the formation type, in percent
    int side = -1;    // -1: the side of the nation
    int morale = 60;
    int exp = 40;
    int move = -1;        // -1: 60 for motorized formation types, 30 otherwise
    int delay = 0;        // turns to arrival; a unit that has not arrived is not placed on the map
    int withdrawTurn = 0; // turn the unit leaves play (both the unit field and the game-state byte)
    bool airHq = false;
    int supplies = 2000;
    int fuel = 500;
    int ammo = 1000;
    int trucks = 0;
};

struct FixtureAirGroup_s {
    const char* name = "";
    int nat = 0;
    int aircraft = 0; // aircraft type id
    int base = 0;     // air-base unit or HQ
    int planes = 6;   // each with a pilot
    int side = -1;    // -1: the side of the nation
    int pilotExp = 50;
    int pilotFatigue = 15;
    int sizeClass = 0; // AirGroup_s::type: 0 takes the nation's class
    int exp = 50;
    int morale = 70;
    int delay = 0;
};

// Stores of a location against its requirements (tons; -1 keeps a field).
struct FixtureStores_s {
    int supply = -1, fuel = -1, oil = -1, resource = -1;
    int supplyReq = -1, fuelReq = -1, oilReq = -1, resourceReq = -1;
};

class FixtureWorld_c {
  public:
    // Empties every game table and the counters; the date becomes 22 June
    // 1941, side 1 to move, turn 0, and the default game options.
    void Clear();

    // The play area, corners included; every hex inside that has no terrain
    // yet becomes Clear. Corners are held to the played map (1..183, 0..139).
    void PlayArea(int x0, int y0, int x1, int y1);
    void Terrain(int x, int y, int terrain);
    // A river or rail line on the side of hex (x, y) in direction dir, set on
    // both hexes of the hexside. Answers false when the neighbour is off the
    // grid (nothing is set then).
    bool River(int x, int y, int dir, bool major);
    bool Rail(int x, int y, int dir);
    bool Impassable(int x, int y, int dir);
    // Rail along the hexes from one hex toward another, one step at a time.
    void RailLine(int x0, int y0, int x1, int y1);
    // Keeps in every hex only the rail mask of the side that holds it (a
    // captured hex takes its rail over, so each side's net ends at its own
    // hexes).
    void RailMasksByOwner();
    // Both control bytes (settled and current owner).
    void Control(int x, int y, int side);
    void ControlRect(int x0, int y0, int x1, int y1, int side);
    void Fort(int x, int y, int points);
    // Rail damage of a hex in percent (a damaged hex carries no rail supply).
    void RailDamage(int x, int y, int percent);

    // Supply sources. The network floods from fixed source locations of each
    // side (side 1: three, side 2: two, by number) and from the side's extra
    // supply hex. SourceCity places the side's source location of the given
    // index at (x, y) (0 when the index or the slot is taken); SupplyHex sets
    // the extra hex (x 0: none).
    static int SourceCityId(int side, int index);
    static int SourceCityCount(int side);
    int SourceCity(int side, int index, const char* name, int x, int y, int nat = 0, int size = 5);
    void SupplyHex(int side, int x, int y);

    // Ids, 0 when the table is full. Names are cut to their fields.
    // A location takes the first free slot (x 0) below the count, else the
    // count, as the editor does.
    int AddCity(const char* name, int x, int y, int side, int nat, int size = 1, int pop = 0);
    // A location at a given id (rules name some locations by number); 0 when
    // that slot is in use or outside the table. Slots skipped below it stay
    // free.
    int AddCityAt(int id, const char* name, int x, int y, int side, int nat, int size = 1, int pop = 0);
    // A factory slot of a location: kind is a ground element type id (whose
    // type code gives the factory's kind: 96..110 for infrastructure, any
    // other code builds that element) or minus an aircraft type id. Answers
    // the slot, -1 when none is free.
    int AddFactory(int city, int kind, int size);
    // Location fields the supply rules read.
    void CityType(int city, int type);
    void CityPort(int city, int portValue);
    void CityLinked(int city, bool linked);
    void CityStores(int city, const FixtureStores_s& stores);
    // The side to move's rail capacity, and a sea zone's shipping of a side.
    void RailCapacity(int tons);
    void SeaCapacity(int zone, int side, int sea, int amphib);
    int AddDevice(const FixtureDevice_s& desc);
    // Types take the next id not yet in use; the ...At forms take a given id
    // (0 when it is in use or outside the table).
    int AddElemType(const FixtureElem_s& desc);
    int AddElemTypeAt(int id, const FixtureElem_s& desc);
    int AddObType(const FixtureOb_s& desc);
    int AddObTypeAt(int id, const FixtureOb_s& desc);
    int AddAircraft(const FixtureAircraft_s& desc);
    int AddLeader(const FixtureLeader_s& desc);
    // A unit with its elements filled from its formation type; placed at the
    // head of its hex's unit chain when it stands on the map. 0 without a
    // valid formation type or when ids 1 to 8187 are used up.
    int AddUnit(const FixtureUnit_s& desc);
    // An air group with its planes and a pilot for each.
    int AddAirGroup(const FixtureAirGroup_s& desc);

    void ElemPool(int nat, int elemType, int count);
    void AircraftPool(int nat, int aircraftType, int count);

    void Date(int year, int month, int day);
    void SideToMove(int side);
    void Turn(int turn, int lastTurn = 0); // lastTurn 0 keeps it
    void ScenarioName(const char* name);
    void Weather(int zone, int condition, int ice = 0);
    void ComputerSide(int side, bool on);

    // Rebuilds every hex chain from the unit positions, as a load does.
    void LinkUnitsIntoHexes();
    // Works out with the rules every value they derive (needs, zone bits,
    // supply states, allowances and strategic points before the first turn,
    // location values and the rail capacity), as a played phase would have
    // left them, in place of the defaults the builder gives (a world past
    // turn 0 gets those a game keeps current: needs, zone bits and location
    // values). The rule services must be installed. Worlds that leave this out keep the
    // defaults: 60 MP for motorized types and 30 for others, every unit in
    // supply, no zone bits and no needs.
    void DeriveRuleValues();

    // Writes the world as a scenario (turn as set, 0 by default) or as a
    // saved game (turn at least 1) through the block file store.
    bool SaveScenario(const std::string& path);
    bool SaveGame(const std::string& path);
    // Writes the generic data files "tvdevice.dat", "tvob.dat", "tvac.dat"
    // and "tvleader.dat" into a "dat" folder (under the generic files' save
    // version 3).
    bool SaveGenericData(const std::string& datFolder);

    int UnitCount() const { return nextUnit_ - 1; }
    int AirGroupCount() const { return nextAirGroup_ - 1; }
    int PlaneCount() const { return nextPlane_ - 1; }

  private:
    int nextDevice_ = 1;
    int nextElem_ = 1;
    int nextObType_ = 1;
    int nextAircraft_ = 1;
    int nextLeader_ = 1;
    int nextUnit_ = 1;
    int nextAirGroup_ = 1;
    int nextPlane_ = 1;
};

// Hex neighbour on the work grid (184 by 140 hexes in shifted rows):
// answers false when it lies outside the grid.
bool FixtureNeighbour(int x, int y, int dir, int* nx, int* ny);

// Unit ids in the unit chain of a hex, first to last (bounded by the table).
std::vector<int> FixtureHexChain(int x, int y);
