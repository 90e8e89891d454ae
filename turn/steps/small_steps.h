#pragma once
// The small steps of the logistics phase and the helpers they share: units
// standing where they may not, the map's first owners, empty units, the
// side's battle records, admin income, the HQ morale floor, missing HQ
// leaders, pilot training, disruption and the transit pools, broken HQ
// assignments, automatic land reconnaissance and the Rumanian army that
// changes sides. Each is a plain pass over the tables; the phase driver
// decides when it runs.

// "Auto Offset Moves": units that may not stay where they stand fall back,
// and empty units next to the enemy are destroyed.
void DisplaceMisplacedUnits();
// Air bases on the map get their full movement back; every air group's
// distance travelled starts again from 0.
void ResetAirBaseMoves();
// The fixed bands of the opening map go to their first owners. A hex in the
// Axis band is never handed to the Soviets, so a second run changes nothing.
void SetInitialHexOwnership();
// Units of the side without elements, near the enemy and cut off from
// supply, are disbanded.
void RemoveEmptyUnits(int side);
// The battle and per-turn loss counters, and the side to move's vehicles
// lost in combat and captured this turn.
void ResetLossCounters();
// The side's finished battle records (and the other side's surrender
// records) are cleared with their element statistics.
void ClearPlayerBattles(int side);
// The side's admin income is paid, the total held to 500.
void AddAdminPoints(int side);
// HQ levels left on non-HQ formation types are dropped, and an HQ's morale is
// raised to the lowest morale of its combat units.
void ResetHqMorale(int side);
// Every HQ on the map without a leader gets the best free one.
void AssignMissingHqLeaders();
// Each nation's pilot pool grows by its training rate.
void TrainNewPilots();
// Disruption of the side's arrived units turns into fatigue.
void RemoveUnitsDisruption(int side);
// Elements and aircraft in transit return to the active pools.
void ReleaseReturningElements();
// HQ links that name a missing, foreign or empty HQ are mended (a unit
// off the map without any HQ of its nation is disbanded), and location
// flak units held by a location of the other side are erased.
void FixUnitAssignments();
// The reconnaissance strength of a unit and its attached units off the map.
int GetUnitReconValue(int unit);
// "Auto Land Recon": detection levels fall, and units next to the enemy are
// spotted and spot back.
void RunAutoLandRecon();
// While the object lives, GetUnitReconValue finds the units a unit holds
// in lists gathered when it was made, not by a walk of the unit table; no
// unit may be attached, placed or created meanwhile. The recon step holds
// one. Nested objects share the first one's lists.
struct ReconHoldingsScope_s {
    ReconHoldingsScope_s();
    ~ReconHoldingsScope_s();
    ReconHoldingsScope_s(const ReconHoldingsScope_s&) = delete;
    ReconHoldingsScope_s& operator=(const ReconHoldingsScope_s&) = delete;

  private:
    bool owner_ = false;
};
// The scopes make no lists (true; the plain walk) or do (false, the
// default): the same values.
void SetPlainLandRecon(bool plain);
// The Soviet "1st Rum. Army" with its attached units enters the map in the
// south.
void PlaceFirstRumanianArmy();
// A unit whose full name clashes with another unit's is renumbered.
void ResolveUnitNameClash(int unit);
