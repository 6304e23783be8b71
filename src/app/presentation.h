// The window's 900 x 630 client area as the program composes it: caption strip, frame and panel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pipeline/render_mode.h"
#include "raster/frame_buffers.h"

namespace quorvex {

inline constexpr int CLIENT_WIDTH = 900;
inline constexpr int CLIENT_HEIGHT = 630;
inline constexpr int CAPTION_STRIP_HEIGHT = 30;
inline constexpr int CAPTION_X = 10;
inline constexpr int CAPTION_Y = 10;
inline constexpr int MODELER_VIEW_WIDTH = 500; // the squeezed frame in the modeler scenes
inline constexpr int PANEL_SIZE = 400;
inline constexpr int PANEL_LEFT = 500;
inline constexpr int PANEL_TOP = 230;

// What an unpainted client area shows: the window class's background (the scroll-bar colour).
inline constexpr std::uint32_t WINDOW_BACKGROUND = 0x00C8C8C8u;

// Pixels 0x00RRGGBB, row after row; what the window shows, and what a screenshot saves.
struct ClientArea {
    std::array<std::uint32_t, CLIENT_WIDTH * CLIENT_HEIGHT> pixels;
    ClientArea() { pixels.fill(WINDOW_BACKGROUND); }
};

// A rendered caption: all 36 characters of one mode name, trailing spaces included.
struct CaptionImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height, 0x00RRGGBB
};

// One caption per render mode, rendered once at start; empty images when no font could be had.
struct CaptionSet {
    std::array<CaptionImage, RENDER_MODE_COUNT> images;
};

// The key overlay and the start hint, rendered once in the caption font for a window run (empty in
// headless runs, and when no font could be had). They are drawn only over what the window shows.
struct OverlayText {
    std::vector<CaptionImage> lines; // white on black: a pixel's green is the text's cover, 0..255
    CaptionImage hint;               // black on white, as the caption
};

// Copies rows srcTop.. of a source of srcWidth columns (srcRows of them) into the destination rectangle
// by nearest neighbour, each destination pixel taking the source pixel under its centre, with the top
// byte cleared (it is never shown). Only the part
// of the rectangle inside the client area is written.
void StretchCopy(const std::uint32_t* src, int srcWidth, int srcRows, ClientArea& client, int dstLeft,
                 int dstTop, int dstWidth, int dstHeight);

// Paints client rows 0..29 black over the whole width.
void ClearCaptionStrip(ClientArea& client);

// The frame stretched over 630 rows from row 30 (rows 30..629 exist), across the whole width or, in the
// modeler scenes, squeezed into columns 0..499; then the panel 1:1 at (500, 230) when given; then the
// caption at (10, 10). What the loop does not draw keeps what was there.
void PresentFrame(const FrameBuffers& buffers, bool modelerScene, const std::uint32_t* panel,
                  const CaptionImage& caption, ClientArea& client);

} // namespace quorvex
