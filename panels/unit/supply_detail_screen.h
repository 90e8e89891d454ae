#pragma once
// Screen 'h': the supply state of the selected unit (what it holds and needs
// now, its distances to rail and to its HQ, its leader's chances in the
// ratings that matter for supply) and the report the last logistics phase
// left for it in its UnitAux_s record, laid out for an HQ of levels 1-4 as
// a distributor and for any other unit as a receiver.
#include <cstdint>

// Pound amounts shown in tons: 0 below 1 pound, else rounded up; the signed
// form rounds away from zero.
int TonsUp(int64_t pounds);
int SignedTons(int64_t pounds);

// The name of a supply source at (x, y): "-" when not valid; a unit of 8192
// or more stands for location unit - 8192; a location of 10000 or more is a
// beachhead, shown "(BH)"; else the unit's short name, or "?".
void DrawSupplySource(int x, int y, bool valid, int location, int unit);

void BuildSupplyDetailScreen(int window);
void PaintSupplyDetailScreen(int window);
void OnSupplyDetailExit(int id);

void InstallSupplyDetailScreen();
