#pragma once
// The image table: every picture is a texture in a slot of `gImage` (slot 0
// is none). Game code names pictures by id; the table maps ids to slots,
// loads image files with a colour key, cuts sheets into frames, defines
// sub-images that show part of a parent's texture, and reads and writes
// single pixels.
#include <cstddef>
#include <cstdint>

#include "engine/media/device.h"

struct EngImageSourceInfo_s {
    uint32_t width = 0, height = 0, depth = 0, mipLevels = 0, format = 0, resourceType = 0, fileFormat = 0;
};

struct EngImage_s {
    int32_t id;
    int32_t width, height;
    int32_t originX, originY;
    int32_t opaqueWidth, opaqueHeight, opaqueLeft, opaqueTop;
    EngTexture_c* texture; // null marks a free slot
    EngImageSourceInfo_s sourceInfo;
    EngRect_s subRect;
    int32_t parent;
    int32_t format;
    uint8_t shared; // the texture belongs to another owner
};

class EngImageTable_c {
  public:
    int count = 0;
    int capacity = 0;
    EngImage_s* records = nullptr;

    ~EngImageTable_c();
    // Grows to at least n records (to the larger of n and capacity + 1000).
    bool Grow(int n);
    int FreeSlot();
    // path: the full UTF-16 path of the file. Answers the slot or 0.
    int Load(const char16_t* path, uint32_t colourKey, int id, bool reuse, int format);
    void Free(int slot);
    void Destroy();
};

// Counts the pictures freed from the table: what was built from a slot's
// pixels is stale once this moves.
extern uint32_t gEngImageFrees;
// Counts the times the whole table went (the engine shut down): device
// textures made before then belong to a device that is gone.
extern uint32_t gEngImageTableDestroys;

// Points at the current record array (null when there is none).
extern EngImage_s* gImage;

// File formats recorded in sourceInfo.fileFormat.
enum : uint32_t { kEngFileBmp = 0, kEngFileJpg = 1, kEngFileTga = 2, kEngFilePng = 3 };

bool EngInitImages(int n);
int EngLoadImage(const char16_t* file, int id, uint32_t colourKey, int format, bool reuse);
int EngLoadImageSheet(const char16_t* file, int firstId, int cellWidth, int cellHeight, uint32_t colourKey);
int EngCreateTexture(int width, int height, int format, uint32_t usage, uint32_t pool);
int EngDefineSubImages(int parent, int cellWidth, int cellHeight, int count, int x, int y, int widthLimit,
                       int firstId, int xGap, int yGap, int restartX);
// The slot of the picture with id `id`, or 0. A picture deferred with
// EngDeferImage is read from its file on the first look-up of its id.
int EngImageSlot(int id);
// Names the picture `file` (as EngLoadImage) under `id` without reading it:
// it is loaded when its id is first looked up. False when the file is not
// there (nothing is deferred then).
bool EngDeferImage(const char16_t* file, int id, uint32_t colourKey, int format);
int EngNewImageSlot();
void EngFreeImage(int slot);
// The record of a slot (or of the picture -slotOrMinusId), or null when the
// table holds no such slot: a slot kept from an earlier, larger table is not
// read.
const EngImage_s* EngImageRecord(int slotOrMinusId);
// (right, bottom) of the opaque area.
void EngImageOpaqueBounds(int slotOrMinusId, int& right, int& bottom);
bool EngReadImagePixel(int slot, int column, int row, uint32_t& out);
bool EngWriteImagePixel(int slot, int column, int row, uint32_t argb);
bool EngLockedPixelWrite(EngTexture_c* texture, int column, int row, uint32_t argb, bool keepLocked,
                         bool unlockOnly);
// Forgets the remembered id look-ups (when the table is destroyed).
void EngResetImageIdMap();
// What the table's pictures hold in memory: the bytes of their pixels kept by
// the engine and by the device, and the plain figure beside it, the
// pictures' own pixels at four bytes each (sub-images and shared textures
// counted once, with their owner).
struct EngArtMemory_s {
    size_t heldBytes = 0;
    size_t pictureBytes = 0;
    int textures = 0;
};
EngArtMemory_s EngImageMemory();
// Loads a file by its full path (tools and tests); same rules as EngLoadImage.
int EngLoadImagePath(const char* utf8Path, int id, uint32_t colourKey, int format, bool reuse);
