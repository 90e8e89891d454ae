#pragma once
// The editor's Leaders tab: one leader's names, nation, rank, ratings,
// command restrictions, availability and scheduled promotions, with his
// photo, the unit he commands and the record list.

void BuildEditorLeaderScreen(int window);
