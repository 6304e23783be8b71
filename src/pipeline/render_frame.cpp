// One frame: background, depth clear, rotation and projection, then every face to its mode's rasterizer.
#include "pipeline/render_frame.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <type_traits>
#include <limits>

#include "math/rounding.h"
#include "pipeline/corner_values.h"
#include "raster/depth_line.h"
#include "raster/draw_line.h"
#include "raster/screen_point.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

DrawTarget FrameTarget(FrameBuffers& buffers)
{
    return {buffers.pixels.data(), FRAME_WIDTH, FRAME_HEIGHT};
}

ScreenPoint ToScreenPoint(const Float3& projected)
{
    return {RoundToInt16(projected.x), RoundToInt16(projected.y)};
}

void ProjectVertices(ModelStore& model, float scale)
{
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        Float3& v = model.transformedVertices[i];
        v = {v.x * scale + PROJECTION_OFFSET_X, v.y * scale + PROJECTION_OFFSET_Y,
             v.z * scale + PROJECTION_OFFSET_Z};
    }
}

// Every frame in every scene: the offset is non-zero only while a lathe body is moved, and then these
// 256 vertices are the selected body's.
void ShiftSelectedBody(ModelStore& model, const FrameView& view)
{
    const float dx = static_cast<float>(view.dragOffset[0]);
    const float dy = static_cast<float>(view.dragOffset[1]);
    const float dz = static_cast<float>(view.dragOffset[2]);
    const std::size_t first = 256u * view.selectedBody;
    for (std::size_t i = first; i < first + 256; ++i) {
        Float3& v = model.transformedVertices[i];
        v = {v.x + dx, v.y + dy, v.z + dz};
    }
}

// Corner values per vertex, formed once per frame before the faces that share them are drawn. The
// corner half of a mode writes it; the face half, which may run on several bands at once, only reads it.
struct CornerScratch {
    std::array<ScreenPoint, MAX_VERTICES> points;
    std::array<FlatTriangle::Vertex, MAX_VERTICES> flat;
    std::array<GouraudTriangle::Vertex, MAX_VERTICES> gouraud;
    // modes 3, 5, 11 and 12: the triangles' and the lines' corners are the same records
    std::array<TexturedTriangle::Vertex, MAX_VERTICES> textured;
    static_assert(std::is_same_v<TexturedTriangle::Vertex, TexturedLineEnd>);
    std::array<GouraudTexturedTriangle::Vertex, MAX_VERTICES> gouraudTextured;
    std::array<FlatFloatDepthTriangle::Vertex, MAX_VERTICES> flatFloatDepth;
    std::array<BumpTriangle::Vertex, MAX_VERTICES> bump; // also the double-textured corners
    std::array<BumpTexturedTriangle::Vertex, MAX_VERTICES> bumpTextured;
};

CornerScratch& Scratch()
{
    static CornerScratch scratch; // about 5.8 MB, so not on the stack
    return scratch;
}

// A render mode in two halves, so that a frame can be split up: the corner values of vertices
// [first, end), then the faces in stored order on the rows of one band.
using CornerPass = void (*)(const ModelStore&, const MapSet&, CornerScratch&, std::size_t first,
                            std::size_t end);
using FacePass = void (*)(const ModelStore&, const MapSet&, const CornerScratch&, FrameBuffers&, RowRange);
struct ModePasses {
    CornerPass corners = nullptr;
    FacePass faces = nullptr;
};

// The screen points, rounded once per vertex rather than once per face corner.
void ScreenPointCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                        std::size_t end)
{
    for (std::size_t i = first; i < end; ++i)
        scratch.points[i] = ToScreenPoint(model.transformedVertices[i]);
}

// Each corner inside the frame but off its first row and column becomes a white pixel; the first
// corner that fails ends the face. A band plots only its own rows, but any corner in the frame passes.
void NodeFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
               RowRange rows)
{
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        for (std::uint16_t index : model.faces[f].v) {
            const ScreenPoint p = scratch.points[index];
            if (!(p.x > 0 && p.x < FRAME_WIDTH && p.y > 0 && p.y < FRAME_HEIGHT))
                break;
            if (p.y >= rows.first && p.y < rows.end)
                buffers.pixels[p.y * FRAME_WIDTH + p.x] = 0xFFFFFFFFu;
        }
    }
}

void FlatCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                 std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        scratch.flat[i] = {ToScreenPoint(p), {RoundToInt16(p.z)}};
    }
}

// Flat faces: corner points and depths, and one colour from the plain mean of the corners' rotated
// normals (not normalised again, so differing normals read nearer the map's centre).
template <class Vertex, class Fill>
void DrawFlatFaces(const ModelStore& model, const MapSet& maps,
                   const std::array<Vertex, MAX_VERTICES>& corners, Fill fill, FrameBuffers& buffers,
                   RowRange rows)
{
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const auto [i0, i1, i2] = model.faces[f].v;
        const Float3& n0 = model.transformedNormals[i0];
        const Float3& n1 = model.transformedNormals[i1];
        const Float3& n2 = model.transformedNormals[i2];
        const std::uint32_t colour =
            maps.sphereLightMap.texels[LightMapElement(MeanLightMapCoord(n0, n1, n2))] | 0xFF000000u;
        fill(buffers, {{corners[i0], corners[i1], corners[i2]}}, {colour}, rows);
    }
}

void FlatFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
               FrameBuffers& buffers, RowRange rows)
{
    DrawFlatFaces(model, maps, scratch.flat, ActiveKernels().flat, buffers, rows);
}

// Every face with its corners' values as formed, and the same constants.
template <class Vertex, class Fill, class Constants>
void DrawFaces(const ModelStore& model, const std::array<Vertex, MAX_VERTICES>& corners, Fill fill,
               const Constants& k, FrameBuffers& buffers, RowRange rows)
{
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const auto [i0, i1, i2] = model.faces[f].v;
        fill(buffers, {{corners[i0], corners[i1], corners[i2]}}, k, rows);
    }
}

// A corner's colour: the sphere-map texel at its rotated normal.
std::uint32_t CornerColour(const MapSet& maps, const Float3& normal)
{
    return maps.sphereLightMap.texels[LightMapElement(LightMapCoordOf(normal))];
}
std::int16_t Channel(std::uint32_t texel, int shift)
{
    return static_cast<std::int16_t>(texel >> shift & 0xFF);
}

void GouraudCorners(const ModelStore& model, const MapSet& maps, CornerScratch& scratch, std::size_t first,
                    std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = CornerColour(maps, model.transformedNormals[i]);
        scratch.gouraud[i] = MakeGouraudVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                               Channel(texel, 8), Channel(texel, 0));
    }
}

void GouraudFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
                  RowRange rows)
{
    DrawFaces(model, scratch.gouraud, ActiveKernels().gouraud, GouraudFill::Constants{}, buffers, rows);
}

// Environment corners, of the triangles and the lines: the light-map coordinate of the rotated normal as
// the texture coordinate. A bad file's normal (NaN or long) gives a coordinate outside the map, and the
// filler skips its faces.
void EnvironmentCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                        std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        scratch.textured[i] = MakeTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), l.u, l.v);
    }
}

void EnvironmentFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                      FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch.textured, ActiveKernels().textured,
              TexturedFill::Constants{maps.spotLightMap.texels.data()}, buffers, rows);
}

// Texture corners, of the triangles and the lines: the vertex's stored texture coordinate.
void TextureCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                    std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        scratch.textured[i] = MakeTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v);
    }
}

void TextureFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                  FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch.textured, ActiveKernels().textured,
              TexturedFill::Constants{maps.texture.texels.data()}, buffers, rows);
}

// Gouraud-textured corners: the Gouraud colour and the stored texture coordinate.
void GouraudTextureCorners(const ModelStore& model, const MapSet& maps, CornerScratch& scratch,
                           std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = CornerColour(maps, model.transformedNormals[i]);
        const TexCoord t = model.texCoords[i];
        scratch.gouraudTextured[i] =
            MakeGouraudTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                      Channel(texel, 8), Channel(texel, 0), t.u, t.v);
    }
}

void GouraudTextureFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch.gouraudTextured, ActiveKernels().gouraudTextured,
              GouraudTexturedFill::Constants{maps.texture.texels.data()}, buffers, rows);
}

// Float-depth corners: the projected depth as it is, unrounded.
void FlatFloatDepthCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                           std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        scratch.flatFloatDepth[i] = {ToScreenPoint(p), {p.z}};
    }
}

void FlatFloatDepthFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFlatFaces(model, maps, scratch.flatFloatDepth, ActiveKernels().flatFloatDepth, buffers, rows);
}

// Bump and double-textured corners: the rounded depth, the stored texture coordinate and the light-map
// coordinate of the rotated normal, unclamped: the fillers' reads wrap or turn black, never leave a map.
void BumpCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                 std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        scratch.bump[i] = MakeBumpVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v, l.u, l.v);
    }
}

void BumpFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
               FrameBuffers& buffers, RowRange rows)
{
    const BumpMaps bump{maps.heightMap.heights.data(), maps.spotLightMap.texels.data()};
    DrawFaces(model, scratch.bump, ActiveKernels().bump, bump, buffers, rows);
}

void DoubleTexturedFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    const DoubleTexturedMaps textured{maps.texture.texels.data(), maps.spotLightMap.texels.data()};
    DrawFaces(model, scratch.bump, ActiveKernels().doubleTextured, textured, buffers, rows);
}

// The stored texture coordinate twice: once for the height map, once for the texture.
void BumpTexturedCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                         std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        scratch.bumpTextured[i] =
            MakeBumpTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v, l.u, l.v, t.u, t.v);
    }
}

void BumpTexturedFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                       FrameBuffers& buffers, RowRange rows)
{
    const BumpTexturedMaps textured{{maps.heightMap.heights.data(), maps.spotLightMap.texels.data()},
                                    maps.texture.texels.data()};
    DrawFaces(model, scratch.bumpTextured, ActiveKernels().bumpTextured, textured, buffers, rows);
}

// One line per face, corner 0 to corner 1, handed over as the records of corner 1 and corner 0; the
// corners are those of the Gouraud triangles.
void GouraudLineFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                      FrameBuffers& buffers, RowRange rows)
{
    const auto& corners = scratch.gouraud;
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const Face& face = model.faces[f];
        DrawGouraudLine(buffers, corners[face.v[1]], corners[face.v[0]], rows);
    }
}

void TexturedLinesOn(const std::uint32_t* map, const ModelStore& model, const CornerScratch& scratch,
                     FrameBuffers& buffers, RowRange rows)
{
    const auto& corners = scratch.textured;
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const Face& face = model.faces[f];
        DrawTexturedLine(buffers, corners[face.v[1]], corners[face.v[0]], map, rows);
    }
}

void EnvironmentLineFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                          FrameBuffers& buffers, RowRange rows)
{
    TexturedLinesOn(maps.spotLightMap.texels.data(), model, scratch, buffers, rows);
}

void TexturedLineFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                       FrameBuffers& buffers, RowRange rows)
{
    TexturedLinesOn(maps.texture.texels.data(), model, scratch, buffers, rows);
}

bool InsideFrame(const ScreenPoint& p)
{
    return p.x >= 0 && p.x < FRAME_WIDTH && p.y >= 0 && p.y < FRAME_HEIGHT;
}

// The first edge of every face whose two ends are both inside the frame.
void SimpleLineFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                     FrameBuffers& buffers, RowRange rows)
{
    const DrawTarget target = FrameTarget(buffers);
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const Face& face = model.faces[f];
        const ScreenPoint p0 = scratch.points[face.v[0]];
        const ScreenPoint p1 = scratch.points[face.v[1]];
        if (InsideFrame(p0) && InsideFrame(p1))
            DrawLine(target, p0.x, p0.y, p1.x, p1.y, rows);
    }
}

void NoCorners(const ModelStore&, const MapSet&, CornerScratch&, std::size_t, std::size_t) {}
void NoFaces(const ModelStore&, const MapSet&, const CornerScratch&, FrameBuffers&, RowRange) {}

// The one place where the mode picks its passes; no loop branches on the mode inside.
ModePasses PassesFor(RenderMode mode)
{
    switch (mode) {
    case ModeNodes:
        return {ScreenPointCorners, NodeFaces};
    case ModeFlat:
        return {FlatCorners, FlatFaces};
    case ModeGouraud:
        return {GouraudCorners, GouraudFaces};
    case ModeEnvironment:
        return {EnvironmentCorners, EnvironmentFaces};
    case ModeTexture:
        return {TextureCorners, TextureFaces};
    case ModeGouraudTexture:
        return {GouraudTextureCorners, GouraudTextureFaces};
    case ModeBump:
        return {BumpCorners, BumpFaces};
    case ModeDoubleTexture:
        return {BumpCorners, DoubleTexturedFaces};
    case ModeBumpTexture:
        return {BumpTexturedCorners, BumpTexturedFaces};
    case ModeGouraudLine:
        return {GouraudCorners, GouraudLineFaces};
    case ModeFlatFloatDepth:
        return {FlatFloatDepthCorners, FlatFloatDepthFaces};
    case ModeEnvironmentLine:
        return {EnvironmentCorners, EnvironmentLineFaces};
    case ModeTexturedLine:
        return {TextureCorners, TexturedLineFaces};
    case ModeSimpleLine:
        return {ScreenPointCorners, SimpleLineFaces};
    default:
        return {NoCorners, NoFaces}; // modes whose rasterizers are not built yet draw nothing
    }
}

} // namespace

void PrepareBuffers(const FrameView& view, FrameBuffers& buffers)
{
    if (view.fadeTrails)
        FadeFrame(buffers.pixels.data(), 1);
    else
        std::fill(buffers.pixels.begin(), buffers.pixels.end(), 0u);
    const std::int32_t depthClear = view.renderMode == ModeFlatFloatDepth
                                        ? static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS)
                                        : DEPTH_CLEAR_FIXED;
    // wmemset: the C library's wide-character fill is a vector loop as fast as memset, where std::fill of
    // a 32-bit value compiles to 16-byte stores and takes longer than the whole pixel clear.
    static_assert(sizeof(wchar_t) == sizeof(std::int32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(buffers.depth.data()), static_cast<wchar_t>(depthClear),
                 buffers.depth.size());
}

void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers)
{
    const RowRange wholeFrame;
    RenderFrameBands(view, model, maps, buffers, {&wholeFrame, 1});
}

void RenderFrameBands(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      std::span<const RowRange> bands)
{
    PrepareBuffers(view, buffers);

    const SinCosSet set = BuildSinCosSet(view.rotationY, view.rotationX);
    RotateVectors(model.vertices.data(), model.transformedVertices.data(), model.vertexCount, set);
    RotateVectors(model.vertexNormals.data(), model.transformedNormals.data(), model.vertexCount, set);
    ProjectVertices(model, view.scale);
    ShiftSelectedBody(model, view);

    const ModePasses passes = PassesFor(view.renderMode);
    CornerScratch& scratch = Scratch();
    passes.corners(model, maps, scratch, 0, model.vertexCount);
    for (const RowRange& band : bands)
        passes.faces(model, maps, scratch, buffers, band);

    if (view.drawSelectionFrame)
        DrawSelectionFrame(model, view.selectedBody, buffers);
}

void DrawSelectionFrame(const ModelStore& model, std::uint8_t selectedBody, FrameBuffers& buffers)
{
    std::int32_t maxX = std::numeric_limits<std::int32_t>::min(), maxY = maxX;
    std::int32_t minX = std::numeric_limits<std::int32_t>::max(), minY = minX;
    const std::size_t first = 256u * selectedBody;
    for (std::size_t i = first; i < first + 256; ++i) {
        const std::int32_t x = RoundToInt32(model.transformedVertices[i].x);
        const std::int32_t y = RoundToInt32(model.transformedVertices[i].y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    // The clamp keeps the thickened right side inside column 899. A body beyond an edge still gives
    // corners off the frame: they are bounded here so that the +1 and +2 cannot overflow (for these
    // axis-parallel lines that changes no pixel inside the frame), and DrawLine cuts the rest.
    constexpr std::int32_t FAR = 1 << 24;
    maxX = std::clamp(std::min(maxX, 897), -FAR, FAR);
    maxY = std::clamp(std::min(maxY, 597), -FAR, FAR);
    minX = std::clamp(std::max(minX, 1), -FAR, FAR);
    minY = std::clamp(std::max(minY, 1), -FAR, FAR);

    const DrawTarget target = FrameTarget(buffers);
    DrawLine(target, minX, minY, maxX, minY);
    DrawLine(target, maxX, minY, maxX, maxY);
    DrawLine(target, maxX + 1, minY, maxX + 1, maxY);
    DrawLine(target, maxX + 2, minY, maxX + 2, maxY);
    DrawLine(target, minX, maxY, maxX, maxY);
    DrawLine(target, minX, maxY, minX, minY);
    DrawLine(target, minX + 1, maxY, minX + 1, minY);
    DrawLine(target, minX + 2, maxY, minX + 2, minY);
}

} // namespace quorvex
