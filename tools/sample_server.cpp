/*
 * Draws a small framed plate with a title bar and three lights in memory, then saves it as a
 * bitmap under the base folder, stopping at the first step that fails.
 */
#include "tools/sample_server.h"

#include "platform/art_canvas.h"
#include "platform/sys/files.h"

bool WriteServerArt(const std::string& base, std::string& error) {
    const std::string dir = base + "/dat/art/gui";
    if (!SysMakeDirs(dir)) {
        error = "cannot make " + dir;
        return false;
    }
    ArtCanvas_c c(kServerArtWidth, kServerArtHeight, 0xFF202830);
    if (!c.Ok()) {
        error = "cannot draw gui/serverbg.bmp";
        return false;
    }
    // Order matters, since later shapes cover earlier ones: the title must follow the bar whose
    // rectangle it shares.
    c.FrameRect(0, 0, kServerArtWidth, kServerArtHeight, 0xFF8090A0, 2);
    c.FillRect(4, 4, kServerArtWidth - 8, 24, 0xFF34485C);
    c.TextCentred(4, 4, kServerArtWidth - 8, 24, "Game service", 16, 0xFFE0E0E0, true);
    // A row of lights beside the text, as a modem's.
    for (int i = 0; i < 3; ++i)
        c.FillCircle(30.0f, 52.0f + float(i) * 10.0f - 10.0f, 3.0f, 0xFF40C060);
    return c.SaveBmp(dir + "/serverbg.bmp", error);
}
