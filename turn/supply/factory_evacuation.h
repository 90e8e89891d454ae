#pragma once
// Moves a factory slot of a location at risk away to a safe location.
//
// STAND-IN until the city stores' rules are built
// (factory_evacuation_standin.cpp): the factory stays where it is.
void EvacuateFactory(int location, int slot);
