#pragma once
// A move order ends here: the selected stack (at most three units) walks its
// planned path hex by hex, each step paying its entry cost, capturing the
// hexes it enters, updating zones of control and facing air interdiction; a
// stack that runs into visible enemy units stops and attacks them at once.
// The last move can be undone until something irreversible happens. The
// placements of units on hexes for the rest of the program, and the map's two
// affordability tests, are here too.
#include <cstdint>

#include "state/records/game_state.h"
#include "state/stacks/move_undo.h"

// The undo of the last move is available. It is the snapshot's own flag: set
// when the snapshot is taken, cleared by every irreversible event (a hex or
// location changing hands, a hidden unit revealed, an attack set up, units
// displaced, an interdiction strike, stocks drawn from an HQ).
inline uint8_t& gMoveUndoAllowed = gMoveUndo.available;

// The last non-HQ unit moved by a step (the captor of seized stocks, read by
// the fire rounds); 0 outside a step.
extern int32_t gLastMovedUnit;
// Set while an interdiction strike is resolved.
extern uint8_t gInterdictionActive;
// The combat message level in force; raised by one while a sea step's
// interdiction is resolved.
extern int32_t gCombatMessageLevel;
// Interdiction strikes on moving units since start-up.
extern int32_t gInterdictionStrikes;

// Moves the selected stack to the selection's target. True when done without
// an attack; false when refused or when an attack was fought.
bool ExecuteSelectedStackMove();
// One step of the unit toward (tx, ty); true when the unit moved.
bool MoveUnitOneStep(int unit);
// Puts the unit on the hex; with asMove makes the hex its destination and
// queues it for moving instead.
void PlaceUnitInHex(int unit, int x, int y, bool asMove);
// The units placed by PlaceUnitInHex since start-up, for the counts of a
// headless run.
int64_t UnitPlacements();
// The editor's move orders: a hex holding at most two units takes the unit.
void PlaceUnitIfRoom(int unit, int x, int y);
// Undoes the last move, or shows "May not undo last move". True when undone.
bool UndoLastMove();
inline constexpr char16_t kMayNotUndoText[] = u"May not undo last move";

// The interdiction roll of a moving unit: the air war's strike result, 0
// when none happened.
int CheckMoveInterdiction(int unit);

// The map's tests: whether every flagged unit can pay its way into (x, y)
// (mode 1: any distance, else the stack must stand next to it), and how many
// flagged units can move there (0 as soon as one cannot).
bool CanStackAffordMove(const UnitList_s& stack, int x, int y, int mode);
int CountStackMovableTo(const UnitList_s& stack, int x, int y);

// "Set Unit MP" of the logistics phase: every unit's allowance for the
// turn from its base, fatigue, leadership, supply and the date (side -1:
// every side).
void SetUnitMovementPoints(int side);

// The sounds of the steps (keys of the sound table).
inline constexpr int kSoundStepFoot = 5;
inline constexpr int kSoundStepMotorized = 7;
inline constexpr int kSoundStepMotorizedInfantry = 9;
inline constexpr int kSoundStepSea = 15;
inline constexpr int kSoundStepRail = 17;
inline constexpr int kSoundStepCavalry = 20;
inline constexpr int kSoundStepGuns = 22;

// Installs CheckMoveInterdiction into the game state's services.
void InstallMoveServices();
