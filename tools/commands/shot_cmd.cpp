// orvane-tool shot: draws the given images through the engine's drawing calls
// on a 1024 x 768 back buffer and writes the picture as PNG.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/window_device.h"
#include "platform/sdl_device.h"
#include "tools/commands/tool_commands.h"

namespace {
namespace shot_cmd {

int Run(const std::vector<std::string>& args, const std::string& out) {
    const std::string outProblem = ToolOutputProblem(out);
    if (!outProblem.empty()) return ToolFail("shot: %s", outProblem.c_str());
    // The tool draws without a window unless a video driver is named.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlDevice_c device;
    EngSetDevice(&device);
    gEngDx9.title = "Orvane";
    gEngDx9.className = "OrvaneClass";
    if (!gEngDx9.Create(1024, 768, false)) return ToolFail("shot: cannot open the drawing device");

    std::vector<int> slots;
    for (const auto& path : args) {
        const int slot = EngLoadImagePath(path.c_str(), 0, 0xFFFF00FF, 0, false);
        if (slot <= 0) {
            gEngDx9.Destroy();
            return ToolFail("shot: cannot load image '%s'", path.c_str());
        }
        slots.push_back(slot);
    }

    gEngDx9.Clear(0xFF000000);
    // Left to right in rows, 8 pixels apart; a picture wider than the rest of
    // a row starts the next one.
    const EngRect_s screen{0, 0, gScreenWidth, gScreenHeight};
    int x = 8, y = 8, rowHeight = 0;
    for (int slot : slots) {
        const EngImage_s& image = gImage[slot];
        if (x > 8 && x + image.width > gScreenWidth - 8) {
            x = 8;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        EngDrawImageEx(slot, float(x), float(y), &screen, 0xFFFFFFFF, 0.0f, kEngScaleOne, false, nullptr);
        x += image.width + 8;
        if (image.height > rowHeight) rowHeight = image.height;
    }
    EngPresent();
    const bool saved = device.SaveBackBufferPng(out);
    gEngDx9.Destroy();
    if (!saved) return ToolFail("shot: cannot write '%s'", out.c_str());
    return 0;
}

} // namespace shot_cmd
} // namespace

ToolRun ToolDefineShot(CLI::App& app) {
    using namespace shot_cmd;
    struct Options_s {
        std::vector<std::string> images;
        std::string out;
    };
    auto o = std::make_shared<Options_s>();
    app.add_option("IMAGE", o->images, "the images to draw, left to right in rows")
        ->required()
        ->type_name("");
    app.add_option("--out", o->out, "the PNG file to write (relative to the working folder)")
        ->required()
        ->type_name("FILE.png");
    return [o] { return Run(o->images, o->out); };
}
