#pragma once
// The font rasteriser over FreeType. Faces asked for by the program's face
// names (Arial, Tahoma, Times New Roman, Courier New, Verdana and the like)
// come from a fixed table of free faces, each with its bold and italic
// files: the Liberation faces where they share the named face's metrics
// (Arial, Arial Narrow, Times New Roman, Courier New), DejaVu for the rest.
// Coverage is 8-bit, advances are hinted whole pixels without kerning.
#include <memory>
#include <string>

#include "engine/media/font_rasteriser.h"

struct FT_LibraryRec_;

class FtRasteriser_c : public EngFontRasteriser_c {
  public:
    // The folder holding the "liberation" and "dejavu" folders.
    static constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/";

    explicit FtRasteriser_c(std::string fontDir = kDefaultFontDir);
    ~FtRasteriser_c() override;
    FtRasteriser_c(const FtRasteriser_c&) = delete;
    FtRasteriser_c& operator=(const FtRasteriser_c&) = delete;

    // False when FreeType could not be started.
    bool Ok() const { return library_ != nullptr; }

    std::unique_ptr<EngFontFace_c> OpenFace(const char16_t* face, int pixelHeight, bool bold, bool italic,
                                            int charset) override;

    // The file (under the font folder) that stands in for a face name and
    // style. Unknown names take the DejaVu sans face, as a system substitutes
    // its default. A Liberation file that is missing is replaced by the
    // DejaVu face of the same look when the face is opened.
    static std::string FaceFile(const char16_t* face, bool bold, bool italic);

  private:
    std::string fontDir_;
    // Shared with the faces it opens: a font keeps its face open to render
    // glyphs as they are used, and may outlive the rasteriser.
    std::shared_ptr<FT_LibraryRec_> library_;
};
