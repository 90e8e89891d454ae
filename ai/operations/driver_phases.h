#pragma once
// The phases of the computer's turn that build the per-HQ lines and the army
// groups, occupy empty enemy hexes, man the rear, merge weak units, move
// exposed HQs and drive the Axis winter advance.

void BuildAxisArmyLines(int mode);
void BuildSovietFrontLines(int mode);
void SetUpArmyGroups(int side, int mode);
void OccupyEmptyEnemyHexes(int side);
void ManRearLineHexes(int side);
void MergeDepletedUnits();
void PullBackExposedHqs();
void RunAxisWinterDrive();
