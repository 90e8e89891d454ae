#pragma once
// The engine's device on SDL2: a renderer drawing into a persistent back
// buffer (a render-target texture that survives presents, since the engine
// redraws single windows and buttons), textured quads through
// SDL_RenderGeometry, image files through SDL2_image, PNG read-back.
#include <string>
#include <vector>

#include "engine/media/device.h"
#include "platform/sdl_window.h"
#include "platform/video/video_output.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// The plain form of the copies: every textured quad blended by SDL, opaque
// or not, tinted mask or not (tests and benchmarks compare the frames).
extern bool gPlainBlendedCopies;

// One row of a mask tinted with tint (ARGB) blended onto pixels exactly as
// SDL's software blit blends it with the tint as colour and alpha
// modulation: where the mask texel is set (0xFFFFFFFF) every channel is
// blended, where it is clear (0) the pixel stays.
void BlendTintedMaskRow(uint32_t* pixels, const uint32_t* mask, int count, uint32_t tint);
// The same where every mask texel is set.
void BlendTintRow(uint32_t* pixels, int count, uint32_t tint);

class SdlDevice_c : public EngDevice_c, public VideoScreen_c {
  public:
    SdlDevice_c() = default;
    ~SdlDevice_c() override;
    SdlDevice_c(const SdlDevice_c&) = delete;
    SdlDevice_c& operator=(const SdlDevice_c&) = delete;

    bool Init() override;
    EngDisplayProbe_c* Probe() override { return &probe_; }

    bool CreateWindow(const char* title, const char* className, int x, int y, int width, int height,
                      bool popup, bool resizable, int minWidth, int minHeight) override;
    bool HasWindow() const override { return window_.window != nullptr; }
    void SetWindowTitle(const char* utf8) override;
    bool SetWindowIcon(const uint32_t* argb, int width, int height) override;
    void ShowWindow(const EngRect_s& windowRect) override { window_.Show(windowRect); }
    void DestroyWindow() override;
    EngRect_s WindowRect() const override { return window_.WindowRect(); }
    EngRect_s ClientRect() const override { return window_.ClientRect(); }
    bool MonitorRect(EngRect_s& out) const override { return window_.MonitorRect(out); }
    void ScreenSize(int& width, int& height) const override { SdlWindow_c::ScreenSize(width, height); }

    uint32_t CreateDevice(const EngDeviceParams_s& params) override;
    void ReleaseDevice() override;
    bool HasDevice() const override { return renderer_ != nullptr; }
    void BackBufferSize(int& width, int& height) const override;
    uint32_t TestCooperativeLevel() override;
    uint32_t Reset(const EngDeviceParams_s& params) override;
    bool SetupDrawingState() override;

    uint32_t CreateTexture(int width, int height) override;
    bool UpdateTexture(uint32_t texture, const uint32_t* argb, int width, int height) override;
    void ReleaseTexture(uint32_t texture) override;
    size_t TextureBytes(uint32_t texture) const override;
    uint32_t* TexturePixels(uint32_t texture, int& pitch) override;
    void NoteTexturePixelsWritten(uint32_t texture, bool opaque) override;
    uint32_t TextureGeneration() const override { return generation_; }
    bool DecodeImageFile(const std::string& utf8Path, std::vector<uint32_t>& argb, int& width,
                         int& height) override;

    bool BeginScene() override;
    void EndScene() override;
    void SetViewport(const EngRect_s& r) override;
    void DrawQuad(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) override;
    void FillRect(const EngRect_s& r, uint32_t argb) override;
    void DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width) override;
    uint32_t Present() override;
    bool ReadBackBuffer(std::vector<uint32_t>& argb, int& width, int& height) override;
    bool SaveBackBufferPng(const std::string& utf8Path) override;

    bool PollMessage(EngMessage_s& out) override { return window_.PollMessage(out); }
    void PostQuit() override { window_.PostQuit(); }
    bool HasRealDisplay() const override;
    void ShowFatalMessage(const char* caption, const char* text) override;

    // Video pictures go into the back buffer and are shown at once, so a
    // screenshot taken while a video plays holds its frame.
    void BeginVideo() override;
    bool ShowVideoFrame(const uint32_t* argb, int width, int height, const EngRect_s& source,
                        const EngRect_s& destination) override;
    void EndVideo() override;

    // The renderer's name ("software", "opengl", ...), for tests and logs.
    std::string RendererName() const;
    // Whether the renderer waits for the display's refresh at each present.
    bool PresentsInSync() const;
    // How many tinted masks were blended in memory rather than by SDL.
    uint64_t MaskBlendCount() const { return maskBlends_; }
    // Repeated frames: the draws between two presents are held until the
    // present (or until something reads or changes what they draw with).
    // When they repeat the last shown frame's draws exactly, with the same
    // textures, and every pixel they blend onto was first written whole in
    // the same frame (so that none depends on what the back buffer held
    // before), the back buffer already holds their picture and the window
    // shows it: nothing is drawn or presented. On by default on the virtual
    // clock of test runs for a renderer that draws through the graphics
    // driver (in a real window under Xvfb each frame is rasterised by a
    // software GL); a person's run draws every frame as before.
    void SetRepeatedFramesSkipped(bool on);
    bool RepeatedFramesSkipped() const { return queueFrames_; }
    // Frames not drawn because they repeated the one shown.
    uint64_t SkippedFrameCount() const { return skippedFrames_; }
    SdlWindow_c& Window() { return window_; }

  private:
    SdlWindow_c window_;
    SdlDisplayProbe_c probe_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* backBuffer_ = nullptr;
    // The pixels of the last screenshot, kept for the next one: a shot reads
    // the whole back buffer, and fresh megabytes for each cost page faults.
    std::vector<uint32_t> shotPixels_;
    int backWidth_ = 0, backHeight_ = 0;
    EngRect_s clip_;
    bool clipSet_ = false;
    bool startedVideo_ = false;
    bool startedImage_ = false;
    SDL_Texture* videoTexture_ = nullptr;
    int videoWidth_ = 0, videoHeight_ = 0;
    std::vector<SDL_Texture*> textures_; // handle - 1
    std::vector<int> textureSizes_;      // width, height per handle; 0 when free
    // The software renderer draws from surfaces in ordinary memory: the
    // engine's pixels are kept there alone (see TexturePixels).
    bool pixelsInMemory_ = false;
    // Unique across devices, so that pixels taken from a device that is gone
    // are never taken for another's.
    static uint32_t NextGeneration();
    uint32_t generation_ = NextGeneration();
    // Per handle: every texel of the last upload is opaque. Such a texture
    // drawn with an opaque tint is copied without blending: the same pixels
    // (an opaque texel replaces what is under it either way) without the
    // blend through a scratch surface that a scaled copy costs.
    std::vector<uint8_t> textureOpaque_;
    // The SDL texture of a handle, made on first use; null for a free handle
    // or when SDL refuses it.
    SDL_Texture* LiveTexture(uint32_t texture);

    // The software renderer's own rows of each texture (null for others).
    std::vector<uint32_t*> textureRows_;
    std::vector<int> texturePitch_;
    // Per handle: 0 not yet looked at since the last write, 1 every texel is
    // clear or opaque white (a shape's mask), 2 neither.
    std::vector<uint8_t> textureMask_;
    // Per handle and row of a mask: its set texels lie in [first, end), all
    // of them set there when solid.
    struct MaskRow_s {
        int32_t first = 0, end = 0;
        bool solid = false;
    };
    std::vector<std::vector<MaskRow_s>> maskRows_;
    bool IsMaskTexture(uint32_t texture);

    // Tinted masks are blended here in the back buffer's own layout rather
    // than by SDL's per-pixel blit, many times slower: the rows of the
    // blend area (the clip) are read from the back buffer when first
    // reached, over the columns the masks have reached, and copied back,
    // unblended, before anything else draws or reads it.
    SDL_Texture* blendScratch_ = nullptr;
    uint32_t* blendRows_ = nullptr;
    int blendPitch_ = 0;
    bool blendOpen_ = false;
    uint64_t maskBlends_ = 0;
    EngRect_s blendArea_;
    std::vector<uint8_t> blendRowRead_;  // per back-buffer row
    int blendLeft_ = 0, blendRight_ = 0; // the columns held of each row read
    bool BlendTintedMask(uint32_t texture, int srcX, int srcY, int dstX, int dstY, int width, int height,
                         uint32_t tint);
    bool HoldBlendColumns(int left, int right);
    bool ReadBlendRows(int top, int bottom);
    void FinishBlending();

    // One held draw, compared byte for byte: no padding.
    struct HeldDraw_s {
        enum Kind_e : uint8_t { kQuad, kFill, kLine, kClip };
        uint8_t kind = kQuad;
        uint8_t smooth = 0;
        uint8_t replaces = 0; // writes every pixel it reaches without blending
        uint8_t plain = 0;    // gPlainBlendedCopies when it was held
        uint32_t texture = 0;
        uint32_t colour = 0;
        int32_t rect[4] = {}; // fill and clip
        float f[16] = {};     // quad: x, y, u, v of each corner; line: x0, y0, x1, y1, width
        void SetRect(const EngRect_s& r) {
            rect[0] = r.left;
            rect[1] = r.top;
            rect[2] = r.right;
            rect[3] = r.bottom;
        }
    };
    static_assert(sizeof(HeldDraw_s) == 92);
    bool queueFrames_ = false;
    std::vector<HeldDraw_s> held_;    // not drawn yet
    std::vector<HeldDraw_s> frame_;   // every draw since the last present
    std::vector<HeldDraw_s> shown_;   // the draws of the frame shown last
    EngRect_s frameClip_, shownClip_; // the clip each of them started from
    bool frameDrawn_ = false;         // some of frame_ was drawn before the present
    bool frameBroken_ = false;        // a texture or the back buffer changed during the frame
    bool shownValid_ = false;         // shown_ drawn again would draw what the back buffer holds over it
    int8_t shownAlone_ = -1; // shown_ leaves the same picture whatever was under it (-1: not worked out)
    bool mustShow_ = true;   // the window needs the back buffer shown again
    uint64_t skippedFrames_ = 0;
    void Hold(const HeldDraw_s& d);
    void DrawHeld();
    // A texture's pixels or the back buffer change: the held draws are drawn
    // first, with what they were given, and the frame shown is no longer
    // what the same draws would draw.
    void BeforeChange();
    bool FrameStandsAlone(const std::vector<HeldDraw_s>& draws, const EngRect_s& startClip) const;
    void DrawQuadNow(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth);
    void FillRectNow(const EngRect_s& r, uint32_t argb);
    void DrawLineNow(float x0, float y0, float x1, float y1, uint32_t argb, float width);
    void SetViewportNow(const EngRect_s& r);

    bool rebind_ = false;
    bool watching_ = false;
    static int WindowWatch(void* self, SDL_Event* e);
    void BindBackBuffer();
    bool MakeBackBuffer(int width, int height);
    void ApplyClip();
};
