#pragma once
// The static order mode of a unit (order status 7): a unit dug into a
// fortified hex gives up its movement and its vehicles, and takes them back
// when it is reactivated. Both orders cost GetStaticModeCost admin points.
#include <cstdint>

// Admin points of the static or reactivate order: 2 for a motorized unit,
// 1 otherwise.
int GetStaticModeCost(int unit);

// Vehicles the side's pool must hold for a reactivation.
constexpr int kReactivatePoolVehicles = 5000;
// Fort points a hex needs for a unit to turn static in it.
constexpr int kStaticFortPoints = 100;

// free (the computer opponent) skips the admin-point test; the orders
// themselves always charge. In the scenario editor only the unit's own
// conditions count.
bool CanSetUnitStatic(int unit, bool free);
bool CanReactivateUnit(int unit, bool free);
// The orders; they do not test their Can rule.
void SetUnitStatic(int unit);
void ReactivateUnit(int unit);
// The reactivations of the unit since start-up (0 for an id outside the
// table), in memory only: a check of a computer turn tells by it that a
// static unit left its mode by the order and not by a fault.
uint32_t UnitReactivationCount(int unit);
