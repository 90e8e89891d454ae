#pragma once
// The computer opponent's rules of the command chain: the one gate through
// which its attachments pass, the choice of the best HQ for a unit, the
// queries over the chain and the HQ slots, and the sweeps that review and
// repair attachments. Every query answers 0 when nothing qualifies, and
// every operation given 0 does nothing. Name tests read the full name
// (UnitNameContains: "Corps" only without "Regiment" or "Battalion").

// Sets the unit's superior (both of one side). A Soviet air HQ keeps its
// superior unless allow is set; its offered change is written to the debug
// log either way.
void AttachUnitToHq(int unit, int hq, bool allow);
// The attachment rules; true when the unit was attached (an air HQ always
// answers true, and a Soviet one stays where it is).
bool TryAttachUnitToHq(int unit, int hq);
// The unit takes the point's first free holder place and goes under the
// point's HQ by the attachment rules; a full point is left alone.
void AssignUnitToFrontPoint(int point, int unit);
// The first of the unit and its three superiors up that carries a command
// number (Unit_s::front above 0) and is no air HQ; 0 when none does, and for
// an id outside the unit table.
int GetUnitGroundHq(int unit);
bool SharesCommandChain(int unit, int hq);
// The HQ of the level that suits the unit best (distance, weighed by mobility,
// load and the unit's present chain); level 2 falls back to level 3.
int FindBestHqForUnit(int unit, int level, int side, int superior);
int ChooseCorpsHqForUnit(int unit, int maxCombat);
bool IsMobileHq(int unit);
int FindNearestEmptyArmyHq(int ref);
int FindNearestEmptyCorpsHq(int ref);
int FindCorpsHqForNation(int side, int nationKey, int guards);
int FindLeastLoadedArmyGroup(int side);
int FindArmyHqForReinforcement(int side, int kind, int nation);
int FindHqByCommandNumber(int number, int side, int level);
int NearestAiSlotHq(int x, int y);
int GetFrontHqForHex(int x, int y);
// The slot marked (City_s::prim) on the nearest location the side holds.
int GetNearestLocationSlot(int side, int x, int y);
int FindNearestSideSlotHq(int x, int y, int side);
int FindSectorHqNearHex(int x, int y, int side);
// The army of the hex, put under its army group; before September 1941 the
// nearest slot HQ.
int ChooseArmyForHex(int x, int y);
void RehomeHqCombatUnits(int hq);
void AttachSovietArmiesToFronts();
int GetMaxCombatUnitMp(int hq);
bool HqHasUnitsWithAttackMp(int hq);
int SumSideAttackValue(int side);
int CountRoutedUnitsAwayFromHq(int side);
// Reviews the attachments of the side's armies, corps, air bases and units,
// in that order, and moves those that have gone wrong.
void ReviewHqAttachments(int side);
// The same counting every HQ's combat units afresh at each choice: the
// reference the sweep's kept counts must match.
void ReviewHqAttachmentsPlain(int side);
