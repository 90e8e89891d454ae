#pragma once
// Puts the panels and information screens into the shell: the hex unit list
// into the map screen's build, the screens' callbacks into the registry and
// the keys' openers. Called once before start-up.
void InstallPanels();
// Takes them out again: the map's panel builders, the openers and the
// screens' callbacks back to none (a program started later in the process
// runs without panels unless they are installed again).
void RemovePanels();
