#pragma once
// The cells the report's list screens draw: texts of records' fixed-width
// fields, codes shown by their text or number, and scrolling cells in the
// idle link colour unless a colour is given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gui/screen_api.h"

inline constexpr uint32_t kReportLinkColour = 0xFFBBFFFF, kReportRedColour = 0xFFEE0000,
                          kReportCaptionColour = 0xFFCCFF99;

// An 8-bit field of at most room bytes, widened.
std::u16string ReportField(const char* text, size_t room);
// A record's name field (at most 40 bytes), widened.
std::u16string ReportName(const char* name);
// A number in decimal.
std::u16string ReportNumber(int64_t value);
// A code's text, or its number when the table has none (text nullptr).
std::u16string ReportCodeText(const char16_t* text, int code);
// The nation code the report shows for a nation, or its number.
std::u16string ReportNationText(int nation);

// A scrolling text cell, and one that is clicked.
void ReportCell(int x, int y, const std::u16string& text, uint32_t colour = kReportLinkColour);
void ReportLinkCell(int id, EngElementClickFn fn, int x, int y, const std::u16string& text,
                    uint32_t colour = kReportLinkColour);

// A column header of a sortable list: a fixed text button, red while its
// sort state is set, with its tool tip when there is one.
void ReportHeader(int id, EngElementClickFn fn, int x, int y, const char16_t* label, const char16_t* tip,
                  bool sorted);

// The head of a tab's filter panel: its title in the caption colour with
// its right end at x 530 and "< Clear All Filters >" (font 2) 70 pixels
// above the bottom of the report; font 6 is selected for the buttons.
void ReportFilterHead(const char16_t* title, int clearId, EngElementClickFn clear);
