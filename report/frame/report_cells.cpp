/*
 * Wraps the engine's text and button calls for the report's lists and headings. A colour call
 * names no element, so each helper makes it right after adding the element it belongs to. Texts go
 * in as the argument of "%s", so a percent sign in a name is not read as a format.
 */
#include "report/frame/report_cells.h"

#include <cstring>
#include <string_view>

#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "report/frame/report_state.h"
#include "shell/main_loop.h"

std::u16string ReportField(const char* text, size_t room) {
    // strnlen stops at room, so a field filled to its last byte without a closing zero is not read
    // past its end.
    return EngWiden(std::string_view(text, strnlen(text, room)));
}

std::u16string ReportName(const char* name) {
    return ReportField(name, 40);
}

std::u16string ReportNumber(int64_t value) {
    return EngFormat(u"%d", value);
}

std::u16string ReportCodeText(const char16_t* text, int code) {
    return text != nullptr ? std::u16string(text) : EngFormat(u"%d", code);
}

std::u16string ReportNationText(int nation) {
    return ReportCodeText(ReportNationCode(nation), nation);
}

void ReportCell(int x, int y, const std::u16string& text, uint32_t colour) {
    EngAddText(x, y, u"%s", text);
    EngSetListTextColour(colour);
}

void ReportLinkCell(int id, EngElementClickFn fn, int x, int y, const std::u16string& text, uint32_t colour) {
    EngAddScrollingTextButton(id, fn, x, y, u"%s", text);
    EngSetListTextColour(colour);
}

void ReportHeader(int id, EngElementClickFn fn, int x, int y, const char16_t* label, const char16_t* tip,
                  bool sorted) {
    EngAddFixedTextButton(id, fn, x, y, u"%s", label);
    EngSetListTextColour(sorted ? kReportRedColour : kReportLinkColour);
    if (tip != nullptr) EngSetToolTip(id, u"%s", tip);
}

void ReportFilterHead(const char16_t* title, int clearId, EngElementClickFn clear) {
    const int h = gUiLayoutHeight;
    EngSelectFont(2, true);
    // The width is measured in font 2, selected just above: a title 130 pixels wide starts at x
    // 400.
    EngAddFixedText(530 - EngTextWidth(title, -1), h - 70, u"%s", title);
    EngSetListTextColour(kReportCaptionColour);
    EngAddFixedTextButton(clearId, clear, 550, h - 70, u"< Clear All Filters >");
    EngSetListTextColour(kReportLinkColour);
    EngSelectFont(6, true);
}
