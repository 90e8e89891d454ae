#pragma once
// The editor's Locations tab: one location's name, owner, nation,
// population, hex, stores and twenty factory slots, the off-map units
// attached to it, and the record list of the editor's location slots.

void BuildEditorLocationScreen(int window);
