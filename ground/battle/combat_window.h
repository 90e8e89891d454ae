#pragma once
// The combat screen 'W' as the rules see it: shown in place of the command
// bar '!' while a land battle or an air mission is resolved, held for the
// close delay and closed. Its drawing and contents are the screen's own.

// Opens 'W' in place of '!' when the Combat Resolution Message Level is
// above 0 (above 1 in reconnaissance map mode) or a past battle is being
// reviewed; the lists scroll to the top and the combat message is emptied.
// gCombatScreenOpen follows whether the screen is then up (headless it is
// not, and no combat message waits).
void OpenCombatWindow();
// The end-of-battle build of 'W' that records the battle's participants
// and loss totals (RecordBattleDetails): built also when the screen is
// hidden; without a screen (headless) the recording is done here. Either
// way the record is written once, by the same function, at this point.
void BuildCombatRecord();
// When the level allows it and 'W' is shown, rebuilds and redraws it and
// holds it for the Combat Resolution Close Delay by the clock, pumping
// input (the screen's Pause stretches the hold, its Exit ends it); then (level above 0) closes 'W' and
// reopens '!'. The combat message is emptied, the window marked closed, and the air groups' planes checked
// and the mission tables reset.
void CloseCombatWindow();
