#pragma once
// The font rasteriser over FreeType. Faces asked for by the program's face
// names (Arial, Tahoma, Times New Roman, Courier New, Verdana and the like)
// come from a fixed table of DejaVu faces: sans, serif and sans mono, each
// with its bold and italic files. Coverage is 8-bit, advances are hinted
// whole pixels without kerning.
#include <memory>
#include <string>

#include "engine/media/font_rasteriser.h"

struct FT_LibraryRec_;

class FtRasteriser_c : public EngFontRasteriser_c {
  public:
    // The folder of the DejaVu files.
    static constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu/";

    explicit FtRasteriser_c(std::string fontDir = kDefaultFontDir);
    ~FtRasteriser_c() override;
    FtRasteriser_c(const FtRasteriser_c&) = delete;
    FtRasteriser_c& operator=(const FtRasteriser_c&) = delete;

    // False when FreeType could not be started.
    bool Ok() const { return library_ != nullptr; }

    std::unique_ptr<EngFontFace_c> OpenFace(const char16_t* face, int pixelHeight, bool bold, bool italic,
                                            int charset) override;

    // The file (without folder) that stands in for a face name and style.
    // Unknown names take the sans face, as a system substitutes its default.
    static std::string FaceFile(const char16_t* face, bool bold, bool italic);

  private:
    std::string fontDir_;
    // Shared with the faces it opens: a font keeps its face open to render
    // glyphs as they are used, and may outlive the rasteriser.
    std::shared_ptr<FT_LibraryRec_> library_;
};
