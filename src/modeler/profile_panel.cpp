// The profile panel: nodes, markers, handle lines and the sampled Bezier segments.
#include "modeler/profile_panel.h"

#include <algorithm>

#include "math/rounding.h"
#include "raster/draw_line.h"

namespace quorvex {

namespace {

constexpr int MARKER_MIN = 5;
constexpr int MARKER_MAX = 395;

Float3 NodePoint(ProfileNode node)
{
    return {static_cast<float>(node.x), static_cast<float>(node.y), 0.0f};
}

std::uint32_t MarkerColour(std::uint8_t id)
{
    return std::uint32_t{id} << 24 | (id >= AXIS_START_ID ? AXIS_MARKER_COLOUR : PROFILE_MARKER_COLOUR);
}

} // namespace

void RandomizeProfileNodes(ModelerState& modeler, RandomGenerator& random)
{
    for (ProfileNode& node : modeler.profileNodes) {
        node.x = static_cast<std::uint16_t>(RandomInRange(random, 0, 399));
        node.y = static_cast<std::uint16_t>(RandomInRange(random, 0, 399));
    }
}

void DrawNodeMarker(ProfilePanel& panel, ProfileNode node, std::uint8_t id)
{
    // As signed 16-bit values: a coordinate of 32768 or more clamps to the low end.
    const int x = std::clamp<int>(static_cast<std::int16_t>(node.x), MARKER_MIN, MARKER_MAX);
    const int y = std::clamp<int>(static_cast<std::int16_t>(node.y), MARKER_MIN, MARKER_MAX);
    const std::uint32_t colour = MarkerColour(id);
    // The square lies left of the node's column, so the node's own pixel is not part of it.
    for (int row = y - 2; row <= y + 2; ++row)
        std::fill_n(panel.pixels.begin() + row * PROFILE_PANEL_SIZE + (x - 5), 5, colour);
}

void SampleProfileSegment(ModelerState& modeler, ProfilePanel& panel, const Float3& p0, const Float3& p1,
                          const Float3& p2, const Float3& p3)
{
    for (int k = 1; k <= SEGMENT_SAMPLES; ++k) {
        // All in 32-bit floats, in this order; t and w are exact.
        const float t = static_cast<float>(k) / static_cast<float>(SEGMENT_SAMPLES);
        const float w = 1.0f - t;
        const float b0 = w * (w * w);
        const float b1 = ((w * w) * 3.0f) * t;
        const float b2 = (w * 3.0f) * (t * t);
        const float b3 = (t * t) * t;
        const Float3 point = {(p0.x * b0 + p1.x * b1) + (p2.x * b2 + p3.x * b3),
                              (p0.y * b0 + p1.y * b1) + (p2.y * b2 + p3.y * b3),
                              (p0.z * b0 + p1.z * b1) + (p2.z * b2 + p3.z * b3)};
        if (modeler.profilePointCount < PROFILE_POINT_COUNT)
            modeler.profilePoints[modeler.profilePointCount++] = point;
        // The hull of nodes inside the panel keeps every sample inside it; nodes dragged past its edge
        // do not, and those samples are not plotted.
        const std::int32_t x = RoundToInt32(point.x), y = RoundToInt32(point.y);
        if (x >= 0 && x < PROFILE_PANEL_SIZE && y >= 0 && y < PROFILE_PANEL_SIZE)
            panel.pixels[y * PROFILE_PANEL_SIZE + x] = CURVE_COLOUR;
    }
}

void RedrawProfilePanel(ModelerState& modeler, ProfilePanel& panel)
{
    panel.pixels.fill(PANEL_BACKGROUND);
    modeler.profilePointCount = 0;
    const ProfileNode axis0 = modeler.axisNodes[0], axis1 = modeler.axisNodes[1];
    modeler.axisStart = NodePoint(axis0);
    modeler.axisEnd = NodePoint(axis1);
    DrawNodeMarker(panel, axis0, AXIS_START_ID);
    DrawNodeMarker(panel, axis1, AXIS_END_ID);

    const DrawTarget target = {panel.pixels.data(), PROFILE_PANEL_SIZE, PROFILE_PANEL_SIZE};
    DrawLine(target, axis0.x, axis0.y, axis1.x, axis1.y);
    // The two tangent handles of each segment, P0 to P1 and P2 to P3; P1 and P2 are not joined.
    const auto& nodes = modeler.profileNodes;
    for (int i = 0; i < PROFILE_NODE_COUNT / 2; ++i)
        DrawLine(target, nodes[2 * i].x, nodes[2 * i].y, nodes[2 * i + 1].x, nodes[2 * i + 1].y);
    for (int i = 0; i < PROFILE_NODE_COUNT; ++i)
        DrawNodeMarker(panel, nodes[i], static_cast<std::uint8_t>(i));
    for (int s = 0; s < PROFILE_SEGMENT_COUNT; ++s)
        SampleProfileSegment(modeler, panel, NodePoint(nodes[4 * s]), NodePoint(nodes[4 * s + 1]),
                             NodePoint(nodes[4 * s + 2]), NodePoint(nodes[4 * s + 3]));
}

std::optional<std::uint8_t> NodeOfPixel(std::uint32_t pixel)
{
    const std::uint32_t id = pixel >> 24;
    const bool profileNode = id < PROFILE_NODE_COUNT;
    const bool axisNode = id == AXIS_START_ID || id == AXIS_END_ID;
    if ((profileNode || axisNode) && pixel == MarkerColour(static_cast<std::uint8_t>(id)))
        return static_cast<std::uint8_t>(id);
    return std::nullopt;
}

void PlaceProfileNode(ModelerState& modeler, std::uint32_t id, ProfileNode place)
{
    if (id < PROFILE_NODE_COUNT)
        modeler.profileNodes[id] = place;
    else if (id == AXIS_START_ID || id == AXIS_END_ID)
        modeler.axisNodes[id - AXIS_START_ID] = place;
}

} // namespace quorvex
