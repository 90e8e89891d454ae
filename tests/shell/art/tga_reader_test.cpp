// Our TGA reader against the image library on the kinds of picture it
// takes (raw and run-length, either row order, an id field, packets running
// on into the next row, every alpha and none): the same pixels as the
// library's, which are those written. Other kinds and broken files are
// refused, for the library to read or refuse.
#include "platform/tga_reader.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tools/sample/sample_data.h"

namespace {

// Tests build TGA files in memory, so each form is described here and written out by MakeTga.
// Pattern supplies the pixels, MakeTga encodes them, and the bytes then go both to
// ReadTrueColourTga and, through LibraryPixels, to SDL_image, so the two results can be compared
// as ARGB values with the top row first. The defaults describe a raw 32-bit picture stored top row
// first, and a case names just the fields in which it differs. The refusal cases start from the
// same encoder and then damage or alter its output.
struct TgaForm_s {
    int type = 2;           // 2 raw, 10 run-length
    bool topFirst = true;   // the row order stored
    int idLength = 0;       // bytes of the id field
    bool rowPackets = true; // run-length packets end at each row's end
    int bits = 32;
    int alphaBits = 8;
};

// TGA stores its 16-bit numbers low byte first: 300 becomes 2C 01.
void Put16(std::vector<uint8_t>& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Writes blue, green, red and then alpha, so 0xFF336699 becomes 99 66 33 FF. At 24 bits the alpha
// is dropped.
void PutPixel(std::vector<uint8_t>& b, uint32_t c, int bits) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c >> 16));
    if (bits == 32) b.push_back(uint8_t(c >> 24));
}

// A TGA of the pixels (top row first) in the given form.
std::vector<uint8_t> MakeTga(int w, int h, const std::vector<uint32_t>& px, const TgaForm_s& f) {
    // These twelve bytes, the two sizes, the depth and the descriptor make an 18-byte header. The
    // refusal cases patch bytes 1, 17 and 18 by position, so this layout must stay fixed.
    std::vector<uint8_t> b = {uint8_t(f.idLength), 0, uint8_t(f.type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, w);
    Put16(b, h);
    b.push_back(uint8_t(f.bits));
    // The low bits give the alpha depth and 0x20 marks the top row as first; the default form
    // gives 0x28.
    b.push_back(uint8_t(f.alphaBits | (f.topFirst ? 0x20 : 0)));
    for (int i = 0; i < f.idLength; ++i)
        b.push_back(uint8_t('a' + i % 26));
    std::vector<uint32_t> stream;
    for (int r = 0; r < h; ++r) {
        // For bottom-first files the rows are taken in reverse: with h = 5, the first stored row
        // is row 4.
        const int row = f.topFirst ? r : h - 1 - r;
        stream.insert(stream.end(), px.begin() + row * w, px.begin() + (row + 1) * w);
    }
    if (f.type == 2) {
        for (uint32_t c : stream)
            PutPixel(b, c, f.bits);
        return b;
    }
    const size_t n = stream.size();
    size_t i = 0;
    while (i < n) {
        // A packet may not reach past this index. With w = 40 and i = 45 it is 80, the end of the
        // second row; without rowPackets it is the end of the picture.
        const size_t limit = f.rowPackets ? (i / size_t(w) + 1) * size_t(w) : n;
        size_t run = 1;
        while (i + run < limit && run < 128 && stream[i + run] == stream[i])
            ++run;
        if (run > 1) {
            // The low seven bits hold the length less one, so 128 pixels, the longest packet, give
            // 0xFF.
            b.push_back(uint8_t(0x80 | (run - 1)));
            PutPixel(b, stream[i], f.bits);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pixel that equals its successor, so that pair opens a run packet instead.
        // For A B C C the raw packet holds A and B.
        while (i + raw < limit && raw < 128 &&
               !(i + raw + 1 < limit && stream[i + raw] == stream[i + raw + 1]))
            ++raw;
        b.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            PutPixel(b, stream[i + k], f.bits);
        i += raw;
    }
    return b;
}

// The image library's pixels as ARGB, top row first; empty when it refuses.
std::vector<uint32_t> LibraryPixels(const std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The type is named because a TGA has no signature at its start to recognise it by. The 1
    // makes the library close rw, even when loading fails.
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "TGA") : nullptr;
    if (loaded == nullptr) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint32_t> out;
    if (s == nullptr) return out;
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by pitch, which may be larger than four bytes times the width.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

// Stripes of equal pixels (runs) among pixels all different (raw packets),
// with alpha from the pattern.
std::vector<uint32_t> Pattern(int w, int h, int alphaKind) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (size_t i = 0; i < px.size(); ++i) {
        const bool stripe = (i / 5) % 3 == 0;
        // The mask keeps the growing colour out of the alpha byte; in the 300 by 3 picture the sum
        // passes 24 bits.
        const uint32_t rgb =
            stripe ? 0x336699u + uint32_t(i / 15) : uint32_t(0x102030 + i * 0x010203) & 0xFFFFFF;
        // Kind 0 is alpha 0, kind 1 is opaque, and kind 2 changes at every pixel. Under kind 2
        // neighbours always differ, so run packets come from kinds 0 and 1 alone.
        const uint32_t a = alphaKind == 0 ? 0u : alphaKind == 1 ? 0xFFu : uint32_t(i * 37) & 0xFF;
        px[i] = a << 24 | rgb;
    }
    return px;
}

TEST(TgaReader, ReadsWhatTheImageLibraryReadsForEveryFormItTakes) {
    const struct {
        const char* what;
        int w, h, alphaKind;
        TgaForm_s form;
    } cases[] = {
        {"raw, top row first", 7, 5, 2, {.type = 2}},
        {"raw, bottom row first", 7, 5, 2, {.type = 2, .topFirst = false}},
        {"raw with an id field", 3, 4, 1, {.type = 2, .idLength = 9}},
        {"run-length by rows", 40, 6, 2, {.type = 10}},
        {"run-length, bottom row first", 40, 7, 2, {.type = 10, .topFirst = false}},
        {"run-length packets into the next row", 9, 8, 1, {.type = 10, .rowPackets = false}},
        {"run-length, long runs", 300, 3, 1, {.type = 10}},
        {"no alpha anywhere", 6, 6, 0, {.type = 10}},
        {"one pixel", 1, 1, 2, {.type = 10, .idLength = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> px = Pattern(c.w, c.h, c.alphaKind);
        const std::vector<uint8_t> file = MakeTga(c.w, c.h, px, c.form);
        std::vector<uint32_t> ours = {1, 2, 3}; // a used buffer is refilled
        int w = 0, h = 0;
        ASSERT_TRUE(ReadTrueColourTga(file, 4096, ours, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(ours, LibraryPixels(file));
        // Checked against the source pixels too, so an encoder mistake that both readers take
        // alike still fails.
        EXPECT_EQ(ours, px);
    }
}

TEST(TgaReader, LeavesOtherFormsAndBrokenFilesToTheLibrary) {
    const std::vector<uint32_t> px = Pattern(8, 4, 2);
    // Takes its own copy, so the caller's bytes stay whole; drop must not exceed the size.
    auto cut = [](std::vector<uint8_t> b, size_t drop) {
        b.resize(b.size() - drop);
        return b;
    };
    std::vector<uint8_t> colourMapped = MakeTga(8, 4, px, {});
    colourMapped[1] = 1;
    std::vector<uint8_t> rightToLeft = MakeTga(8, 4, px, {});
    rightToLeft[17] |= 0x10;
    std::vector<uint8_t> runPastTheEnd = MakeTga(8, 4, std::vector<uint32_t>(32, 0xFF00FF00u), {.type = 10});
    // Byte 18 is the first packet's header, as there is no id field. It was 0x87, a run of one
    // 8-pixel row.
    runPastTheEnd[18] = 0x80 | 127; // 128 pixels of a picture of 32
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"24 bits a pixel", MakeTga(8, 4, px, {.bits = 24, .alphaBits = 0})},
        {"32 bits without alpha bits", MakeTga(8, 4, px, {.alphaBits = 0})},
        {"colour-mapped", colourMapped},
        {"right to left", rightToLeft},
        {"raw, cut short", cut(MakeTga(8, 4, px, {}), 3)},
        {"run-length, cut short", cut(MakeTga(8, 4, px, {.type = 10}), 2)},
        {"a run past the picture's end", runPastTheEnd},
        {"a side above the limit", MakeTga(8, 4, px, {})},
        {"a header only", cut(MakeTga(1, 1, {0}, {}), 4)},
        {"less than a header", std::vector<uint8_t>(17, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> out;
        int w = 0, h = 0;
        // The picture is 8 wide, so a limit of 7 refuses an otherwise readable file.
        const int limit = std::string(c.what) == "a side above the limit" ? 7 : 4096;
        EXPECT_FALSE(ReadTrueColourTga(c.file, limit, out, w, h));
    }
}

// The generated art itself: every TGA of it but the zoom tiles, and the
// first tile of each zoom folder.
TEST(TgaReader, ReadsTheGeneratedArtAsTheImageLibraryDoes) {
    TempDir_c dir;
    std::string error;
    ASSERT_TRUE(WriteCachedSampleSuite(dir.Path(), kDefaultSampleSeed, error)) << error;
    int read = 0, tiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File("dat/art"))) {
        std::string name = entry.path().string();
        // Lower case lets the suffix test accept .TGA as well; the unsigned char keeps tolower
        // defined for bytes above 127.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!entry.is_regular_file() || name.size() < 4 || name.compare(name.size() - 4, 4, ".tga") != 0)
            continue;
        const bool tile = name.find("/zoom") != std::string::npos;
        if (tile && entry.path().filename() != "01.tga") continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(SysReadWholeFile(entry.path().string(), bytes));
        std::vector<uint32_t> ours;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadTrueColourTga(bytes, 16384, ours, w, h));
        // Compared inside EXPECT_TRUE, so a mismatch reports the traced path without printing both
        // pixel lists.
        EXPECT_TRUE(ours == LibraryPixels(bytes));
        ++read;
        tiles += tile;
    }
    // These counts keep the test from passing when the walk finds nothing: at least three first
    // tiles, and at least one picture that is not a tile.
    EXPECT_GE(tiles, 3);
    EXPECT_GT(read, tiles);
}

} // namespace
