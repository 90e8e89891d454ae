#pragma once
// One aircraft of the type lost by the side, counted in the battle, turn and
// game sets of GameState_s::lostAircraft.
//
// STAND-IN until the air war's loss books are built (aircraft_loss_standin.cpp).
void AddAircraftLoss(int aircraftType, int side);
