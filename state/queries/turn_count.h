#pragma once
// The number of weekly turns from the current game date until a date. It is
// the editor's date count, but formation-type searches of the game state use
// it too, so it lives here.

// Turns until (year, month, day) is reached from the game date: 0 when the
// date is not after the current one. The first turn, 22 June 1941, is
// counted from three days earlier, since it lasts four days and not seven.
// A month outside 1..12 is held to it; a day is held to 1..the month's length.
int CountTurnsUntilDate(int year, int month, int day);
