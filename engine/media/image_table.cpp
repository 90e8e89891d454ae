/*
 * Keeps pictures as records in one growable array addressed by slot, and turns ids, files and
 * sheets into such slots. A load decodes a file to 32-bit pixels, applies the colour key, packs
 * the result into a new texture and only then fills a record; sub-images borrow a parent's texture
 * and show a rectangle of it. An id is sought among the remembered slots, then in the table, then
 * among the deferred pictures. Pixel calls resolve a slot to a texture and texel. Taking a new
 * slot may move the array, so references to records must be fetched again afterwards.
 */
#include "engine/media/image_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/media/pixel_rows.h"
#include "engine/core/runtime.h"
#include "engine/media/window_device.h"
#include "platform/sys/files.h"

EngImage_s* gImage = nullptr;

// The start-up area taken from the engine heap, in use until the table grows.
static EngImage_s* gImageInitArea = nullptr;
// Records in the start-up area: EngInitImages walks this many to release their textures before it
// frees the area.
static int gImageInitCount = 0;

// Image id -> slot, remembered once found.
static std::unordered_map<int, int>& IdMap() {
    // Never destroyed: the window object clears it during exit.
    static auto* map = new std::unordered_map<int, int>;
    return *map;
}

// Pictures named but not read yet, by id: their full path, key and format.
struct DeferredImage_s {
    std::u16string path;
    uint32_t colourKey = 0;
    int format = 0;
};
static std::unordered_map<int, DeferredImage_s>& DeferredMap() {
    // Never destroyed, as the id map.
    static auto* map = new std::unordered_map<int, DeferredImage_s>;
    return *map;
}

// Drops the pictures still waiting to be read along with the remembered slots, so an id deferred
// before this call has to be deferred again.
void EngResetImageIdMap() {
    IdMap().clear();
    DeferredMap().clear();
}

static EngImageTable_c& Table() {
    return gEngDx9.imageTable;
}

// Goes by the lower-cased extension alone and never opens the file: "Map.JPG" gives "jpg". An
// unknown or missing extension counts as a bitmap.
static uint32_t FileFormatOf(const std::string& path) {
    std::string ext;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        for (char c : path.substr(dot + 1))
            ext += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "jpg" || ext == "jpeg") return kEngFileJpg;
    if (ext == "tga") return kEngFileTga;
    if (ext == "png") return kEngFilePng;
    return kEngFileBmp;
}

// A pixel in the texture's own format.
static void PutRaw(EngTexture_c* t, int x, int y, uint32_t raw) {
    t->SetRaw(x, y, raw);
}

static uint32_t GetRaw(const EngTexture_c* t, int x, int y) {
    return t->Raw(x, y);
}

// The one texture kept locked across pixel writes.
static EngTexture_c* gLockedTexture = nullptr;

// The lock pointer is cleared before the release; otherwise the next pixel write would try to
// unlock a texture that is gone.
static void ReleaseOwnTexture(EngTexture_c* texture) {
    if (gLockedTexture == texture) gLockedTexture = nullptr;
    EngReleaseTexture(texture);
}

// ---- the table ----

EngImageTable_c::~EngImageTable_c() {
    Destroy();
}

// Growing by at least 1000 records keeps the copies rare: from an empty table a request for 1
// gives 1000 records, and a later one for 1001 gives 2000. The new array is zeroed, and a null
// texture is what marks its slots as free. On failure the old array stays in place and in use.
bool EngImageTable_c::Grow(int n) {
    if (n <= capacity) return true;
    // The cap of 16,777,216 records keeps capacity + 1000 far away from int overflow.
    if (n < 0 || n > (1 << 24)) return false;
    const int newCapacity = n > capacity + 1000 ? n : capacity + 1000;
    auto* grown = static_cast<EngImage_s*>(std::calloc(size_t(newCapacity), sizeof(EngImage_s)));
    if (grown == nullptr) return false;
    if (records != nullptr) {
        std::memcpy(static_cast<void*>(grown), records, size_t(capacity) * sizeof(EngImage_s));
        std::free(records);
    }
    records = grown;
    capacity = newCapacity;
    // At the first growth this moves gImage off the start-up area; the records of that area are
    // not copied over.
    gImage = records;
    return true;
}

// Finds a slot without claiming it: count and the record are the caller's to set, so two calls in
// a row answer the same slot. Slot 0 is passed over because it means none, and 0 is also the
// answer when the table cannot grow.
int EngImageTable_c::FreeSlot() {
    if (!Grow(count + 1)) return 0;
    for (int s = 1; s < count; ++s) {
        if (records[s].texture == nullptr) {
            std::memset(static_cast<void*>(&records[s]), 0, sizeof(EngImage_s));
            return s;
        }
    }
    // With no hole the answer is the first record past the used ones. On an empty table only one
    // record was asked for, yet slot 1 exists because Grow adds at least 1000.
    return count == 0 ? 1 : count;
}

// The largest decode buffer kept between loads (a 2048 x 2048 picture).
constexpr size_t kKeptDecodePixels = size_t(2048) * 2048;

// The checks, the decode and the pixel copy all come before the record is filled, so a failed load
// leaves no picture behind. The reuse search compares ids alone: a picture already held under the
// id is the answer, whatever path, key or format is asked for.
int EngImageTable_c::Load(const char16_t* path, uint32_t colourKey, int id, bool reuse, int format) {
    if (format == 0) format = gEngDx9.defaultFormat;
    // An id of 0 names no picture, so it never matches a free slot here.
    if (reuse && id != 0)
        for (int s = 1; s < count; ++s)
            if (records[s].id == id) return s;
    if (path == nullptr || EngFormatBytes(format) == 0) return 0;
    EngDevice_c* device = EngGetDevice();
    if (device == nullptr) return 0;
    const int slot = FreeSlot();
    if (slot <= 0) return 0;

    const std::string utf8 = EngPathToUtf8(path);
    if (utf8.empty()) return 0;
    const std::string resolved = SysResolvePath(utf8);
    // One decode buffer serves every load: the start loads some eighty
    // pictures of a megapixel each, and a fresh buffer for each would be
    // megabytes of new memory to fault in every time.
    static std::vector<uint32_t> argb;
    // Its destructor runs at each return from here on, failures included. A buffer grown past
    // 4,194,304 pixels (16 MB) is given back, a smaller one stays for the next load. Swapping with
    // an empty vector frees the memory, which clear() would not do.
    struct Trim_s {
        ~Trim_s() {
            if (argb.capacity() > kKeptDecodePixels) std::vector<uint32_t>().swap(argb);
        }
    } trim;
    int w = 0, h = 0;
    // The size test protects the row copies below, which index the buffer by y * w + x.
    if (!device->DecodeImageFile(resolved, argb, w, h) || w <= 0 || h <= 0 ||
        argb.size() != size_t(w) * size_t(h))
        return 0;
    // The picture is held at its own size in the form it is drawn from: a
    // 16-bit format's pixels are narrowed to it and widened again as drawn.
    EngTexture_c* texture = EngTexture_c::Create(w, h, format);
    if (texture == nullptr) return 0;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = texture->Row(y);
        // No record has been filled yet, so releasing the texture is all the clean-up needed.
        if (row == nullptr) {
            EngReleaseTexture(texture);
            return 0;
        }
        const uint32_t* from = &argb[size_t(y) * size_t(w)];
        // The decoded pixels already have this layout, so whole rows are copied. The key is
        // compared with all 32 bits, alpha included: 0xFFFF00FF matches opaque magenta, 0x00FF00FF
        // does not. A key of 0 means no key.
        if (format == kEngFmtA8R8G8B8) {
            std::memcpy(row, from, size_t(w) * 4);
            if (colourKey != 0)
                for (int x = 0; x < w; ++x)
                    if (row[x] == colourKey) row[x] = 0; // transparent black
        } else {
            // The key is compared before packing, at full depth, so that colours which become
            // equal only in fewer bits are not made transparent.
            for (int x = 0; x < w; ++x)
                texture->SetRaw(x, y,
                                EngPackPixel(format, colourKey != 0 && from[x] == colourKey ? 0 : from[x]));
        }
    }
    texture->dirty = true;

    EngImage_s& r = records[slot];
    // Clearing the whole record resets the parent, the shared mark and the opaque bounds; zero
    // bounds make EngImageOpaqueBounds measure the new picture.
    std::memset(static_cast<void*>(&r), 0, sizeof(EngImage_s));
    r.sourceInfo.width = uint32_t(w);
    r.sourceInfo.height = uint32_t(h);
    r.sourceInfo.depth = 1;
    r.sourceInfo.mipLevels = 1;
    r.sourceInfo.format = uint32_t(format);
    r.sourceInfo.resourceType = 3; // a texture
    r.sourceInfo.fileFormat = FileFormatOf(resolved);
    r.width = w;
    r.height = h;
    r.id = id;
    r.format = format;
    r.texture = texture;
    // count is one past the highest slot used, not the number of pictures: taking slot 5 gives 6,
    // and filling a hole at 3 later leaves it at 6.
    if (count < slot + 1) count = slot + 1;
    return slot;
}

uint32_t gEngImageFrees = 0;
uint32_t gEngImageTableDestroys = 0;

// A sub-image or shared record only lets go of its texture; an owner releases it and then frees
// its sub-images, which would otherwise point at a released texture. The slot stays below count
// with a null texture, ready for FreeSlot.
void EngImageTable_c::Free(int slot) {
    if (slot <= 0 || slot >= count) return;
    ++gEngImageFrees;
    EngImage_s& r = records[slot];
    if (r.parent != 0 || r.shared) {
        r.parent = 0;
        r.texture = nullptr;
    } else if (r.texture != nullptr) {
        EngTexture_c* texture = r.texture;
        r.texture = nullptr;
        ReleaseOwnTexture(texture);
        // The recursion is one level deep, since a child has its parent set and takes the branch
        // above. Each child moves the counter too: freeing a parent of three sub-images adds 4.
        for (int s = 1; s < count; ++s)
            if (records[s].parent == slot) Free(s);
    }
    records[slot].id = 0;
    records[slot].shared = 0;
}

// Only owners release, so a texture shown by several sub-images goes once. A second call finds no
// records and just moves the counters. The remembered ids live outside the table, so
// EngResetImageIdMap has to be called as well, or an old id would still answer a slot of the table
// that went.
void EngImageTable_c::Destroy() {
    ++gEngImageFrees;
    ++gEngImageTableDestroys;
    if (records != nullptr) {
        for (int s = 0; s < count; ++s) {
            EngImage_s& r = records[s];
            if (r.parent == 0) {
                if (!r.shared && r.texture != nullptr) ReleaseOwnTexture(r.texture);
            }
            r.parent = 0;
            r.texture = nullptr;
        }
        std::free(records);
        if (gImage == records) gImage = nullptr;
    }
    records = nullptr;
    count = 0;
    capacity = 0;
}

// ---- the engine's image functions ----

bool EngInitImages(int n) {
    if (gImageInitArea != nullptr) {
        for (int s = 0; s < gImageInitCount; ++s)
            if (gImageInitArea[s].texture != nullptr && gImageInitArea[s].parent == 0 &&
                !gImageInitArea[s].shared)
                ReleaseOwnTexture(gImageInitArea[s].texture);
        if (gImage == gImageInitArea) gImage = nullptr;
        EngHeapFree(gImageInitArea);
        gImageInitArea = nullptr;
        gImageInitCount = 0;
    }
    if (n <= 0) return false;
    auto* area = static_cast<EngImage_s*>(EngHeapCalloc(size_t(n), sizeof(EngImage_s)));
    if (area == nullptr) return false;
    gImageInitArea = area;
    gImageInitCount = n;
    // The table's own array, once it has one, stays the current one.
    if (Table().records == nullptr) gImage = area;
    return true;
}

namespace {

// Art names are written from the art folder's root, with either separator,
// often doubled ("//Gui//unitBox.bmp", "\Gui\unitBox.bmp"): the path builder
// takes them relative to the folder, with single separators.
std::u16string ArtName(const char16_t* name) {
    std::u16string out;
    for (const char16_t* p = name; *p != 0; ++p) {
        const char16_t c = *p == u'\\' ? u'/' : *p;
        // Skipping a separator at the start or after another one turns "//Gui//unitBox.bmp" into
        // "Gui/unitBox.bmp".
        if (c == u'/' && (out.empty() || out.back() == u'/')) continue;
        out += c;
    }
    return out;
}

} // namespace

// The path is built before the table is asked, so a name that gives no path answers 0 even when
// reuse is set and the id is already loaded.
int EngLoadImage(const char16_t* file, int id, uint32_t colourKey, int format, bool reuse) {
    if (file == nullptr) return 0;
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, 1, false, u"%s", ArtName(file))) return 0;
    return Table().Load(path, colourKey, id, reuse, format);
}

// Only the file's presence is tested here, not whether it can be decoded. Deferring an id again
// replaces its earlier entry, while a picture already in the table under that id wins, because
// EngImageSlot scans the table first.
bool EngDeferImage(const char16_t* file, int id, uint32_t colourKey, int format) {
    if (file == nullptr || id <= 0) return false;
    char16_t path[kEngPathChars];
    if (!EngDataPath(path, 1, false, u"%s", ArtName(file))) return false;
    const std::string utf8 = EngPathToUtf8(path);
    if (utf8.empty() || !SysFileExists(SysResolvePath(utf8))) return false;
    DeferredMap()[id] = DeferredImage_s{path, colourKey, format};
    return true;
}

// The path is used as given, without ArtName or the art folder. A text whose conversion is
// reported as failed is refused.
int EngLoadImagePath(const char* utf8Path, int id, uint32_t colourKey, int format, bool reuse) {
    if (utf8Path == nullptr) return 0;
    bool ok = true;
    const std::u16string wide = EngUtf8ToUtf16(utf8Path, &ok);
    if (!ok || wide.empty()) return 0;
    return Table().Load(wide.c_str(), colourKey, id, reuse, format);
}

int EngNewImageSlot() {
    return Table().FreeSlot();
}

// The new record has id 0, so no look-up finds it until the caller sets an id, as
// EngLoadImageSheet does. If the texture cannot be made the slot is still free, since nothing has
// claimed it.
int EngCreateTexture(int width, int height, int format, uint32_t usage, uint32_t pool) {
    if (width <= 0 || height <= 0) return 0;
    EngImageTable_c& table = Table();
    const int slot = EngNewImageSlot();
    if (slot <= 0) return 0;
    if (format == 0) format = gEngDx9.defaultFormat;
    EngTexture_c* texture = EngTexture_c::Create(width, height, format);
    if (texture == nullptr) return 0;
    // Fetched only after EngNewImageSlot, which may have moved the array.
    EngImage_s& r = table.records[slot];
    std::memset(static_cast<void*>(&r), 0, sizeof(EngImage_s));
    r.width = width;
    r.height = height;
    r.sourceInfo.width = uint32_t(texture->width);
    r.sourceInfo.height = uint32_t(texture->height);
    r.sourceInfo.format = uint32_t(format);
    r.format = format;
    r.texture = texture;
    if (table.count < slot + 1) table.count = slot + 1;
    return slot;
}

// Cuts whole cells row by row from the top left; remainders at the right and bottom are dropped. A
// 100 x 64 sheet with 32 x 32 cells gives three cells in each of two rows: six frames, with ids
// firstId to firstId + 5.
int EngLoadImageSheet(const char16_t* file, int firstId, int cellWidth, int cellHeight, uint32_t colourKey) {
    EngImageTable_c& table = Table();
    const int sheetSlot = EngLoadImage(file, 0, colourKey, 0, false);
    if (sheetSlot <= 0) return 0;
    EngTexture_c* sheet = table.records[sheetSlot].texture;
    const int sheetWidth = table.records[sheetSlot].width;
    const int sheetHeight = table.records[sheetSlot].height;
    // With its texture taken out, freeing the record releases no pixels and leaves the slot to the
    // cells. From here on this function owns the sheet and must release it on every way out.
    table.records[sheetSlot].texture = nullptr;
    table.Free(sheetSlot);
    if (gLockedTexture == sheet) gLockedTexture = nullptr;
    // The cells are made in the default format and filled by copying raw rows, so the sheet must
    // have that format too. A cell size of 0 would keep the loop below from ever advancing.
    if (sheet->format != gEngDx9.defaultFormat || cellWidth <= 0 || cellHeight <= 0 ||
        cellWidth > sheetWidth || cellHeight > sheetHeight) {
        ReleaseOwnTexture(sheet);
        return 0;
    }
    int frames = 0;
    int id = firstId;
    int x = 0, y = 0;
    while (y + cellHeight <= sheetHeight) {
        const int slot = EngCreateTexture(cellWidth, cellHeight, 0, 0, 1);
        if (slot > 0) {
            EngImage_s& r = table.records[slot];
            r.id = id++;
            EngTexture_c* cell = r.texture;
            // A cell whose pixels cannot be reached (a device that gave its
            // textures up) keeps its id but is no frame.
            if (cell->format == sheet->format && cell->Row(0) != nullptr && sheet->Row(y) != nullptr) {
                for (int row = 0; row < cellHeight; ++row)
                    std::memcpy(cell->Row(row), sheet->Row(y + row) + x, size_t(cellWidth) * 4);
                // Sent to the device when first drawn, as a loaded picture is.
                cell->dirty = true;
                ++frames;
            }
        }
        x += cellWidth;
        if (x + cellWidth > sheetWidth) {
            x = 0;
            y += cellHeight;
        }
    }
    ReleaseOwnTexture(sheet);
    return frames;
}

// Makes one sub-image record; answers whether it was made.
static bool MakeSubImage(int parent, int left, int top, int right, int bottom, int id) {
    EngImageTable_c& table = Table();
    if (parent <= 0 || parent >= table.count) return false;
    {
        const EngImage_s& p = table.records[parent];
        if (p.parent != 0 || p.texture == nullptr) return false;
        if (left < 0 || top < 0 || right > p.width || bottom > p.height) return false;
        if (right <= left || bottom <= top) return false; // nothing left to show
    }
    const int slot = EngNewImageSlot();
    if (slot <= 0) return false;
    const EngImage_s& p = table.records[parent]; // the array may have moved
    EngImage_s& r = table.records[slot];
    std::memset(static_cast<void*>(&r), 0, sizeof(EngImage_s));
    r.id = id;
    r.parent = parent;
    r.subRect = {left, top, right, bottom};
    r.width = right - left;
    r.height = bottom - top;
    r.sourceInfo = p.sourceInfo;
    r.texture = p.texture;
    r.format = p.format;
    if (table.count < slot + 1) table.count = slot + 1;
    return true;
}

// Cuts cells row by row; ids advance only for cells made, so a refused cell leaves no gap. A limit
// of 0 is the parent's width. With a limit of 100 and cells 40 wide without gaps, a row holds the
// cells at 0 and 40. A limit of -100 ends the row only once x reaches 100, so a third cell from 80
// to 100 is made, clipped to 20 wide.
int EngDefineSubImages(int parent, int cellWidth, int cellHeight, int count, int x, int y, int widthLimit,
                       int firstId, int xGap, int yGap, int restartX) {
    EngImageTable_c& table = Table();
    if (parent <= 0 || parent >= table.count) return 0;
    const int limit = widthLimit == 0 ? table.records[parent].width : std::abs(widthLimit);
    int made = 0, id = firstId;
    for (int i = 0; i < count; ++i) {
        int right = x + cellWidth;
        if (right > limit) right = limit;
        if (MakeSubImage(parent, x, y, right, y + cellHeight, id)) {
            ++made;
            ++id;
        }
        x += cellWidth + xGap;
        const bool rowEnds = widthLimit >= 0 ? limit < x + cellWidth : x >= limit;
        if (rowEnds) {
            x = restartX;
            y += cellHeight + yGap;
        }
    }
    return made;
}

// Runs down columns instead of along rows, and does not clip: a cell reaching past the parent is
// refused by MakeSubImage and uses up a turn of count but no id. With cells 20 high, a gap of 2
// and a limit of 64, a column starting at 0 holds the cells at 0, 22 and 44.
int EngDx9_c::DefineSubImages(int parent, int cellWidth, int cellHeight, int count, int x, int y,
                              int bottomLimit, int firstId, int xGap, int yGap, int restartY) {
    if (parent <= 0 || parent >= imageTable.count) return 0;
    int made = 0, id = firstId;
    for (int i = 0; i < count; ++i) {
        if (MakeSubImage(parent, x, y, x + cellWidth, y + cellHeight, id)) {
            ++made;
            ++id;
        }
        y += cellHeight + yGap;
        if (y + cellHeight > bottomLimit) {
            y = restartY;
            x += cellWidth + xGap;
        }
    }
    return made;
}

int EngImageSlot(int id) {
    if (id <= 0) return 0;
    // A miss leaves a 0 in the map. It is not taken as an answer, so the next call searches again.
    int& remembered = IdMap()[id];
    if (remembered > 0) return remembered;
    const EngImageTable_c& table = Table();
    for (int s = 1; s < table.count; ++s) {
        if (table.records[s].id == id) {
            remembered = s;
            return s;
        }
    }
    // A deferred picture is read now, once: a file that fails to load stays
    // missing as it would have at start-up.
    auto deferred = DeferredMap().find(id);
    if (deferred == DeferredMap().end()) return 0;
    // Moved out before the entry is erased, because the path is still needed for the load and the
    // message.
    const DeferredImage_s picture = std::move(deferred->second);
    DeferredMap().erase(deferred);
    const int slot = Table().Load(picture.path.c_str(), picture.colourKey, id, false, picture.format);
    if (slot <= 0)
        std::fprintf(stderr, "orvane: the picture %s did not load\n",
                     EngPathToUtf8(picture.path.c_str()).c_str());
    if (slot > 0) remembered = slot; // map entries keep their place as others are added
    return slot;
}

void EngFreeImage(int slot) {
    Table().Free(slot);
}

// 7 means slot 7, -7 the picture with id 7, which may load it. The pointer holds only until the
// table grows or is destroyed. A freed slot below count still answers a record, with a null
// texture.
const EngImage_s* EngImageRecord(int slotOrMinusId) {
    const int slot = slotOrMinusId < 0 ? EngImageSlot(-slotOrMinusId) : slotOrMinusId;
    if (slot <= 0 || slot >= Table().count || gImage == nullptr) return nullptr;
    return &gImage[slot];
}

// Measured on the first call by reading each pixel, then kept in the record; later pixel writes do
// not cause a new measurement.
void EngImageOpaqueBounds(int slotOrMinusId, int& right, int& bottom) {
    right = bottom = 0;
    const int slot = slotOrMinusId < 0 ? EngImageSlot(-slotOrMinusId) : slotOrMinusId;
    EngImageTable_c& table = Table();
    if (slot <= 0 || slot >= table.count) return;
    EngImage_s& r = table.records[slot];
    // Both being 0 means not measured yet. The floor of 1 below keeps a measured picture from
    // looking that way.
    if (r.opaqueWidth == 0 && r.opaqueHeight == 0) {
        int minX = r.width, minY = r.height, maxX = 0, maxY = 0;
        for (int row = 0; row < r.height; ++row) {
            for (int col = 0; col < r.width; ++col) {
                uint32_t c = 0;
                // A value above 0x00FFFFFF has an alpha of at least 1, so even a faint pixel
                // counts as opaque.
                if (!EngReadImagePixel(slot, col, row, c) || c <= 0x00FFFFFFu) continue;
                if (col < minX) minX = col;
                if (col > maxX) maxX = col;
                if (row < minY) minY = row;
                if (row > maxY) maxY = row;
            }
        }
        // Opaque columns 10 to 40 give a width of 30, so the right answered below is 40, the last
        // opaque column itself.
        r.opaqueWidth = maxX - minX > 1 ? maxX - minX : 1;
        r.opaqueHeight = maxY - minY > 1 ? maxY - minY : 1;
        r.opaqueLeft = minX;
        r.opaqueTop = minY;
    }
    right = r.opaqueLeft + r.opaqueWidth;
    bottom = r.opaqueTop + r.opaqueHeight;
}

// The texture and texel of a slot's pixel; false outside.
static EngTexture_c* PixelTexel(int slot, int& column, int& row) {
    const EngImageTable_c& table = Table();
    if (slot <= 0 || slot >= table.count) return nullptr;
    const EngImage_s& r = table.records[slot];
    // As unsigned numbers, negative coordinates become huge and fail the same test as those past
    // the edge.
    if (unsigned(column) >= unsigned(r.width) || unsigned(row) >= unsigned(r.height)) return nullptr;
    EngTexture_c* texture = r.texture;
    if (r.parent != 0) {
        column += r.subRect.left;
        row += r.subRect.top;
        if (r.parent > 0 && r.parent < table.count) texture = table.records[r.parent].texture;
    }
    if (texture == nullptr || column >= texture->width || row >= texture->height) return nullptr;
    // A texture whose pixels the device has given up has none to read or write.
    if (texture->Row(row) == nullptr) return nullptr;
    return texture;
}

bool EngReadImagePixel(int slot, int column, int row, uint32_t& out) {
    EngTexture_c* texture = PixelTexel(slot, column, row);
    if (texture == nullptr) return false;
    const uint32_t p = GetRaw(texture, column, row);
    switch (texture->format) {
    case kEngFmtA8R8G8B8:
    case kEngFmtX8R8G8B8:
        out = p;
        return true;
    case kEngFmtA1R5G5B5:
        // Each 5-bit channel lands in the top five bits of its byte, with the low three left 0: 31
        // becomes 248, so 0xFFFF reads as 0xFFF8F8F8.
        out = ((p & 0x8000) ? 0xFF000000u : 0) | (((p >> 10) & 31) << 19) | (((p >> 5) & 31) << 11) |
              ((p & 31) << 3);
        return true;
    case kEngFmtA4R4G4B4: {
        // 15 is widened to 255 rather than 240, so that full alpha stays full; 14 becomes 224.
        auto wide = [](uint32_t n) { return n == 15 ? 0xFFu : n * 16; };
        out = (wide((p >> 12) & 15) << 24) | (wide((p >> 8) & 15) << 16) | (wide((p >> 4) & 15) << 8) |
              wide(p & 15);
        return true;
    }
    default:
        return false;
    }
}

static void UnlockTexture(EngTexture_c* texture) {
    texture->locked = false;
    texture->Upload();
}

// With keepLocked set, a run of writes to one texture needs one BeginWrite and one Upload. The run
// ends when a call names another texture, comes without keepLocked or asks only to unlock; until
// then the pixels have not been through Upload.
bool EngLockedPixelWrite(EngTexture_c* texture, int column, int row, uint32_t argb, bool keepLocked,
                         bool unlockOnly) {
    // Also serves an unlock call that names null or another texture: the held one is unlocked
    // here.
    if (gLockedTexture != nullptr && gLockedTexture != texture) {
        UnlockTexture(gLockedTexture);
        gLockedTexture = nullptr;
    }
    // Unlocking never writes, whichever texture is named.
    if (unlockOnly) {
        if (texture != nullptr && gLockedTexture == texture) {
            UnlockTexture(texture);
            gLockedTexture = nullptr;
        }
        return true;
    }
    if (texture == nullptr) return false;
    if (!texture->locked) texture->BeginWrite();
    texture->locked = true;
    bool written = false;
    if (unsigned(column) < unsigned(texture->width) && unsigned(row) < unsigned(texture->height)) {
        switch (texture->format) {
        case kEngFmtA8R8G8B8:
        case kEngFmtX8R8G8B8:
        case kEngFmtA1R5G5B5:
        case kEngFmtA4R4G4B4:
            PutRaw(texture, column, row, EngPackPixel(texture->format, argb));
            written = true;
            break;
        default:
            break;
        }
    }
    // The lock is settled even when the pixel lay outside or the format cannot be written; the
    // answer tells only whether a pixel was stored.
    if (keepLocked) {
        gLockedTexture = texture;
    } else {
        UnlockTexture(texture);
        gLockedTexture = nullptr;
    }
    return written;
}

// Leaves the texture locked, so the caller finishes a run of writes with EngLockedPixelWrite and
// unlockOnly.
bool EngWriteImagePixel(int slot, int column, int row, uint32_t argb) {
    EngTexture_c* texture = PixelTexel(slot, column, row);
    if (texture == nullptr) return false;
    return EngLockedPixelWrite(texture, column, row, argb, true, false);
}

EngArtMemory_s EngImageMemory() {
    EngArtMemory_s m;
    const EngImageTable_c& table = Table();
    EngDevice_c* device = EngGetDevice();
    for (int s = 1; s < table.count; ++s) {
        const EngImage_s& r = table.records[s];
        if (r.texture == nullptr || r.parent != 0 || r.shared) continue;
        ++m.textures;
        m.heldBytes += r.texture->OwnBytes();
        if (device != nullptr) m.heldBytes += device->TextureBytes(r.texture->handle);
        // Four bytes a pixel whatever the format, as a yardstick for heldBytes: a 256 x 256
        // picture counts 262,144.
        m.pictureBytes += size_t(r.width) * size_t(r.height) * 4;
    }
    return m;
}
