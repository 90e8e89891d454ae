#pragma once
// The orders a player gives the selected stack, as one function each so that
// the map's clicks and the command-line tool give them alike: select the side
// to move's stack of a hex, move the selection to a hex, and a deliberate
// attack by the selection on a hex. Each leaves the selection lists in the
// state from which the next order starts.
#include <cstdint>

// The side to move's units of the hex become the selection (all flagged);
// each unit's second hex (tx, ty) becomes its own hex. Answers the count.
int SelectStackInHex(int x, int y);

// Moves the selected stack, whose move to (x, y) has been planned, there: the
// undo snapshot is taken, the attack type becomes hasty (a move into enemy
// units attacks them at once) and the stack walks. A move that is refused or
// ends in an attack restores the selection as it was, with no target and no
// planned path, and leaves its hex selected; a move that arrives selects the
// side's units in (x, y). Either way the path to (x, y) is planned again
// from where the stack now stands. *selX, *selY: the hex to select. True
// when the stack arrived.
bool OrderSelectedStackMove(int x, int y, int32_t* selX, int32_t* selY);

// A deliberate attack by the selected stack on (x, y), when the hex's first
// unit belongs to the other side: the selection becomes the attackers, the
// hex's units the defenders, and the battle is fought; afterwards the
// selection is the attacking stack again with no target and no planned path.
// False, changing nothing, when the hex holds no enemy. beforeBattle, when
// given, runs once the lists are set and before the battle (the map shows
// the emptied selection meanwhile).
bool OrderDeliberateAttack(int x, int y, void (*beforeBattle)() = nullptr);
