#pragma once
// The air doctrine's defaults and the editor's reset of the groups' missions.

void SetDefaultAirDoctrine(int side);
// The editor's reset of every group's mission, target altitude, base and
// planes; the doctrine of both sides takes its defaults.
void ResetAirGroupMissions();
