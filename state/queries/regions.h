#pragma once
// The fixed regions of the game's one map: the territories of the minor
// nations (4 Rumania, 7 Bulgaria, 18 Yugoslavia), the Finnish front, the
// northern strip, the south-western box and two lists of key hexes.

// Territory of nation 4, 7 or 18 (false for any other nation). A hex holding
// a location of another nation is outside.
bool IsHexInNationTerritory(int nation, int x, int y);
bool IsHexInRumania(int x, int y);
bool IsHexInBulgaria(int x, int y);
bool IsHexInYugoslavia(int x, int y);
bool IsHexInFinland(int x, int y);
bool IsHexInSouthWestBox(int x, int y);
// The two locations of the Finnish front: while the Soviets hold either, the
// Finns stay north of their line; side 1 holding both opens the northern
// strip.
inline constexpr int kFinnishFrontCityA = 13;
inline constexpr int kFinnishFrontCityB = 486;

// The northern strip, open while side 1 holds location 202 or 543, or both
// Finnish front locations.
bool IsRestrictedNorthHex(int x, int y);
bool IsNorthernListHex(int x, int y);
bool IsSouthernListHex(int x, int y);
// (x, y) lies in the nation's territory, the unit's own hex does not, and the
// unit is Soviet or the nation is out of the war.
bool EntersNationTerritory(int unit, int nation, int x, int y);
bool IsNationTerritoryClosed(int side, int nation, int x, int y);
