// One frame: its clears, the rotation and projection, then the faces by their mode's passes, in row bands
// on the worker pool.
#include "pipeline/render_frame.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <span>

#include "math/rounding.h"
#include "pipeline/corner_values.h"
#include "pipeline/frame_clears.h"
#include "pipeline/mode_passes.h"
#include "raster/draw_line.h"
#include "raster/screen_point.h"

namespace quorvex {

namespace {

void ProjectVertices(ModelStore& model, const FrameView& view, std::size_t first, std::size_t end)
{
    const float scale = view.scale;
    for (std::size_t i = first; i < end; ++i) {
        Float3& v = model.transformedVertices[i];
        v = {v.x * scale + view.centreX, v.y * scale + view.centreY, v.z * scale + PROJECTION_OFFSET_Z};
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

// Below these a chunk saves less than handing it to another thread costs.
constexpr std::size_t VERTEX_CHUNK = 1024;
constexpr std::size_t FACE_GROUP_CHUNK = 2048 / FACE_GROUP;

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
    ProjectVertices(model, job.view, first, end);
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
            for (std::uint32_t index : model.faces[f].v) {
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
    // A store too small for the body (never in the lathe scene, whose mesh holds all three) gives no
    // vertex, and the corners stay beyond every edge.
    const std::size_t first = 256u * selectedBody;
    const std::size_t end = std::min<std::size_t>(first + 256, model.transformedVertices.size());
    for (std::size_t i = first; i < end; ++i) {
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
    ShiftSelectedBody(model, view, model.vertexCount, model.transformedVertices.size());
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

// The one-thread frames' scratch, grown to the mesh of the frame.
CornerScratch& AloneScratch(const ModelStore& model)
{
    static CornerScratch scratch;
    ReserveCornerScratch(scratch, model.vertexCount, model.faceCount);
    return scratch;
}

// A one-thread frame after a full clear: the automatic bands, or the bands given.
void RenderFrameAlone(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      const std::span<const RowRange>* bands)
{
    const ModePasses passes = PassesFor(view.renderMode);
    FrameJob job{.view = view,
                 .model = model,
                 .maps = maps,
                 .buffers = buffers,
                 .scratch = AloneScratch(model),
                 .passes = passes,
                 .set = BuildSinCosSet(view.rotationY, view.rotationX),
                 .pixelClear = view.fadeTrails ? CellRect{} : WHOLE_FRAME,
                 .depthClear = WHOLE_FRAME,
                 .depthValue = passes.depthClear,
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

void ReserveFrameRenderer(FrameRenderer& renderer, const ModelStore& model)
{
    ReserveCornerScratch(renderer.scratch, model.vertexCount, model.faceCount);
}

void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                 FrameRenderer& renderer)
{
    const ModePasses passes = PassesFor(view.renderMode);
    const std::int32_t depthValue = passes.depthClear;
    int participants = renderer.workers.participants;
    // With the automatic bands the team is as large as the frames' times show pays.
    int step = -1;
    if (renderer.bandRows == 0 && participants > 1) {
        static_assert(MAX_VERTICES < 1u << 24 && MAX_FACES < 1u << 24, "both counts fit 24 bits of the key");
        const std::uint64_t workload = static_cast<std::uint64_t>(view.renderMode) << 48 |
                                       static_cast<std::uint64_t>(model.faceCount) << 24 | model.vertexCount;
        step = ChooseTeamStep(renderer.team, participants, workload);
        participants = TeamSizeOf(step, participants);
    }
    ReserveFrameRenderer(renderer, model); // allocates only when the caller has not
    const auto start = std::chrono::steady_clock::now();
    FrameJob job{.view = view,
                 .model = model,
                 .maps = maps,
                 .buffers = buffers,
                 .scratch = renderer.scratch,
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
