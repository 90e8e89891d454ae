#pragma once
// The edits of the editor's TOE(OB) tab apart from its screen: the fields
// of a formation type with their limits, and the men of its table of
// organisation. A refused value changes nothing.

// Which availability field a year or month answer goes to.
enum ObDateField_e : int { kObFirstYear, kObFirstMonth, kObLastYear, kObLastMonth };
// A year 1939-1945 or a month 1-12; a year of 1945 holds its month to 9.
void SetObDate(int obType, ObDateField_e field, int value);
void SetObCpLimit(int obType, int value);
void SetObMotorization(int obType, int value);
// A slot's count: a negative one is refused, a large one held to the field.
void SetObSlotNumber(int obType, int slot, int value);
// The "CP Limit:" field is shown (class HQ, kinds 9 to 11).
bool ObShowsCpLimit(int obType);
// The "Motorized:" field is shown (classes Combat and Support).
bool ObShowsMotorization(int obType);
// The element type the pick list or the element tab starts on for a slot.
int ObSlotStartElement(int obType, int slot, bool forPick);
