#pragma once
// The functions a screen's build callback fills its element list with: texts
// (fixed or scrolling, plain or clickable), pictures fitted into boxes, image
// buttons with one picture per state, tool tips, table-cell links and the
// list's visible area. Points are relative to the screen; texts are
// formatted. Each answers 0 without a current screen or list, -1 when the
// list is full or a picture slot is out of range, else the element's index.
#include <cstdint>

#include "engine/text/format.h"
#include "engine/gui/screens.h"

// Texts of this Part keep at most this many characters.
inline constexpr int kEngScreenTextMax = 599;
// The row of EngSetListLink that takes the automatic row counter.
inline constexpr int kEngAutoRow = -999999;

// The cores behind the formatted forms (text already formatted).
int EngAddTextCore(bool fixed, int id, EngElementClickFn fn, bool interactive, int x, int y,
                   const char16_t* text);
int EngAddCentredTextCore(const char16_t* text);
int EngSetToolTipCore(int id, const char16_t* text);

// The formatted text cut to 599 characters (formatted whole first: the
// formatter leaves out a piece that does not fit rather than cutting it).
template <class... A> std::u16string EngScreenText(const char16_t* format, const A&... args) {
    std::u16string text = EngFormat(format, args...);
    if (text.size() > size_t(kEngScreenTextMax)) text.resize(size_t(kEngScreenTextMax));
    return text;
}

template <class... A> int EngAddFixedText(int x, int y, const char16_t* format, const A&... args) {
    return EngAddTextCore(true, 0, nullptr, false, x, y, EngScreenText(format, args...).c_str());
}
template <class... A> int EngAddText(int x, int y, const char16_t* format, const A&... args) {
    return EngAddTextCore(false, 0, nullptr, false, x, y, EngScreenText(format, args...).c_str());
}
template <class... A>
int EngAddFixedTextButton(int id, EngElementClickFn fn, int x, int y, const char16_t* format,
                          const A&... args) {
    return EngAddTextCore(true, id, fn, true, x, y, EngScreenText(format, args...).c_str());
}
template <class... A>
int EngAddScrollingTextButton(int id, EngElementClickFn fn, int x, int y, const char16_t* format,
                              const A&... args) {
    return EngAddTextCore(false, id, fn, true, x, y, EngScreenText(format, args...).c_str());
}
template <class... A> int EngAddCentredText(const char16_t* format, const A&... args) {
    return EngAddCentredTextCore(EngScreenText(format, args...).c_str());
}
template <class... A> int EngSetToolTip(int id, const char16_t* format, const A&... args) {
    return EngSetToolTipCore(id, EngScreenText(format, args...).c_str());
}

int EngSetListTextColour(uint32_t colour);
int EngSetListLink(int columnKey, int tableId, int row, int value);
int EngSetListArea(int bars, int x0, int y0, int x1, int y1, int id);

// Pictures.
int EngAddImageElement(int slot, int x, int y, int x2, int y2);
int EngAddImageElementById(int imageId, int x, int y, int x2, int y2);
int EngAddImageButtonSlot(int slot, int id, EngElementClickFn fn, int x, int y, int x2, int y2);
int EngAddImageButton(int imageId, int id, EngElementClickFn fn, int x, int y, int x2, int y2, bool flash);
int EngAddImagePart(int slot, int x, int y, int x2, int y2, uint32_t tint);
int EngAddImagePartScrolling(int slot, int x, int y, int x2, int y2, uint32_t tint);
int EngAddImagePartById(int imageId, int x, int y, uint32_t tint);
int EngAddImagePartByIdScrolling(int imageId, int x, int y, uint32_t tint);
int EngAddImagePartFit(int slot, int x, int y, int x2, int y2);
int EngAddImagePartFrom(int slot, int x, int y, int x2, int y2, int measureSlot);
