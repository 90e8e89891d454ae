#pragma once
// The picture of a unit's counter on the map: an image number chosen by the
// unit's formation type and nation, looked up in the image table once and
// kept in Unit_s::sym.

// The image of the Soviet partisan counter, set by whoever loads the game's
// art (0 until then). Side-2 partisan formations take it instead of the
// image chosen by type and nation.
extern int gSovietPartisanCounterImage;

// The image number of a formation type code and nation: a symbol index by
// type (1-8 give 0-7, 9-11 give 19-21, 12-22 give 8-18, anything else 3)
// plus 10025 for nations 1-6, 8, 15, 18, 21 and codes outside 1..22, else
// plus 10300.
int GetCounterImageNumber(int obTypeCode, int nation);

// The image slot of the unit's counter: the cached Unit_s::sym when it is 1
// or more; otherwise chosen as above, stored in sym and returned. 0 for an
// id outside the unit table, and (left uncached) while the image is not
// loaded.
int GetUnitCounterImage(int unitId);
