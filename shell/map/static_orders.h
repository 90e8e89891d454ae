#pragma once
// The static and reactivate orders as the map gives them: from a unit's
// SET STATIC or REACTIVATE button of the hex unit list (id 230000 + unit),
// which asks first, or from the hot keys Shift+t and Shift+y, which act on
// each fitting unit of the selected stack without asking.

// Element id base of the buttons: unit + kStaticOrderId.
inline constexpr int kStaticOrderId = 230000;

// With a button's id: asks "Set unit to static (%d AP)?" and on yes makes
// that unit static. With any other id: acts on gUiSelectedUnit without
// asking and clears gUiSelectedUnit. A unit the rules refuse is left as it
// is, silently.
void AskSetUnitStatic(int id);
// The same for "Reactivate static unit (%d AP)?".
void AskReactivateUnit(int id);

// Shift+t and Shift+y: every flagged unit of the selection that may take
// the order, in list order.
void SetSelectedUnitsStatic();
void ReactivateSelectedUnits();
