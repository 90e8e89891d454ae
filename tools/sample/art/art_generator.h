#pragma once
// The generated art: every picture the game's art loading and screens read,
// drawn by code at the sizes and cell layouts of the art table
// (shell/art/art_layout.h), the terrain tiles and the jump map drawn from
// the hexes of the scenario in the game tables, and the credits text. The
// same tables and seed give the same files.
#include <cstdint>
#include <string>

// Writes the art under base/dat/art, the tile list and the credits under
// base/dat. The game tables must hold the scenario whose map is drawn.
// False with a one-line reason on failure.
bool WriteSampleArt(const std::string& base, uint32_t seed, std::string& error);

// The terrain colour of a terrain code (0 for none), for tests and the jump map.
uint32_t TerrainColour(int terrain);
// The size mark the counter sheet draws for an echelon (0 army group or
// front ... 7 company, as the rules rank units), "" outside 0..7.
const char* EchelonMark(int echelon);
// The field colour of a side's counters (1 Axis, 2 Soviet), for the charts
// that draw the sides as the map does.
uint32_t SideColour(int side);
// The centre of hex (x, y) in the world units of the terrain tiles whose
// hexes are `cell` wide: one cell left of x * cell (odd rows half a cell
// on), where the map's overlays of the hex lie. For tests of what the map
// shows where.
void TerrainHexCentre(int x, int y, int cell, float* cx, float* cy);
