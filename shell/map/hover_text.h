#pragma once
// The hover text of a hex: what the side to move may know of the hex under
// the pointer (its location, terrain, coordinates, hexsides, fort, rail and
// control, the units of the stack with their values, the selected stack's
// movement cost, supply distance and sea zone), "~" breaking lines. The
// map's pointer move builds it into gUiTipText2 and the tool-tip window
// draws it. For a hex with no stack selected the same call fills the
// element and aircraft icon list that the map shows as a box of pictures.
//
// Building reads the tables and pumps no messages: a click that arrives
// meanwhile waits in the queue (the map's click handler holds one that
// comes through the hover guard) and is handled after the build.
#include <string>

#include "state/records/game_state.h"

// Room of the text as built (the tool-tip buffer holds 6144).
inline constexpr int kHoverTextChars = 2048;
inline constexpr size_t kTipTextChars = 6144;

// The hover text of hex (x, y) for the stack list (all units of the hex);
// empty in battle-site mode, while the hover is off and outside the play
// area. Changes no game table.
std::u16string MakeHoverText(int x, int y, const UnitList_s& stack);

// The pointer move's build: the icon list (filled with no stack selected,
// else emptied), then the text into gUiTipText2.
void BuildHoverText(int x, int y, const UnitList_s& stack);

// Empties gUiTipText2 when it is the last text the pointer move built and
// the units of its hex are no longer those it told of (a corps formed, a
// merge or break-down, a unit moved in or out): the next pointer move builds
// it anew. A text set by other means is left alone. Answers whether the
// text was dropped. The tool-tip window's paint asks it first.
bool DropStaleHoverText();

// Fills gUiHexIcons for the hex: ground pictures by element counter
// picture, aircraft past the side word; nothing for a hex the side to move
// may not look into under fog of war or that holds an enemy unit.
void BuildHexIconList(const UnitList_s& stack, int x, int y);

// The location size class by population: "Town", "City", "Light-Urban",
// "Heavy-Urban".
const char16_t* LocationSizeClass(int population);
