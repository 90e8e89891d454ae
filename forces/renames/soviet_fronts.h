#pragma once
// The Soviet military districts become fronts when the war starts; fronts
// change names, move and are disbanded by date, their air commands follow
// their names and become numbered air armies from 1942. Every run also gives
// each front its command number and rebuilds the Soviet row of the HQ slot
// table.

// Logistics step "Rename Soviet Fronts" (log: rename messages go to the
// event list), also run by a new game and the computer's Soviet turns: the
// Soviet row is cleared, every Soviet unit's command number reset, and each
// front HQ (and the 7th Independent Army) on the map goes through the date
// table; military districts and defense zones lose their number and moves.
void SetNewFrontName(bool log);
// The date table for one HQ, rows in order, later rows reading the names
// earlier rows wrote; the front's air command follows a changed name.
void ApplySovietFrontRenames(int hq, bool log);
// The front's air command (an air HQ on the map whose own name is oldName,
// "Air Command" in its full name) takes the front's name, unless another
// unit already bears that full name.
void RenameSovietAirCommand(int front, bool log, const char* oldName);
// Logistics step "Rename Soviet Air Armies": every Soviet air HQ on the map.
void RenameSovietAirArmies();
// An unnumbered air command becomes a numbered "Air Army" by its name and
// the date, unless that army already exists; one under a military district
// only grows its frozen count (saturating).
void RenameSovietAirArmy(int airHq, bool log);
