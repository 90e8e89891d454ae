#pragma once
// The equipment compare screen ('k'): two ground element types or two
// aircraft types side by side with their pictures, data, weapons and one
// chosen weapon's data each. The right item is picked from a list that
// follows the Equipment tab's filters and order, or reached through an
// item's upgrade links. It changes nothing in the game.

void BuildCompareScreen(int window);
void PaintCompareScreen(int window);

// Readies the screen's state before it is drawn: rebuilds the Equipment
// tab's list of the mode (ground 0, aircraft 1) with the tab's filters and
// sort, and chooses the first mounted weapon of an item whose slot is 0.
void PrepareCompareScreen();

// Click callbacks; the argument is the clicked element's id.
void OnComparePickElement(int id);
void OnComparePickAircraft(int id);
void OnCompareWeaponSlot(int id);
void OnCompareSameClass(int id);
// 30000 + n left "Upgrade:", 40000 + n right "Upgrade:", 50000 + n left
// "Factory:", 60000 + n right "Factory:": item n goes to the left and the
// item the link names to the right.
void OnCompareElementUpgradeLink(int id);
void OnCompareAircraftUpgradeLink(int id);
void OnCompareExit(int id);

// The change aircraft screen's "<<   COMPARE   >>": the group's aircraft
// type on the left, the candidate on the right, aircraft mode, and back to
// that screen on exit.
void OpenCompareFromChangeAircraft(int groupAircraft, int candidateAircraft);

// The "Radius:" value of an aircraft's range.
int AircraftRadius(int range);
// The weapon slot (1..10) shown first: the first slot with a count above 0;
// 0 when none.
int FirstMountedSlot(const short* wpnNum);
