#pragma once
// The map's build-up or break-down order (key b and the command bar's
// button): one selected unit breaks down, several combine (Soviet side) or
// merge back (Axis side).
void BuildUpOrBreakDown();
