/*
 * Holds the one rasteriser pointer that callers share, without owning it, and tests characters
 * against a face's ranges.
 */
#include "engine/media/font_rasteriser.h"

static EngFontRasteriser_c* gRasteriser = nullptr;

void EngSetFontRasteriser(EngFontRasteriser_c* rasteriser) {
    gRasteriser = rasteriser;
}

EngFontRasteriser_c* EngGetFontRasteriser() {
    return gRasteriser;
}

bool EngFontHasChar(const EngGlyphSet_s* set, char16_t c) {
    if (set == nullptr || set->ranges.empty()) return true;
    // Ranges are half-open: first 65 with count 26 covers 65 to 90.
    for (const EngGlyphRange_s& r : set->ranges)
        if (int32_t(c) >= int32_t(r.first) && int32_t(c) < int32_t(r.first) + r.count) return true;
    return false;
}
