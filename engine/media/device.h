#pragma once
// The drawing device as the engine sees it. The engine keeps the logic of the
// window, the images and the primitives; a device behind this interface puts
// pixels on the screen (SDL2 in platform/, a recording fake in tests). The
// engine library itself never sees SDL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A rectangle of pixels: right and bottom are exclusive.
struct EngRect_s {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const EngRect_s&) const = default;
};

// The largest texture side; pictures are padded to powers of two, so a
// picture may be as large. A larger picture is refused before decoding.
inline constexpr int kEngMaxTextureSide = 8192;

// Texture formats, by the numbers that stored data and callers use.
enum : int {
    kEngFmtR8G8B8 = 20,
    kEngFmtA8R8G8B8 = 21,
    kEngFmtX8R8G8B8 = 22,
    kEngFmtR5G6B5 = 23,
    kEngFmtX1R5G5B5 = 24,
    kEngFmtA1R5G5B5 = 25,
    kEngFmtA4R4G4B4 = 26,
    kEngFmtR3G3B2 = 27,
    kEngFmtA8R3G3B2 = 29,
    kEngFmtX4R4G4B4 = 30,
    kEngFmtA2B10G10R10 = 31,
    kEngFmtA2R10G10B10 = 35,
};

// Device results. The values are those of the graphics API that the engine's
// error numbers were defined for, so that EngD3dErrorCode keeps its table.
enum : uint32_t {
    kEngOk = 0,
    kEngOkNoAutoGen = 0x0876086F,
    kEngErrConflictingRenderState = 0x88760000 | 2081,
    kEngErrConflictingTextureFilter = 0x88760000 | 2078,
    kEngErrConflictingTexturePalette = 0x88760000 | 2086,
    kEngErrDeviceLost = 0x88760000 | 2152,
    kEngErrDeviceNotReset = 0x88760000 | 2153,
    kEngErrDriverInternal = 0x88760000 | 2087,
    kEngErrInvalidCall = 0x88760000 | 2156,
    kEngErrInvalidDevice = 0x88760000 | 2155,
    kEngErrMoreData = 0x88760000 | 2151,
    kEngErrNotAvailable = 0x88760000 | 2154,
    kEngErrNotFound = 0x88760000 | 2150,
    kEngErrOutOfVideoMemory = 0x88760000 | 380,
    kEngErrTooManyOperations = 0x88760000 | 2077,
    kEngErrUnsupportedAlphaArg = 0x88760000 | 2076,
    kEngErrUnsupportedAlphaOperation = 0x88760000 | 2075,
    kEngErrUnsupportedColorArg = 0x88760000 | 2074,
    kEngErrUnsupportedColorOperation = 0x88760000 | 2073,
    kEngErrUnsupportedFactorValue = 0x88760000 | 2079,
    kEngErrUnsupportedTextureFilter = 0x88760000 | 2082,
    kEngErrWrongTextureFormat = 0x88760000 | 2072,
    kEngFail = 0x80004005,
    kEngInvalidArg = 0x80070057,
    kEngOutOfMemory = 0x8007000E,
};
inline bool EngSucceeded(uint32_t r) {
    return (r & 0x80000000u) == 0;
}

// Window messages. The numbers follow the desktop message numbers that the
// engine's input code was written against.
enum : uint32_t {
    kEngMsgSize = 0x0005,
    kEngMsgActivate = 0x0006,
    kEngMsgSetFocus = 0x0007,
    kEngMsgKillFocus = 0x0008,
    kEngMsgPaint = 0x000F,
    kEngMsgClose = 0x0010,
    kEngMsgQuit = 0x0012,
    kEngMsgActivateApp = 0x001C,
    kEngMsgSetCursor = 0x0020,
    kEngMsgKeyDown = 0x0100,
    kEngMsgKeyUp = 0x0101,
    kEngMsgChar = 0x0102,
    kEngMsgMouseMove = 0x0200,
    kEngMsgLButtonDown = 0x0201,
    kEngMsgLButtonUp = 0x0202,
    kEngMsgLButtonDblClk = 0x0203,
    kEngMsgRButtonDown = 0x0204,
    kEngMsgRButtonUp = 0x0205,
    kEngMsgRButtonDblClk = 0x0206,
    kEngMsgMButtonDown = 0x0207,
    kEngMsgMButtonUp = 0x0208,
    kEngMsgMouseWheel = 0x020A,
    kEngMsgSizing = 0x0214,
    kEngMsgExitSizeMove = 0x0232,
    kEngMsgMedia = 0x8001,
};
// Kinds of kEngMsgSize (first parameter).
enum : uint32_t { kEngSizeRestored = 0, kEngSizeMinimised = 1, kEngSizeMaximised = 2 };

// One window message. Mouse messages carry x in the low and y in the high
// 16 bits of lParam; kEngMsgSize carries the client width and height the same
// way; kEngMsgSizing proposes `rect` (the handler may change it).
struct EngMessage_s {
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    EngRect_s rect;
};
inline int64_t EngPackXY(int x, int y) {
    return int64_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}
inline int EngLowWord(int64_t v) {
    return int16_t(uint16_t(v & 0xFFFF));
}
inline int EngHighWord(int64_t v) {
    return int16_t(uint16_t((v >> 16) & 0xFFFF));
}

// A corner of a textured quad: screen position and texel position (in pixels
// of the texture's allocated size).
struct EngVertex_s {
    float x = 0, y = 0;
    float u = 0, v = 0;
};

// What the engine asks of the device when it sets it up.
struct EngDeviceParams_s {
    int adapter = 0;    // display index
    int deviceType = 1; // 1 hardware, 2 reference, 3 software
    bool windowed = true;
    int backBufferWidth = 0, backBufferHeight = 0;
    int refreshRate = 0; // full screen only
    bool vsync = false;
};

class EngDisplayProbe_c;

class EngDevice_c {
  public:
    virtual ~EngDevice_c() = default;

    // Start the graphics system; false when there is none.
    virtual bool Init() = 0;
    // What the system knows of its displays and renderers (owned by the device).
    virtual EngDisplayProbe_c* Probe() = 0;

    // The one window. x, y, width and height are of the client area.
    virtual bool CreateWindow(const char* title, const char* className, int x, int y, int width, int height,
                              bool popup, bool resizable, int minWidth, int minHeight) = 0;
    virtual bool HasWindow() const = 0;
    virtual void ShowWindow(const EngRect_s& windowRect) = 0;
    virtual void DestroyWindow() = 0;
    // A new title for the window (UTF-8); nothing without a window.
    virtual void SetWindowTitle(const char* utf8) { (void)utf8; }
    // The window's small icon from ARGB pixels (rows from the top); false
    // when there is no window to take it.
    virtual bool SetWindowIcon(const uint32_t* argb, int width, int height) {
        (void)argb;
        (void)width;
        (void)height;
        return false;
    }
    virtual EngRect_s WindowRect() const = 0;
    virtual EngRect_s ClientRect() const = 0; // (0, 0, width, height)
    virtual bool MonitorRect(EngRect_s& out) const = 0;
    // The primary screen's size, for centring.
    virtual void ScreenSize(int& width, int& height) const = 0;

    // The renderer with a persistent back buffer of the given size.
    virtual uint32_t CreateDevice(const EngDeviceParams_s& params) = 0;
    virtual void ReleaseDevice() = 0;
    virtual bool HasDevice() const = 0;
    // Back buffer size: the drawing area.
    virtual void BackBufferSize(int& width, int& height) const = 0;
    // kEngOk, kEngErrDeviceLost or kEngErrDeviceNotReset.
    virtual uint32_t TestCooperativeLevel() = 0;
    // A new back buffer of the given size (the picture's top-left is kept).
    virtual uint32_t Reset(const EngDeviceParams_s& params) = 0;
    // The device's drawing objects (image batcher, line drawer); false when
    // they cannot be made.
    virtual bool SetupDrawingState() = 0;

    // Textures hold 32-bit ARGB pixels; the engine keeps its own copy.
    virtual uint32_t CreateTexture(int width, int height) = 0; // 0 on failure
    virtual bool UpdateTexture(uint32_t texture, const uint32_t* argb, int width, int height) = 0;
    virtual void ReleaseTexture(uint32_t texture) = 0;
    // The pixels of a texture when the device draws from a copy of them in
    // ordinary memory that stays in place (ARGB rows, `pitch` pixels apart):
    // the engine then writes into them and keeps no copy of its own. Taking
    // them finishes the drawing queued with the texture. Null when the
    // device keeps no such copy.
    virtual uint32_t* TexturePixels(uint32_t texture, int& pitch) {
        (void)texture;
        pitch = 0;
        return nullptr;
    }
    // The engine has written the pixels of a texture it holds through
    // TexturePixels: whether every one of them is opaque now (no upload tells
    // the device so).
    virtual void NoteTexturePixelsWritten(uint32_t texture, bool opaque) {
        (void)texture;
        (void)opaque;
    }
    // Changes when the device gives its textures up: pixels taken before are
    // gone then.
    virtual uint32_t TextureGeneration() const { return 0; }
    // The bytes the device holds for a texture of its own (0 when it holds
    // none yet), for the memory figures.
    virtual size_t TextureBytes(uint32_t texture) const {
        (void)texture;
        return 0;
    }
    // Decodes a BMP, TGA, PNG, JPG or ICO file to ARGB pixels (alpha 0xFF without
    // an alpha channel), in the format its name gives (another extension
    // reads as BMP). False when the file cannot be read or decoded, holds
    // another format, or is larger than a texture may be (checked on the
    // file's header, before anything is decoded).

    virtual bool DecodeImageFile(const std::string& utf8Path, std::vector<uint32_t>& argb, int& width,
                                 int& height) = 0;

    // Drawing into the back buffer. Coordinates are back-buffer pixels.
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void SetViewport(const EngRect_s& r) = 0; // clips everything drawn
    // Corners in the order top-left, top-right, bottom-right, bottom-left of
    // the source; the tint multiplies the texels; alpha blended.
    virtual void DrawQuad(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) = 0;
    // Replaces the pixels (no blending).
    virtual void FillRect(const EngRect_s& r, uint32_t argb) = 0;
    virtual void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width) = 0;
    // Shows the back buffer; the back buffer keeps its picture.
    virtual uint32_t Present() = 0;
    virtual bool ReadBackBuffer(std::vector<uint32_t>& argb, int& width, int& height) = 0;
    virtual bool SaveBackBufferPng(const std::string& utf8Path) = 0;

    // Messages of the window and the input, one at a time; false when none waits.
    virtual bool PollMessage(EngMessage_s& out) = 0;
    // Leaves a kEngMsgQuit for PollMessage.
    virtual void PostQuit() = 0;
    // True when a person can see the window (not a dummy display).
    virtual bool HasRealDisplay() const = 0;
    // A fatal error: the text goes to stderr; a blocking box only on a real display.
    virtual void ShowFatalMessage(const char* caption, const char* text) = 0;
};

// The device in use (none until set). The platform or a test sets it.
void EngSetDevice(EngDevice_c* device);
EngDevice_c* EngGetDevice();

// A texture as the engine holds it. Its pixels are kept once, in the form the
// device draws them from (ARGB; a 16-bit format's pixels widened as the
// device shows them) and at the size asked: in the device's own copy when
// the device keeps that in ordinary memory (the software renderer), else in
// the engine's, which is sent to the device when it changed.
class EngTexture_c {
  public:
    int width = 0, height = 0;
    int format = kEngFmtA8R8G8B8;
    uint32_t handle = 0; // device texture
    bool dirty = false;  // pixels changed since the last upload
    bool locked = false;

    // A texture of the given size; null when the format is not one the
    // engine keeps or the device refuses.
    static EngTexture_c* Create(int width, int height, int format);
    ~EngTexture_c();
    EngTexture_c() = default;
    EngTexture_c(const EngTexture_c&) = delete;
    EngTexture_c& operator=(const EngTexture_c&) = delete;

    // Row y of the pixels as drawn; null outside the texture or when the
    // device has given the texture up.
    uint32_t* Row(int y);
    const uint32_t* Row(int y) const;
    // The pixel as 32-bit ARGB (for drawing). Outside: 0.
    uint32_t Argb(int x, int y) const;
    // The pixel in the texture's own format, as EngPackPixel makes it.
    uint32_t Raw(int x, int y) const;
    // Writes a pixel given in the texture's own format (inside only).
    void SetRaw(int x, int y, uint32_t raw);
    // Before pixels of a texture that may have been drawn are written in
    // place: the device finishes what it has queued with them.
    void BeginWrite();
    // Sends the pixels to the device when they changed.
    bool Upload();
    // The bytes of pixels the engine holds itself (0 when the device's copy
    // is the only one).
    size_t OwnBytes() const { return own_.size() * sizeof(uint32_t); }

  private:
    std::vector<uint32_t> own_;
    // The device's copy: its rows, their pitch in pixels, and the device's
    // generation of copies they were taken in.
    mutable uint32_t* store_ = nullptr;
    mutable int pitch_ = 0;
    mutable uint32_t generation_ = 0;
    const uint32_t* Pixels(int& pitch) const;
};
void EngReleaseTexture(EngTexture_c* texture);
// Bytes per pixel of a texture format the engine keeps; 0 for others.
int EngFormatBytes(int format);
// Converts one ARGB colour to a format's pixel and back (the read-back form
// of the image table; see EngReadImagePixel).
uint32_t EngPackPixel(int format, uint32_t argb);
