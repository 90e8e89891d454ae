/*
 * Keeps a growable table of texture fonts, tracks the current one by index in gEngDx9, and
 * measures, draws and wraps text with it. The formatted calls write into the shared gTextBuffer
 * and, unless a redirect takes the text, go on to EngDrawTextAt, which sets the viewport to the
 * clip, fills any background box and hands the text to the font. Without a current font, widths
 * and heights are 0 and no text is drawn. The wrappers add up single-character widths of that same
 * font, so select it before calling them.
 */
#include "engine/media/fonts.h"

#include <cstring>
#include <new>

#include "engine/media/draw.h"
#include "engine/media/window_device.h"

EngFontTable_c gEngFontTable;
uint32_t gTextBackColour = 0;
int gTextCursorX = 0, gTextCursorY = 0;
char16_t gTextBuffer[kEngTextLimit];
EngPrintRedirect gEngPrintRedirect = nullptr;

static uint32_t gSavedFontColour = 0xFFFFFFFFu;

// ---- device loss ----

static void FontsDeviceLost() {
    for (int i = 0; i < gEngFontTable.count; ++i)
        if (gEngFontTable.slots[i].font != nullptr) gEngFontTable.slots[i].font->ReleaseDevice();
}

// Repeats only RecordStates, the second of the two device steps in Create; Rasterise is not run
// again.
static void FontsDeviceReset() {
    for (int i = 0; i < gEngFontTable.count; ++i)
        if (gEngFontTable.slots[i].font != nullptr) gEngFontTable.slots[i].font->RecordStates();
}

// ---- the table ----

bool EngFontTable_c::Grow(int32_t n) {
    if (n <= capacity) return true;
    if (n > 100000) return false;
    // Grows by at least 10 records: from capacity 0 a request for 1 gives 10, and from 10 a
    // request for 11 gives 20.
    const int32_t grown = n > capacity + 10 ? n : capacity + 10;
    auto* fresh = new (std::nothrow) EngFontSlot_s[size_t(grown)];
    if (fresh == nullptr) return false;
    // The records move; their texture fonts move with them.
    for (int32_t i = 0; i < count; ++i)
        fresh[i] = slots[i];
    // The records have no destructor, so this frees the old array but not the fonts, which the
    // copies now refer to. Pointers to records taken before the call are no longer valid.
    delete[] slots;
    slots = fresh;
    capacity = grown;
    return true;
}

// Reuses a free record before growing the table. The record is written last, so a failure at any
// step leaves count and the existing fonts as they were, with the reason in lastError.
int EngFontTable_c::Create(int32_t pointSize, int32_t flags, const char16_t* face, int charset) {
    lastError.clear();
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (slots[i].font == nullptr) {
            index = i;
            break;
        }
    if (index < 0) {
        if (!Grow(count + 1)) {
            lastError = "the font table cannot grow";
            return -1;
        }
        index = count;
    }
    auto* font = new (std::nothrow) EngTextureFont_c;
    if (font == nullptr || !font->Construct(face, pointSize, flags)) {
        // Deleting null does nothing, so this branch serves both a failed allocation and a failed
        // Construct.
        delete font;
        lastError = "no memory for the font";
        return -1;
    }
    EngDevice_c* device = gEngDx9.device != nullptr ? gEngDx9.device : EngGetDevice();
    uint32_t r = font->Rasterise(device, charset);
    if (EngSucceeded(r)) r = font->RecordStates();
    if (!EngSucceeded(r)) {
        // The message is copied before the font that holds it is deleted.
        lastError = font->error.empty() ? "the font's drawing state cannot be made" : font->error;
        delete font; // the record stays free
        return -1;
    }
    if (index == count) {
        slots[index] = EngFontSlot_s{};
        ++count;
    }
    slots[index].font = font;
    // The id starts unset; the creator has to write it into the record before EngSelectFont can
    // find the font by its own id.
    slots[index].fontId = 0;
    gEngDx9Hooks.fontsDeviceLost = FontsDeviceLost;
    gEngDx9Hooks.fontsDeviceReset = FontsDeviceReset;
    if (gEngDx9.currentFont < 0) gEngDx9.currentFont = index;
    return index;
}

void EngFontTable_c::Destroy() {
    for (int i = 0; i < count; ++i)
        delete slots[i].font;
    delete[] slots;
    slots = nullptr;
    count = capacity = 0;
    // The current and previous indices refer to gEngFontTable alone, so the end of another table
    // must leave them as they are.
    if (this == &gEngFontTable) {
        gEngDx9.currentFont = -1;
        gEngDx9.previousFont = -1;
    }
}

// ---- selection and colour ----

EngTextureFont_c* EngCurrentFont() {
    const int i = gEngDx9.currentFont;
    if (i < 0 || i >= gEngFontTable.count) return nullptr;
    return gEngFontTable.slots[i].font;
}

static EngTextureFont_c* FontAt(int index) {
    if (index == -1) return EngCurrentFont();
    if (index < 0 || index >= gEngFontTable.count) return nullptr;
    return gEngFontTable.slots[index].font;
}

// Free records are passed over even when their id matches. With makeCurrent, previousFont is
// overwritten, so this uses up the same single level as EngPushFont.
int EngSelectFont(int32_t fontId, bool makeCurrent) {
    for (int i = 0; i < gEngFontTable.count; ++i) {
        if (gEngFontTable.slots[i].fontId == fontId && gEngFontTable.slots[i].font != nullptr) {
            if (makeCurrent) {
                gEngDx9.previousFont = gEngDx9.currentFont;
                gEngDx9.currentFont = i;
            }
            return i;
        }
    }
    return -1;
}

// An index out of range changes nothing, previousFont included. A second push before a pop loses
// the first remembered font.
void EngPushFont(int index) {
    if (index < 0 || index >= gEngFontTable.count) return;
    gEngDx9.previousFont = gEngDx9.currentFont;
    gEngDx9.currentFont = index;
}

// previousFont keeps its value, so a second pop in a row has no further effect.
void EngPopFont() {
    gEngDx9.currentFont = gEngDx9.previousFont;
}

// The colour belongs to the font, but one saved value serves the whole table, so set and restore
// must run with the same font current. Setting red and then blue on a white font restores red, not
// white.
void EngSetFontColour(uint32_t argb) {
    EngTextureFont_c* font = EngCurrentFont();
    if (font == nullptr) return;
    gSavedFontColour = font->colour;
    font->colour = argb;
}

uint32_t EngFontColour() {
    EngTextureFont_c* font = EngCurrentFont();
    return font != nullptr ? font->colour : 0;
}

void EngRestoreFontColour() {
    EngTextureFont_c* font = EngCurrentFont();
    if (font != nullptr) font->colour = gSavedFontColour;
}

// ---- measuring ----

int EngTextWidth(const char16_t* text, int fontIndex) {
    const EngTextureFont_c* font = FontAt(fontIndex);
    if (font == nullptr) return 0;
    if (text == nullptr) return font->WidestGlyph();
    int32_t w = 0, h = 0;
    font->Measure(text, &w, &h);
    return w;
}

int EngTextWidthCurrent(const char16_t* text) {
    return EngTextWidth(text, -1);
}

// Measures again with the dots after each character cut. At 10 pixels a character and width 90,
// "Hello world" (110) is cut to "Hello " plus dots (90), then loses the space and becomes
// "Hello...". If nothing fits, the dots alone are returned, even when they are wider than width.
std::u16string EngFitTextWidth(std::u16string text, int width) {
    if (EngTextWidthCurrent(text.c_str()) <= width) return text;
    while (!text.empty() && EngTextWidthCurrent((text + u"...").c_str()) > width)
        text.pop_back();
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return text + u"...";
}

int EngTextHeight(const char16_t*, int fontIndex) {
    const EngTextureFont_c* font = FontAt(fontIndex);
    return font != nullptr ? font->lineHeight : 0;
}

// ---- drawing ----

// The clip as the viewport (cut to the back buffer); false when nothing of
// it is left.
static bool ClipViewport(const EngRect_s* clip) {
    int x = 0, y = 0, w = gEngDx9.backBufferWidth, h = gEngDx9.backBufferHeight;
    if (clip != nullptr) {
        // Each edge is cut to the back buffer by itself: on 800 by 600, a clip of (-5, 10, 900,
        // 700) gives x 0, y 10, width 800, height 590. A clip wholly outside gives a width or
        // height of 0 or less.
        const int left = clip->left > 0 ? clip->left : 0, top = clip->top > 0 ? clip->top : 0;
        const int right = clip->right < w ? clip->right : w, bottom = clip->bottom < h ? clip->bottom : h;
        x = left;
        y = top;
        w = right - left;
        h = bottom - top;
    }
    if (w <= 0 || h <= 0) return false;
    EngSetViewport(x, y, w, h, 0.0f, 1.0f);
    return true;
}

// The cursor is set to the start first, so it stays there for a null text or when no scene can be
// opened. Otherwise it ends to the right of the widest line, even if the clip left nothing to
// draw; y does not advance. The viewport is not put back afterwards.
void EngDrawTextAt(int x, int y, const char16_t* text, const EngRect_s* clip) {
    gTextCursorX = x;
    gTextCursorY = y;
    if (text == nullptr) return;
    if (gEngDx9.BeginScene() <= 0) return;
    if (ClipViewport(clip)) {
        EngTextureFont_c* font = EngCurrentFont();
        if (gTextBackColour != 0 && font != nullptr) {
            EngRect_s box{x, y, x + EngTextWidth(text, -1), y + EngTextHeight(text, -1)};
            EngFillRect(&box, gTextBackColour, clip);
            ClipViewport(clip); // the fill moved the viewport
        }
        // This call opens and closes a scene of its own inside the one opened above, so each
        // successful BeginScene keeps its own EndScene.
        EngDrawTextFont(x, y, text, 0);
    }
    gEngDx9.EndScene();
    gTextCursorX = x + EngTextWidth(text, -1);
}

void EngDrawTextFont(int x, int y, const char16_t* text, uint32_t argb) {
    EngTextureFont_c* font = EngCurrentFont();
    if (font == nullptr || text == nullptr) return;
    if (gEngDx9.BeginScene() <= 0) return;
    font->Draw(float(x), float(y), argb, text);
    gEngDx9.EndScene();
}

// The buffer is emptied before formatting, so gTextBuffer itself must not be passed as the format.
// Each formatted call overwrites the text of the one before.
static void FormatIntoBuffer(const char16_t* format, std::span<const EngFmtArg_s> args) {
    gTextBuffer[0] = 0;
    EngFormatVA(std::span<char16_t>(gTextBuffer, kEngTextLimit), format, args);
}

void EngPrintAtV(int x, int y, const char16_t* format, std::span<const EngFmtArg_s> args) {
    FormatIntoBuffer(format, args);
    // Only this call offers its text to the redirect; the clipped and centred ones draw directly.
    // The text passed is gTextBuffer, so it lasts only until the next formatted call.
    if (gEngPrintRedirect != nullptr && gEngPrintRedirect(x, y, gTextBuffer)) return;
    EngDrawTextAt(x, y, gTextBuffer, nullptr);
}

void EngPrintAtClippedV(int x, int y, const EngRect_s* clip, const char16_t* format,
                        std::span<const EngFmtArg_s> args) {
    FormatIntoBuffer(format, args);
    EngDrawTextAt(x, y, gTextBuffer, clip);
}

// Plain division rounds toward zero, which would shift text wider than its box. For a box from 0
// to 100 and a width of 103, the sum is -3 and this gives -2, where -3 / 2 gives -1.
static int FloorHalf(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

void EngDrawTextCentredInV(int left, int top, int right, int bottom, const EngRect_s* clip,
                           const char16_t* format, std::span<const EngFmtArg_s> args) {
    FormatIntoBuffer(format, args);
    const int x = left < 0 ? -left : FloorHalf(left + right - EngTextWidth(gTextBuffer, -1));
    const int y = top < 0 ? -top : FloorHalf(top + bottom - EngTextHeight(gTextBuffer, -1));
    EngDrawTextAt(x, y, gTextBuffer, clip);
}

void EngDrawTextCentredAtV(int x, int y, const EngRect_s* clip, const char16_t* format,
                           std::span<const EngFmtArg_s> args) {
    FormatIntoBuffer(format, args);
    EngDrawTextAt(x - EngTextWidth(gTextBuffer, -1) / 2, y - EngTextHeight(gTextBuffer, -1) / 2, gTextBuffer,
                  clip);
}

void EngDrawCircle(int x, int y, int radius, uint32_t argb, const EngRect_s* clip, float lineOption,
                   bool filled) {
    // The record holds four arrays of 3000 integers, about 48 KB, so it is taken from the heap; it
    // is freed below whether or not the scene opened.
    auto* spans = new (std::nothrow) EngCircleSpans_s;
    if (spans == nullptr) return;
    EngEllipsePoints(spans, x, y, radius, filled);
    if (gEngDx9.BeginScene() > 0) {
        for (int i = 0; i < spans->count; ++i) {
            const int lx = spans->leftX[i], ly = spans->leftY[i], rx = spans->rightX[i],
                      ry = spans->rightY[i];
            if (filled) {
                EngDrawLine(lx, ly, rx, ry, argb, clip, lineOption);
            } else {
                EngDrawLine(lx, ly, lx + 1, ly, argb, clip, lineOption);
                EngDrawLine(rx, ry, rx + 1, ry, argb, clip, lineOption);
            }
        }
        gEngDx9.EndScene();
    }
    delete spans;
}

// ---- wrapping ----

static int CharWidth(char16_t c) {
    const char16_t one[2] = {c, 0};
    return EngTextWidth(one, -1);
}

// Leading blanks and "~" are skipped before each line, so repeated forced breaks give no empty
// lines. At one pixel a character and width 6, "ab cd ef" overflows at "e" and breaks after "cd",
// giving "ab cd" and "ef".
int EngMeasureMarkup(const char16_t* text, char16_t (*lines)[kEngTextLimit], int width) {
    if (text == nullptr || text[0] == 0 || lines == nullptr) return 0;
    const int length = int(std::char_traits<char16_t>::length(text));
    int count = 0;
    int i = 0;
    auto emit = [&](int start, int end) -> bool { // [start, end] inclusive, end may be < start
        const int n = end - start + 1;
        // A line needs room for its ending zero. One that is too long stops the wrapping, and the
        // lines already written are still counted.
        if (n >= kEngTextLimit) return false;
        std::memset(lines[count], 0, sizeof(char16_t) * kEngTextLimit);
        if (n > 0) std::memcpy(lines[count], text + start, sizeof(char16_t) * size_t(n));
        ++count;
        return true;
    };
    while (i < length && count < kEngMarkupLines) {
        // A line begins at its first character that is neither a blank nor '~'.
        while (i < length && (text[i] == u' ' || text[i] == u'~'))
            ++i;
        if (i >= length) break;
        const int start = i;
        int lineWidth = 0;
        int wordEnd = -1;     // last non-blank before the last blank that fitted
        int lastVisible = -1; // last non-blank seen on the line
        int next = length;    // where the next line's scan resumes
        int end = -1;         // last character of this line
        bool done = false;
        for (; i < length; ++i) {
            const char16_t c = text[i];
            if (c == u'~' && i > 0) {
                end = lastVisible;
                next = i + 1;
                done = true;
                break;
            }
            const int w = CharWidth(c);
            if (lineWidth + w > width) {
                // wordEnd is set only once a blank after the word has fitted too. The next scan
                // starts on that blank, which the skip at the top of the loop removes.
                if (wordEnd >= start) {
                    end = wordEnd;
                    next = wordEnd + 1;
                } else if (i > start) {
                    // A word wider than the line: break it where it overflows.
                    end = i - 1;
                    next = i;
                } else {
                    end = i; // at least one character to a line
                    next = i + 1;
                }
                done = true;
                break;
            }
            lineWidth += w;
            if (c == u' ') {
                if (lastVisible >= start) wordEnd = lastVisible;
            } else {
                lastVisible = i;
            }
        }
        if (!done) {
            end = lastVisible;
            next = length;
        }
        if (end >= start) {
            if (!emit(start, end)) break;
        }
        i = next;
    }
    return count;
}

// Records positions in text and copies nothing. Unlike EngMeasureMarkup it keeps empty lines, with
// length 0. With width 0, "ab  cd" gives starts 0, 3, 4 and lengths 2, 0, 2, because the second
// blank ends a line of its own.
int EngWrapText(const char16_t* text, int* lineStarts, int* lineLengths, int maxLines, int textLength,
                int width, const char16_t* breakChars) {
    if (text == nullptr || maxLines <= 0) return 0;
    int length = 0;
    while (text[length] != 0 && (textLength < 0 || length < textLength))
        ++length;
    int breakList = 0;
    if (breakChars != nullptr)
        while (breakList < 10 && breakChars[breakList] != 0)
            ++breakList;
    auto isBreakChar = [&](char16_t c) {
        for (int k = 0; k < breakList; ++k)
            if (breakChars[k] == c) return true;
        return false;
    };

    int lines = 0;
    int i = 0;
    while (lines < maxLines && i < length) {
        const int start = i;
        int lineWidth = 0;
        int firstVisible = -1, lastVisible = -1;
        int candidate = -1; // the last character kept when the line breaks there
        int breaks = 0;
        int from = start, to = -1; // the emitted part [from, to]
        int next = length;
        bool ended = false;
        for (; i < length; ++i) {
            const char16_t c = text[i];
            if (c == 10 || c == u'~') {
                // A forced break: the line ends, a carriage return right
                // after a line feed belongs to it.
                to = lastVisible;
                next = i + 1;
                if (c == 10 && next < length && text[next] == 13) ++next;
                ended = true;
                break;
            }
            const bool blank = c == u' ' || c == 13;
            // Other control characters take no width and cannot end a line, but they still count
            // in the recorded length when they lie inside it.
            if (!blank && c < 32) continue;
            const int w = CharWidth(blank ? u' ' : c);
            const bool breaker = breakList > 0 ? isBreakChar(c) : blank;
            // A break character marks the one before it even when it
            // overflows the line itself.
            if (breaker && i > start) candidate = i - 1;
            if (width > 0 && lineWidth + w > width) {
                if (candidate >= start) {
                    to = candidate;
                    // Scanning resumes at the break character itself, so when width is above 0 the
                    // next line's recorded start is that character, not the word after it.
                    next = candidate + 1;
                } else if (i > start) {
                    to = i - 1; // a word wider than the width is broken here
                    next = i;
                } else {
                    to = i;
                    next = i + 1;
                }
                ended = true;
                break;
            }
            lineWidth += w;
            if (breaker) {
                breaks += (breakList > 0 && lastVisible > 0) ? 2 : 1;
            } else if (!blank) {
                if (firstVisible < 0) firstVisible = i;
                lastVisible = i;
            }
            // With width 0 a single break ends the line and from moves past leading blanks. With a
            // list of break characters, a count of two ends the line even while there is room
            // left.
            if ((width == 0 && breaks > 0) || (breakList > 0 && breaks >= 2)) {
                if (width == 0) from = firstVisible >= 0 ? firstVisible : i;
                to = lastVisible;
                next = i + 1;
                ended = true;
                break;
            }
        }
        // The text ran out without a break: the last line stops at its last visible character, so
        // trailing blanks are left out.
        if (!ended) {
            to = lastVisible;
            next = length;
            if (width == 0 && firstVisible >= 0) from = firstVisible;
        }
        if (lineStarts != nullptr) lineStarts[lines] = from;
        if (lineLengths != nullptr) lineLengths[lines] = to >= from ? to - from + 1 : 0;
        ++lines;
        // Moves on by at least one character, so the loop ends.
        i = next > start ? next : start + 1;
    }
    return lines;
}

// dest must not be source: its first character is zeroed before source is read, which would leave
// nothing to copy.
int EngCleanText(const char16_t* source, int count, char16_t* dest, int flags) {
    if (dest == nullptr) return 0;
    dest[0] = 0;
    if (source == nullptr || count <= 0) return 0;
    int n = 0;
    for (int i = 0; i < count && source[i] != 0; ++i) {
        char16_t c = source[i];
        // Both slashes must lie within count; a pair split by the limit is not seen as a cut.
        if ((flags & kEngCleanCutAtSlashes) && c == u'/' && i + 1 < count && source[i + 1] == u'/') break;
        if (c == 13)
            c = u' ';
        else if (c < 32)
            continue;
        // Tested after the conversion above, so leading carriage returns are dropped as well.
        if ((flags & kEngCleanLeading) && n == 0 && c == u' ') continue;
        dest[n++] = c;
    }
    if (flags & kEngCleanTrailing)
        while (n > 0 && (dest[n - 1] <= 26 || dest[n - 1] == u' '))
            --n;
    dest[n] = 0;
    return n;
}
