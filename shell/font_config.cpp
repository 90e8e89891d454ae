/*
 * Turns the text of the font configuration into a table of slots and creates the fonts from it.
 * LoadFontConfig reads the file and hands its text to ParseFontConfig, which cuts it into lines,
 * and ParseLine fills the entry a line names. SetupFonts then reads the shared gFontConfig, so
 * loading has to come first for the file to have effect. A slot whose entry is not marked present
 * gets its built-in default instead.
 */
#include "shell/font_config.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/data_path.h"
#include "engine/files/engine_files.h"
#include "engine/media/fonts.h"
#include "engine/text/text_conv.h"
#include "platform/sys/files.h"

// Zeroed at program start, so every slot counts as not present until a load fills it.
FontConfigEntry_s gFontConfig[kFontSlots + 1];

namespace {

// Slots 2, 5, 6, 7, 8 and 9 as the program has always had them; the others
// are ours. Slot 1 is kept small because panels step their rows by its
// height.
const DefaultFont_s kDefaultFonts[kFontSlots + 1] = {
    {u"Arial", 10, 0},   // (no slot 0)
    {u"Arial", 10, 1},   // 1 titles
    {u"Arial", 10, 0},   // 2 values and list rows
    {u"Arial", 8, 0},    // 3
    {u"Arial", 14, 1},   // 4
    {u"Verdana", 8, 1},  // 5 column headers
    {u"Verdana", 7, 0},  // 6 small captions
    {u"Georgia", 18, 0}, // 7
    {u"Verdana", 7, 1},  // 8
    {u"Verdana", 9, 0},  // 9
    {u"Arial", 12, 0},   // 10
};

constexpr size_t kLineLimit = 1022;
constexpr size_t kFieldLimit = 35;

// Strips spaces and tabs only; other characters stay part of the field.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A decimal field of digits only; -1 when it is none or too large.
int Decimal(std::string_view s) {
    s = Trim(s);
    // Nine digits give at most 999999999, which fits an int, so the sum below cannot overflow.
    if (s.empty() || s.size() > 9) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Fields are stored one by one as they pass, and the first bad one ends the line. "3,Arial,30,0"
// stores slot and face, then stops at the size, leaving size, flag and present as they were.
void ParseLine(std::string_view line, FontConfigEntry_s (&table)[kFontSlots + 1]) {
    if (line.empty() || line.front() == '/' || line.size() > kLineLimit) return;
    std::string_view fields[4];
    int n = 0;
    size_t pos = 0;
    // Text after a fourth comma is ignored: "1,Arial,10,1,x" still reads as four fields. "1,Arial"
    // stops with n at 2.
    while (n < 4) {
        const size_t comma = line.find(',', pos);
        const std::string_view field =
            line.substr(pos, comma == std::string_view::npos ? line.npos : comma - pos);
        fields[n++] = field;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    // The length is taken before trimming, so padding blanks count towards the limit.
    auto valid = [&](int i) { return i < n && fields[i].size() <= kFieldLimit; };

    if (!valid(0)) return;
    const int slot = Decimal(fields[0]);
    // Decimal's -1 for a malformed number fails this range test too, as it does those for size and
    // flag.
    if (slot < 1 || slot > kFontSlots) return;
    FontConfigEntry_s& e = table[slot];
    e.slot = uint8_t(slot);

    if (!valid(1)) return;
    // The face is a C string: it ends at a NUL.
    std::string_view face = fields[1];
    face = Trim(face.substr(0, face.find('\0')));
    if (face.empty()) return;
    // Clears what a longer earlier name left behind. At most 35 bytes are then copied into 100, so
    // the face stays terminated.
    std::memset(e.face, 0, sizeof e.face);
    std::memcpy(e.face, face.data(), face.size());

    if (!valid(2)) return;
    const int size = Decimal(fields[2]);
    if (size < 1 || size > 25) return;
    e.size = uint8_t(size);

    if (!valid(3)) return;
    const int flag = Decimal(fields[3]);
    if (flag != 0 && flag != 1) return;
    e.flag = uint8_t(flag);
    // Set last, because SetupFonts trusts the other fields once this is 1.
    e.present = 1;
}

} // namespace

// A slot out of range gets entry 0, plain Arial 10, rather than reading past the table.
const DefaultFont_s& DefaultFontOf(int slot) {
    return kDefaultFonts[slot >= 1 && slot <= kFontSlots ? slot : 0];
}

void ParseFontConfig(std::string_view text, FontConfigEntry_s (&table)[kFontSlots + 1]) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a line feed; pos then lands one past the size and the loop ends.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParseLine(line, table);
        pos = end + 1;
    }
}

bool LoadFontConfig() {
    char16_t path[kEngPathChars];
    std::vector<uint8_t> bytes;
    // A configuration is a few lines; anything large is not one.
    if (!EngDataPath(path, 0, true, u"%s", kFontConfigFile) ||
        !SysReadWholeFile(SysResolvePath(EngPathToUtf8(path)), bytes, 1 << 20)) {
        std::memset(gFontConfig, 0, sizeof gFontConfig);
        return false;
    }
    // The table isn't cleared first, so on a second load slots the new text doesn't name keep
    // their earlier entries.
    ParseFontConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), gFontConfig);
    return true;
}

int SetupFonts() {
    int made = 0;
    for (int slot = 1; slot <= kFontSlots; ++slot) {
        const FontConfigEntry_s& e = gFontConfig[slot];
        char16_t face[100] = {};
        int32_t size = 0, flag = 0;
        if (e.present == 1) {
            // The 8-bit face widened as Latin-1.
            for (size_t i = 0; i + 1 < sizeof face && e.face[i] != 0; ++i)
                face[i] = char16_t(uint8_t(e.face[i]));
            size = e.size;
            flag = e.flag;
        } else {
            const DefaultFont_s& d = DefaultFontOf(slot);
            for (size_t i = 0; i + 1 < sizeof face / sizeof face[0] && d.face[i] != 0; ++i)
                face[i] = d.face[i];
            size = d.size;
            flag = d.flag;
        }
        const int index = gEngFontTable.Create(size, flag, face, 1);
        if (index >= 0) {
            // The index is the font's place in the engine's table and may differ from the slot, so
            // the slot is recorded as the id.
            gEngFontTable.slots[index].fontId = slot;
            ++made;
        }
    }
    return made;
}
