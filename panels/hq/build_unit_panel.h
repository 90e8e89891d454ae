#pragma once
// The Soviet build-new-unit panel: brigades, divisions, army HQs, air bases
// and air regiments formed for admin points at a hex in or beside a Soviet
// city; and the map's build command (the bar's button and Shift+B).

inline constexpr int kBuildKindCount = 43;
inline constexpr int kBuildKindLastGround = 30, kBuildKindFirstAirBase = 31, kBuildKindFirstRegiment = 36;

// The name of a build kind 1..43 (matched against formation type names);
// empty outside.
const char* BuildKindName(int kind);
// Its admin cost at the current date: the base cost (brigades 5, divisions
// 10, army HQs 25, air units 1), times 4 for kinds 1..30 before November
// 1941, and 20 for rifle and cavalry divisions from November 1941 until
// before May 1942. 0 outside 1..43.
int BuildKindCost(int kind);

// The hex may take a new Soviet unit: held by side 2 and not next to an
// enemy hex (else, with messages, a timed message), reached by the supply
// net (silently), and in or next to an urban hex holding a Soviet location
// (else, with messages, a timed message).
bool CanBuildUnitAt(int x, int y, bool messages);
// The same for the selected hex.
bool CanBuildUnitAtHex(bool messages);

// The HQ of levels 1..4 of the side to move in the hex with the lowest level
// (air HQs left out); 0 none.
int FindTopHqInHex(int x, int y);
// The first HQ of level 2 or 3 in the hex with the lowest level; 0 none.
int FindArmyOrFrontHqInHex(int x, int y);
// Soviet air bases named "VVS" on the map.
int CountSovietVvsAirBases();

// The build command: Soviet player, at most two units in the hex, a hex
// that may take a new unit; then the panel opens.
void StartBuildNewUnit();

void DrawBuildUnitPanel(int window);
// A row: 100 + kind.
void OnBuildUnitChosen(int id);

void InstallBuildUnitPanel();
