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
