#pragma once
// The map's fortified unit order (Shift+f and the command bar's button): a
// fort unit of the side to move in the selected hex, asked and paid as the
// build rules say; the new unit joins the selection.
void BuildFortifiedUnitHere();
