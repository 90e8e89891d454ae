#pragma once
// Fonts and text drawing: the font table (each record owns one texture font
// and carries the small font id that screens select it by), the current font
// and its colour, measuring, the formatted drawing calls (at a point,
// centred, clipped), the word wrappers and the circle.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/media/device.h"
#include "engine/text/format.h"
#include "engine/media/texture_font.h"

// One record of the font table: the id the creator gives it (0 unset) and
// its texture font (null for a free record).
struct EngFontSlot_s {
    int32_t fontId = 0;
    EngTextureFont_c* font = nullptr;
};

class EngFontTable_c {
  public:
    EngFontSlot_s* slots = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    std::string lastError; // why the last Create failed

    EngFontTable_c() = default;
    ~EngFontTable_c() { Destroy(); }
    EngFontTable_c(const EngFontTable_c&) = delete;
    EngFontTable_c& operator=(const EngFontTable_c&) = delete;

    // Creates a texture font in the first free record (or a new one at the
    // end); the first font becomes current. Flags: 1 bold, 2 italic, 4 depth
    // test. Answers the record's index or -1.
    int Create(int32_t pointSize, int32_t flags, const char16_t* face, int charset);
    // Destroys every texture font and frees the table. Call it before the
    // device goes.
    void Destroy();
    // Room for at least n records (steps of 10).
    bool Grow(int32_t n);
};

// The table of the one device.
extern EngFontTable_c gEngFontTable;

// Text drawing state.
extern uint32_t gTextBackColour; // box behind every text, 0 none
extern int gTextCursorX, gTextCursorY;
extern char16_t gTextBuffer[kEngTextLimit];

// Where EngPrintAt hands its text while a scroll box is the current text
// target: answers true when it took the text (x and y as the caller gave
// them). Null: always drawn.
using EngPrintRedirect = bool (*)(int x, int y, const char16_t* text);
extern EngPrintRedirect gEngPrintRedirect;

// ---- selection and colour ----

// Index of the first record with the id, or -1 (current font unchanged).
// With makeCurrent the current index is remembered for EngPopFont.
int EngSelectFont(int32_t fontId, bool makeCurrent);
// One level of push and pop.
void EngPushFont(int index);
void EngPopFont();
// One level of colour restore; a font starts opaque white.
void EngSetFontColour(uint32_t argb);
uint32_t EngFontColour();
void EngRestoreFontColour();
// The current font's texture font, or null.
EngTextureFont_c* EngCurrentFont();

// ---- measuring (index -1: the current font) ----

// Width of the widest line; for a null text the widest glyph's width. 0 for
// an index out of range or without a current font.
int EngTextWidth(const char16_t* text, int fontIndex = -1);
int EngTextWidthCurrent(const char16_t* text);
// The text as it fits a column of that many pixels in the current font:
// whole when it fits, else cut (trailing spaces dropped) and ended in "...".
std::u16string EngFitTextWidth(std::u16string text, int width);
// The font's line height, whatever the text.
int EngTextHeight(const char16_t* text, int fontIndex = -1);

// ---- drawing ----

void EngDrawTextAt(int x, int y, const char16_t* text, const EngRect_s* clip);
void EngDrawTextFont(int x, int y, const char16_t* text, uint32_t argb);

void EngPrintAtV(int x, int y, const char16_t* format, std::span<const EngFmtArg_s> args);
void EngPrintAtClippedV(int x, int y, const EngRect_s* clip, const char16_t* format,
                        std::span<const EngFmtArg_s> args);
void EngDrawTextCentredInV(int left, int top, int right, int bottom, const EngRect_s* clip,
                           const char16_t* format, std::span<const EngFmtArg_s> args);
void EngDrawTextCentredAtV(int x, int y, const EngRect_s* clip, const char16_t* format,
                           std::span<const EngFmtArg_s> args);

template <class... A> void EngPrintAt(int x, int y, const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngPrintAtV(x, y, format, std::span<const EngFmtArg_s>(list.data(), list.size()));
}
template <class... A>
void EngPrintAtClipped(int x, int y, const EngRect_s* clip, const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngPrintAtClippedV(x, y, clip, format, std::span<const EngFmtArg_s>(list.data(), list.size()));
}
// Centred in a box: x = (left + right - width) / 2, y = (top + bottom -
// height) / 2, halves rounded down; a negative left or top is used negated
// as x or y instead. left = right centres on one x.
template <class... A>
void EngDrawTextCentredIn(int left, int top, int right, int bottom, const char16_t* format,
                          const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngDrawTextCentredInV(left, top, right, bottom, nullptr, format,
                          std::span<const EngFmtArg_s>(list.data(), list.size()));
}
template <class... A>
void EngDrawTextCentredInClip(int left, int top, int right, int bottom, const EngRect_s* clip,
                              const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngDrawTextCentredInV(left, top, right, bottom, clip, format,
                          std::span<const EngFmtArg_s>(list.data(), list.size()));
}
// Centred on a point: (x - width / 2, y - height / 2).
template <class... A>
void EngDrawTextCentredAt(int x, int y, const EngRect_s* clip, const char16_t* format, const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    EngDrawTextCentredAtV(x, y, clip, format, std::span<const EngFmtArg_s>(list.data(), list.size()));
}

// The circle's point rows: filled, one line per row; else one-pixel lines at
// the left and right points. lineOption is EngDrawLine's width.
void EngDrawCircle(int x, int y, int radius, uint32_t argb, const EngRect_s* clip, float lineOption,
                   bool filled);

// ---- wrapping and cleaning ----

inline constexpr int kEngMarkupLines = 50;
// Word-wraps text into lines of at most width pixels in the current font,
// "~" a forced break; each line buffer is zeroed before it is written.
// Answers the number of lines (at most 50). A word wider than the width is
// broken, at least one character to a line.
int EngMeasureMarkup(const char16_t* text, char16_t (*lines)[kEngTextLimit], int width);

// Breaks text into lines no wider than width pixels (0: break at every
// break), recording each line's start index and length. textLength < 0
// takes the whole text. breakChars: up to 10 characters ended by 0, or null
// for blanks. Answers the number of lines.
int EngWrapText(const char16_t* text, int* lineStarts, int* lineLengths, int maxLines, int textLength,
                int width, const char16_t* breakChars = nullptr);

// Flags of EngCleanText.
enum : int { kEngCleanLeading = 1, kEngCleanTrailing = 2, kEngCleanCutAtSlashes = 4 };
// Copies at most count characters of source (stopping at its end) without
// control characters, a carriage return becoming a blank. dest holds count
// + 1 characters. Answers the length copied.
int EngCleanText(const char16_t* source, int count, char16_t* dest, int flags);
