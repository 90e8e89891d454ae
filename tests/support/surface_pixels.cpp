/*
 * Converts the surface to ARGB8888 and copies it row by row into a packed vector, because a
 * surface's pitch can exceed four bytes times its width; w and h stay untouched on failure.
 */
#include "tests/support/surface_pixels.h"

#include <cstring>

bool TakeSurfaceArgb(SDL_Surface* loaded, std::vector<uint32_t>& px, int& w, int& h) {
    px.clear();
    if (loaded == nullptr) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return false;
    w = argb->w;
    h = argb->h;
    px.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[size_t(y) * size_t(w)],
                    static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                    size_t(w) * 4);
    SDL_FreeSurface(argb);
    return true;
}
