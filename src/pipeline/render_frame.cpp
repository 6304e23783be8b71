// One frame: background, depth clear, rotation and projection, then every face to its mode's rasterizer.
#include "pipeline/render_frame.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <limits>
#include <span>
#include <type_traits>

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

void ProjectVertices(ModelStore& model, float scale, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        Float3& v = model.transformedVertices[i];
        v = {v.x * scale + PROJECTION_OFFSET_X, v.y * scale + PROJECTION_OFFSET_Y,
             v.z * scale + PROJECTION_OFFSET_Z};
    }
}

// The body offset on the vertices [first, end) of the selected body's 256. Every frame in every scene:
// the offset is non-zero only while a lathe body is moved, and then these vertices are the selected
// body's. Each vertex is shifted after its own projection, so a share of the vertices can do it.
void ShiftSelectedBody(ModelStore& model, const FrameView& view, std::size_t first, std::size_t end)
{
    const float dx = static_cast<float>(view.dragOffset[0]);
    const float dy = static_cast<float>(view.dragOffset[1]);
    const float dz = static_cast<float>(view.dragOffset[2]);
    const std::size_t body = 256u * view.selectedBody;
    for (std::size_t i = std::max(first, body); i < std::min(end, body + 256); ++i) {
        Float3& v = model.transformedVertices[i];
        v = {v.x + dx, v.y + dy, v.z + dz};
    }
}

// A band tests faces a group at a time: few writes per frame (each band reads them all, and a line that
// every core has read is slow to write again), and stored order keeps a group's faces close together.
inline constexpr std::size_t FACE_GROUP = 16;
struct GroupRows {
    std::int16_t first = 0;
    std::int16_t last = 0;
};

// Corner values per vertex, formed once per frame before the faces that share them are drawn. The
// corner half of a mode writes it; the face half, which may run on several bands at once, only reads it.
struct CornerScratch {
    std::array<ScreenPoint, MAX_VERTICES> points; // every mode: the frame forms them with the projection
    // The first and last row the corners of each group of FACE_GROUP faces reach, in stored order (every
    // rasterizer draws only between them); formed only when the frame has more than one band.
    std::array<GroupRows, MAX_FACES / FACE_GROUP + 1> groupRows;
    std::array<std::uint32_t, MAX_FACES> faceColours{}; // the flat modes' face colours, top byte set
    std::array<std::uint32_t, MAX_VERTICES> cornerColours{}; // the Gouraud modes' sphere-map texels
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
// Values per face, formed once per frame for the faces [first, end) after every corner is formed.
using FaceValuePass = void (*)(const ModelStore&, const MapSet&, CornerScratch&, std::size_t first,
                               std::size_t end);
// Widens the spans of the rows to hold every pixel the face pass may have written (the spans start empty).
using SpanPass = void (*)(const ModelStore&, const CornerScratch&, RowSpans&);
struct ModePasses {
    CornerPass corners = nullptr;
    FacePass faces = nullptr;
    SpanPass pixelSpans = nullptr; // none: the next clear takes the corners' whole box
    FaceValuePass faceValues = nullptr;
    bool writesDepth = true; // false: the depth buffer keeps its clear, and the next frame need not clear it
};

// The face a frame pass prefetches for while it draws an earlier one: the cells of a small face are
// mostly cache misses, and the set-up of the faces between hides them.
inline constexpr std::size_t PREFETCH_AHEAD = 8;

// The depth and pixel cells at a face's corners, brought towards the cache before the face is drawn.
void PrefetchCorners(const CornerScratch& scratch, const FrameBuffers& buffers, const Face& face)
{
    for (std::uint16_t index : face.v) {
        const ScreenPoint p = scratch.points[index];
        const std::int32_t cell = std::clamp<std::int32_t>(p.y, 0, FRAME_HEIGHT - 1) * FRAME_WIDTH +
                                  std::clamp<std::int32_t>(p.x, 0, FRAME_WIDTH - 1);
        __builtin_prefetch(buffers.depth.data() + cell, 1);
        __builtin_prefetch(buffers.pixels.data() + cell, 1);
    }
}

// Calls draw(face) for the faces, in stored order, whose corners reach the rows of the band, and, given
// the buffers, prefetches a few faces ahead their corner cells. A band of the whole frame takes every face
// untested (the group rows are formed only when there are several bands).
template <class Draw>
void ForEachFace(const ModelStore& model, const CornerScratch& scratch, const FrameBuffers* buffers,
                 RowRange rows, Draw&& draw)
{
    const std::size_t count = model.faceCount;
    const auto drawFace = [&](std::size_t f) {
        if (buffers != nullptr && f + PREFETCH_AHEAD < count) {
            PrefetchCorners(scratch, *buffers, model.faces[f + PREFETCH_AHEAD]);
        }
        draw(model.faces[f]);
    };
    if (rows.first <= 0 && rows.end >= FRAME_HEIGHT) {
        for (std::size_t f = 0; f < count; ++f)
            drawFace(f);
        return;
    }
    const auto reaches = [&](std::int32_t first, std::int32_t last) {
        return first < rows.end && last >= rows.first;
    };
    for (std::size_t group = 0; group * FACE_GROUP < count; ++group) {
        const GroupRows g = scratch.groupRows[group];
        if (!reaches(g.first, g.last))
            continue;
        const std::size_t end = std::min(count, (group + 1) * FACE_GROUP);
        if (g.first >= rows.first && g.last < rows.end) {
            for (std::size_t f = group * FACE_GROUP; f < end; ++f)
                drawFace(f); // the whole group lies in the band
            continue;
        }
        for (std::size_t f = group * FACE_GROUP; f < end; ++f) {
            const Face& face = model.faces[f];
            const std::int16_t y0 = scratch.points[face.v[0]].y;
            const std::int16_t y1 = scratch.points[face.v[1]].y;
            const std::int16_t y2 = scratch.points[face.v[2]].y;
            if (reaches(std::min({y0, y1, y2}), std::max({y0, y1, y2})))
                drawFace(f);
        }
    }
}

// The same without prefetching, for passes whose reads the prefetch would not cover.
template <class Draw>
void ForEachFace(const ModelStore& model, const CornerScratch& scratch, RowRange rows, Draw&& draw)
{
    ForEachFace(model, scratch, nullptr, rows, draw);
}

// Row y's span widened to columns x0 .. x1 - 1.
void Widen(RowSpans& spans, std::int32_t y, std::int32_t x0, std::int32_t x1)
{
    RowSpan& s = spans[y];
    s.x0 = static_cast<std::int16_t>(std::min<std::int32_t>(s.x0, x0));
    s.x1 = static_cast<std::int16_t>(std::max<std::int32_t>(s.x1, x1));
}

// Calls plot(p) for the nodes of the faces that reach the band: each corner inside the frame but off its
// first row and column, up to the first corner that fails.
template <class Plot>
void ForEachNode(const ModelStore& model, const CornerScratch& scratch, RowRange rows, Plot&& plot)
{
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        for (std::uint16_t index : face.v) {
            const ScreenPoint p = scratch.points[index];
            if (!(p.x > 0 && p.x < FRAME_WIDTH && p.y > 0 && p.y < FRAME_HEIGHT))
                break;
            plot(p);
        }
    });
}

// Each node becomes a white pixel. A band plots only its own rows, but any corner in the frame passes.
void NodeFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
               RowRange rows)
{
    ForEachNode(model, scratch, rows, [&](ScreenPoint p) {
        if (p.y >= rows.first && p.y < rows.end)
            buffers.pixels[p.y * FRAME_WIDTH + p.x] = 0xFFFFFFFFu;
    });
}

void NodeSpans(const ModelStore& model, const CornerScratch& scratch, RowSpans& spans)
{
    ForEachNode(model, scratch, {}, [&](ScreenPoint p) { Widen(spans, p.y, p.x, p.x + 1); });
}

void FlatCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                 std::size_t end)
{
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        scratch.flat[i] = {ToScreenPoint(p), {RoundToInt16(p.z)}};
    }
}

// Replaces each of the elements by the sphere-map texel there, with `set` or-ed in. The map is larger than
// the second-level cache: in a loop of their own the reads overlap, where one among a vertex's or a face's
// other work stalls that work until it arrives.
void ReadSphereMap(const MapSet& maps, std::uint32_t* elements, std::size_t count, std::uint32_t set)
{
    const std::uint32_t* texels = maps.sphereLightMap.texels.data();
    for (std::size_t i = 0; i < count; ++i)
        elements[i] = texels[elements[i]] | set;
}

// The sphere-map texels at the rotated normals of vertices first .. end - 1, into scratch.cornerColours.
void CornerColours(const ModelStore& model, const MapSet& maps, CornerScratch& scratch, std::size_t first,
                   std::size_t end)
{
    for (std::size_t i = first; i < end; ++i)
        scratch.cornerColours[i] =
            static_cast<std::uint32_t>(LightMapElement(LightMapCoordOf(model.transformedNormals[i])));
    ReadSphereMap(maps, scratch.cornerColours.data() + first, end - first, 0);
}

// Flat faces: one colour each, from the plain mean of the corners' rotated normals (not normalised again,
// so differing normals read nearer the map's centre). Formed once per face and frame, in a loop of their
// own whose light-map reads overlap, rather than in the bands' face loops.
void FlatFaceColours(const ModelStore& model, const MapSet& maps, CornerScratch& scratch, std::size_t first,
                     std::size_t end)
{
    for (std::size_t f = first; f < end; ++f) {
        const auto [i0, i1, i2] = model.faces[f].v;
        const LightMapCoord l = MeanLightMapCoord(model.transformedNormals[i0], model.transformedNormals[i1],
                                                  model.transformedNormals[i2]);
        scratch.faceColours[f] = static_cast<std::uint32_t>(LightMapElement(l));
    }
    ReadSphereMap(maps, scratch.faceColours.data() + first, end - first, 0xFF000000u);
}

// Flat faces: corner points and depths, and the face's colour.
template <class Vertex, class Fill>
void DrawFlatFaces(const ModelStore& model, const CornerScratch& scratch,
                   const std::array<Vertex, MAX_VERTICES>& corners, Fill fill, FrameBuffers& buffers,
                   RowRange rows)
{
    const Face* first = model.faces.data();
    ForEachFace(model, scratch, &buffers, rows, [&](const Face& face) {
        const auto [i0, i1, i2] = face.v;
        fill(buffers, {{corners[i0], corners[i1], corners[i2]}}, {scratch.faceColours[&face - first]}, rows);
    });
}

void FlatFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
               RowRange rows)
{
    DrawFlatFaces(model, scratch, scratch.flat, ActiveKernels().flat, buffers, rows);
}

// Every face with its corners' values as formed, and the same constants.
template <class Vertex, class Fill, class Constants>
void DrawFaces(const ModelStore& model, const CornerScratch& scratch,
               const std::array<Vertex, MAX_VERTICES>& corners, Fill fill, const Constants& k,
               FrameBuffers& buffers, RowRange rows)
{
    ForEachFace(model, scratch, &buffers, rows, [&](const Face& face) {
        const auto [i0, i1, i2] = face.v;
        fill(buffers, {{corners[i0], corners[i1], corners[i2]}}, k, rows);
    });
}

std::int16_t Channel(std::uint32_t texel, int shift)
{
    return static_cast<std::int16_t>(texel >> shift & 0xFF);
}

void GouraudCorners(const ModelStore& model, const MapSet& maps, CornerScratch& scratch, std::size_t first,
                    std::size_t end)
{
    CornerColours(model, maps, scratch, first, end);
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = scratch.cornerColours[i];
        scratch.gouraud[i] = MakeGouraudVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                               Channel(texel, 8), Channel(texel, 0));
    }
}

void GouraudFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
                  RowRange rows)
{
    DrawFaces(model, scratch, scratch.gouraud, ActiveKernels().gouraud, GouraudFill::Constants{}, buffers,
              rows);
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
    DrawFaces(model, scratch, scratch.textured, ActiveKernels().textured,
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
    DrawFaces(model, scratch, scratch.textured, ActiveKernels().textured,
              TexturedFill::Constants{maps.texture.texels.data()}, buffers, rows);
}

// Gouraud-textured corners: the Gouraud colour and the stored texture coordinate.
void GouraudTextureCorners(const ModelStore& model, const MapSet& maps, CornerScratch& scratch,
                           std::size_t first, std::size_t end)
{
    CornerColours(model, maps, scratch, first, end);
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = scratch.cornerColours[i];
        const TexCoord t = model.texCoords[i];
        scratch.gouraudTextured[i] =
            MakeGouraudTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                      Channel(texel, 8), Channel(texel, 0), t.u, t.v);
    }
}

void GouraudTextureFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch, scratch.gouraudTextured, ActiveKernels().gouraudTextured,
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

void FlatFloatDepthFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFlatFaces(model, scratch, scratch.flatFloatDepth, ActiveKernels().flatFloatDepth, buffers, rows);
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
    DrawFaces(model, scratch, scratch.bump, ActiveKernels().bump, bump, buffers, rows);
}

void DoubleTexturedFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    const DoubleTexturedMaps textured{maps.texture.texels.data(), maps.spotLightMap.texels.data()};
    DrawFaces(model, scratch, scratch.bump, ActiveKernels().doubleTextured, textured, buffers, rows);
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
    DrawFaces(model, scratch, scratch.bumpTextured, ActiveKernels().bumpTextured, textured, buffers, rows);
}

// One line per face, corner 0 to corner 1, handed over as the records of corner 1 and corner 0; the
// corners are those of the Gouraud triangles.
void GouraudLineFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                      FrameBuffers& buffers, RowRange rows)
{
    const auto& corners = scratch.gouraud;
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        DrawGouraudLine(buffers, corners[face.v[1]], corners[face.v[0]], rows);
    });
}

void TexturedLinesOn(const std::uint32_t* map, const ModelStore& model, const CornerScratch& scratch,
                     FrameBuffers& buffers, RowRange rows)
{
    const auto& corners = scratch.textured;
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        DrawTexturedLine(buffers, corners[face.v[1]], corners[face.v[0]], map, rows);
    });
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

// Calls draw(p0, p1) for the first edge of every face that reaches the band whose two ends are both
// inside the frame.
template <class Draw>
void ForEachSimpleLine(const ModelStore& model, const CornerScratch& scratch, RowRange rows, Draw&& draw)
{
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        const ScreenPoint p0 = scratch.points[face.v[0]];
        const ScreenPoint p1 = scratch.points[face.v[1]];
        if (InsideFrame(p0) && InsideFrame(p1))
            draw(p0, p1);
    });
}

void SimpleLineFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                     FrameBuffers& buffers, RowRange rows)
{
    const DrawTarget target = FrameTarget(buffers);
    ForEachSimpleLine(model, scratch, rows, [&](ScreenPoint p0, ScreenPoint p1) {
        DrawLine(target, p0.x, p0.y, p1.x, p1.y, rows);
    });
}

// A line's pixels lie on its rows between its ends' columns, both ends included.
void SimpleLineSpans(const ModelStore& model, const CornerScratch& scratch, RowSpans& spans)
{
    ForEachSimpleLine(model, scratch, {}, [&](ScreenPoint p0, ScreenPoint p1) {
        const std::int32_t x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x) + 1;
        for (std::int32_t y = std::min(p0.y, p1.y); y <= std::max(p0.y, p1.y); ++y)
            Widen(spans, y, x0, x1);
    });
}

void NoCorners(const ModelStore&, const MapSet&, CornerScratch&, std::size_t, std::size_t) {}
void NoFaces(const ModelStore&, const MapSet&, const CornerScratch&, FrameBuffers&, RowRange) {}

// The one place where the mode picks its passes; no loop branches on the mode inside.
ModePasses PassesFor(RenderMode mode)
{
    switch (mode) {
    case ModeNodes:
        return {.corners = NoCorners, .faces = NodeFaces, .pixelSpans = NodeSpans, .writesDepth = false};
    case ModeFlat:
        return {.corners = FlatCorners, .faces = FlatFaces, .faceValues = FlatFaceColours};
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
        return {
            .corners = FlatFloatDepthCorners, .faces = FlatFloatDepthFaces, .faceValues = FlatFaceColours};
    case ModeEnvironmentLine:
        return {EnvironmentCorners, EnvironmentLineFaces};
    case ModeTexturedLine:
        return {TextureCorners, TexturedLineFaces};
    case ModeSimpleLine:
        return {.corners = NoCorners,
                .faces = SimpleLineFaces,
                .pixelSpans = SimpleLineSpans,
                .writesDepth = false};
    default:
        return {NoCorners, NoFaces}; // modes whose rasterizers are not built yet draw nothing
    }
}

std::int32_t DepthClearOf(RenderMode mode)
{
    return mode == ModeFlatFloatDepth ? static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS) : DEPTH_CLEAR_FIXED;
}

// wmemset: the C library's wide-character fill is a vector loop as fast as memset, where std::fill of a
// 32-bit value compiles to 16-byte stores and takes longer than the whole pixel clear.
template <class T> void FillCells(T* cells, std::size_t count, std::int32_t value)
{
    static_assert(sizeof(wchar_t) == sizeof(T));
    std::wmemset(reinterpret_cast<wchar_t*>(cells), static_cast<wchar_t>(value), count);
}

// Rows [rowFirst, rowEnd) of a rectangle of one buffer set to value; whole rows in one fill. With spans,
// only their columns of each row of the rectangle.
template <class T>
void FillRect(T* cells, const CellRect& rect, std::int32_t rowFirst, std::int32_t rowEnd, std::int32_t value,
              const RowSpans* spans = nullptr)
{
    if (rect.x0 >= rect.x1 || rowFirst >= rowEnd)
        return;
    if (spans != nullptr) {
        for (std::int32_t y = rowFirst; y < rowEnd; ++y) {
            const std::int32_t x0 = std::max<std::int32_t>(rect.x0, (*spans)[y].x0);
            const std::int32_t x1 = std::min<std::int32_t>(rect.x1, (*spans)[y].x1);
            if (x0 < x1)
                FillCells(cells + y * FRAME_WIDTH + x0, static_cast<std::size_t>(x1 - x0), value);
        }
        return;
    }
    if (rect.x0 == 0 && rect.x1 == FRAME_WIDTH) {
        FillCells(cells + rowFirst * FRAME_WIDTH, static_cast<std::size_t>(rowEnd - rowFirst) * FRAME_WIDTH,
                  value);
        return;
    }
    for (std::int32_t y = rowFirst; y < rowEnd; ++y)
        FillCells(cells + y * FRAME_WIDTH + rect.x0, static_cast<std::size_t>(rect.x1 - rect.x0), value);
}

std::size_t RowCount(const CellRect& r)
{
    return r.x0 < r.x1 && r.y0 < r.y1 ? static_cast<std::size_t>(r.y1 - r.y0) : 0;
}

// Share `part` of `parts` of [0, count), no smaller than minShare unless it is the last; later parts
// may be empty.
struct Share {
    std::size_t first = 0;
    std::size_t end = 0;
};
Share ShareOf(std::size_t count, int parts, int part, std::size_t minShare)
{
    const std::size_t size = std::max((count + parts - 1) / parts, minShare);
    const std::size_t first = std::min(size * part, count);
    return {first, std::min(first + size, count)};
}

// Below these a chunk or a share of the clear saves less than handing it to another thread costs.
constexpr std::size_t VERTEX_CHUNK = 1024;
constexpr std::size_t FACE_GROUP_CHUNK = 2048 / FACE_GROUP;
constexpr std::size_t MIN_CLEAR_ROWS = 16;

// The screen points' extent, for the band layout and the next frame's clear.
struct PointBounds {
    std::int32_t minX = std::numeric_limits<std::int32_t>::max();
    std::int32_t minY = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxX = std::numeric_limits<std::int32_t>::min();
    std::int32_t maxY = std::numeric_limits<std::int32_t>::min();
};

PointBounds Union(const PointBounds& a, const PointBounds& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

// The bands of a frame: band b is rows [starts[b], starts[b + 1]). One band is the whole frame, so that the
// face pass tests no face.
struct BandLayout {
    int count = 0;
    std::array<std::int32_t, FRAME_HEIGHT + 1> starts{};

    RowRange Band(int b) const
    {
        if (count == 1)
            return {};
        return {starts[b], starts[b + 1]};
    }
};

// One frame's work for all its participants: each transforms its share of the vertices, then (with
// several bands) forms the rows of its share of the face groups, then clears and draws the bands it
// takes, in any order.
struct FrameJob {
    const FrameView& view;
    ModelStore& model;
    const MapSet& maps;
    FrameBuffers& buffers;
    CornerScratch& scratch;
    WorkerPool* pool = nullptr; // none: one participant
    int participants = 1;
    ModePasses passes;
    SinCosSet set;
    CellRect pixelClear;                 // empty when the background is faded
    const RowSpans* pixelRows = nullptr; // with them, the pixel clear takes only their columns of each row
    RowSpans* nextPixelRows = nullptr;   // where the spans of this frame's pixels go, for the next clear
    CellRect depthClear;
    std::int32_t depthValue = DEPTH_CLEAR_FIXED;
    std::int32_t bandRows = 0;
    const RowTimes* rowTimes = nullptr; // the automatic bands are balanced by it, and their times kept
    // Bands a caller gave: one participant draws them, in their order, after a full clear.
    const std::span<const RowRange>* givenBands = nullptr;
    std::array<float, FRAME_HEIGHT> bandSeconds{};
    BandLayout layout{}; // as the participants drew it
    struct alignas(64) Slot {
        PointBounds bounds;
    };
    std::array<Slot, MAX_THREADS> slots{}; // per participant, a cache line each
    std::atomic<std::size_t> nextBand{0};
    std::atomic<std::size_t> nextVertices{0};
    std::atomic<std::size_t> nextGroups{0};
};

// Calls work(share) for the chunks of `chunk` items of [0, count), each taken by whoever is free first, so
// that a participant the system runs late takes fewer of them and the next barrier waits less for it.
template <class Work>
void TakeChunks(std::atomic<std::size_t>& next, std::size_t count, std::size_t chunk, Work&& work)
{
    for (std::size_t first = next.fetch_add(chunk, std::memory_order_relaxed); first < count;
         first = next.fetch_add(chunk, std::memory_order_relaxed))
        work(Share{first, std::min(first + chunk, count)});
}

void WaitForAll(FrameJob& job)
{
    if (job.pool != nullptr)
        WaitForAllWorkers(*job.pool);
}

// Rotation, projection, body offset and screen points of the vertices [first, end), then the mode's
// corner values for them: each vertex depends only on itself, so any split gives the same values.
PointBounds TransformVertices(FrameJob& job, std::size_t first, std::size_t end)
{
    PointBounds bounds;
    if (first >= end)
        return bounds;
    ModelStore& model = job.model;
    RotateVectors(model.vertices.data() + first, model.transformedVertices.data() + first, end - first,
                  job.set);
    RotateVectors(model.vertexNormals.data() + first, model.transformedNormals.data() + first, end - first,
                  job.set);
    ProjectVertices(model, job.view.scale, first, end);
    ShiftSelectedBody(model, job.view, first, end);
    for (std::size_t i = first; i < end; ++i) {
        const ScreenPoint p = ToScreenPoint(model.transformedVertices[i]);
        job.scratch.points[i] = p;
        bounds.minX = std::min<std::int32_t>(bounds.minX, p.x);
        bounds.minY = std::min<std::int32_t>(bounds.minY, p.y);
        bounds.maxX = std::max<std::int32_t>(bounds.maxX, p.x);
        bounds.maxY = std::max<std::int32_t>(bounds.maxY, p.y);
    }
    job.passes.corners(model, job.maps, job.scratch, first, end);
    return bounds;
}

// The rows of the face groups [groups.first, groups.end).
void FormGroupRows(FrameJob& job, Share groups)
{
    const ModelStore& model = job.model;
    CornerScratch& scratch = job.scratch;
    for (std::size_t group = groups.first; group < groups.end; ++group) {
        std::int16_t first = std::numeric_limits<std::int16_t>::max();
        std::int16_t last = std::numeric_limits<std::int16_t>::min();
        const std::size_t end = std::min<std::size_t>(model.faceCount, (group + 1) * FACE_GROUP);
        for (std::size_t f = group * FACE_GROUP; f < end; ++f)
            for (std::uint16_t index : model.faces[f].v) {
                first = std::min(first, scratch.points[index].y);
                last = std::max(last, scratch.points[index].y);
            }
        scratch.groupRows[group] = {first, last};
    }
}

// The per-face work before the bands for the face groups [groups.first, groups.end): their rows when the
// frame has several bands, and the mode's face values.
void PrepareFaceGroups(FrameJob& job, Share groups, bool banded)
{
    if (banded)
        FormGroupRows(job, groups);
    if (job.passes.faceValues != nullptr)
        job.passes.faceValues(job.model, job.maps, job.scratch, groups.first * FACE_GROUP,
                              std::min<std::size_t>(groups.end * FACE_GROUP, job.model.faceCount));
}

// The automatic bands per participant. Bands are taken by whoever is free, so with more than one to each
// participant one that the system runs late (other processes share the cores) takes fewer of them and
// the others wait less for it; each band costs a pass over the face groups, and the faces on its borders
// are set up twice. Two measured 10-17% faster than bands of at most 20 rows on 65k faces from 2 to 8
// threads (plain lines 5% slower), and the same on the emblem and on all 15 threads.
constexpr std::int32_t BANDS_PER_PARTICIPANT = 2;

// Bands of equal height (or of the forced height) over the rows the corners reach: no rasterizer draws
// outside them.
BandLayout LayoutOf(const FrameJob& job, const PointBounds& bounds)
{
    BandLayout layout;
    if (job.model.faceCount == 0)
        return layout;
    const std::int32_t first = std::max(bounds.minY, 0);
    const std::int32_t end = bounds.maxY < FRAME_HEIGHT ? bounds.maxY + 1 : FRAME_HEIGHT;
    const std::int32_t height = end - first;
    if (height <= 0)
        return layout;
    std::int32_t rows = job.bandRows;
    if (rows <= 0) {
        const std::int32_t bands = job.participants > 1 ? BANDS_PER_PARTICIPANT * job.participants : 1;
        rows = (height + bands - 1) / bands;
    }
    layout.count = (height + rows - 1) / rows;
    for (int b = 0; b < layout.count; ++b)
        layout.starts[b] = first + b * rows;
    layout.starts[layout.count] = end;
    return layout;
}

// Moves the automatic bands' borders so that each band takes about the same time, by what each row took in
// the frames before (rows never timed count for nothing). Any borders give the same pixels; bands may come
// out empty, and together they cover the same rows.
void BalanceBands(BandLayout& layout, const RowTimes& rowTimes)
{
    const std::int32_t first = layout.starts[0], end = layout.starts[layout.count];
    double total = 0.0;
    for (std::int32_t r = first; r < end; ++r)
        total += rowTimes[r];
    if (!(total > 0.0))
        return;
    double through = 0.0; // the time of rows first .. r - 1
    std::int32_t r = first;
    for (int b = 1; b < layout.count; ++b) {
        const double target = total * b / layout.count;
        while (r < end && through + rowTimes[r] <= target)
            through += rowTimes[r++];
        layout.starts[b] = r;
    }
}

// The rows [rowFirst, rowEnd) of both clears.
void ClearRows(FrameJob& job, std::int32_t rowFirst, std::int32_t rowEnd)
{
    const CellRect& pc = job.pixelClear;
    FillRect(job.buffers.pixels.data(), pc, std::max(rowFirst, pc.y0), std::min(rowEnd, pc.y1), 0,
             job.pixelRows);
    const CellRect& dc = job.depthClear;
    FillRect(job.buffers.depth.data(), dc, std::max(rowFirst, dc.y0), std::min(rowEnd, dc.y1),
             job.depthValue);
}

// Share `part` of `parts` of one clear's rows outside the rows [keepFirst, keepEnd).
template <class T>
void ClearOutside(T* cells, const CellRect& rect, std::int32_t value, std::int32_t keepFirst,
                  std::int32_t keepEnd, int parts, int part, const RowSpans* spans = nullptr)
{
    if (RowCount(rect) == 0)
        return;
    const std::int32_t aboveEnd = std::clamp(keepFirst, rect.y0, rect.y1);
    const std::int32_t belowFirst = std::clamp(keepEnd, aboveEnd, rect.y1);
    const std::int32_t above = aboveEnd - rect.y0;
    const Share share = ShareOf(above + (rect.y1 - belowFirst), parts, part, MIN_CLEAR_ROWS);
    const std::int32_t first = static_cast<std::int32_t>(share.first),
                       end = static_cast<std::int32_t>(share.end);
    // Share rows [0, above) lie above the kept rows, the others below them.
    FillRect(cells, rect, rect.y0 + std::min(first, above), rect.y0 + std::min(end, above), value, spans);
    FillRect(cells, rect, belowFirst + std::max(first - above, 0), belowFirst + std::max(end - above, 0),
             value, spans);
}

void ClearShareOutside(FrameJob& job, std::int32_t keepFirst, std::int32_t keepEnd, int participant)
{
    ClearOutside(job.buffers.pixels.data(), job.pixelClear, 0, keepFirst, keepEnd, job.participants,
                 participant, job.pixelRows);
    ClearOutside(job.buffers.depth.data(), job.depthClear, job.depthValue, keepFirst, keepEnd,
                 job.participants, participant);
}

// The bands a caller gave, on the one participant.
void DrawGivenBands(FrameJob& job)
{
    const std::size_t groups = (job.model.faceCount + FACE_GROUP - 1) / FACE_GROUP;
    PrepareFaceGroups(job, {0, groups}, true);
    for (const RowRange& band : *job.givenBands)
        job.passes.faces(job.model, job.maps, job.scratch, job.buffers, band);
}

void DrawShare(FrameJob& job, int participant)
{
    const int participants = job.participants;
    // The fade is one recurrence over the whole frame: the first participant takes it, and the vertex
    // chunks it has no time for go to the others.
    const bool fading = job.view.fadeTrails;
    if (fading && participant == 0)
        FadeFrame(job.buffers.pixels.data(), 1);
    // A band clears its own rows just before it draws them, so that they are in its own cache; a frame
    // without bands of its own clears in shares at once.
    const bool bandsClear = job.model.faceCount > 0 && job.givenBands == nullptr;
    if (!bandsClear)
        ClearShareOutside(job, 0, 0, participant);

    PointBounds own;
    TakeChunks(job.nextVertices, job.model.vertexCount, VERTEX_CHUNK, [&](Share vertices) {
        own = Union(own, TransformVertices(job, vertices.first, vertices.end));
    });
    job.slots[participant].bounds = own;
    WaitForAll(job);

    if (job.givenBands != nullptr) {
        DrawGivenBands(job);
        return;
    }

    // Every participant works out the same layout from the same bounds.
    PointBounds bounds;
    for (int p = 0; p < participants; ++p)
        bounds = Union(bounds, job.slots[p].bounds);
    BandLayout layout = LayoutOf(job, bounds);
    // Rows that no band draws are cleared in shares; no band touches them.
    if (bandsClear)
        ClearShareOutside(job, layout.starts[0], layout.starts[layout.count], participant);
    const bool banded = layout.count > 1;
    if (banded || job.passes.faceValues != nullptr) {
        const std::size_t groups = (job.model.faceCount + FACE_GROUP - 1) / FACE_GROUP;
        TakeChunks(job.nextGroups, groups, FACE_GROUP_CHUNK,
                   [&](Share share) { PrepareFaceGroups(job, share, banded); });
        WaitForAll(job);
    }
    if (banded && job.rowTimes != nullptr)
        BalanceBands(layout, *job.rowTimes);
    if (participant == 0)
        job.layout = layout;
    // Bands are taken in order by whoever is free; each writes only its own rows.
    TakeChunks(job.nextBand, static_cast<std::size_t>(layout.count), 1, [&](Share band) {
        const int b = static_cast<int>(band.first);
        const auto bandStart = std::chrono::steady_clock::now();
        if (bandsClear)
            ClearRows(job, layout.starts[b], layout.starts[b + 1]);
        job.passes.faces(job.model, job.maps, job.scratch, job.buffers, layout.Band(b));
        if (job.rowTimes != nullptr)
            job.bandSeconds[b] =
                std::chrono::duration<float>(std::chrono::steady_clock::now() - bandStart).count();
    });
}

// What each row of the automatic bands took, half from this frame and half from the frames before.
void UpdateRowTimes(const FrameJob& job, RowTimes& rowTimes)
{
    const BandLayout& layout = job.layout;
    if (layout.count < 2)
        return;
    for (int b = 0; b < layout.count; ++b) {
        const RowRange rows = layout.Band(b);
        if (rows.first >= rows.end)
            continue;
        const float perRow = job.bandSeconds[b] / static_cast<float>(rows.end - rows.first);
        for (std::int32_t r = rows.first; r < rows.end; ++r)
            rowTimes[r] = rowTimes[r] > 0.0f ? 0.5f * (rowTimes[r] + perRow) : perRow;
    }
}

CellRect Clamped(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    CellRect r{std::clamp(x0, 0, FRAME_WIDTH), std::clamp(y0, 0, FRAME_HEIGHT),
               std::clamp(x1, 0, FRAME_WIDTH), std::clamp(y1, 0, FRAME_HEIGHT)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return {};
    return r;
}

bool IsEmpty(const CellRect& r)
{
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

CellRect Union(const CellRect& a, const CellRect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The cells the faces may have written: every filler and line drawer writes only inside its corners'
// bounding box, cut to the frame. A box wider or taller than 16 bits is not a bound (the set-up forms
// coordinate differences in 16 bits, and wrapped ones step anywhere in the frame).
CellRect FaceCells(const FrameJob& job, const PointBounds& b)
{
    if (job.model.faceCount == 0 || b.minX > b.maxX)
        return {};
    if (b.maxX - b.minX > 32767 || b.maxY - b.minY > 32767)
        return WHOLE_FRAME;
    return Clamped(b.minX, b.minY, b.maxX + 1, b.maxY + 1);
}

// The selection rectangle's corners, as DrawSelectionFrame draws it.
struct SelectionCorners {
    std::int32_t minX, minY, maxX, maxY;
};

SelectionCorners SelectionFrameCorners(const ModelStore& model, std::uint8_t selectedBody)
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
    return {std::clamp(std::max(minX, 1), -FAR, FAR), std::clamp(std::max(minY, 1), -FAR, FAR),
            std::clamp(std::min(maxX, 897), -FAR, FAR), std::clamp(std::min(maxY, 597), -FAR, FAR)};
}

// Its lines run between the corners, the vertical ones thickened two columns to the right; the clamp
// may leave the minimum above the maximum.
CellRect SelectionFrameCells(const SelectionCorners& c)
{
    return Clamped(std::min(c.minX, c.maxX), std::min(c.minY, c.maxY), std::max(c.minX, c.maxX) + 3,
                   std::max(c.minY, c.maxY) + 1);
}

void DrawSelectionLines(const SelectionCorners& c, FrameBuffers& buffers)
{
    const auto [minX, minY, maxX, maxY] = c;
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

// What a frame wrote, for the next frame's clear.
struct WrittenCells {
    CellRect pixels;
    bool pixelRowsKept = false; // the frame's nextPixelRows hold the columns of each row it wrote
    CellRect depth;
};

// Below this many cells of box per face, widening the spans face by face costs about what it saves.
constexpr std::int64_t MIN_SPAN_CELLS_PER_FACE = 512;

// Everything of a frame after its clears are chosen: the participants' work, then the selection frame.
WrittenCells DrawFrame(FrameJob& job)
{
    const FrameView& view = job.view;
    ModelStore& model = job.model;
    // The selected body's vertices past the count belong to no share, but are shifted all the same.
    ShiftSelectedBody(model, view, model.vertexCount, MAX_VERTICES);
    if (job.pool != nullptr) {
        auto work = [&job](int participant) { DrawShare(job, participant); };
        RunOnWorkers(*job.pool, work, job.participants);
    } else {
        DrawShare(job, 0);
    }

    PointBounds bounds;
    for (int p = 0; p < job.participants; ++p)
        bounds = Union(bounds, job.slots[p].bounds);
    const CellRect faces = FaceCells(job, bounds);
    WrittenCells written{.pixels = view.fadeTrails ? WHOLE_FRAME : faces,
                         .depth = job.passes.writesDepth ? faces : CellRect{}};
    // Sparse pixels on a large box: the spans of their rows, formed after every clear of this frame.
    const std::int64_t cells = static_cast<std::int64_t>(faces.x1 - faces.x0) * (faces.y1 - faces.y0);
    if (!view.fadeTrails && job.passes.pixelSpans != nullptr && job.nextPixelRows != nullptr &&
        !IsEmpty(faces) && cells > MIN_SPAN_CELLS_PER_FACE * model.faceCount) {
        job.nextPixelRows->fill({FRAME_WIDTH, 0});
        job.passes.pixelSpans(model, job.scratch, *job.nextPixelRows);
        written.pixelRowsKept = true;
    }
    if (view.drawSelectionFrame) {
        written.pixelRowsKept = false;
        const SelectionCorners corners = SelectionFrameCorners(model, view.selectedBody);
        DrawSelectionLines(corners, job.buffers);
        written.pixels = Union(written.pixels, SelectionFrameCells(corners));
    }
    return written;
}

} // namespace

void PrepareBuffers(const FrameView& view, FrameBuffers& buffers)
{
    if (view.fadeTrails)
        FadeFrame(buffers.pixels.data(), 1);
    else
        FillCells(buffers.pixels.data(), buffers.pixels.size(), 0);
    FillCells(buffers.depth.data(), buffers.depth.size(), DepthClearOf(view.renderMode));
}

namespace {

// A one-thread frame after a full clear: the automatic bands, or the bands given.
void RenderFrameAlone(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      const std::span<const RowRange>* bands)
{
    FrameJob job{.view = view,
                 .model = model,
                 .maps = maps,
                 .buffers = buffers,
                 .scratch = Scratch(),
                 .passes = PassesFor(view.renderMode),
                 .set = BuildSinCosSet(view.rotationY, view.rotationX),
                 .pixelClear = view.fadeTrails ? CellRect{} : WHOLE_FRAME,
                 .depthClear = WHOLE_FRAME,
                 .depthValue = DepthClearOf(view.renderMode),
                 .givenBands = bands};
    DrawFrame(job);
}

} // namespace

void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers)
{
    RenderFrameAlone(view, model, maps, buffers, nullptr);
}

void RenderFrameBands(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      std::span<const RowRange> bands)
{
    RenderFrameAlone(view, model, maps, buffers, &bands);
}

PoolStart StartFrameRenderer(FrameRenderer& renderer, int threads)
{
    return StartWorkerPool(renderer.workers, threads);
}

void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                 FrameRenderer& renderer)
{
    const std::int32_t depthValue = DepthClearOf(view.renderMode);
    const ModePasses passes = PassesFor(view.renderMode);
    int participants = renderer.workers.participants;
    // With the automatic bands the team is as large as the frames' times show pays.
    int step = -1;
    if (renderer.bandRows == 0 && participants > 1) {
        const std::uint64_t workload = static_cast<std::uint64_t>(view.renderMode) << 48 |
                                       static_cast<std::uint64_t>(model.faceCount) << 24 | model.vertexCount;
        step = ChooseTeamStep(renderer.team, participants, workload);
        participants = TeamSizeOf(step, participants);
    }
    const auto start = std::chrono::steady_clock::now();
    FrameJob job{.view = view,
                 .model = model,
                 .maps = maps,
                 .buffers = buffers,
                 .scratch = Scratch(),
                 .pool = participants > 1 ? &renderer.workers : nullptr,
                 .participants = participants,
                 .passes = passes,
                 .set = BuildSinCosSet(view.rotationY, view.rotationX),
                 .pixelClear = view.fadeTrails ? CellRect{} : renderer.pixelsWritten,
                 .pixelRows = renderer.pixelRowsKept ? &renderer.pixelRows : nullptr,
                 .nextPixelRows = &renderer.pixelRows,
                 // Cells outside the last frame's rectangle hold the last clear value; another value
                 // clears them all.
                 .depthClear = renderer.depthClear == depthValue ? renderer.depthWritten : WHOLE_FRAME,
                 .depthValue = depthValue,
                 .bandRows = renderer.bandRows,
                 .rowTimes = renderer.bandRows == 0 ? &renderer.rowTimes : nullptr};
    const WrittenCells written = DrawFrame(job);
    if (job.rowTimes != nullptr)
        UpdateRowTimes(job, renderer.rowTimes);
    if (step >= 0)
        RecordTeamTime(renderer.team, step,
                       std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
    renderer.pixelsWritten = written.pixels;
    renderer.pixelRowsKept = written.pixelRowsKept;
    renderer.depthWritten = written.depth;
    renderer.depthClear = job.depthValue;
}

void DrawSelectionFrame(const ModelStore& model, std::uint8_t selectedBody, FrameBuffers& buffers)
{
    DrawSelectionLines(SelectionFrameCorners(model, selectedBody), buffers);
}

} // namespace quorvex
