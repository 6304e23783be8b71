// The modeler's side panel: fourteen draggable nodes, three cubic Bezier profile segments and their samples.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "math/geometry.h"
#include "math/random.h"

namespace quorvex {

inline constexpr int PROFILE_PANEL_SIZE = 400; // columns and rows; pixel (x, y) is element 400 * y + x

// Panel pixels are 0xAARRGGBB like the frame's, but the top byte names the node whose marker a
// pixel belongs to; every other pixel's top byte is 0 or 0xFF, which no node has.
inline constexpr std::uint32_t PANEL_BACKGROUND = 0xFF1F1F1Fu;
inline constexpr std::uint32_t PROFILE_MARKER_COLOUR = 0x00FF0000u; // ids 0..11, red
inline constexpr std::uint32_t AXIS_MARKER_COLOUR = 0x0000FFFFu;    // ids 253 and 254, cyan
inline constexpr std::uint32_t CURVE_COLOUR = 0x00FFFFFFu;

inline constexpr int PROFILE_NODE_COUNT = 12; // segment s has the control points 4s .. 4s + 3
inline constexpr int PROFILE_SEGMENT_COUNT = 3;
inline constexpr int SEGMENT_SAMPLES = 16;
inline constexpr int PROFILE_POINT_COUNT = PROFILE_SEGMENT_COUNT * SEGMENT_SAMPLES;
inline constexpr std::uint8_t AXIS_START_ID = 253;
inline constexpr std::uint8_t AXIS_END_ID = 254;

// Panel coordinates, origin at the top-left pixel. Dragging can put a node anywhere right of and below
// the panel's corner, so coordinates past 399 occur; everything drawn from them stays on the panel.
struct ProfileNode {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

struct ModelerState {
    std::array<ProfileNode, PROFILE_NODE_COUNT> profileNodes{};    // node i has id i; random at start
    std::array<ProfileNode, 2> axisNodes = {{{15, 15}, {30, 30}}}; // ids 253 and 254
    // The sampled curves of the last redraw: points 16s .. 16s + 15 belong to segment s; z is 0.
    std::array<Float3, PROFILE_POINT_COUNT> profilePoints{};
    std::uint32_t profilePointCount = 0;
    Float3 axisStart; // axis node 253 as floats, z = 0
    Float3 axisEnd;   // axis node 254
};

struct ProfilePanel {
    std::array<std::uint32_t, PROFILE_PANEL_SIZE * PROFILE_PANEL_SIZE> pixels{};
};

// The twelve profile nodes at random places in 0..398, x then y for nodes 0..11 in order. The caller
// seeds the generator first.
void RandomizeProfileNodes(ModelerState& modeler, RandomGenerator& random);

// Redraws the whole panel from the nodes: background, axis markers, the axis line and the six handle
// lines, the profile markers, then the curve samples over them; refills the profile points and the axis.
void RedrawProfilePanel(ModelerState& modeler, ProfilePanel& panel);

// The 5 x 5 square of columns x - 5 .. x - 1 and rows y - 2 .. y + 2, with x and y clamped to 5..395 as
// signed 16-bit values, in the node's colour with its id (0..11, 253 or 254) in the top byte.
void DrawNodeMarker(ProfilePanel& panel, ProfileNode node, std::uint8_t id);

// Appends the samples at t = 1/16 .. 16/16 of the cubic Bezier segment p0..p3 to the profile points and
// plots each at its rounded position. Samples past the 48 points are plotted but not kept, and samples
// off the panel are not plotted.
void SampleProfileSegment(ModelerState& modeler, ProfilePanel& panel, const Float3& p0, const Float3& p1,
                          const Float3& p2, const Float3& p3);

// The node a panel pixel belongs to: its top byte when its low 24 bits are that node's marker colour.
std::optional<std::uint8_t> NodeOfPixel(std::uint32_t pixel);

// Puts node id (0..11, 253 or 254) at the given place; any other id changes nothing.
void PlaceProfileNode(ModelerState& modeler, std::uint32_t id, ProfileNode place);

} // namespace quorvex
