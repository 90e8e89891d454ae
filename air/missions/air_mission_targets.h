#pragma once
// The targets of the air mission modes.

// A location with a factory slot that produces now: a type available by the
// date, a size above 0 and damage below 100.
bool CityHasActiveFactory(int location);
