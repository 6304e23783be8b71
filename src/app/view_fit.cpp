// Fitting the view to the mesh's bounding sphere.
#include "app/view_fit.h"

#include <algorithm>
#include <cmath>

#include "app/presentation.h"
#include "raster/frame_buffers.h"

namespace quorvex {

// The last client row shows frame row floor((2 * 599 + 1) * 600 / (2 * 630)) = 570.
static_assert(VISIBLE_FRAME_ROWS == (CLIENT_HEIGHT - CAPTION_STRIP_HEIGHT) * FRAME_HEIGHT / CLIENT_HEIGHT);

double BoundingRadius(const ModelStore& model)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        const Float3& v = model.vertices[i];
        const double squared = double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z;
        if (std::isfinite(squared))
            largest = std::max(largest, squared);
    }
    return std::sqrt(largest);
}

ViewFit FitSphere(double radius, double width, double height, double margin)
{
    ViewFit fit;
    fit.centreX = static_cast<float>(width / 2);
    fit.centreY = static_cast<float>(height / 2);
    const double room = std::min(width, height) * (0.5 - margin);
    const double scale = room / radius;
    // A sphere of no size, or one whose scale a float cannot hold, keeps the start scale.
    if (radius > 0.0 && std::isfinite(radius) && scale < 1e30 && static_cast<float>(scale) > 0.0f)
        fit.scale = static_cast<float>(scale);
    return fit;
}

ViewFit FitViewToFrame(const ModelStore& model)
{
    return FitSphere(BoundingRadius(model), FRAME_WIDTH, VISIBLE_FRAME_ROWS);
}

ViewFit ViewOf(const AppState& state)
{
    return {state.scale, state.centreX, state.centreY};
}

void SetView(AppState& state, const ViewFit& view)
{
    state.scale = view.scale;
    state.centreX = view.centreX;
    state.centreY = view.centreY;
}

} // namespace quorvex
