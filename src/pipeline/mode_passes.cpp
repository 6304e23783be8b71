// The render modes' passes and their table.
#include "pipeline/mode_passes.h"

#include <algorithm>
#include <type_traits>

#include "math/rounding.h"
#include "pipeline/corner_values.h"
#include "raster/depth_line.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

// Modes 3, 5, 11 and 12: the triangles' and the lines' corners are the same records. The Gouraud line
// ends are the Gouraud triangles' corners, and the double-textured corners the bump triangles'.
static_assert(std::is_same_v<TexturedTriangle::Vertex, TexturedLineEnd>);
static_assert(std::is_same_v<GouraudTriangle::Vertex, GouraudLineEnd>);

// The face a frame pass prefetches for while it draws an earlier one: the cells of a small face are
// mostly cache misses, and the set-up of the faces between hides them.
inline constexpr std::size_t PREFETCH_AHEAD = 8;

// The depth and pixel cells at a face's corners, brought towards the cache before the face is drawn.
void PrefetchCorners(const ScreenPoint* points, const FrameBuffers& buffers, const Face& face)
{
    for (std::uint32_t index : face.v) {
        const ScreenPoint p = points[index];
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
    // In locals, so that the calls of the draws need not reload them.
    const Face* faces = model.faces.data();
    const ScreenPoint* points = scratch.points.data();
    const GroupRows* groupRows = scratch.groupRows.data();
    const auto drawFace = [&](std::size_t f) {
        if (buffers != nullptr && f + PREFETCH_AHEAD < count) {
            PrefetchCorners(points, *buffers, faces[f + PREFETCH_AHEAD]);
        }
        draw(faces[f]);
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
        const GroupRows g = groupRows[group];
        if (!reaches(g.first, g.last))
            continue;
        const std::size_t end = std::min(count, (group + 1) * FACE_GROUP);
        if (g.first >= rows.first && g.last < rows.end) {
            for (std::size_t f = group * FACE_GROUP; f < end; ++f)
                drawFace(f); // the whole group lies in the band
            continue;
        }
        for (std::size_t f = group * FACE_GROUP; f < end; ++f) {
            const Face& face = faces[f];
            const std::int16_t y0 = points[face.v[0]].y;
            const std::int16_t y1 = points[face.v[1]].y;
            const std::int16_t y2 = points[face.v[2]].y;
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
    const ScreenPoint* points = scratch.points.data();
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        for (std::uint32_t index : face.v) {
            const ScreenPoint p = points[index];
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
    FlatTriangle::Vertex* corners = scratch.Corners<FlatTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        corners[i] = {ToScreenPoint(p), {RoundToInt16(p.z)}};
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
void DrawFlatFaces(const ModelStore& model, const CornerScratch& scratch, const Vertex* corners, Fill fill,
                   FrameBuffers& buffers, RowRange rows)
{
    const Face* first = model.faces.data();
    const std::uint32_t* colours = scratch.faceColours.data();
    ForEachFace(model, scratch, &buffers, rows, [&](const Face& face) {
        const auto [i0, i1, i2] = face.v;
        fill(buffers, {{corners[i0], corners[i1], corners[i2]}}, {colours[&face - first]}, rows);
    });
}

void FlatFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
               RowRange rows)
{
    DrawFlatFaces(model, scratch, scratch.Corners<FlatTriangle::Vertex>(), ActiveKernels().flat, buffers,
                  rows);
}

// Every face with its corners' values as formed, and the same constants.
template <class Vertex, class Fill, class Constants>
void DrawFaces(const ModelStore& model, const CornerScratch& scratch, const Vertex* corners, Fill fill,
               const Constants& k, FrameBuffers& buffers, RowRange rows)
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
    GouraudTriangle::Vertex* corners = scratch.Corners<GouraudTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = scratch.cornerColours[i];
        corners[i] = MakeGouraudVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                       Channel(texel, 8), Channel(texel, 0));
    }
}

void GouraudFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch, FrameBuffers& buffers,
                  RowRange rows)
{
    DrawFaces(model, scratch, scratch.Corners<GouraudTriangle::Vertex>(), ActiveKernels().gouraud,
              GouraudFill::Constants{}, buffers, rows);
}

// Environment corners, of the triangles and the lines: the light-map coordinate of the rotated normal as
// the texture coordinate. A bad file's normal (NaN or long) gives a coordinate outside the map, and the
// filler skips its faces.
void EnvironmentCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                        std::size_t end)
{
    TexturedTriangle::Vertex* corners = scratch.Corners<TexturedTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        corners[i] = MakeTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), l.u, l.v);
    }
}

void EnvironmentFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                      FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch, scratch.Corners<TexturedTriangle::Vertex>(), ActiveKernels().textured,
              TexturedFill::Constants{maps.spotLightMap.texels.data()}, buffers, rows);
}

// Texture corners, of the triangles and the lines: the vertex's stored texture coordinate.
void TextureCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                    std::size_t end)
{
    TexturedTriangle::Vertex* corners = scratch.Corners<TexturedTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        corners[i] = MakeTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v);
    }
}

void TextureFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                  FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch, scratch.Corners<TexturedTriangle::Vertex>(), ActiveKernels().textured,
              TexturedFill::Constants{maps.texture.texels.data()}, buffers, rows);
}

// Gouraud-textured corners: the Gouraud colour and the stored texture coordinate.
void GouraudTextureCorners(const ModelStore& model, const MapSet& maps, CornerScratch& scratch,
                           std::size_t first, std::size_t end)
{
    CornerColours(model, maps, scratch, first, end);
    GouraudTexturedTriangle::Vertex* corners = scratch.Corners<GouraudTexturedTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const std::uint32_t texel = scratch.cornerColours[i];
        const TexCoord t = model.texCoords[i];
        corners[i] = MakeGouraudTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), Channel(texel, 16),
                                               Channel(texel, 8), Channel(texel, 0), t.u, t.v);
    }
}

void GouraudTextureFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFaces(model, scratch, scratch.Corners<GouraudTexturedTriangle::Vertex>(),
              ActiveKernels().gouraudTextured, GouraudTexturedFill::Constants{maps.texture.texels.data()},
              buffers, rows);
}

// Float-depth corners: the projected depth as it is, unrounded.
void FlatFloatDepthCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                           std::size_t end)
{
    FlatFloatDepthTriangle::Vertex* corners = scratch.Corners<FlatFloatDepthTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        corners[i] = {ToScreenPoint(p), {p.z}};
    }
}

void FlatFloatDepthFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    DrawFlatFaces(model, scratch, scratch.Corners<FlatFloatDepthTriangle::Vertex>(),
                  ActiveKernels().flatFloatDepth, buffers, rows);
}

// Bump and double-textured corners: the rounded depth, the stored texture coordinate and the light-map
// coordinate of the rotated normal, unclamped: the fillers' reads wrap or turn black, never leave a map.
void BumpCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                 std::size_t end)
{
    BumpTriangle::Vertex* corners = scratch.Corners<BumpTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        corners[i] = MakeBumpVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v, l.u, l.v);
    }
}

void BumpFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
               FrameBuffers& buffers, RowRange rows)
{
    const BumpMaps bump{maps.heightMap.heights.data(), maps.spotLightMap.texels.data()};
    DrawFaces(model, scratch, scratch.Corners<BumpTriangle::Vertex>(), ActiveKernels().bump, bump, buffers,
              rows);
}

void DoubleTexturedFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                         FrameBuffers& buffers, RowRange rows)
{
    const DoubleTexturedMaps textured{maps.texture.texels.data(), maps.spotLightMap.texels.data()};
    DrawFaces(model, scratch, scratch.Corners<BumpTriangle::Vertex>(), ActiveKernels().doubleTextured,
              textured, buffers, rows);
}

// The stored texture coordinate twice: once for the height map, once for the texture.
void BumpTexturedCorners(const ModelStore& model, const MapSet&, CornerScratch& scratch, std::size_t first,
                         std::size_t end)
{
    BumpTexturedTriangle::Vertex* corners = scratch.Corners<BumpTexturedTriangle::Vertex>();
    for (std::size_t i = first; i < end; ++i) {
        const Float3& p = model.transformedVertices[i];
        const TexCoord t = model.texCoords[i];
        const LightMapCoord l = LightMapCoordOf(model.transformedNormals[i]);
        corners[i] =
            MakeBumpTexturedVertex(ToScreenPoint(p), RoundToInt16(p.z), t.u, t.v, l.u, l.v, t.u, t.v);
    }
}

void BumpTexturedFaces(const ModelStore& model, const MapSet& maps, const CornerScratch& scratch,
                       FrameBuffers& buffers, RowRange rows)
{
    const BumpTexturedMaps textured{{maps.heightMap.heights.data(), maps.spotLightMap.texels.data()},
                                    maps.texture.texels.data()};
    DrawFaces(model, scratch, scratch.Corners<BumpTexturedTriangle::Vertex>(), ActiveKernels().bumpTextured,
              textured, buffers, rows);
}

// One line per face, corner 0 to corner 1, handed over as the records of corner 1 and corner 0; the
// corners are those of the Gouraud triangles.
void GouraudLineFaces(const ModelStore& model, const MapSet&, const CornerScratch& scratch,
                      FrameBuffers& buffers, RowRange rows)
{
    const GouraudLineEnd* corners = scratch.Corners<GouraudTriangle::Vertex>();
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        DrawGouraudLine(buffers, corners[face.v[1]], corners[face.v[0]], rows);
    });
}

void TexturedLinesOn(const std::uint32_t* map, const ModelStore& model, const CornerScratch& scratch,
                     FrameBuffers& buffers, RowRange rows)
{
    const TexturedLineEnd* corners = scratch.Corners<TexturedTriangle::Vertex>();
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
    const ScreenPoint* points = scratch.points.data();
    ForEachFace(model, scratch, rows, [&](const Face& face) {
        const ScreenPoint p0 = points[face.v[0]];
        const ScreenPoint p1 = points[face.v[1]];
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

} // namespace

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
        return {.corners = FlatFloatDepthCorners,
                .faces = FlatFloatDepthFaces,
                .faceValues = FlatFaceColours,
                .depthClear = static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS)};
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

} // namespace quorvex
