#pragma once
// The editor's Air Groups tab: one air group with its aircraft, base, plane
// counts, nation, experience, arrival and withdrawal, missions and weapon
// slots, beside the list of all groups. Every build marks the air units for
// initialisation before the map opens or the scenario is saved.

void BuildEditorAirGroupScreen(int window);
