#pragma once
// The weekly date advance and the centring of the map on the front.

// One turn on: turn + 1, the date 4 days on while it is before 25 June 1941,
// else 7. February has 29 days only in 1944. Nothing at the last turn.
void AdvanceTurnDate();

// The date that follows (year, month, day) by one advance, without touching
// the game state (the turn limit is not applied).
struct GameDate_s {
    int year;
    int month;
    int day;
};
GameDate_s NextTurnDate(GameDate_s date);
// The date a number of whole weeks on (7 days a turn, whatever the date,
// months of DaysInMonth); turns of 0 or less leave it unchanged.
GameDate_s AddTurnsToDate(GameDate_s date, int turns);
void AddTurnsToDate(int& year, int& month, int& day, int turns);
// The date of the turn that lies the given number of turns ahead of the game
// date. The campaign's four-day first turn (22 June 1941) counts from 19
// June, so that one turn from it lands on 26 June as the game's does. Every
// screen that shows a future turn's date asks this. Turns are held to 1000;
// 0 or less answer the game date.
GameDate_s DateTurnsAhead(int turns);
// Days of a month in the game's calendar (30 for a month outside 1..12).
int GameMonthLength(int year, int month);

// Centres the map on the weighted middle of the Axis front hexes of the
// play area (through the map-centring hook); nothing when there are none.
// Answers the hex chosen, x 0 when none.
bool FindFrontCentre(int* x, int* y);
void CentreMapOnFront();
