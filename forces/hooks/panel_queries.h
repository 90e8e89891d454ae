#pragma once
// Three questions that the rules ask and that the unit and production
// panels answer for the player as well: whether an element type may be used
// at the current date, and the factory successor of an element or aircraft
// type. The panels may take them over through
// gPanelQueryHooks (one pointer per question, installed at start-up); until
// they do, and in tests, the front functions answer with the rules below.

struct PanelQueryHooks_s {
    bool (*isElementAvailable)(int elemId, bool checkUpgrade) = nullptr;
    int (*getElementUpgrade)(int elemId) = nullptr;
    int (*getAircraftUpgrade)(int aircraftId) = nullptr;
};
extern PanelQueryHooks_s gPanelQueryHooks;

// False before the type's first month or after its last month; with
// checkUpgrade also false once its successor is available. False for an id
// outside the table.
bool IsElementAvailable(int elemId, bool checkUpgrade);

// The factory successor: factoryUpgrade - 1 when factoryUpgrade is set and is
// not the type's own id + 1 (which means none); otherwise upgrade when it
// names another type and the type's combat class is not soft; else 0.
int GetElementUpgrade(int elemId);

// The factory successor of an aircraft type: factoryUpgrade - 1 when set and
// not the type's own id + 1; otherwise upgrade when it names another type;
// else 0.
int GetAircraftUpgrade(int aircraftId);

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

// The rules themselves, for a panel that only adds to them.
bool DefaultIsElementAvailable(int elemId, bool checkUpgrade);
int DefaultGetElementUpgrade(int elemId);
int DefaultGetAircraftUpgrade(int aircraftId);

// An aircraft type may be used at the current date: not before its first
// month, not after its last month, and with checkUpgrade not once its
// successor may be. False for an id outside the table.
bool IsAircraftAvailable(int aircraftId, bool checkUpgrade);
// Obsolete types are scrapped from the pools. An element type is obsolete
// once the date is past the end of its last month plus a delay in years
// from scrapType (254 none, 0 one year, 255 never, else that many years);
// a type without a last year never is.
bool IsElementObsolete(int elemId);
// The same for aircraft, where scrapType 0 and 255 mean never and 254 no
// delay.
bool IsAircraftObsolete(int aircraftId);
