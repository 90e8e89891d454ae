#pragma once
// The division of the computer side's main line into sectors, one per AI HQ
// slot (an Axis army or a Soviet front). The location numbers the slot rules
// name belong to the standard scenario.

// The slot's HQ may take a sector for the side on move this date.
bool IsSlotUsable(int slot);
// Usable slots 3 .. 29 whose number is a command number in use.
int CountUsableSlots(int side);
// The slot at which that count reaches n; 0 when it never does.
int NthUsableSlot(int side, int n);
// Row y lies past the slot's southern row limit.
bool IsRowBeyondSlot(int slot, int y);
// The Soviet front slot of a hex by its fixed zones.
int SovietSlotByPosition(int x, int y);

// Main points of the side on move on land, y > 14, outside Yugoslavia and
// Bulgaria.
int CountOwnLinePoints();
// Shares the main line among the usable slots (writing the points' hq),
// empties slots whose HQ lost the slot's command number, and divides each
// sector among its sub-HQs. Answers the number of usable slots (0: none
// shared).
int AllocateLineSectors(int side);
// Divides the sector of hq among its sub-HQs (the points' subHq) and sets
// the slot's front position; answers the number of sub-HQs.
int AssignSectorUnits(int hq);
void SetAiSlotsFromCommandNumbers();
// The fixed zone slot of a point, whose hq it sets; 0 when none.
int ZoneSlotOfPoint(int point);
// Gives hq the stretch from point back toward the line's start; answers
// the point after it.
int ClaimSectorFromPoint(int hq, int point);
int SectorFrontage(int hq);
// Gives toHq the first point of fromHq's sector that borders its own (in
// line order, either way round), never fromHq's front position.
void MoveSectorBoundary(int toHq, int fromHq);
// Evens the frontages of neighbouring sectors (hqList[0 .. count - 1]).
void BalanceSectors(int count, const int* hqList);
