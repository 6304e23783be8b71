// PNG files through SDL2_image.
#include "platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/surface_pixels.h"

namespace quorvex {

bool SavePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error)
{
    // XRGB8888, not ARGB8888: with an alpha channel our top byte 0 would save a fully transparent image.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) {
        error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    // Written beside the target and renamed over it, so that a failed write leaves the old file.
    const std::string partial = path + ".partial";
    const bool saved = IMG_SavePNG(surface, partial.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved || std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + (saved ? std::strerror(errno) : SDL_GetError());
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool LoadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
             std::string& error)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    const bool ok = loaded != nullptr && CopySurfacePixels(loaded, pixels, width, height);
    if (!ok)
        error = "cannot read " + path + ": " + SDL_GetError();
    if (loaded != nullptr)
        SDL_FreeSurface(loaded);
    return ok;
}

} // namespace quorvex
