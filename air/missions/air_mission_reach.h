#pragma once
// How far a group flies: from its base or through a staging base of the
// same air command, and where an air transport may go.
#include <cstdint>

bool BasesShareAirCommand(int group, int baseA, int baseB);
// First air base of the hex in stack order (of the nation, when non-zero)
// that belongs to the side to move or has been detected; 0 none.
int FindAirBaseInHex(int x, int y, int nation);
// The group whose home base the staging search starts from.
extern int32_t gStagingGroup;
// Among the listed bases of the same air command and nation, the one that
// lets the current group reach (x, y) with the shortest total flight; the
// home-to-stage distance goes to *homeDistance when given. 0 none.
int FindStagingBase(int x, int y, int reach2, int nation, int* homeDistance = nullptr);
bool CanAirTransportToHex(int x, int y);
