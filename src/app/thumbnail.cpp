// Thumbnails: the pose, the frame, the crop and the shrink.
#include "app/thumbnail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "pipeline/render_frame.h"

namespace quorvex {

namespace {

constexpr double YAW = -std::numbers::pi / 4.0;               // the left side turned towards the viewer
constexpr double ELEVATION = 25.0 * std::numbers::pi / 180.0; // seen from above
constexpr double CROP_MARGIN = 0.04;                          // of the crop's longer side

// Row-major: out[r] = sum over c of m[r][c] * in[c].
using Rotation = std::array<std::array<double, 3>, 3>;

Rotation Multiply(const Rotation& a, const Rotation& b)
{
    Rotation m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return m;
}

Float3 Turn(const Rotation& m, const Float3& v)
{
    const double in[3] = {v.x, v.y, v.z};
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
    return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
}

// Screen axes: x right, y down, z away from the viewer. The frame's own two angles turn about x first,
// which would lean the mesh sideways; the pose turns about the vertical first.
Rotation PoseRotation()
{
    const double cy = std::cos(YAW), sy = std::sin(YAW);
    const Rotation yaw{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    // The top (screen -y) tilts towards the viewer (-z).
    const double ce = std::cos(ELEVATION), se = std::sin(ELEVATION);
    const Rotation tilt{{{1, 0, 0}, {0, ce, -se}, {0, se, ce}}};
    return Multiply(tilt, yaw);
}

} // namespace

ViewFit PoseForThumbnail(ModelStore& model)
{
    const Rotation pose = PoseRotation();
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        model.vertices[i] = Turn(pose, model.vertices[i]);
        model.vertexNormals[i] = Turn(pose, model.vertexNormals[i]);
    }
    for (std::size_t f = 0; f < model.faceCount; ++f)
        model.faceNormals[f] = Turn(pose, model.faceNormals[f]);
    return FitSphere(BoundingRadius(model), FRAME_WIDTH, FRAME_HEIGHT);
}

bool IsMeshPixel(const FrameBuffers& buffers, RenderMode mode, int cell)
{
    const std::uint32_t depthClear =
        mode == ModeFlatFloatDepth ? DEPTH_CLEAR_FLOAT_BITS : static_cast<std::uint32_t>(DEPTH_CLEAR_FIXED);
    return static_cast<std::uint32_t>(buffers.depth[cell]) != depthClear ||
           (buffers.pixels[cell] & 0x00FFFFFFu) != 0;
}

bool CropAndShrink(const FrameBuffers& buffers, RenderMode mode, const ThumbnailSettings& settings,
                   ArgbImage& image)
{
    int x0 = FRAME_WIDTH, y0 = FRAME_HEIGHT, x1 = -1, y1 = -1; // inclusive bounds of the mesh's pixels
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            if (IsMeshPixel(buffers, mode, y * FRAME_WIDTH + x)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return false;
    const int longer = std::max(x1 - x0 + 1, y1 - y0 + 1);
    // At least one pixel of the shrunk image too: m >= (longer + 2 m) / size.
    const int outputPixel = (longer + settings.size - 3) / (settings.size - 2);
    const int margin = std::max({1, static_cast<int>(std::lround(CROP_MARGIN * longer)), outputPixel});
    // The margin may reach past the frame's edge: those pixels are transparent like the rest.
    ArgbImage crop;
    crop.width = x1 - x0 + 1 + 2 * margin;
    crop.height = y1 - y0 + 1 + 2 * margin;
    crop.pixels.assign(static_cast<std::size_t>(crop.width) * crop.height, 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int cell = y * FRAME_WIDTH + x;
            if (IsMeshPixel(buffers, mode, cell))
                crop.pixels[static_cast<std::size_t>(y - y0 + margin) * crop.width + (x - x0 + margin)] =
                    0xFF000000u | (buffers.pixels[cell] & 0x00FFFFFFu);
        }

    const int cropLonger = std::max(crop.width, crop.height);
    const double factor = std::min(1.0, static_cast<double>(settings.size) / cropLonger);
    const auto side = [factor](int n) { return std::max(1, static_cast<int>(std::lround(n * factor))); };
    ArgbImage shrunk;
    ShrinkImage(crop, std::min(side(crop.width), settings.size), std::min(side(crop.height), settings.size),
                shrunk);
    if (!settings.square) {
        image = std::move(shrunk);
        return true;
    }
    const int square = std::max({shrunk.width, shrunk.height, settings.size});
    image.width = image.height = square;
    image.pixels.assign(static_cast<std::size_t>(square) * square, 0);
    const int left = (square - shrunk.width) / 2, top = (square - shrunk.height) / 2;
    for (int y = 0; y < shrunk.height; ++y)
        std::copy_n(shrunk.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shrunk.width, shrunk.width,
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(y + top) * square + left);
    return true;
}

namespace {

// The source pixels one output pixel covers along one axis, with the share of each.
struct Taps {
    int first = 0;
    std::vector<double> weights; // sum to 1
};

std::vector<Taps> BoxTaps(int sourceSize, int size)
{
    std::vector<Taps> taps(static_cast<std::size_t>(size));
    const double step = static_cast<double>(sourceSize) / size;
    for (int i = 0; i < size; ++i) {
        const double from = i * step, to = std::min<double>(sourceSize, (i + 1) * step);
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<int>(from);
        for (int s = t.first; s < sourceSize && s < to; ++s)
            t.weights.push_back((std::min<double>(s + 1, to) - std::max<double>(s, from)) / step);
    }
    return taps;
}

// Alpha-weighted channels: red, green and blue times alpha, and alpha, each 0..1.
struct Premultiplied {
    double r = 0, g = 0, b = 0, a = 0;
};

Premultiplied Premultiply(std::uint32_t pixel)
{
    const double a = (pixel >> 24) / 255.0;
    return {a * ((pixel >> 16) & 0xFF) / 255.0, a * ((pixel >> 8) & 0xFF) / 255.0, a * (pixel & 0xFF) / 255.0,
            a};
}

std::uint32_t Straight(const Premultiplied& p)
{
    const long alpha = std::lround(std::clamp(p.a, 0.0, 1.0) * 255.0);
    if (alpha == 0)
        return 0;
    const auto channel = [&p](double c) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(c / p.a, 0.0, 1.0) * 255.0));
    };
    return static_cast<std::uint32_t>(alpha) << 24 | channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b);
}

} // namespace

void ShrinkImage(const ArgbImage& source, int width, int height, ArgbImage& image)
{
    const std::vector<Taps> columns = BoxTaps(source.width, width);
    const std::vector<Taps> rows = BoxTaps(source.height, height);
    // Columns first, every source row; then rows.
    std::vector<Premultiplied> across(static_cast<std::size_t>(width) * source.height);
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* row = source.pixels.data() + static_cast<std::ptrdiff_t>(y) * source.width;
        for (int x = 0; x < width; ++x) {
            const Taps& t = columns[static_cast<std::size_t>(x)];
            Premultiplied sum;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const Premultiplied p = Premultiply(row[t.first + static_cast<int>(k)]);
                const double w = t.weights[k];
                sum = {sum.r + w * p.r, sum.g + w * p.g, sum.b + w * p.b, sum.a + w * p.a};
            }
            across[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const Taps& t = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            Premultiplied sum;
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const Premultiplied& p =
                    across[static_cast<std::size_t>(t.first + static_cast<int>(k)) * width + x];
                const double w = t.weights[k];
                sum = {sum.r + w * p.r, sum.g + w * p.g, sum.b + w * p.b, sum.a + w * p.a};
            }
            image.pixels[static_cast<std::size_t>(y) * width + x] = Straight(sum);
        }
    }
}

bool RenderThumbnail(Viewer& viewer, const ThumbnailSettings& settings, ArgbImage& image, std::string& error)
{
    FrameView view = FrameViewOf(viewer.state);
    // The pose replaces the start angles; the lathe's selection frame is no part of the mesh.
    view.rotationX = 0;
    view.rotationY = 0;
    view.drawSelectionFrame = false;
    const ViewFit fit = PoseForThumbnail(viewer.model);
    view.scale = fit.scale;
    view.centreX = fit.centreX;
    view.centreY = fit.centreY;
    RenderFrame(view, viewer.model, viewer.maps, viewer.buffers);
    if (!CropAndShrink(viewer.buffers, view.renderMode, settings, image)) {
        error = "the model leaves no pixel in the frame";
        return false;
    }
    return true;
}

} // namespace quorvex
