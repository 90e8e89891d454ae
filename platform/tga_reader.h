#pragma once
// Our own reader of the kind of TGA picture all the art is: true colour, 32
// bits a pixel with 8 of alpha, uncompressed or run-length coded, with the
// top or the bottom row first. It writes the pixels straight into the
// caller's buffer; the image library would first clear a surface of its own
// and then have the pixels copied out of it, which at the size of the map's
// zoom tiles is the larger part of a game's start. Any other kind of TGA,
// and any that is cut short, is left to the image library, which gives the
// same pixels for the kind read here.
#include <cstdint>
#include <vector>

// True with the picture in argb (width * height, top row first, as
// A << 24 | R << 16 | G << 8 | B) when the bytes are a complete TGA of that
// kind no larger than maxSide on either side; false otherwise, with argb,
// width and height then of no meaning. The buffer's capacity is reused.
bool ReadTrueColourTga(const std::vector<uint8_t>& bytes, int maxSide, std::vector<uint32_t>& argb,
                       int& width, int& height);
