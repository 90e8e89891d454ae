#pragma once
// A picture drawn in memory with SDL's software renderer, for the art
// generator: filled rectangles and polygons, lines, circles and captions in
// the game's FreeType faces, then written as a BMP (24-bit, no alpha), an
// uncompressed or run-length TGA (32-bit), a JPEG or a PNG. Colours are 0xAARRGGBB;
// the generator marks transparent places with the magenta colour key, so
// every pixel it writes is opaque.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ArtPoint_s {
    float x = 0, y = 0;
};

class ArtCanvas_c {
  public:
    // A canvas of w x h filled with `background`. Ok() is false when SDL or
    // the renderer could not be had.
    ArtCanvas_c(int w, int h, uint32_t background);
    ~ArtCanvas_c();
    ArtCanvas_c(const ArtCanvas_c&) = delete;
    ArtCanvas_c& operator=(const ArtCanvas_c&) = delete;

    bool Ok() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Everything drawn is clipped to the rectangle (w or h 0: no clip).
    void Clip(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h, uint32_t argb);
    // A one-pixel outline of the rectangle, `thickness` pixels inward.
    void FrameRect(int x, int y, int w, int h, uint32_t argb, int thickness = 1);
    void Line(float x0, float y0, float x1, float y1, uint32_t argb, float width = 1.0f);
    // A convex or star-shaped polygon, filled as a fan from its first point.
    void FillPolygon(const std::vector<ArtPoint_s>& points, uint32_t argb);
    void OutlinePolygon(const std::vector<ArtPoint_s>& points, uint32_t argb, float width = 1.0f);
    void FillCircle(float cx, float cy, float r, uint32_t argb);
    void OutlineCircle(float cx, float cy, float r, uint32_t argb, float width = 1.0f);
    // A caption with its top-left at (x, y) in the sans face of the given
    // pixel height; answers the width drawn (0 without fonts).
    int Text(int x, int y, const std::string& utf8, int pixelHeight, uint32_t argb, bool bold = false);
    int TextWidth(const std::string& utf8, int pixelHeight, bool bold = false);
    // A caption centred in the rectangle.
    void TextCentred(int x, int y, int w, int h, const std::string& utf8, int pixelHeight, uint32_t argb,
                     bool bold = false);
    // Captions on a picture with a colour key are drawn without blended
    // edges: a blended edge on the key would be neither key nor caption.
    void SetHardText(bool on) { hardText_ = on; }
    // Copies another canvas with its top-left at (x, y).
    void Paste(const ArtCanvas_c& from, int x, int y);

    // The pixels, row by row (read back from the renderer's surface).
    std::vector<uint32_t> Pixels() const;
    uint32_t PixelAt(int x, int y) const;

    // Whole-file writes through a temporary file and rename; false with the
    // reason in `error` on failure.
    bool SaveBmp(const std::string& utf8Path, std::string& error) const;
    bool SaveTga(const std::string& utf8Path, bool runLength, std::string& error) const;
    bool SaveJpg(const std::string& utf8Path, int quality, std::string& error) const;
    bool SavePng(const std::string& utf8Path, std::string& error) const;

    // The folder of the font files (the rasteriser's default when empty).
    static void SetFontDir(const std::string& dir);

  private:
    struct Impl_s;
    std::unique_ptr<Impl_s> impl_;
    int width_ = 0, height_ = 0;
    bool hardText_ = false;
};
