#pragma once
// Two-dimensional drawing: images with position, scale, rotation, mirroring,
// tint and clip; filled rectangles that replace pixels; lines and outlines of
// any thickness; circle spans; and the small rectangle and scale arithmetic
// that the engine shares. Coordinates are back-buffer pixels, y downward.
#include <cstdint>
#include <cstring>

#include "engine/media/device.h"
#include "engine/text/format.h"
#include "engine/media/image_table.h"

// The clip rectangle of the window being drawn (set by the window code and
// passed by drawing code as the clip argument; the primitives never read it).
extern EngRect_s gClipRect;

// Scale 4000 stands for 1.0.
inline constexpr int kEngScaleOne = 4000;

struct EngCircleSpans_s {
    int32_t count;
    int32_t leftX[3000];
    int32_t rightX[3000];
    int32_t leftY[3000];
    int32_t rightY[3000];
};

// Images. Each answers whether it drew.
bool EngDrawImageEx(int slotOrMinusId, float x, float y, const EngRect_s* clip, uint32_t tint, float rotation,
                    int scale, bool mirror, const EngRect_s* source);
bool EngDrawImageSlotScaled(int slot, float x, float y, const EngRect_s* clip, uint32_t tint, float xScale,
                            float yScale);
bool EngDrawImageSlot(const EngImage_s* image, int x, int y, const EngRect_s* clip, float rotation,
                      int scale);
bool EngDrawImageSlotF(int slotOrMinusId, int x, int y, const EngRect_s* clip, float rotation, int scale);
bool EngDrawImageSlotClipped(const EngImage_s* image, int x, int y, const EngRect_s* clip, float rotation,
                             int scale, uint32_t frameColour);

// Rectangles and lines.
int EngFillRect(EngRect_s* rect, uint32_t argb, const EngRect_s* clip);
void EngDrawLine(int x0, int y0, int x1, int y1, uint32_t argb, const EngRect_s* clip, float width);
void EngDrawRectOutline(const EngRect_s& rect, uint32_t argb, const EngRect_s* clip, int thickness);
void EngSetPixel(int x, int y, uint32_t argb);
// (x, y) pairs; free with delete[]. Null with count untouched for a single
// point, -1 for too many points, -2 when memory runs out.
int32_t* EngLinePoints(int x0, int y0, int x1, int y1, int* count);
void EngEllipsePoints(EngCircleSpans_s* out, int cx, int cy, int radius, bool mergeRows);

// Arithmetic.
int EngScale(int value, int scale);
int EngUnscale(int value, int scale);
bool EngPointInRect(int x, int y, const EngRect_s& rect);
EngRect_s* EngClipRect(EngRect_s* source, const EngRect_s* clip, EngRect_s* rect);
EngRect_s* EngUnionRect(EngRect_s* rect, const EngRect_s& other);

// Text buffers and style.
template <class... A>
void EngAppendText(int capacity, char16_t* buffer, const char16_t* separator, const char16_t* format,
                   const A&... args) {
    if (buffer == nullptr || capacity <= 0) return;
    char16_t text[kEngTextLimit];
    text[0] = 0;
    EngFormatN(kEngTextLimit, text, format, args...);
    const size_t have = std::char_traits<char16_t>::length(buffer);
    const size_t sep = separator != nullptr ? std::char_traits<char16_t>::length(separator) : 0;
    const size_t add = std::char_traits<char16_t>::length(text);
    if (have + sep + add >= size_t(capacity)) return;
    if (have == 0) {
        std::memcpy(buffer, text, (add + 1) * sizeof(char16_t));
        return;
    }
    if (sep > 0) std::memcpy(buffer + have, separator, sep * sizeof(char16_t));
    std::memcpy(buffer + have + sep, text, (add + 1) * sizeof(char16_t));
}
template <class... A>
void EngAppendLine(char16_t (&buffer)[kEngTextLimit], const char16_t* separator, const char16_t* format,
                   const A&... args) {
    // Nothing changes once the three lengths reach 1535.
    EngAppendText(kEngTextLimit - 1, buffer, separator, format, args...);
}

struct EngTextStyle_s; // the buttons' and scroll boxes' text style
extern const EngTextStyle_s* gEngTextStyle;
const EngTextStyle_s* EngSwapTextStyle(const EngTextStyle_s* style);

bool EngReturnTrue();
bool EngReturnFalse();
