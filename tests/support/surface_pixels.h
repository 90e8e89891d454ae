#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The pixels of a picture read by SDL_image, row after row as 0xAARRGGBB,
// with its size. Takes the surface and frees it; false (px empty) when there
// is none or it cannot be converted.
bool TakeSurfaceArgb(SDL_Surface* loaded, std::vector<uint32_t>& px, int& w, int& h);
