#pragma once
// The strike over the target after the air battles: low flights strafe, the
// others bomb with an accuracy that falls with altitude, recon flights
// photograph. Bombs and guns hit ground units (through land combat's air
// attack), air base installations and parked planes, trains and city
// factories with their stores; flak meets every flight before and after.

// All strike phases over the target: a unit, a location + 8192, or 0 for the
// selection's target hex.
void StrikeTargetHex(int target);
void BombTarget(int flight, int target);
void StrafeTarget(int flight, int target);
void ResolveBombingRun(int flight);
void DropBombs(int plane, int accuracy, int target);
void TakeReconPhotos(int flight);

// Bombing accuracy at the altitude in feet, one draw for the step between
// two table rows.
int BombingAccuracyAt(int altitude);
// The accuracy a diving plane of the class starts from, by the flight's
// altitude before the dive; table is the table value at that altitude.
// Tactical and torpedo bombers between 5000 and 9999 feet may take the
// higher figure with a roll (altitudeRoll 0..9999, at most the altitude).
int DivePlaneAccuracy(int aircraftClass, int altitude, int table, bool cityOrFactoryStrike, int altitudeRoll);

// Planes at the base in the category: 1 damaged, 2 serviceable.
int CountBasePlanesByGroundState(int base, int category);
void AttackPlanesOnGround(int base, int strength, int planesAimedAt, int category);
void BombAirBaseFacilities(int device, int targetUnit, int shots, int plane, int slot);
void BombCityFactories(int device, int location);
void DestroyCityStores(int location, int elementType, int blast);
void StrafeTrain(int device, int unit, int shots);
void BombTrain(int device, int unit);
// The hits gathered on the location's factory slots become damage.
void ApplyFactorySlotHits(int location);
