#include "tools/sample/sample_server.h"

#include "platform/art_canvas.h"
#include "platform/sys/files.h"

namespace {

constexpr uint32_t kGold = 0xFFC8A040, kPlate = 0xFF1E252E, kPanel = 0xFF2A3440, kMagenta = 0xFFFF00FF;

uint32_t Shade(uint32_t c, float f) {
    auto ch = [&](int shift) {
        const float v = float((c >> shift) & 0xFF) * f;
        return uint32_t(v > 255.0f ? 255.0f : v) << shift;
    };
    return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

// A dark page with a gold frame and a title band: the service's full pages.
void Page(ArtCanvas_c& c) {
    c.FillRect(0, 0, c.Width(), c.Height(), kPlate);
    for (int y = 0; y < c.Height(); y += 4)
        c.FillRect(0, y, c.Width(), 1, 0xFF222A34);
    c.FrameRect(6, 6, c.Width() - 12, c.Height() - 12, kGold, 3);
    c.FillRect(20, 60, c.Width() - 40, 2, kGold);
}

// A sunken panel where a list or an edit row lies.
void Panel(ArtCanvas_c& c, int x, int y, int w, int h) {
    c.FillRect(x, y, w, h, kPanel);
    c.FrameRect(x, y, w, h, 0xFF606870);
}

bool Save(const ArtCanvas_c& c, const std::string& path, std::string& error) {
    if (!c.Ok()) {
        error = "cannot draw " + path;
        return false;
    }
    return c.SaveBmp(path, error);
}

bool WriteWaitBox(const std::string& dir, std::string& error) {
    ArtCanvas_c c(kServerArtWidth, kServerArtHeight, 0xFF202830);
    if (!c.Ok()) {
        error = "cannot draw gui/serverbg.bmp";
        return false;
    }
    c.FrameRect(0, 0, kServerArtWidth, kServerArtHeight, 0xFF8090A0, 2);
    c.FillRect(4, 4, kServerArtWidth - 8, 24, 0xFF34485C);
    c.TextCentred(4, 4, kServerArtWidth - 8, 24, "Game service", 16, 0xFFE0E0E0, true);
    // A row of lights beside the text, as a modem's.
    for (int i = 0; i < 3; ++i)
        c.FillCircle(30.0f, 52.0f + float(i) * 10.0f - 10.0f, 3.0f, 0xFF40C060);
    return c.SaveBmp(dir + "/serverbg.bmp", error);
}

// The login page: three edit rows (user, password, e-mail) right of their labels.
bool WriteLoginPage(const std::string& dir, std::string& error) {
    ArtCanvas_c c(kServerPageWidth, kServerPageHeight, kPlate);
    if (!c.Ok()) return Save(c, dir + "/serverlogin.bmp", error);
    Page(c);
    Panel(c, 140, 200, 744, 230);
    for (int y : {232, 302, 374})
        Panel(c, 490, y, 360, 28);
    return Save(c, dir + "/serverlogin.bmp", error);
}

// The games page: the games on the left, own and open challenges on the right.
bool WriteGamesPage(const std::string& dir, std::string& error) {
    ArtCanvas_c c(kServerPageWidth, kServerPageHeight, kPlate);
    if (!c.Ok()) return Save(c, dir + "/ServerGames.bmp", error);
    Page(c);
    Panel(c, 56, 121, 458, 501);
    Panel(c, 536, 121, 448, 168);
    Panel(c, 536, 371, 448, 251);
    c.FillRect(536, 350, 448, 2, kGold);
    return Save(c, dir + "/ServerGames.bmp", error);
}

// The first page of a new challenge: the scenario files on the left, the
// chosen one's description on the right.
bool WriteChallengePage(const std::string& dir, std::string& error) {
    ArtCanvas_c c(kServerPageWidth, kServerPageHeight, kPlate);
    if (!c.Ok()) return Save(c, dir + "/serverChallenge.bmp", error);
    Page(c);
    Panel(c, 56, 121, 458, 501);
    Panel(c, 540, 110, 450, 520);
    return Save(c, dir + "/serverChallenge.bmp", error);
}

// The reset row's bar on the options page: the row bar's size, a warmer
// tint, so that the row that undoes the others stands apart.
bool WriteResetRowBar(const std::string& dir, std::string& error) {
    ArtCanvas_c c(kResetBarWidth, kResetBarHeight, 0xE0301810);
    if (!c.Ok()) return Save(c, dir + "/resetbar-lg.tga", error);
    c.FrameRect(0, 0, kResetBarWidth, kResetBarHeight, kGold);
    const std::string path = dir + "/resetbar-lg.tga";
    if (!c.SaveTga(path, false, error)) {
        if (error.empty()) error = "cannot write " + path;
        return false;
    }
    return true;
}

// The command buttons: five states of 124 x 29 one under the other (normal,
// hover, pressed, on and hovered, disabled), magenta round the corners.
bool WriteCommandButtons(const std::string& dir, std::string& error) {
    const int w = kServerButtonWidth, h = kServerButtonHeight;
    ArtCanvas_c c(w, h * kServerButtonFrames, kMagenta);
    if (!c.Ok()) return Save(c, dir + "/cmdButton.bmp", error);
    const uint32_t body = 0xFF4A5666;
    for (int state = 0; state < kServerButtonFrames; ++state) {
        const int y = state * h;
        uint32_t face = body;
        if (state == 1 || state == 3) face = Shade(body, 1.25f);
        if (state == 2) face = Shade(body, 0.8f);
        if (state == 4) face = 0xFF8A8A8A;
        c.FillRect(1, y + 1, w - 2, h - 2, face);
        const bool sunk = state == 2 || state == 3;
        const uint32_t light = Shade(face, 1.5f), dark = Shade(face, 0.5f);
        c.FillRect(1, y + 1, w - 2, 2, sunk ? dark : light);
        c.FillRect(1, y + h - 3, w - 2, 2, sunk ? light : dark);
        c.FrameRect(1, y + 1, w - 2, h - 2, 0xFF000000);
    }
    return Save(c, dir + "/cmdButton.bmp", error);
}

} // namespace

bool WriteServerArt(const std::string& base, std::string& error) {
    const std::string dir = base + "/dat/art/gui";
    if (!SysMakeDirs(dir)) {
        error = "cannot make " + dir;
        return false;
    }
    return WriteWaitBox(dir, error) && WriteLoginPage(dir, error) && WriteGamesPage(dir, error) &&
           WriteCommandButtons(dir, error) && WriteChallengePage(dir, error) && WriteResetRowBar(dir, error);
}
