#pragma once
// What a move order needs from the map screen: the report of each step (the
// move animation, the tool's step list), the map's trace of the target under
// Movement Fog of War, and the display of a planned move. The rules call the
// front functions; the map screen installs its own functions at start-up
// (InstallMapScreenSteps). Until then, and in the tool and the tests, the
// hooks are headless: a step and a plan show nothing and every target can be
// traced. Tests install recorders.

using MoveStepHook = void (*)(int unit);
using MoveTraceHook = bool (*)(int x, int y);
using MovePlannedHook = void (*)();

extern MoveStepHook gMoveStepHook;
extern MoveTraceHook gCanTraceToMoveTargetHook;
extern MovePlannedHook gMovePlannedHook;

// After every step of ExecuteSelectedStackMove, with the unit that stepped.
void ShowMoveStep(int unit);
// Whether the map can trace a way from (x, y) to the selection's target.
bool MoveTargetTraced(int x, int y);
// Once PlanSelectedStackMove has planned a move.
void ShowPlannedMove();

// Back to the headless hooks.
void ResetMoveHooks();
