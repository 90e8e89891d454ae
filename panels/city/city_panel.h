#pragma once
// The city detail panel beside the map: one location's owner, stores,
// twenty factory slots, the support units attached to it and the HQs that
// draw supply from it. Its owner assigns anti-aircraft units to it and
// returns attached units to the national reserve. While the Soviet side is
// in rail mode (from July 1941) the panel is the factory move form: the
// player marks size points of the city's factories within the rail
// capacity, presses MOVE and right-clicks the city that receives them (the
// map click handler relocates them).
//
// The marks live in the game state (factoryMoves, factoryMoveCity,
// factoryMoveRail) and belong to one source city: a mark on another city
// first clears them.

// The build callback (the map screen's city builder) for gUiSelectedCity.
void DrawCityDetailPanel(int window);

// The panel's buttons, each given its element id.
void CancelFactoryMove(int id);   // the close button in the factory move form
void ExecuteFactoryMoves(int id); // "MOVE"
void ReduceFactoryMove(int id);   // "<<", 200 + slot
void IncreaseFactoryMove(int id); // ">>", 300 + slot
void SetFactoryMove(int id);      // the marked size, 500 + slot
void ReturnUnitToReserve(int id); // "[X]", 10000 + unit
void OpenLocationEditor(int id);  // the city name while the editor runs

// Admin points to return an attached unit to the national reserve: 3 for a
// unit of 1 size point, else 10; five times that for a Guards (5) or "PVO"
// unit. 0 for an id outside the table.
int ReturnToReserveCost(int unit);

// The factory move form applies: rail mode, the Soviet side to move, not
// before 1 July 1941.
bool IsFactoryMoveMode();
// The city may send factories: linked to the main grid, a supply distance
// of at most 999 and no enemy next to it.
bool CanCityMoveFactories(int city);
// The slot may be marked in the form: a ground element or aircraft
// factory, none of the kinds that stay (manpower, oil, fuel, resource,
// railyard, port).
bool IsFactorySlotMovable(int city, int slot);

void InstallCityPanel();
