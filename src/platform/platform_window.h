// The window record behind PlatformWindow; for the platform's own sources only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/key_mapping.h"

namespace quorvex {

struct PlatformWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr; // with texture; both null on the window-surface path
    SDL_Texture* texture = nullptr;
    int width = 0; // of the client area
    int height = 0;
    ClientPlacement placement;              // of the client area in the window as last shown or polled
    std::vector<std::uint32_t> surfaceCopy; // the window-surface path: the last client area, for repaints
};

// Frees what an event taken off SDL's queue owns (a dropped file's path); call once per taken event.
void FreeEventText(SDL_Event& event);

// Shows the last client area again, for when another window covered this one and the caller cannot
// draw a frame (a modal box is up; without a compositor the covered part would keep stale pixels).
void RepaintWindow(PlatformWindow& window);

} // namespace quorvex
