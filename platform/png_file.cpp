#include "platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sys/files.h"

bool WritePngFile(const std::string& path, const uint32_t* argb, int w, int h) {
    if (argb == nullptr || w <= 0 || h <= 0) return false;
    // The library takes a non-const pointer but only reads the pixels here.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return false;
    SysDurableFile_c file;
    bool saved = false;
    if (file.Open(path)) {
        // The library writes through its own stream on a copy of the descriptor.
        const int fd = ::dup(file.Fd());
        FILE* fp = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (fp == nullptr && fd >= 0) ::close(fd);
        SDL_RWops* rw = fp != nullptr ? SDL_RWFromFP(fp, SDL_TRUE) : nullptr;
        if (rw == nullptr && fp != nullptr) std::fclose(fp);
        // Closing the stream flushes it and closes the copy; its result counts.
        saved = rw != nullptr && IMG_SavePNG_RW(s, rw, 0) == 0;
        if (rw != nullptr) saved = SDL_RWclose(rw) == 0 && saved;
    }
    SDL_FreeSurface(s);
    return saved && file.Commit();
}
