#pragma once
// The font configuration: the file "OrvnFontConfig.txt" in the data folder
// gives face, size and style of the ten font slots, one line per slot:
//   slot,face,size,flag
// slot 1 to 10, a face name, a size of 1 to 25 points and a flag of 0 or 1
// (bold). A line beginning with '/' is a comment. Slots without a complete
// line take the default fonts.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr char16_t kFontConfigFile[] = u"OrvnFontConfig.txt";
inline constexpr int kFontSlots = 10;

struct FontConfigEntry_s {
    uint8_t slot;    // the slot number of the line that filled it
    char face[100];  // 8-bit, terminated
    uint8_t size;    // points, 1 to 25
    uint8_t flag;    // 0 or 1: bold
    uint8_t present; // 1 when a line with all four fields valid filled it
};

// Indexed by slot; entry 0 is never filled.
extern FontConfigEntry_s gFontConfig[kFontSlots + 1];

struct DefaultFont_s {
    const char16_t* face;
    int32_t size;
    int32_t flag;
};
// The font of a slot whose entry is not present (slot 1 to 10).
const DefaultFont_s& DefaultFontOf(int slot);

// Reads the lines of a configuration into table (which it does not clear
// first). Lines end in CR LF, LF or the end of the text; a line longer than
// 1022 characters is ignored whole, and so is a field longer than 35
// characters (with the fields after it).
void ParseFontConfig(std::string_view text, FontConfigEntry_s (&table)[kFontSlots + 1]);

// Reads the data folder's configuration file into gFontConfig; false when it
// cannot be read (the table is then zeroed).
bool LoadFontConfig();

// Creates the ten fonts, slot 1 to 10 in order, from gFontConfig or the
// defaults, and gives each the id of its slot. A font that cannot be
// created leaves its slot without a font. Answers the number created.
int SetupFonts();
