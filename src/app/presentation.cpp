// Composing the client area.
#include "app/presentation.h"

#include <algorithm>
#include <cstdint>

namespace quorvex {

namespace {

// The top byte is never shown: the copy drops it, so the client area holds 0x00RRGGBB.
constexpr std::uint32_t RGB_MASK = 0x00FFFFFFu;

} // namespace

void StretchCopy(const std::uint32_t* src, int srcWidth, int srcRows, ClientArea& client, int dstLeft,
                 int dstTop, int dstWidth, int dstHeight)
{
    // Besides having nothing to draw, an empty rectangle would make the divisors below zero.
    if (dstWidth <= 0 || dstHeight <= 0)
        return;
    // Clipping narrows only the loop bounds. The offsets dx and dy still count from the unclipped
    // corner, so a rectangle partly outside keeps its scale.
    const int x0 = std::max(dstLeft, 0), x1 = std::min(dstLeft + dstWidth, CLIENT_WIDTH);
    const int y0 = std::max(dstTop, 0), y1 = std::min(dstTop + dstHeight, CLIENT_HEIGHT);
    for (int y = y0; y < y1; ++y) {
        // Source row under the centre of destination row y: floor((2 dy + 1) * srcRows / (2 dstHeight)).
        const std::int64_t dy = y - dstTop;
        // Shrinking 4 rows to 2 takes rows 1 and 3: 1 * 4 / 4 and 3 * 4 / 4. As 2 dy + 1 stays
        // below 2 dstHeight, the result stays below srcRows.
        const int sy = static_cast<int>((2 * dy + 1) * srcRows / (2 * std::int64_t{dstHeight}));
        const std::uint32_t* srcRow = src + static_cast<std::size_t>(sy) * srcWidth;
        std::uint32_t* dstRow = client.pixels.data() + static_cast<std::size_t>(y) * CLIENT_WIDTH;
        // With equal widths the column formula reduces to dx itself, so this branch gives the same
        // pixels without a division for each.
        if (dstWidth == srcWidth) {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = srcRow[x - dstLeft] & RGB_MASK;
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const std::int64_t dx = x - dstLeft;
            dstRow[x] = srcRow[(2 * dx + 1) * srcWidth / (2 * std::int64_t{dstWidth})] & RGB_MASK;
        }
    }
}

// PresentFrame stretches the frame from row 30 down, so without this a wider old caption would
// still show around a new one in the strip.
void ClearCaptionStrip(ClientArea& client)
{
    std::fill_n(client.pixels.begin(), CLIENT_WIDTH * CAPTION_STRIP_HEIGHT, 0u);
}

namespace {

void DrawCaption(const CaptionImage& caption, ClientArea& client)
{
    // An empty caption gives zero for both sizes, and nothing is copied.
    const int w = std::min(caption.width, CLIENT_WIDTH - CAPTION_X);
    const int h = std::min(caption.height, CLIENT_HEIGHT - CAPTION_Y);
    // Source rows step by the full caption.width even when w is cropped, which keeps the rows
    // aligned.
    for (int y = 0; y < h; ++y)
        std::copy_n(caption.pixels.begin() + static_cast<std::ptrdiff_t>(y) * caption.width, w,
                    client.pixels.begin() + (CAPTION_Y + y) * CLIENT_WIDTH + CAPTION_X);
}

} // namespace

void PresentFrame(const FrameBuffers& buffers, bool modelerScene, const std::uint32_t* panel,
                  const CaptionImage& caption, ClientArea& client)
{
    const int viewWidth = modelerScene ? MODELER_VIEW_WIDTH : CLIENT_WIDTH;
    StretchCopy(buffers.pixels.data(), FRAME_WIDTH, FRAME_HEIGHT, client, 0, CAPTION_STRIP_HEIGHT, viewWidth,
                CLIENT_HEIGHT);
    if (modelerScene && panel != nullptr)
        StretchCopy(panel, PANEL_SIZE, PANEL_SIZE, client, PANEL_LEFT, PANEL_TOP, PANEL_SIZE, PANEL_SIZE);
    // Drawn last because a caption taller than 20 rows reaches below the strip, where the frame
    // would overwrite it.
    DrawCaption(caption, client);
}

} // namespace quorvex
