#pragma once
// The number of weekly turns from the current game date until a date. It is
// the editor's date count, but formation-type searches of the game state use
// it too, so it lives here.

// Turns until the first turn date that is not before (year, month, day),
// counting weeks from the game date: 0 when the date is not after the
// current one. From the first turn, 22 June 1941, later dates count from three days
// earlier, since it lasts four days and not seven. The count stops at 5300
// (a century of turns).
int CountTurnsUntilDate(int year, int month, int day);
