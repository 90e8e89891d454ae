#pragma once
// Elements a unit sends back to its nation's pools in the replacement phase:
// damaged ones (a share lost on the way) and ready ones above its table. The
// elements and their men wait in the transit pool; Hiwis among them go to
// the Hiwi transfer pool.

// How many of count damaged elements of the type are lost on their way
// back from the supply distance (booked as destroyed elements of the side).
int RollSendBackLosses(int unit, int elemType, int distance, int count);
// Sends count ready elements of the slot back; answers the elements sent.
int SendBackExtraElements(int unit, int slot, int count);
// Sends count damaged elements of the slot back; without killed a share of
// the elements is lost on the way and 30 % of the men are disabled, with
// killed all of them are lost (the men killed). extra only changes the log
// wording. Answers the elements sent (lost ones included).
int SendBackDamagedElements(int unit, int slot, int distance, int count, bool extra, bool killed);
// Half the damaged elements of every slot go back (for armoured types, the
// ground condition's share of that half).
void SendBackUnitElements(int unit, int distance, bool killed);
