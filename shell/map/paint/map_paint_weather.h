#pragma once
// The seasonal art of a hex that the counter layer draws over the terrain:
// ice on the seas by the ice level of the hex's weather zone, and the
// ground condition (mud, snow, blizzard) on land by terrain class.

// The art's image slot, 0 for none.
int GetHexWeatherArt(int x, int y);
