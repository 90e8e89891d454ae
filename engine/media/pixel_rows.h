#pragma once
// A row of ARGB colours packed into a texture format's pixels, as
// EngPackPixel packs each, with the colour key (when not 0) made transparent
// black first. A picture's rows are packed this way when it is loaded into
// a 16-bit format: a call per pixel would cost more than the packing.
#include <cstdint>

// out takes count pixels of EngFormatBytes(format) bytes each.
void EngPackPixelRow(int format, const uint32_t* argb, int count, uint32_t colourKey, uint8_t* out);
