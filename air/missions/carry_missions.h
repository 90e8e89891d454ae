#pragma once
// The air missions that carry rather than strike: a supply or fuel drop to
// the moving side's units in a hex, the Soviet night supply of the partisans
// in the logistics phase, the air transport of a unit to a friendly hex or
// its airborne drop, and the transfer of air groups to another air base.
// Each resolves at once, with interceptors, escorts and a battle record.

// Battle_s::result of the two carrying missions.
inline constexpr int kBattleAirTransport = 10; // "AirT Troops"
inline constexpr int kBattleSupplyDrop = 11;   // "Supplies"

// A transfer target holds at most this many groups.
inline constexpr int kMaxGroupsAtBase = 9;

// True when flown.
bool RunAirSupplyDrop(int x, int y);
// The Soviet logistics step "Air Supply Partisans".
void SupplyPartisansByAir();
// True when flown.
bool RunAirTransport(int x, int y);
// Trips flown to carry a unit needing `need` with `lift` planes: (need /
// lift + 1) x 1.1 into a hex the side holds, x 1.2 otherwise, truncated.
int AirTransportTrips(int need, int lift, bool ownHex);
// The flagged groups of the air selection move to the Aviation unit of the
// side to move among the defenders (the units of the clicked hex).
void TransferAirGroups();

// What the last SupplyPartisansByAir did, pass 0 from VVS bases and pass 1
// from the long-range bases (for tests and the played-game checks).
struct PartisanAirSupply_s {
    int resupplied[2] = {};
    int squads[2] = {};
    int men[2] = {};
};
extern PartisanAirSupply_s gPartisanAirSupply;
