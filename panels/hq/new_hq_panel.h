#pragma once
// The new HQ panel: the HQs that may take the selected unit (the chain
// above its present HQ first, then the nearest), each with its distance, how
// loaded it is and the admin cost of the change; a row attaches the unit.
#include <vector>

// The unit may join the HQ. distance -1 drops the distance rules; else the
// HQ must stand exactly that far, and from 11 hexes on it may not be a corps
// HQ, nor a Soviet army HQ.
bool CanUnitJoinHq(int unit, int hq, int distance);

// The panel's rows, at most 20: the chain first, then by distance 0..199 in
// id order. The distances are measured once per HQ.
std::vector<int> ListNewHqRows(int unit);
// The same rows by the plain loops (each distance 0..199 over every unit).
std::vector<int> ListNewHqRowsPlain(int unit);

void DrawNewHqPanel(int window);
// A row (100 + HQ id) and the close button.
void OnNewHqChosen(int id);
void AbortNewHqPick(int id);

void InstallNewHqPanel();
