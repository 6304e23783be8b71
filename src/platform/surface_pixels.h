// Reading the pixels of an SDL surface as 0x00RRGGBB or 0xAARRGGBB; for the platform's own sources only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace quorvex {

// Converts any surface to XRGB8888 and copies its rows out with the unused top byte cleared, or with
// alpha to ARGB8888 and the top byte its alpha. Returns false (SDL_GetError says why) when the
// conversion fails.
inline bool CopySurfacePixels(SDL_Surface* surface, std::vector<std::uint32_t>& pixels, int& width,
                              int& height, bool alpha = false)
{
    SDL_Surface* rgb =
        SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, 0);
    if (rgb == nullptr)
        return false;
    width = rgb->w;
    height = rgb->h;
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch);
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = alpha ? row[x] : row[x] & 0x00FFFFFFu;
    }
    SDL_FreeSurface(rgb);
    return true;
}

} // namespace quorvex
