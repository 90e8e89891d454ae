#include "platform/sdl_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/png_file.h"
#include "platform/sdl_memory.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/tga_reader.h"

SdlDevice_c::~SdlDevice_c() {
    if (watching_) SDL_DelEventWatch(WindowWatch, this);
    ReleaseDevice();
    DestroyWindow();
    if (EngGetDevice() == this) EngSetDevice(nullptr);
    if (startedImage_) IMG_Quit();
    if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDevice_c::Init() {
    SdlKeepLargeBlocks();
    if (!startedImage_) {
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        startedImage_ = true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SdlChooseVideoDriver();
    // The engine decides what closing the window means.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL's own handlers make SIGTERM and SIGINT a close of the window, whose
    // question nobody answers to a signal: the program handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SdlNoteVideoError();
        return false;
    }
    startedVideo_ = true;
    return true;
}

bool SdlDevice_c::HasRealDisplay() const {
    return SdlHasRealDisplay();
}

void SdlDevice_c::ShowFatalMessage(const char* caption, const char* text) {
    SdlShowFatalMessage(caption, text, window_.window);
}

bool SdlDevice_c::CreateWindow(const char* title, const char* className, int x, int y, int width, int height,
                               bool popup, bool resizable, int minWidth, int minHeight) {
    return window_.Create(title, className, x, y, width, height, popup, resizable, minWidth, minHeight);
}

void SdlDevice_c::DestroyWindow() {
    ReleaseDevice();
    window_.Destroy();
}

// ---- renderer and back buffer ----

bool SdlDevice_c::MakeBackBuffer(int width, int height) {
    FinishBlending();
    if (blendScratch_ != nullptr) SDL_DestroyTexture(blendScratch_);
    blendScratch_ = nullptr;
    blendRows_ = nullptr;
    SDL_RenderFlush(renderer_);
    SDL_Texture* fresh =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (fresh == nullptr) return false;
    SDL_SetTextureBlendMode(fresh, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, fresh);
    rebind_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (backBuffer_ != nullptr) {
        // Keep the old picture where it fits; the relayout redraws the rest.
        const int w = backWidth_ < width ? backWidth_ : width,
                  h = backHeight_ < height ? backHeight_ : height;
        const SDL_Rect r{0, 0, w, h};
        SDL_RenderCopy(renderer_, backBuffer_, &r, &r);
        SDL_RenderFlush(renderer_);
        SDL_DestroyTexture(backBuffer_);
    }
    backBuffer_ = fresh;
    backWidth_ = width;
    backHeight_ = height;
    clipSet_ = false;
    return true;
}

uint32_t SdlDevice_c::CreateDevice(const EngDeviceParams_s& p) {
    if (window_.window == nullptr) return kEngErrInvalidCall;
    if (renderer_ != nullptr) return kEngErrInvalidCall;
    if (!p.windowed) {
        SDL_DisplayMode mode{};
        mode.w = p.backBufferWidth;
        mode.h = p.backBufferHeight;
        mode.refresh_rate = p.refreshRate;
        SDL_SetWindowDisplayMode(window_.window, &mode);
        if (SDL_SetWindowFullscreen(window_.window, SDL_WINDOW_FULLSCREEN) != 0) {
            SdlNoteVideoError();
            return kEngErrNotAvailable;
        }
    }
    if (!watching_) {
        SDL_AddEventWatch(WindowWatch, this);
        watching_ = true;
    }
    // On the virtual clock no frame waits for the display's refresh: a test
    // run in a real window would otherwise pace every pass at the refresh rate.
    const bool vsync = p.vsync && !SysVirtualClockOn();
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (p.deviceType == 1)
        renderer_ = SDL_CreateRenderer(window_.window, -1, flags | SDL_RENDERER_ACCELERATED);
    // A hardware renderer that will not start leaves the software one.
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_.window, -1, flags | SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        SdlNoteVideoError();
        return kEngErrNotAvailable;
    }
    SDL_RendererInfo info{};
    pixelsInMemory_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SetRepeatedFramesSkipped(!pixelsInMemory_ && SysVirtualClockOn());
    if (!MakeBackBuffer(p.backBufferWidth, p.backBufferHeight)) {
        SdlNoteVideoError();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return kEngErrOutOfVideoMemory;
    }
    return kEngOk;
}

void SdlDevice_c::ReleaseDevice() {
    // Held draws go with the device they were meant for.
    held_.clear();
    frame_.clear();
    shown_.clear();
    shownValid_ = false;
    frameDrawn_ = frameBroken_ = false;
    mustShow_ = true;
    EndVideo();
    for (SDL_Texture*& t : textures_)
        if (t != nullptr) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    std::fill(textureSizes_.begin(), textureSizes_.end(), 0);
    generation_ = NextGeneration();
    pixelsInMemory_ = false;
    std::fill(textureOpaque_.begin(), textureOpaque_.end(), 0);
    std::fill(textureRows_.begin(), textureRows_.end(), nullptr);
    std::fill(textureMask_.begin(), textureMask_.end(), 0);
    for (std::vector<MaskRow_s>& rows : maskRows_)
        rows.clear();
    // What was blended goes with the back buffer.
    blendOpen_ = false;
    blendLeft_ = blendRight_ = 0;
    if (blendScratch_ != nullptr) SDL_DestroyTexture(blendScratch_);
    blendScratch_ = nullptr;
    blendRows_ = nullptr;
    blendRowRead_.clear();
    if (backBuffer_ != nullptr) SDL_DestroyTexture(backBuffer_);
    backBuffer_ = nullptr;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    backWidth_ = backHeight_ = 0;
}

void SdlDevice_c::BackBufferSize(int& width, int& height) const {
    width = backWidth_;
    height = backHeight_;
}

uint32_t SdlDevice_c::TestCooperativeLevel() {
    // SDL keeps its renderer; a device that was given up can always be made again.
    return renderer_ != nullptr ? kEngErrDeviceNotReset : kEngErrDeviceLost;
}

uint32_t SdlDevice_c::Reset(const EngDeviceParams_s& p) {
    if (renderer_ == nullptr) return kEngErrDeviceLost;
    if (p.backBufferWidth <= 0 || p.backBufferHeight <= 0) return kEngErrInvalidCall;
    BeforeChange();
    mustShow_ = true;
    if (!MakeBackBuffer(p.backBufferWidth, p.backBufferHeight)) return kEngErrOutOfVideoMemory;
    return kEngOk;
}

bool SdlDevice_c::SetupDrawingState() {
    return renderer_ != nullptr && backBuffer_ != nullptr;
}

bool SdlDevice_c::PresentsInSync() const {
    SDL_RendererInfo info;
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return false;
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

std::string SdlDevice_c::RendererName() const {
    SDL_RendererInfo info;
    if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
    return info.name;
}

// ---- textures ----

// A texture's SDL copy is made when it first gets pixels or is first drawn,
// so that a hardware renderer's copy is made only for what is shown; the
// software renderer's is made at once, as the only copy of the pixels.
uint32_t SdlDevice_c::CreateTexture(int width, int height) {
    if (renderer_ == nullptr || width <= 0 || height <= 0) return 0;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 &&
        ((info.max_texture_width > 0 && width > info.max_texture_width) ||
         (info.max_texture_height > 0 && height > info.max_texture_height)))
        return 0;
    size_t i = 0;
    while (i < textures_.size() && textureSizes_[i * 2] != 0)
        ++i;
    if (i == textures_.size()) {
        textures_.push_back(nullptr);
        textureSizes_.push_back(0);
        textureSizes_.push_back(0);
        textureOpaque_.push_back(0);
        textureRows_.push_back(nullptr);
        texturePitch_.push_back(0);
        textureMask_.push_back(0);
        maskRows_.emplace_back();
    }
    textures_[i] = nullptr;
    textureSizes_[i * 2] = width;
    textureSizes_[i * 2 + 1] = height;
    textureOpaque_[i] = 0;
    textureRows_[i] = nullptr;
    textureMask_[i] = 0;
    // A texture whose pixels live in the renderer's own surface is made at
    // once: the engine writes its pixels there.
    if (pixelsInMemory_) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           width, height);
        if (t == nullptr) {
            textureSizes_[i * 2] = textureSizes_[i * 2 + 1] = 0;
            return 0;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[i] = t;
        textureRows_[i] = TexturePixels(uint32_t(i + 1), texturePitch_[i]);
    }
    return uint32_t(i + 1);
}

uint32_t* SdlDevice_c::TexturePixels(uint32_t texture, int& pitch) {
    pitch = 0;
    if (!pixelsInMemory_ || texture == 0 || texture > textures_.size() || textures_[texture - 1] == nullptr)
        return nullptr;
    // The engine writes the pixels next.
    BeforeChange();
    // The software renderer's lock answers the surface's own rows and its
    // unlock copies nothing, so the rows stay the texture's after it. The
    // lock also sends the drawing queued with the texture.
    void* pixels = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(textures_[texture - 1], nullptr, &pixels, &bytes) != 0) return nullptr;
    SDL_UnlockTexture(textures_[texture - 1]);
    if (pixels == nullptr || bytes % 4 != 0) return nullptr;
    pitch = bytes / 4;
    return static_cast<uint32_t*>(pixels);
}

bool gPlainBlendedCopies = false;

SDL_Texture* SdlDevice_c::LiveTexture(uint32_t texture) {
    if (renderer_ == nullptr || texture == 0 || texture > textures_.size()) return nullptr;
    const size_t i = texture - 1;
    if (textureSizes_[i * 2] == 0) return nullptr; // released
    if (textures_[i] == nullptr) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           textureSizes_[i * 2], textureSizes_[i * 2 + 1]);
        if (t == nullptr) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_[i] = t;
    }
    return textures_[i];
}

bool SdlDevice_c::UpdateTexture(uint32_t texture, const uint32_t* argb, int width, int height) {
    if (texture == 0 || texture > textures_.size()) return false;
    const size_t i = texture - 1;
    if (width != textureSizes_[i * 2] || height != textureSizes_[i * 2 + 1]) return false;
    BeforeChange();
    SDL_Texture* t = LiveTexture(texture);
    if (t == nullptr || SDL_UpdateTexture(t, nullptr, argb, width * 4) != 0) return false;
    const size_t n = size_t(width) * size_t(height);
    size_t k = 0;
    while (k < n && (argb[k] >> 24) == 0xFF)
        ++k;
    textureOpaque_[i] = k == n ? 1 : 0;
    textureMask_[i] = 0;
    return true;
}

void SdlDevice_c::NoteTexturePixelsWritten(uint32_t texture, bool opaque) {
    if (texture == 0 || texture > textures_.size() || textureSizes_[(texture - 1) * 2] == 0) return;
    BeforeChange();
    textureOpaque_[texture - 1] = opaque ? 1 : 0;
    textureMask_[texture - 1] = 0;
}

bool SdlDevice_c::IsMaskTexture(uint32_t texture) {
    const size_t i = texture - 1;
    if (textureMask_[i] == 0) {
        textureMask_[i] = 2;
        const uint32_t* rows = textureRows_[i];
        if (rows == nullptr) return false;
        const int w = textureSizes_[i * 2], h = textureSizes_[i * 2 + 1];
        std::vector<MaskRow_s>& spans = maskRows_[i];
        spans.assign(size_t(h), MaskRow_s{});
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = rows + size_t(y) * size_t(texturePitch_[i]);
            int first = w, end = 0, set = 0;
            for (int x = 0; x < w; ++x) {
                if (row[x] == 0) continue;
                if (row[x] != 0xFFFFFFFFu) {
                    spans.clear();
                    return false;
                }
                first = std::min(first, x);
                end = x + 1;
                ++set;
            }
            spans[size_t(y)] = MaskRow_s{first, end, set == end - first};
        }
        textureMask_[i] = 1;
    }
    return textureMask_[i] == 1;
}

void SdlDevice_c::ReleaseTexture(uint32_t texture) {
    if (texture == 0 || texture > textures_.size()) return;
    const size_t i = texture - 1;
    BeforeChange();
    if (textures_[i] != nullptr) SDL_DestroyTexture(textures_[i]);
    textures_[i] = nullptr;
    textureSizes_[i * 2] = textureSizes_[i * 2 + 1] = 0;
    textureOpaque_[i] = 0;
    textureRows_[i] = nullptr;
    textureMask_[i] = 0;
    maskRows_[i].clear();
}

uint32_t SdlDevice_c::NextGeneration() {
    static uint32_t last = 0;
    return ++last;
}

size_t SdlDevice_c::TextureBytes(uint32_t texture) const {
    if (texture == 0 || texture > textures_.size() || textures_[texture - 1] == nullptr) return 0;
    return size_t(textureSizes_[(texture - 1) * 2]) * size_t(textureSizes_[(texture - 1) * 2 + 1]) * 4;
}

namespace {

enum class ImageKind_e { Bmp, Tga, Png, Jpg, Ico };

ImageKind_e ImageKindOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    std::string ext;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        for (char c : path.substr(dot + 1))
            ext += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "jpg" || ext == "jpeg") return ImageKind_e::Jpg;
    if (ext == "tga") return ImageKind_e::Tga;
    if (ext == "png") return ImageKind_e::Png;
    if (ext == "ico") return ImageKind_e::Ico;
    return ImageKind_e::Bmp;
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | b[at + size_t(i)];
    return v;
}
uint32_t Be(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b[at + size_t(i)];
    return v;
}

// The picture size from the header of a file of the named kind; false when
// the file is not of that kind. Decoders take the size from the same fields,
// so a picture refused here is never decoded.
bool HeaderSize(const std::vector<uint8_t>& b, ImageKind_e kind, int64_t& w, int64_t& h) {
    switch (kind) {
    case ImageKind_e::Bmp: {
        if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
        const uint32_t info = Le(b, 14, 4);
        if (info == 12) { // the old core header: 16-bit sizes
            w = Le(b, 18, 2);
            h = Le(b, 20, 2);
        } else {
            w = int32_t(Le(b, 18, 4));
            h = int32_t(Le(b, 22, 4));
            if (h < 0) h = -h; // rows from the top
        }
        return true;
    }
    case ImageKind_e::Png:
        if (b.size() < 24 || std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
        w = Be(b, 16, 4);
        h = Be(b, 20, 4);
        return true;
    case ImageKind_e::Jpg: {
        if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
        // The frame header follows any number of other segments.
        size_t at = 2;
        while (at + 4 <= b.size()) {
            if (b[at] != 0xFF) return false;
            const uint8_t marker = b[at + 1];
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            const size_t length = Be(b, at + 2, 2);
            const bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > b.size()) return false;
                h = Be(b, at + 5, 2);
                w = Be(b, at + 7, 2);
                return true;
            }
            if (length < 2) return false;
            at += 2 + length;
        }
        return false;
    }
    case ImageKind_e::Ico: {
        // The directory, then each picture's own header, which is what the
        // decoder goes by: the largest of them counts. A picture held in
        // another form than a bitmap is not taken.
        if (b.size() < 6 || Le(b, 0, 2) != 0 || Le(b, 2, 2) != 1) return false;
        const size_t count = Le(b, 4, 2);
        if (count == 0 || b.size() < 6 + 16 * count) return false;
        w = h = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t at = Le(b, 6 + 16 * i + 12, 4);
            if (at > b.size() || b.size() - at < 40 || Le(b, at, 4) != 40) return false;
            const int64_t pw = int32_t(Le(b, at + 4, 4));
            const int64_t ph = int32_t(Le(b, at + 8, 4));
            const int64_t ew = b[6 + 16 * i] == 0 ? 256 : b[6 + 16 * i];
            const int64_t eh = b[6 + 16 * i + 1] == 0 ? 256 : b[6 + 16 * i + 1];
            w = std::max({w, pw < 0 ? -pw : pw, ew});
            h = std::max({h, (ph < 0 ? -ph : ph) / 2, eh});
        }
        return true;
    }
    case ImageKind_e::Tga: {
        // No signature: the image types a decoder takes, and none of the
        // other kinds' signatures.
        if (b.size() < 18) return false;
        const uint8_t type = b[2];
        if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
        if ((b[0] == 'B' && b[1] == 'M') || (b[0] == 0x89 && b[1] == 'P') || (b[0] == 0xFF && b[1] == 0xD8))
            return false;
        w = Le(b, 12, 2);
        h = Le(b, 14, 2);
        return true;
    }
    }
    return false;
}

const char* TypeName(ImageKind_e kind) {
    switch (kind) {
    case ImageKind_e::Bmp:
        return "BMP";
    case ImageKind_e::Tga:
        return "TGA";
    case ImageKind_e::Png:
        return "PNG";
    case ImageKind_e::Jpg:
        return "JPG";
    case ImageKind_e::Ico:
        return "ICO";
    }
    return "BMP";
}

} // namespace

bool SdlDevice_c::DecodeImageFile(const std::string& path, std::vector<uint32_t>& argb, int& width,
                                  int& height) {
    std::vector<uint8_t> bytes;
    if (!SysReadWholeFile(path, bytes)) return false;
    const ImageKind_e kind = ImageKindOf(path);
    int64_t w = 0, h = 0;
    if (!HeaderSize(bytes, kind, w, h) || w <= 0 || h <= 0 || w > kEngMaxTextureSide ||
        h > kEngMaxTextureSide)
        return false;
    if (kind == ImageKind_e::Tga && ReadTrueColourTga(bytes, kEngMaxTextureSide, argb, width, height))
        return true;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(std::min<size_t>(bytes.size(), INT32_MAX)));
    if (rw == nullptr) return false;
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, TypeName(kind));
    if (loaded == nullptr) return false;
    // A picture decoded as ARGB already (32-bit TGA: all the art) is read as
    // it is; a converted copy of it would be the same pixels, made at the
    // cost of a fresh surface as large.
    SDL_Surface* s = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_HasColorKey(loaded)) {
        s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (s == nullptr) return false;
    }
    bool ok = s->w > 0 && s->h > 0 && s->w <= kEngMaxTextureSide && s->h <= kEngMaxTextureSide;
    if (ok) {
        width = s->w;
        height = s->h;
        // Appended row by row: a buffer cleared first would be written twice.
        argb.clear();
        argb.reserve(size_t(width) * size_t(height));
        SDL_LockSurface(s);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                size_t(y) * size_t(s->pitch));
            argb.insert(argb.end(), row, row + width);
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return ok;
}

// ---- drawing ----

// The software renderer forgets its target surface when the window changes
// size, while SDL still names the back buffer as the target; binding it again
// through the window makes the renderer take it up.
int SdlDevice_c::WindowWatch(void* self, SDL_Event* e) {
    auto* d = static_cast<SdlDevice_c*>(self);
    if (e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e->window.event == SDL_WINDOWEVENT_RESIZED))
        d->rebind_ = true;
    // The window's picture may be gone: the next present shows the back
    // buffer again even when its draws repeat the last frame's.
    if (e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_EXPOSED || e->window.event == SDL_WINDOWEVENT_SHOWN ||
         e->window.event == SDL_WINDOWEVENT_RESTORED || e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         e->window.event == SDL_WINDOWEVENT_RESIZED))
        d->mustShow_ = true;
    return 0;
}

void SdlDevice_c::BindBackBuffer() {
    if (rebind_ || SDL_GetRenderTarget(renderer_) != backBuffer_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, backBuffer_);
        rebind_ = false;
        clipSet_ = false;
    }
}

bool SdlDevice_c::BeginScene() {
    if (renderer_ == nullptr || backBuffer_ == nullptr) return false;
    BindBackBuffer();
    ApplyClip();
    return true;
}

void SdlDevice_c::EndScene() {
    // Held draws wait for the present.
    if (queueFrames_) return;
    // Drawn now, into the back buffer bound now.
    if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
}

void SdlDevice_c::SetViewport(const EngRect_s& r) {
    if (queueFrames_) {
        HeldDraw_s d;
        d.kind = HeldDraw_s::kClip;
        d.SetRect(r);
        Hold(d);
        return;
    }
    SetViewportNow(r);
}

void SdlDevice_c::SetViewportNow(const EngRect_s& r) {
    clip_ = r;
    clipSet_ = false;
    ApplyClip();
}

void SdlDevice_c::ApplyClip() {
    if (renderer_ == nullptr || clipSet_) return;
    const SDL_Rect r{clip_.left, clip_.top, clip_.Width(), clip_.Height()};
    if (r.w <= 0 || r.h <= 0) {
        // Nothing may be drawn: an off-screen one-pixel clip stands for empty.
        const SDL_Rect none{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &none);
    } else {
        SDL_RenderSetClipRect(renderer_, &r);
    }
    clipSet_ = true;
}

// ---- tinted masks blended in memory ----

// SDL's software blit with a colour and alpha modulation and blending
// works per channel in integers: the texel modulated (c * m / 255), then
// pre-multiplied by the modulated alpha when that is below 255, then
// out = src + (255 - srcA) * dst / 255 for the colours and the alpha alike.
// A set mask texel is 255 in every channel, so the source is the tint
// itself; a clear one (0) leaves the pixel as it was. The loop works on
// 16 bytes at a time through local copies, which the compilers widen to
// vector arithmetic; it answers exactly what the blit writes (the tests
// compare the two over every tint, alpha and pixel value).
namespace {

// What a tint adds to each byte of a pixel, four pixels over, and what it
// keeps of the pixel (255 - alpha).
struct TintBlend_s {
    uint8_t add[16];
    uint16_t keep;
    explicit TintBlend_s(uint32_t tint) {
        const uint32_t a = tint >> 24, r = (tint >> 16) & 0xFF, g = (tint >> 8) & 0xFF, b = tint & 0xFF;
        const uint32_t source =
            a < 255 ? a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255) : tint;
        for (int k = 0; k < 16; k += 4)
            std::memcpy(add + k, &source, 4);
        keep = uint16_t(255 - a);
    }
};

// The loop of both forms; without a mask every texel is set.
template <bool kMasked>
inline void BlendRow(const TintBlend_s& tint, uint32_t* pixels, const uint32_t* mask, int count) {
    if (count <= 0) return;
    auto* d = reinterpret_cast<uint8_t*>(pixels);
    const auto* m = reinterpret_cast<const uint8_t*>(mask);
    const size_t n = size_t(count) * 4;
    // Blocks of 16 bytes; the last few bytes go through a block of their own.
    const auto block = [&tint](uint8_t* at, const uint8_t* maskAt, size_t k) {
        uint8_t was[16] = {}, set[16] = {}, out[16];
        std::memcpy(was, at, k);
        if constexpr (kMasked) std::memcpy(set, maskAt, k);
        for (int j = 0; j < 16; ++j) {
            const uint8_t blended = uint8_t(tint.add[j] + uint16_t(tint.keep * was[j]) / 255);
            if constexpr (kMasked)
                out[j] = uint8_t((blended & set[j]) | (was[j] & ~set[j]));
            else
                out[j] = blended;
        }
        std::memcpy(at, out, k);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        block(d + i, kMasked ? m + i : nullptr, 16);
    if (i < n) block(d + i, kMasked ? m + i : nullptr, n - i);
}

// Calls each(from, to) for every run of rows in [top, bottom) whose read
// mark is set (set true) or clear (set false), top to bottom; stops at the
// first run each refuses.
template <class Each>
bool ForEachRowRun(const std::vector<uint8_t>& marks, int top, int bottom, bool set, Each each) {
    int y = top;
    while (y < bottom) {
        if ((marks[size_t(y)] != 0) != set) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < bottom && (marks[size_t(end)] != 0) == set)
            ++end;
        if (!each(y, end)) return false;
        y = end;
    }
    return true;
}

} // namespace

void BlendTintedMaskRow(uint32_t* pixels, const uint32_t* mask, int count, uint32_t tint) {
    BlendRow<true>(TintBlend_s(tint), pixels, mask, count);
}

void BlendTintRow(uint32_t* pixels, int count, uint32_t tint) {
    BlendRow<false>(TintBlend_s(tint), pixels, nullptr, count);
}

bool SdlDevice_c::BlendTintedMask(uint32_t texture, int srcX, int srcY, int dstX, int dstY, int width,
                                  int height, uint32_t tint) {
    const uint32_t a = tint >> 24;
    // Blending with no alpha leaves every pixel as it was.
    if (a == 0) return true;
    const EngRect_s area{std::max(clip_.left, 0), std::max(clip_.top, 0), std::min(clip_.right, backWidth_),
                         std::min(clip_.bottom, backHeight_)};
    if (area.Width() <= 0 || area.Height() <= 0) return true;
    const int x0 = std::max(dstX, area.left), x1 = std::min(dstX + width, area.right);
    const int y0 = std::max(dstY, area.top), y1 = std::min(dstY + height, area.bottom);
    if (x0 >= x1 || y0 >= y1) return true;
    if (blendOpen_ && !(blendArea_.left == area.left && blendArea_.top == area.top &&
                        blendArea_.right == area.right && blendArea_.bottom == area.bottom))
        FinishBlending();
    if (!blendOpen_) {
        if (blendScratch_ == nullptr) {
            blendScratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, backWidth_, backHeight_);
            if (blendScratch_ == nullptr) return false;
            SDL_SetTextureBlendMode(blendScratch_, SDL_BLENDMODE_NONE);
            void* rows = nullptr;
            int bytes = 0;
            if (SDL_LockTexture(blendScratch_, nullptr, &rows, &bytes) != 0) {
                SDL_DestroyTexture(blendScratch_);
                blendScratch_ = nullptr;
                return false;
            }
            SDL_UnlockTexture(blendScratch_);
            blendRows_ = static_cast<uint32_t*>(rows);
            blendPitch_ = bytes / 4;
            blendRowRead_.assign(size_t(backHeight_), 0);
        }
        blendArea_ = area;
        blendOpen_ = true;
    }
    if (!HoldBlendColumns(x0, x1) || !ReadBlendRows(y0, y1)) return false;
    ++maskBlends_;
    const size_t i = texture - 1;
    const uint32_t* mask = textureRows_[i];
    const size_t maskPitch = size_t(texturePitch_[i]);
    const std::vector<MaskRow_s>& spans = maskRows_[i];
    const TintBlend_s blend(tint);
    // Only the texels between a row's first and last set one are blended.
    const int from = srcX + x0 - dstX, to = from + (x1 - x0);
    for (int y = y0; y < y1; ++y) {
        const int row = srcY + y - dstY;
        const MaskRow_s& span = spans[size_t(row)];
        const int a = std::max(from, span.first), b = std::min(to, span.end);
        if (a >= b) continue;
        uint32_t* pixels = blendRows_ + size_t(y) * size_t(blendPitch_) + size_t(x0 + a - from);
        if (span.solid)
            BlendRow<false>(blend, pixels, nullptr, b - a);
        else
            BlendRow<true>(blend, pixels, mask + size_t(row) * maskPitch + size_t(a), b - a);
    }
    return true;
}

// The columns held of every row read grow to take in left to right: what
// they did not hold yet is read from the back buffer.
bool SdlDevice_c::HoldBlendColumns(int left, int right) {
    if (blendLeft_ >= blendRight_) {
        blendLeft_ = left;
        blendRight_ = right;
        return true;
    }
    const auto readStrip = [this](int from, int to) {
        return ForEachRowRun(blendRowRead_, blendArea_.top, blendArea_.bottom, true, [&](int y, int end) {
            const SDL_Rect r{from, y, to - from, end - y};
            return SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888,
                                        blendRows_ + size_t(y) * size_t(blendPitch_) + size_t(from),
                                        blendPitch_ * 4) == 0;
        });
    };
    if (left < blendLeft_ && !readStrip(left, blendLeft_)) return false;
    if (right > blendRight_ && !readStrip(blendRight_, right)) return false;
    blendLeft_ = std::min(blendLeft_, left);
    blendRight_ = std::max(blendRight_, right);
    return true;
}

// The rows from top to bottom that were not read yet are read from the
// back buffer over the columns held, in runs.
bool SdlDevice_c::ReadBlendRows(int top, int bottom) {
    return ForEachRowRun(blendRowRead_, top, bottom, false, [this](int y, int end) {
        const SDL_Rect r{blendLeft_, y, blendRight_ - blendLeft_, end - y};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888,
                                 blendRows_ + size_t(y) * size_t(blendPitch_) + size_t(blendLeft_),
                                 blendPitch_ * 4) != 0)
            return false;
        std::fill(blendRowRead_.begin() + y, blendRowRead_.begin() + end, uint8_t(1));
        return true;
    });
}

// The blended rows go back into the back buffer, copied as they are.
void SdlDevice_c::FinishBlending() {
    if (!blendOpen_) return;
    blendOpen_ = false;
    BindBackBuffer();
    const SDL_Rect area{blendArea_.left, blendArea_.top, blendArea_.Width(), blendArea_.Height()};
    SDL_RenderSetClipRect(renderer_, &area);
    clipSet_ = false;
    ForEachRowRun(blendRowRead_, blendArea_.top, blendArea_.bottom, true, [this](int y, int end) {
        const SDL_Rect r{blendLeft_, y, blendRight_ - blendLeft_, end - y};
        SDL_RenderCopy(renderer_, blendScratch_, &r, &r);
        std::fill(blendRowRead_.begin() + y, blendRowRead_.begin() + end, uint8_t(0));
        return true;
    });
    blendLeft_ = blendRight_ = 0;
    // Copied now: the next blend may write the scratch rows again.
    SDL_RenderFlush(renderer_);
    ApplyClip();
}

static SDL_Color ToColour(uint32_t argb) {
    return SDL_Color{Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24)};
}

void SdlDevice_c::DrawQuad(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) {
    if (queueFrames_) {
        if (renderer_ == nullptr || backBuffer_ == nullptr) return;
        HeldDraw_s d;
        d.kind = HeldDraw_s::kQuad;
        d.smooth = smooth ? 1 : 0;
        d.plain = gPlainBlendedCopies ? 1 : 0;
        d.texture = texture;
        d.colour = tint;
        for (int i = 0; i < 4; ++i) {
            d.f[i * 4] = corners[i].x;
            d.f[i * 4 + 1] = corners[i].y;
            d.f[i * 4 + 2] = corners[i].u;
            d.f[i * 4 + 3] = corners[i].v;
        }
        // An opaque texture copied upright with an opaque tint writes every
        // pixel it reaches whole (see DrawQuadNow); its SDL copy is made now,
        // as the draw would make it, so that one that cannot be made counts
        // as writing nothing.
        const EngVertex_s* q = corners;
        const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x &&
                             q[1].x > q[0].x && q[3].y > q[0].y && q[0].u == q[3].u && q[1].u == q[2].u &&
                             q[0].v == q[1].v && q[2].v == q[3].v && q[1].u > q[0].u && q[3].v > q[0].v &&
                             q[0].u == std::floor(q[0].u) && q[1].u == std::floor(q[1].u) &&
                             q[0].v == std::floor(q[0].v) && q[3].v == std::floor(q[3].v);
        d.replaces = upright && !gPlainBlendedCopies && (tint >> 24) == 0xFF &&
                             LiveTexture(texture) != nullptr && textureOpaque_[texture - 1] != 0
                         ? 1
                         : 0;
        Hold(d);
        return;
    }
    DrawQuadNow(texture, corners, tint, smooth);
}

void SdlDevice_c::DrawQuadNow(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) {
    if (!BeginScene()) return;
    SDL_Texture* t = LiveTexture(texture);
    if (t == nullptr) return;
    const float tw = float(textureSizes_[(texture - 1) * 2]),
                th = float(textureSizes_[(texture - 1) * 2 + 1]);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // An upright, unmirrored quad of whole texels is a plain (scaled) copy:
    // the software renderer blits it many times faster than it rasterises
    // the two triangles (the map's tiles and hex tints are all such quads).
    const EngVertex_s* q = corners;
    const bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x &&
                         q[1].x > q[0].x && q[3].y > q[0].y && q[0].u == q[3].u && q[1].u == q[2].u &&
                         q[0].v == q[1].v && q[2].v == q[3].v && q[1].u > q[0].u && q[3].v > q[0].v;
    if (upright && q[0].u == std::floor(q[0].u) && q[1].u == std::floor(q[1].u) &&
        q[0].v == std::floor(q[0].v) && q[3].v == std::floor(q[3].v)) {
        SDL_Rect src{int(q[0].u), int(q[0].v), int(q[1].u - q[0].u), int(q[3].v - q[0].v)};
        SDL_FRect dst{q[0].x, q[0].y, q[1].x - q[0].x, q[3].y - q[0].y};
        // Only the texels that reach the clip are copied: the renderer scales
        // a tinted or blended copy through a surface of the whole size first.
        if (clip_.Width() > 0 && clip_.Height() > 0) {
            const float kx = dst.w / float(src.w), ky = dst.h / float(src.h);
            const int skipL = std::max(0, int(std::floor((float(clip_.left) - dst.x) / kx)));
            const int skipT = std::max(0, int(std::floor((float(clip_.top) - dst.y) / ky)));
            const int keepR = std::min(src.w, int(std::ceil((float(clip_.right) - dst.x) / kx)));
            const int keepB = std::min(src.h, int(std::ceil((float(clip_.bottom) - dst.y) / ky)));
            if (keepR <= skipL || keepB <= skipT) return;
            dst = SDL_FRect{dst.x + float(skipL) * kx, dst.y + float(skipT) * ky, float(keepR - skipL) * kx,
                            float(keepB - skipT) * ky};
            src = SDL_Rect{src.x + skipL, src.y + skipT, keepR - skipL, keepB - skipT};
        }
        const SDL_Color c = ToColour(tint);
        const bool opaqueCopy = !gPlainBlendedCopies && textureOpaque_[texture - 1] != 0 && c.a == 255;
        // A tinted shape mask copied texel for texel onto whole pixels is
        // blended here (the map's hex tints).
        if (!opaqueCopy && !gPlainBlendedCopies && pixelsInMemory_ && clip_.Width() > 0 &&
            clip_.Height() > 0 && dst.w == float(src.w) && dst.h == float(src.h) &&
            dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) && std::fabs(dst.x) < 1e6f &&
            std::fabs(dst.y) < 1e6f && src.x >= 0 && src.y >= 0 && src.x + src.w <= int(tw) &&
            src.y + src.h <= int(th) && IsMaskTexture(texture) &&
            BlendTintedMask(texture, src.x, src.y, int(dst.x), int(dst.y), src.w, src.h, tint))
            return;
        FinishBlending();
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        SDL_SetTextureBlendMode(t, opaqueCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, t, &src, &dst);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return;
    }
    FinishBlending();
    SDL_Vertex v[4];
    const SDL_Color c = ToColour(tint);
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
        v[i].color = c;
        v[i].tex_coord = SDL_FPoint{corners[i].u / tw, corners[i].v / th};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, t, v, 4, kIndices, 6);
}

void SdlDevice_c::FillRect(const EngRect_s& r, uint32_t argb) {
    if (queueFrames_) {
        if (renderer_ == nullptr || backBuffer_ == nullptr || r.Width() <= 0 || r.Height() <= 0) return;
        HeldDraw_s d;
        d.kind = HeldDraw_s::kFill;
        d.colour = argb;
        d.SetRect(r);
        Hold(d);
        return;
    }
    FillRectNow(r, argb);
}

void SdlDevice_c::FillRectNow(const EngRect_s& r, uint32_t argb) {
    if (!BeginScene() || r.Width() <= 0 || r.Height() <= 0) return;
    FinishBlending();
    const SDL_Color c = ToColour(argb);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{r.left, r.top, r.Width(), r.Height()};
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlDevice_c::DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width) {
    if (queueFrames_) {
        if (renderer_ == nullptr || backBuffer_ == nullptr) return;
        HeldDraw_s d;
        d.kind = HeldDraw_s::kLine;
        d.colour = argb;
        d.f[0] = x0;
        d.f[1] = y0;
        d.f[2] = x1;
        d.f[3] = y1;
        d.f[4] = width;
        Hold(d);
        return;
    }
    DrawLineNow(x0, y0, x1, y1, argb, width);
}

void SdlDevice_c::DrawLineNow(float x0, float y0, float x1, float y1, uint32_t argb, float width) {
    if (!BeginScene()) return;
    FinishBlending();
    const SDL_Color c = ToColour(argb);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (width <= 1.5f) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLineF(renderer_, x0, y0, x1, y1);
        return;
    }
    // A wide line is a quad about the centre line, through the pixel centres.
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f) return;
    const float nx = -dy / len * width / 2.0f, ny = dx / len * width / 2.0f;
    const float ax = x0 + 0.5f, ay = y0 + 0.5f, bx = x1 + 0.5f, by = y1 + 0.5f;
    SDL_Vertex v[4];
    const SDL_FPoint pts[4] = {
        {ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = pts[i];
        v[i].color = c;
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
}

uint32_t SdlDevice_c::Present() {
    if (renderer_ == nullptr || backBuffer_ == nullptr) return kEngErrInvalidCall;
    if (queueFrames_) {
        const bool same =
            frame_.size() == shown_.size() &&
            (frame_.empty() ||
             (frameClip_.left == shownClip_.left && frameClip_.top == shownClip_.top &&
              frameClip_.right == shownClip_.right && frameClip_.bottom == shownClip_.bottom &&
              std::memcmp(frame_.data(), shown_.data(), frame_.size() * sizeof(HeldDraw_s)) == 0));
        bool repeat = same && shownValid_ && !frameDrawn_ && !frameBroken_;
        if (repeat) {
            // Worked out once for the frame shown, when a frame repeats it.
            if (shownAlone_ < 0) shownAlone_ = FrameStandsAlone(shown_, shownClip_) ? 1 : 0;
            repeat = shownAlone_ == 1;
        }
        if (repeat) {
            // The back buffer holds this frame's picture already.
            held_.clear();
            frame_.clear();
            ++skippedFrames_;
            if (!mustShow_) return kEngOk;
        } else {
            DrawHeld();
            shownValid_ = !frameBroken_;
            shownAlone_ = -1;
            shown_.swap(frame_);
            shownClip_ = frameClip_;
            frame_.clear();
        }
        frameDrawn_ = frameBroken_ = false;
        mustShow_ = false;
    }
    FinishBlending();
    SDL_RenderFlush(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{0, 0, backWidth_, backHeight_};
    SDL_RenderCopy(renderer_, backBuffer_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, backBuffer_);
    clipSet_ = false;
    ApplyClip();
    return kEngOk;
}

bool SdlDevice_c::ReadBackBuffer(std::vector<uint32_t>& argb, int& width, int& height) {
    if (renderer_ == nullptr || backBuffer_ == nullptr) return false;
    DrawHeld();
    FinishBlending();
    BindBackBuffer();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    width = backWidth_;
    height = backHeight_;
    // The read writes every pixel, so a buffer already of the size is not
    // cleared first; one that fails reads as black, as a fresh one would.
    argb.resize(size_t(width) * size_t(height));
    const int r = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4);
    if (r != 0) std::fill(argb.begin(), argb.end(), 0u);
    ApplyClip();
    return r == 0;
}

bool SdlDevice_c::SaveBackBufferPng(const std::string& path) {
    std::vector<uint32_t>& argb = shotPixels_;
    int w = 0, h = 0;
    if (!ReadBackBuffer(argb, w, h)) return false;
    for (uint32_t& p : argb)
        p |= 0xFF000000u; // the back buffer has no alpha of its own
    return WritePngFile(path, argb.data(), w, h);
}

// ---- repeated frames ----

void SdlDevice_c::SetRepeatedFramesSkipped(bool on) {
    if (!on) DrawHeld();
    queueFrames_ = on;
    frame_.clear();
    shown_.clear();
    shownValid_ = false;
    frameDrawn_ = frameBroken_ = false;
    mustShow_ = true;
}

void SdlDevice_c::Hold(const HeldDraw_s& d) {
    // Draws that no present ends are not held without bound: they are drawn,
    // and the frame is not one to compare with.
    constexpr size_t kMostHeldDraws = size_t(1) << 16;
    if (frame_.size() >= kMostHeldDraws) {
        DrawHeld();
        frame_.clear();
        frameBroken_ = true;
    }
    // A frame starts from the clip the draws before it left.
    if (frame_.empty()) frameClip_ = clip_;
    held_.push_back(d);
    frame_.push_back(d);
}

void SdlDevice_c::DrawHeld() {
    if (held_.empty()) return;
    frameDrawn_ = true;
    for (const HeldDraw_s& d : held_) {
        switch (d.kind) {
        case HeldDraw_s::kClip:
            SetViewportNow(EngRect_s{d.rect[0], d.rect[1], d.rect[2], d.rect[3]});
            break;
        case HeldDraw_s::kFill:
            FillRectNow(EngRect_s{d.rect[0], d.rect[1], d.rect[2], d.rect[3]}, d.colour);
            break;
        case HeldDraw_s::kLine:
            DrawLineNow(d.f[0], d.f[1], d.f[2], d.f[3], d.colour, d.f[4]);
            break;
        case HeldDraw_s::kQuad: {
            EngVertex_s corners[4];
            for (int i = 0; i < 4; ++i) {
                corners[i].x = d.f[i * 4];
                corners[i].y = d.f[i * 4 + 1];
                corners[i].u = d.f[i * 4 + 2];
                corners[i].v = d.f[i * 4 + 3];
            }
            // The copies' form as it was when the draw was held.
            const bool plain = gPlainBlendedCopies;
            gPlainBlendedCopies = d.plain != 0;
            DrawQuadNow(d.texture, corners, d.colour, d.smooth != 0);
            gPlainBlendedCopies = plain;
            break;
        }
        }
    }
    held_.clear();
}

void SdlDevice_c::BeforeChange() {
    if (!queueFrames_) return;
    DrawHeld();
    shownValid_ = false;
    if (!frame_.empty()) frameBroken_ = true;
}

// Whether every pixel the draws blend onto was first written whole by an
// earlier draw of the same frame: then what the draws leave in the back
// buffer does not depend on what it held before.
bool SdlDevice_c::FrameStandsAlone(const std::vector<HeldDraw_s>& draws, const EngRect_s& startClip) const {
    if (draws.empty()) return true;
    if (backWidth_ <= 0 || backHeight_ <= 0) return false;
    std::vector<uint8_t> written(size_t(backWidth_) * size_t(backHeight_), 0);
    EngRect_s clip = startClip;
    // The pixels [x0, x1) x [y0, y1) of [l, r) x [t, b) inside the clip and the back buffer.
    const auto visible = [&](double l, double t, double r, double b, int& x0, int& y0, int& x1, int& y1) {
        l = std::max({l, double(clip.left), 0.0});
        t = std::max({t, double(clip.top), 0.0});
        r = std::min({r, double(clip.right), double(backWidth_)});
        b = std::min({b, double(clip.bottom), double(backHeight_)});
        if (!(r > l && b > t)) return false; // also a coordinate that is not a number
        x0 = int(l);
        y0 = int(t);
        x1 = int(r);
        y1 = int(b);
        return x1 > x0 && y1 > y0;
    };
    const auto write = [&](double l, double t, double r, double b) {
        int x0, y0, x1, y1;
        if (!visible(l, t, r, b, x0, y0, x1, y1)) return;
        for (int y = y0; y < y1; ++y)
            std::memset(&written[size_t(y) * size_t(backWidth_) + size_t(x0)], 1, size_t(x1 - x0));
    };
    const auto blendsOnWritten = [&](double l, double t, double r, double b) {
        int x0, y0, x1, y1;
        if (!visible(std::floor(l), std::floor(t), std::ceil(r), std::ceil(b), x0, y0, x1, y1)) return true;
        for (int y = y0; y < y1; ++y)
            if (std::memchr(&written[size_t(y) * size_t(backWidth_) + size_t(x0)], 0, size_t(x1 - x0)) !=
                nullptr)
                return false;
        return true;
    };
    for (const HeldDraw_s& d : draws) {
        switch (d.kind) {
        case HeldDraw_s::kClip:
            clip = EngRect_s{d.rect[0], d.rect[1], d.rect[2], d.rect[3]};
            break;
        case HeldDraw_s::kFill:
            write(d.rect[0], d.rect[1], d.rect[2], d.rect[3]);
            break;
        case HeldDraw_s::kLine: {
            const double reach = double(std::fabs(d.f[4])) / 2 + 1;
            if (!blendsOnWritten(std::min(d.f[0], d.f[2]) - reach, std::min(d.f[1], d.f[3]) - reach,
                                 std::max(d.f[0], d.f[2]) + reach + 1, std::max(d.f[1], d.f[3]) + reach + 1))
                return false;
            break;
        }
        case HeldDraw_s::kQuad: {
            if (d.replaces != 0) {
                // The pixels whose centres lie inside the copy's rectangle:
                // exactly its own on whole pixels, else one less at each side.
                const double l = d.f[0], t = d.f[1], r = d.f[4], b = d.f[13];
                if (l == std::floor(l) && t == std::floor(t) && r == std::floor(r) && b == std::floor(b))
                    write(l, t, r, b);
                else
                    write(std::ceil(l) + 1, std::ceil(t) + 1, std::floor(r) - 1, std::floor(b) - 1);
                break;
            }
            double l = d.f[0], t = d.f[1], r = d.f[0], b = d.f[1];
            for (int i = 1; i < 4; ++i) {
                l = std::min(l, double(d.f[i * 4]));
                r = std::max(r, double(d.f[i * 4]));
                t = std::min(t, double(d.f[i * 4 + 1]));
                b = std::max(b, double(d.f[i * 4 + 1]));
            }
            if (!(l > -1e7 && r < 1e7 && t > -1e7 && b < 1e7)) return false; // not a number, or far off
            if (!blendsOnWritten(l, t, r, b)) return false;
            break;
        }
        }
    }
    return true;
}

// ---- video pictures ----

void SdlDevice_c::BeginVideo() {
    if (renderer_ == nullptr || backBuffer_ == nullptr) return;
    BeforeChange();
    FinishBlending();
    BindBackBuffer();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    clipSet_ = false;
    ApplyClip();
}

bool SdlDevice_c::ShowVideoFrame(const uint32_t* argb, int width, int height, const EngRect_s& source,
                                 const EngRect_s& destination) {
    if (renderer_ == nullptr || backBuffer_ == nullptr || argb == nullptr || width <= 0 || height <= 0)
        return false;
    if (videoTexture_ == nullptr || videoWidth_ != width || videoHeight_ != height) {
        EndVideo();
        videoTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          width, height);
        if (videoTexture_ == nullptr) return false;
        SDL_SetTextureBlendMode(videoTexture_, SDL_BLENDMODE_NONE);
        videoWidth_ = width;
        videoHeight_ = height;
    }
    if (SDL_UpdateTexture(videoTexture_, nullptr, argb, width * 4) != 0) return false;
    BeforeChange();
    if (source.Width() <= 0 || source.Height() <= 0 || destination.Width() <= 0 || destination.Height() <= 0)
        return false;
    FinishBlending();
    BindBackBuffer();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    // Black around the picture on every frame: the screens are not shown
    // while a video plays, whatever drew into the back buffer meanwhile.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect src{source.left, source.top, source.Width(), source.Height()};
    const SDL_Rect dst{destination.left, destination.top, destination.Width(), destination.Height()};
    SDL_RenderCopy(renderer_, videoTexture_, &src, &dst);
    ApplyClip();
    return Present() == kEngOk;
}

void SdlDevice_c::EndVideo() {
    if (videoTexture_ != nullptr) SDL_DestroyTexture(videoTexture_);
    videoTexture_ = nullptr;
    videoWidth_ = videoHeight_ = 0;
}

void SdlDevice_c::SetWindowTitle(const char* utf8) {
    if (window_.window != nullptr && utf8 != nullptr) SDL_SetWindowTitle(window_.window, utf8);
}

bool SdlDevice_c::SetWindowIcon(const uint32_t* argb, int width, int height) {
    if (window_.window == nullptr || argb == nullptr || width <= 0 || height <= 0) return false;
    // The window keeps its own copy of the picture.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return false;
    SDL_SetWindowIcon(window_.window, s);
    SDL_FreeSurface(s);
    return true;
}
