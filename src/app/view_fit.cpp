// Fitting the view to the mesh's bounding sphere.
#include "app/view_fit.h"

#include <algorithm>
#include <cmath>

#include "raster/frame_buffers.h"

namespace quorvex {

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
    // A sphere of no size, or so small that the scale leaves the float range, keeps the start scale.
    if (radius > 0.0 && std::isfinite(scale) && scale < 1e30)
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
