#pragma once
// Puts the panels and information screens into the shell: the hex unit list
// into the map screen's build, the screens' callbacks into the registry and
// the keys' openers. Called once before start-up.
void InstallPanels();
