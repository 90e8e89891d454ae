#pragma once
// Whole-side tasks of a computer turn besides moving and fighting: the Soviet
// side moves the factories of threatened cities east by rail, both sides fly
// supplies to cut-off units and reconnaissance over poorly known enemy units.
// The turn drivers call each once per computer turn. The re-arming of the air
// groups' upgrade permission is MarkSideAirGroups (ai/start_services.h).

// Soviet turn: columns 51..139 west to east, locations of a column in index
// order; a Soviet factory city within 10 hexes of the enemy, not yet in
// contact, connected and locally outnumbered (force ratio below 90) is
// evacuated. Stops once the rail capacity has fallen below 1.
void RunSovietFactoryEvacuation();
// Marks every slot but Manpower, Oil, Fuel, Resource, Railyard and Port
// whole in the game state's factory-move fields, picks a target, lowers the
// marked rail cost to the capacity left, relocates and clears the marks.
void EvacuateLocationFactories(int location);
// The first location east of the source, Soviet, connected and in rail or
// sea reach, whose labour slots (x a weight 1..10) outweigh the marked cost
// / 5000 plus its other factories; eastern columns first. 0 none.
int ChooseEvacuationTarget(int source);

// Supply drops to the side's units out of supply, then to those furthest
// from supply (supply distance 100 down to 26 movement points).
void RunAiAirSupply(int side);
// The side's transport groups fly at night.
void SetTransportNightFlag(int side);
// Reconnaissance over hidden or poorly detected enemy units under pressure:
// at most 10 missions, ended early at random.
void RunAutoReconMissions(int side);
