#pragma once
// The air supply of the partisans behind the Axis lines: the logistics step
// "Air Supply Partisans" of the Soviet side.
//
// STAND-IN until the air war's supply missions are built
// (partisan_supply_standin.cpp).

// Flies the Soviet transport groups' supply drops to the partisan units.
// Meanwhile: no drop is flown and nothing changes; the partisans live on
// what they recruit and capture.
void SupplyPartisansByAir();
