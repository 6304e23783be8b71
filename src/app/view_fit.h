// Fitting the view: the scale and projection centre that show the whole mesh at every angle.
#pragma once

#include "app/app_state.h"
#include "model/model_store.h"

namespace quorvex {

// Fraction of the smaller side of the area left free on each side of the fitted sphere.
inline constexpr double VIEW_FIT_MARGIN = 0.05;

// The frame rows the window shows: the frame is stretched over the client rows below the caption
// strip, so its lowest rows fall below the client area (600 * 600 / 630 of them are seen: rows 0..570).
inline constexpr int VISIBLE_FRAME_ROWS = 571;

struct ViewFit {
    float scale = 300.0f; // model units to pixels
    float centreX = 450.0f;
    float centreY = 300.0f;
};

// The largest distance of a vertex from the model's origin, about which the frame turns the mesh, so
// the sphere of this radius holds the mesh at every angle; 0 without vertices. Non-finite coordinates
// are passed over.
double BoundingRadius(const ModelStore& model);

// The scale and centre that put a sphere of the radius about the origin in the middle of a width x
// height area of frame pixels, margin times the smaller side left free on every side. A sphere of no
// size (or no finite size) keeps the start scale and takes the area's middle.
ViewFit FitSphere(double radius, double width, double height, double margin = VIEW_FIT_MARGIN);

// The viewer's F: the mesh's sphere inside the frame as the window shows it, 900 x VISIBLE_FRAME_ROWS.
ViewFit FitViewToFrame(const ModelStore& model);

// The view's scale and centre taken from, or put into, the application state.
ViewFit ViewOf(const AppState& state);
void SetView(AppState& state, const ViewFit& view);

} // namespace quorvex
