#pragma once
// The static order mode of a unit (order status 7): what it costs.

// Admin points of the static or reactivate order: 2 for a motorized unit,
// 1 otherwise.
int GetStaticModeCost(int unit);
