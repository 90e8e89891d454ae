#pragma once
// Tests of the game date (GameState_s::year, month, day). In the date tests
// year 0 stands for the start of the campaign (1 June 1941; for
// IsPastEndDate the end of the war, 30 September 1945), month 0 for the
// campaign's first month in its first year (June 1941, September 1945) and
// otherwise for the first (last) month, and day -1 for the month's last day.

// 31, 30, or 28/29 for February (Gregorian leap years); 30 for a month
// outside 1..12.
int DaysInMonth(int year, int month);
// The game date lies strictly before the given one.
bool IsDateBefore(int year, int month, int day);
// The game date lies strictly after the given one.
bool IsDateAfter(int year, int month, int day);
// The game date lies strictly after the given end date.
bool IsPastEndDate(int year, int month, int day);
// Year below 1: true. Otherwise the game month is at most (at least) the
// given month of the given year; a month below 1 stands for January.
bool IsOnOrBeforeMonth(int month, int year);
bool IsOnOrAfterMonth(int month, int year);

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
