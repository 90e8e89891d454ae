#pragma once
// The battle sites of the map (map mode 8): the battles visible at a hex,
// the summary text of one of them for the hover text, and the hover and
// click entry point that opens the hex's battles on the combat screen for
// review. The combat screen's review view steps through the same list.
#include <cstdint>
#include <string>

#include "state/records/game_state.h"

// The battle record fields under the names the screens read them by (the
// record keeps the layout of the files).
struct Battle_s;
int BattleFortReduction(const Battle_s& b); // fort levels lost
int BattleEngineerValue(const Battle_s& b); // fort points the engineers took

// The battle ids visible to the side to move at (x, y), ground results
// (below 6) first, then air missions and partisan attacks, each in id
// order; at most 40. Only the count and the ids are filled.
UnitList_s ListBattlesAtHex(int x, int y);
// The hover summary of a battle whose hex lists count battles: the text
// with "~" line breaks, or empty for a free record. A result still open
// (below 0) is set to 0 in the record first.
std::u16string ComposeBattleSummary(int battle, int count);
// ComposeBattleSummary into the hover text gUiTipText2 (3072 characters at
// most); a free record leaves the hover text as it was.
void FormatBattleSummary(int battle, int count);
// The hover and click entry of the battle-sites mode: with a left click
// pending the hex's first battle opens on the combat screen for review;
// else the summary of the battle at gUiHexBattleIndex goes to the hover
// text. Nothing for a hex without visible battles.
void GetHexBattleSummary(int x, int y, bool clickPending);
