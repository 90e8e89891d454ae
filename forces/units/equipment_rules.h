#pragma once
// The date rules of equipment types, asked alike by production, the pools,
// replacements, scrapping, air group upgrades, the panels, the report and
// the editor, so that every caller gets the same answer for the same date.
// They read the type records and the game date and change nothing. An id
// outside its table answers "none": no upgrade, not available, not obsolete.
//
// Dates: a first year of 0 is 1 June 1941, a first month of 0 June in 1941
// and January otherwise; a last year of 0 is 30 September 1945, a last month
// of 0 September in 1945 and December otherwise. A first date is taken on
// the first day of its month, a last date on its last day.

// The type the element upgrades to, 0 none. factoryUpgrade (id + 1) wins
// when set, and its own id + 1 means none whatever upgrade says; otherwise
// upgrade (the plain id, itself meaning none) counts only for the armoured
// combat classes 3, 7, 8 and 9.
int GetElementUpgrade(int elemId);
// The same for an aircraft type, without the class test.
int GetAircraftUpgrade(int aircraftId);

// The type may be produced, issued or chosen today: not before its first
// month, not after its last month and, with checkUpgrade, not once its
// upgrade's first month has come (only that first date is read: the
// upgrade need not be produced anywhere yet).
bool IsElementAvailable(int elemId, bool checkUpgrade);
bool IsAircraftAvailable(int aircraftId, bool checkUpgrade);

// The type is due for scrapping: today is after the last day of its last
// month moved on by the years of scrapType. Ground elements: 255 never, 254
// no delay, 0 one year, n n years. Aircraft: 0 and 255 never, 254 no delay,
// n n years. A type without a last year never is.
bool IsElementObsolete(int elemId);
bool IsAircraftObsolete(int aircraftId);

// Month indexes (year * 12 + month - 1, not before January 1940) of the
// type's first and last month; year 0 stands for the start and the end of
// the campaign, month 0 for its first (last) month in that year.
int ElementFirstMonthIndex(int elemId);
int ElementLastMonthIndex(int elemId);
// Production turns (4.3 a month) of the type from the given month (year or
// month 0: the type's own first) until its last month (open: September 1945)
// or, sooner, the month before its successor (GetElementUpgrade) comes. The
// start is June 1941 at the earliest; 0 when production ends before July
// 1941 or before the start.
int CountElementProductionTurns(int elemId, int year, int month);
// The same rule over an aircraft type and GetAircraftUpgrade.
int CountAircraftProductionTurns(int aircraftId, int year, int month);
