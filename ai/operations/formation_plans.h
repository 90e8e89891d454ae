#pragma once
// Formation, reserve and line-manning plans of both sides.

void ManAxisLine();
void ManSovietLine();
void RunOkhCorpsFormation();
void RunSovietArmyFormation();
void SendOkhReservesToFocalPoint(int x, int y);
void SendStavkaReservesToFocalPoint(int x, int y);
