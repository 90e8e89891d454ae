#pragma once
// The combat screen's part in a land battle as the rules see it: opened once
// the battle is set up, closed when it is over.

// Opens screen 'W' in place of '!' when the Combat Resolution Message Level
// is above 0 (above 1 in reconnaissance mode).
void OpenCombatWindow();
// Records the battle's participants and losses (always, shown or not) and
// closes the screen when it is open.
void CloseCombatWindow();
