#pragma once
// Units that must leave their hex without a battle of their own, units
// destroyed, and what a location loses when it is captured or damaged.
//
// DisplaceUnit and DestroyUnit stand in for the displacement and destruction
// rules until they are built (displacement_standin.cpp): a displaced unit
// leaves the map to stand with its superior, a destroyed unit leaves play.

// The unit leaves its hex (see above).
void DisplaceUnit(int unit);
// The unit leaves play (see above). The flags say whether it is to come back
// as a reinforcement and whether it may leave a partisan remnant.
void DestroyUnit(int unit, bool returnAsReinforcement, bool leaveRemnant);

// After side has taken (x, y): the other side's units around it that can no
// longer stay are displaced, destroyed or revealed.
void DisplaceUnitsFromHex(int x, int y, int side);
// Every unit attached to the location and off the map is destroyed.
void DestroyUnitsInCity(int location);
// The first unit of the hex's list that is a partisan formation (ready, when
// asked); 0 when none.
int FindPartisanInHex(int x, int y, bool readyOnly);
// Damage to a location's stores and factories; percent 101 is a capture.
void DamageCityFactories(int location, int percent);
// Capture damage.
inline constexpr int kCaptureDamage = 101;
