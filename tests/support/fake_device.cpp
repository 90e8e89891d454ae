/*
 * Answers display queries and device calls from plain memory, so that tests run without a real
 * window or graphics card. The probe replies from tables a test can edit. The device logs
 * creation, reset, scene, drawing and present calls in order in one list, which tests search by
 * kind; nothing is rasterised, and the back buffer reads as zeros. Textures live in maps keyed by
 * handle. The image writers at the end produce small ICO, BMP and TGA files, and the device's
 * decoder reads the latter two.
 */
#include "tests/support/fake_device.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// ---- probe ----

FakeProbe_c FakeProbe_c::Standard() {
    // One adapter with a hardware device and four modes, all 60 Hz and in one format; the desktop
    // equals the largest mode.
    FakeProbe_c p;
    Adapter_s a;
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}})
        a.modes.push_back({w, h, 60, kEngFmtX8R8G8B8});
    a.desktop = {1280, 1024, 60, kEngFmtX8R8G8B8};
    EngDeviceCaps_s hw;
    hw.hardwareTnL = true;
    hw.presentIntervals = kEngPresentImmediate | kEngPresentOne;
    a.devices[kEngDevHardware] = hw;
    p.adapters.push_back(a);
    return p;
}

bool FakeProbe_c::AdapterIdentifier(int adapter, EngAdapterIdentifier_s& out) {
    std::snprintf(out.description, sizeof out.description, "fake display %d", adapter);
    return true;
}

int FakeProbe_c::ModeCount(int adapter, int format) {
    if (adapter < 0 || adapter >= int(adapters.size())) return 0;
    int n = 0;
    for (const auto& m : adapters[size_t(adapter)].modes)
        n += m.format == format;
    return n;
}

bool FakeProbe_c::Mode(int adapter, int format, int index, EngDisplayMode_s& out) {
    if (adapter < 0 || adapter >= int(adapters.size())) return false;
    // The index counts only modes of the wanted format, because the decrement runs only after the
    // format matched. This keeps it in step with ModeCount: on the standard probe, index 1 gives
    // 800 by 600.
    for (const auto& m : adapters[size_t(adapter)].modes)
        if (m.format == format && index-- == 0) {
            out = m;
            return true;
        }
    return false;
}

bool FakeProbe_c::DesktopMode(int adapter, EngDisplayMode_s& out) {
    if (adapter < 0 || adapter >= int(adapters.size()) || !adapters[size_t(adapter)].hasDesktop) return false;
    out = adapters[size_t(adapter)].desktop;
    return true;
}

bool FakeProbe_c::DeviceCaps(int adapter, int deviceType, EngDeviceCaps_s& out) {
    if (adapter < 0 || adapter >= int(adapters.size())) return false;
    const auto& devices = adapters[size_t(adapter)].devices;
    const auto it = devices.find(deviceType);
    if (it == devices.end()) return false;
    out = it->second;
    return true;
}

bool FakeProbe_c::CheckDeviceType(int adapter, int deviceType, int af, int bf, bool windowed) {
    // A test's own rule replaces the default entirely. By default a back buffer passes if it has
    // one of the two 32-bit formats or the same format as the adapter.
    if (accept) return accept(adapter, deviceType, af, bf, windowed);
    return bf == kEngFmtA8R8G8B8 || bf == kEngFmtX8R8G8B8 || bf == af;
}

// Only the depth format matters here; a test takes support away by removing it from the set.
bool FakeProbe_c::CheckDepthFormat(int, int, int, int depthFormat) {
    return depthFormats.count(depthFormat) > 0;
}
bool FakeProbe_c::CheckDepthStencilMatch(int, int, int, int, int depthFormat) {
    return depthFormats.count(depthFormat) > 0;
}

bool FakeProbe_c::CheckMultiSample(int, int, int format, bool, int type, uint32_t* qualities) {
    const auto it = multiSamples.find(type);
    if (it == multiSamples.end()) return false;
    // A supported sample type can still be refused for one particular format. The quality count is
    // written only on success, so callers must not read it after a refusal.
    if (depthSampleConflicts.count({format, type})) return false;
    if (qualities != nullptr) *qualities = it->second;
    return true;
}

// ---- device ----

FakeDevice_c::~FakeDevice_c() {
    // The global pointer is cleared only if it still points here; a device installed later stays
    // in place, and no dangling pointer is left behind.
    if (EngGetDevice() == this) EngSetDevice(nullptr);
}

int FakeDevice_c::Count(FakeCall_s::Kind kind) const {
    int n = 0;
    for (const auto& c : calls)
        n += c.kind == kind;
    return n;
}

// Searches from the newest call back. The pointer leads into the call list, so use it before that
// list changes; null means no call of this kind was made.
const FakeCall_s* FakeDevice_c::Last(FakeCall_s::Kind kind) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

bool FakeDevice_c::CreateWindow(const char* t, const char* c, int x, int y, int width, int height, bool, bool,
                                int, int) {
    if (window) return false;
    window = true;
    title = t;
    className = c;
    // The last two values are the width and height, not the right and bottom edges.
    createdAt = {x, y, width, height};
    clientWidth = width;
    clientHeight = height;
    return true;
}

EngRect_s FakeDevice_c::WindowRect() const {
    // The origin comes from creation but the size from the current client fields, so a test that
    // changes those sees the window grow or shrink in place.
    return {createdAt.left, createdAt.top, createdAt.left + clientWidth, createdAt.top + clientHeight};
}

bool FakeDevice_c::MonitorRect(EngRect_s& out) const {
    out = {0, 0, screenWidth, screenHeight};
    return true;
}

void FakeDevice_c::ScreenSize(int& width, int& height) const {
    width = screenWidth;
    height = screenHeight;
}

uint32_t FakeDevice_c::CreateDevice(const EngDeviceParams_s& params) {
    FakeCall_s call;
    call.kind = FakeCall_s::CreateDevice;
    call.params = params;
    // Logged before the result is checked, so failed attempts are counted too. A failure returns
    // early and leaves the back buffer size as it was.
    calls.push_back(call);
    if (!EngSucceeded(createResult)) return createResult;
    device = true;
    backWidth = params.backBufferWidth;
    backHeight = params.backBufferHeight;
    return kEngOk;
}

void FakeDevice_c::BackBufferSize(int& width, int& height) const {
    width = backWidth;
    height = backHeight;
}

uint32_t FakeDevice_c::Reset(const EngDeviceParams_s& params) {
    FakeCall_s call;
    call.kind = FakeCall_s::Reset;
    call.params = params;
    calls.push_back(call);
    // A failed reset keeps the old back buffer size, though the attempt is already in the log.
    if (!EngSucceeded(resetResult)) return resetResult;
    backWidth = params.backBufferWidth;
    backHeight = params.backBufferHeight;
    return kEngOk;
}

uint32_t FakeDevice_c::CreateTexture(int width, int height) {
    // Handles only count up and are not reused after a release, so a stale handle cannot reach a
    // newer texture. The pixel list stays empty until the first upload.
    const uint32_t h = nextTexture++;
    textures[h] = {};
    textureSizes[h] = {width, height};
    return h;
}

bool FakeDevice_c::UpdateTexture(uint32_t texture, const uint32_t* argb, int width, int height) {
    auto it = textures.find(texture);
    if (it == textures.end()) return false;
    // The content is replaced by width times height pixels from the caller, who must supply that
    // many. The size given at creation is neither compared nor changed, and only successful
    // uploads are counted.
    it->second.assign(argb, argb + size_t(width) * size_t(height));
    ++uploads;
    return true;
}

void FakeDevice_c::ReleaseTexture(uint32_t texture) {
    textures.erase(texture);
    textureSizes.erase(texture);
    stores.erase(texture);
}

uint32_t* FakeDevice_c::TexturePixels(uint32_t texture, int& pitch) {
    pitch = 0;
    if (!pixelsInMemory) return nullptr;
    auto size = textureSizes.find(texture);
    if (size == textureSizes.end()) return nullptr;
    // The pitch is in pixels and wider than the texture by kStorePad, so code that steps by the
    // width instead lands on wrong pixels. It is already set when the generation check below
    // returns null, so callers must test the pointer and not the pitch.
    pitch = size->second.first + kStorePad;
    // A copy given up stays given up; a new texture gets a copy of its own.
    auto it = stores.find(texture);
    if (it == stores.end()) {
        if (texture < firstTextureOfGeneration) return nullptr;
        // The memory starts with a non-zero pattern, which makes pixels that nobody wrote easy to
        // tell from black or transparent ones.
        it = stores
                 .emplace(texture,
                          std::vector<uint32_t>(size_t(pitch) * size_t(size->second.second), 0xDEADBEEFu))
                 .first;
    }
    return it->second.data();
}

static uint32_t Le32(const uint8_t* p) {
    // Put together byte by byte, so neither the alignment of the data nor the byte order of the
    // machine matters. The casts keep the shift by 24 in unsigned arithmetic.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
static uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool FakeDevice_c::DecodeImageFile(const std::string& path, std::vector<uint32_t>& argb, int& width,
                                   int& height) {
    // Counted before the file is opened, so attempts on missing or unreadable files show up as
    // well.
    ++decodes;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // BMP is tested first because it has a signature; the TGA test further down relies only on the
    // image type and the bit depth.
    if (b.size() >= 54 && b[0] == 'B' && b[1] == 'M') {
        const uint32_t offset = Le32(&b[10]);
        const int w = int(Le32(&b[18]));
        const int h = int(Le32(&b[22]));
        // Only 24-bit pictures up to 4096 on a side pass. A negative height, which BMP uses for
        // rows stored from the top, is refused too.
        if (Le16(&b[28]) != 24 || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
        // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
        // 16.
        const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
        if (offset + stride * size_t(h) > b.size()) return false;
        argb.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // The file stores the bottom row first, so output row 0 is read from file row h - 1.
            // With no alpha in 24 bits, each pixel is made opaque.
            const uint8_t* row = &b[offset + stride * size_t(h - 1 - y)];
            for (int x = 0; x < w; ++x)
                argb[size_t(y) * size_t(w) + size_t(x)] =
                    0xFF000000u | uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
        }
        width = w;
        height = h;
        return true;
    }
    if (b.size() >= 18 && b[2] == 2 && b[16] == 32) {
        const int w = Le16(&b[12]), h = Le16(&b[14]);
        const bool topDown = (b[17] & 0x20) != 0;
        // The first byte gives the length of an optional text between the 18-byte header and the
        // pixels, which has to be skipped.
        const size_t start = 18 + b[0];
        if (w <= 0 || h <= 0 || start + size_t(w) * size_t(h) * 4 > b.size()) return false;
        argb.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // Without the top-down bit the rows run from the bottom. The bytes of a pixel are
            // blue, green, red, alpha, so a little-endian read gives ARGB directly and keeps the
            // alpha.
            const int src = topDown ? y : h - 1 - y;
            for (int x = 0; x < w; ++x)
                argb[size_t(y) * size_t(w) + size_t(x)] =
                    Le32(&b[start + (size_t(src) * size_t(w) + size_t(x)) * 4]);
        }
        width = w;
        height = h;
        return true;
    }
    return false;
}

bool FakeDevice_c::BeginScene() {
    FakeCall_s c;
    c.kind = FakeCall_s::BeginScene;
    calls.push_back(c);
    // The call is logged even without a device; only the return value tells the caller that no
    // scene can be drawn.
    return device;
}

void FakeDevice_c::EndScene() {
    FakeCall_s c;
    c.kind = FakeCall_s::EndScene;
    calls.push_back(c);
}

void FakeDevice_c::SetViewport(const EngRect_s& r) {
    FakeCall_s c;
    c.kind = FakeCall_s::Viewport;
    c.rect = r;
    calls.push_back(c);
}

void FakeDevice_c::DrawQuad(uint32_t texture, const EngVertex_s corners[4], uint32_t tint, bool smooth) {
    FakeCall_s c;
    c.kind = FakeCall_s::Quad;
    c.texture = texture;
    // Copied by value, so the log stays valid after the caller reuses its corner array.
    for (int i = 0; i < 4; ++i)
        c.corners[i] = corners[i];
    c.colour = tint;
    c.smooth = smooth;
    calls.push_back(c);
}

void FakeDevice_c::FillRect(const EngRect_s& r, uint32_t argb) {
    FakeCall_s c;
    c.kind = FakeCall_s::Fill;
    c.rect = r;
    c.colour = argb;
    calls.push_back(c);
}

void FakeDevice_c::DrawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width) {
    FakeCall_s c;
    c.kind = FakeCall_s::Line;
    c.x0 = x0;
    c.y0 = y0;
    c.x1 = x1;
    c.y1 = y1;
    c.colour = argb;
    c.width = width;
    calls.push_back(c);
}

uint32_t FakeDevice_c::Present() {
    FakeCall_s c;
    c.kind = FakeCall_s::Present;
    calls.push_back(c);
    return presentResult;
}

bool FakeDevice_c::ReadBackBuffer(std::vector<uint32_t>& argb, int& width, int& height) {
    width = backWidth;
    height = backHeight;
    argb.assign(size_t(width) * size_t(height), 0);
    // The size and the zeroed pixels are filled in either way; the result is false until a device
    // has been created.
    return device;
}

bool FakeDevice_c::PollMessage(EngMessage_s& out) {
    if (messages.empty()) return false;
    out = messages.front();
    messages.pop_front();
    return true;
}

void FakeDevice_c::PostQuit() {
    EngMessage_s m;
    m.message = kEngMsgQuit;
    // Joins the end of the queue, so messages already waiting are delivered before the quit.
    messages.push_back(m);
}

void FakeDevice_c::ShowFatalMessage(const char* caption, const char* text) {
    fatalMessages.push_back(std::string(caption) + ": " + text);
}

// ---- test images ----

static void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

bool WriteTestIco(const std::string& path, int width, int height, const std::vector<uint32_t>& argb,
                  int headerWidth) {
    // The mask has one bit per pixel in rows padded to 32 bits: a width of 16 takes 4 bytes a row,
    // a width of 33 takes 8.
    const uint32_t maskStride = ((uint32_t(width) + 31) / 32) * 4;
    // Bitmap header, colours and mask together: a 16 by 16 icon gives 40 + 1024 + 64 = 1128 bytes.
    const uint32_t bytes = 40 + uint32_t(width) * uint32_t(height) * 4 + maskStride * uint32_t(height);
    std::vector<uint8_t> b;
    Put16(b, 0); // reserved
    Put16(b, 1); // an icon
    Put16(b, 1); // one picture
    // One byte holds the size here, so 256 becomes 0, which is how the ICO format writes 256.
    b.push_back(uint8_t(width));
    b.push_back(uint8_t(height));
    b.push_back(0); // colours: more than 256
    b.push_back(0);
    Put16(b, 1);  // planes
    Put16(b, 32); // bits per pixel
    Put32(b, bytes);
    // The picture starts right after the 6-byte file header and the single 16-byte directory
    // entry.
    Put32(b, 6 + 16);
    Put32(b, 40);
    // A positive headerWidth makes this header disagree with the directory entry, while the pixels
    // still follow width.
    Put32(b, uint32_t(headerWidth > 0 ? headerWidth : width));
    Put32(b, uint32_t(height) * 2); // the colours and the mask
    Put16(b, 1);
    Put16(b, 32);
    // The fields so far take 16 bytes; six zero words complete the 40-byte header.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            b.push_back(uint8_t(p));
            b.push_back(uint8_t(p >> 8));
            b.push_back(uint8_t(p >> 16));
            b.push_back(uint8_t(p >> 24));
        }
    // Zero mask bits hide nothing, so transparency rests on the alpha bytes alone.
    b.insert(b.end(), size_t(maskStride) * size_t(height), 0);
    return WriteBytes(path, b);
}

bool WriteTestBmp(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // Whole file size: a 2 by 2 picture has rows of 8 bytes, so 54 + 16 = 70.
    Put32(b, 54 + stride * uint32_t(height));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, stride * uint32_t(height));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Alpha is dropped, so a picture written here and decoded again comes back fully
            // opaque.
            const uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            b.push_back(uint8_t(p));
            b.push_back(uint8_t(p >> 8));
            b.push_back(uint8_t(p >> 16));
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < stride; ++pad)
            b.push_back(0);
    }
    return WriteBytes(path, b);
}

bool WriteTestTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    // Type 2 in the third byte means uncompressed true colour. With the size, depth and descriptor
    // after it the header comes to 18 bytes, and the zero first byte means that the pixels follow
    // at once.
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, uint16_t(width));
    Put16(b, uint16_t(height));
    b.push_back(32);
    b.push_back(0x28); // 8 alpha bits, rows from the top
    // Writes the whole vector, which must therefore hold exactly width times height pixels. Unlike
    // the BMP writer, this keeps the alpha.
    for (uint32_t p : argb)
        Put32(b, p);
    return WriteBytes(path, b);
}
