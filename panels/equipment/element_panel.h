#pragma once
// The ground element panel beside the map: one element type
// (gUiSelectedElementType) with its photo and counter, nation, type, upgrade
// path, armour, dates, men, speed, costs, the pool of the selected unit's
// nation and its weapons. Read-only; the unit panel's element rows open it.
#include <string>

struct GroundElem_s;

// The code of a nation as this panel shows it ("GE", "SU"...); codes 0..12
// only, any other an empty text.
const char16_t* ElementPanelNationCode(int nation);
// The initial of a month 1..12 ("J", "F"...), empty otherwise.
const char16_t* MonthInitial(int month);
// A first date as the type becomes available: year 0 is June 1941, month 0
// June in 1941 and January otherwise.
struct FirstMonth_s {
    int year, month;
};
FirstMonth_s ResolveFirstMonth(int year, int month);
// The type the factories switch to, as the panel's "Factory Upgrade to:"
// line shows it: 0 when there is none or it is the type itself.
int ElementFactoryUpgradeShown(int elemId);

// The weapons table of a ground element type: the titles DEVICE, FACE, ROF,
// ACC and AMMO at titleY and, from two lines below, one row of lh per
// weapon: "n x", the device name, facing, rate of fire and accuracy (the
// device's with the slot's changes) and ammunition. title holds the titles'
// x, row the x of a row's six columns.
struct WeaponTableColumns_s {
    int title[5];
    int row[6];
};
void DrawElementWeaponTable(const GroundElem_s& e, const WeaponTableColumns_s& columns, int titleY, int lh);

void DrawElementDetailPanel(int window);
