#pragma once
// The hexside textures of the map, made once at art loading for every zoom
// step: spokes from a hex's centre to the middle of one side (colour
// indexes 0 and 1) and the edge of one side (2 to 4), each as two parallel
// one-pixel lines, in a texture pitch wide and pitch + 2r high (r the height
// of a hex tip, 0.144 x pitch). Directions: 0 east, 1 south-east, 2
// south-west, 3 west, 4 north-west, 5 north-east.
#include <cstdint>

inline constexpr int kHexsideColours = 5;
inline constexpr uint32_t kHexsideColour[kHexsideColours] = {0xFFEE00EE, 0xFFAA0000, 0xFF6699FF, 0xFF000099,
                                                             0xFF8800AA};

// A one-pixel line drawn into the texture of an image slot.
struct TextureLine_s {
    int32_t slot;
    int32_t x1, y1, x2, y2;
    uint32_t colour;
};
void DrawTextureLine(const TextureLine_s& line);
void DrawTextureLineWhite(int slot, int x1, int y1, int x2, int y2);
void DrawTextureLineRed(int slot, int x1, int y1, int x2, int y2);

// The two lines of a hexside texture for the pitch, as {x1, y1, x2, y2}
// pairs; false for a colour index or direction out of range.
struct HexsideLines_s {
    int32_t width, height;
    int32_t line[2][4];
};
bool GetHexsideLines(int pitch, int colourIndex, int direction, HexsideLines_s* out);

// Makes the texture for the grid's current zoom (pitch zoom / 200);
// answers its image slot, or the engine's value of 0 or less when it cannot
// be made.
int CreateHexsideArrowTexture(int colourIndex, int direction);

// Hands CreateHexsideArrowTexture to the art loading (before start-up loads
// the art).
void InstallMapPaintArtHooks();
