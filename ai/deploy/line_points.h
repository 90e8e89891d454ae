#pragma once
// The line's points as the computer mans and thins them.

// Thins the line and breaks down lone units on its hexes.
void ReviewLineHexes();
