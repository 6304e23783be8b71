// Merging the file's meshes by position, and filling the model store with the merged mesh.
#include "import/imported_mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quorvex {

namespace {

// Joins the meshes of a file into one mesh with each position stored once, then copies as many
// whole parts as fit into a ModelStore and words what was lost. For each mesh the caller runs
// BeginMeshPart, AddMergedTriangle per triangle, and EndMeshPart, all on one MeshMerge. Its hash
// table and positions last across meshes, which is what joins vertices between them, while the
// local index map starts afresh each time. FillModelStore works from the finished mesh and its
// notes alone.
constexpr std::size_t FIRST_SLOTS = 1024;

// A coordinate as the join compares it: NaN and infinities count as 0 (and are noted), -0 as +0.
float JoinedCoordinate(float value, ImportNotes& notes)
{
    if (!std::isfinite(value)) {
        ++notes.nonFinite;
        return 0.0f;
    }
    return value + 0.0f; // -0 + +0 is +0 when rounding to nearest
}

// Equal positions must give equal hashes, so p has to come from JoinedCoordinate, which leaves one
// bit pattern for zero.
std::uint64_t PositionHash(const Float3& p)
{
    const std::uint64_t xy = std::uint64_t{std::bit_cast<std::uint32_t>(p.x)} |
                             std::uint64_t{std::bit_cast<std::uint32_t>(p.y)} << 32;
    std::uint64_t h =
        xy * 0x9E3779B97F4A7C15u ^ std::uint64_t{std::bit_cast<std::uint32_t>(p.z)} * 0xC2B2AE3D27D4EB4Fu;
    // FindSlot uses the low bits alone, and a product's low bits depend on just the low bits of
    // its factors. Floats such as 0.5, 1 and 2 have 23 zero bits there and y sits in the upper
    // half, so without this fold many positions would crowd into the same slots.
    return h ^ h >> 31;
}

// Same as comparing values here, since NaN and -0 are gone by now, and it agrees with the hash.
bool SameBits(const Float3& a, const Float3& b)
{
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// The slot holding p, or the free slot where it belongs.
std::size_t FindSlot(const MeshMerge& merge, const Float3& p)
{
    // The mask stands for a modulo because the size is a power of two. The table must not be
    // empty, or the mask would wrap to all ones.
    const std::size_t mask = merge.slots.size() - 1;
    std::size_t slot = PositionHash(p) & mask;
    // Probes one slot at a time, from the last back to 0. It ends because at least half of the
    // slots are free.
    while (merge.slots[slot] != MeshMerge::NO_INDEX && !SameBits(merge.mesh.positions[merge.slots[slot]], p))
        slot = (slot + 1) & mask;
    return slot;
}

void GrowSlots(MeshMerge& merge)
{
    // The old slots can be thrown away: the positions hold all that is needed to fill the table
    // again. Every entry has to be placed anew since a new size means a new mask.
    merge.slots.assign(merge.slots.empty() ? FIRST_SLOTS : merge.slots.size() * 2, MeshMerge::NO_INDEX);
    for (std::uint32_t i = 0; i < merge.mesh.positions.size(); ++i)
        merge.slots[FindSlot(merge, merge.mesh.positions[i])] = i;
}

std::uint32_t JoinPosition(MeshMerge& merge, const Float3& corner)
{
    ImportNotes& notes = merge.mesh.notes;
    const Float3 p{JoinedCoordinate(corner.x, notes), JoinedCoordinate(corner.y, notes),
                   JoinedCoordinate(corner.z, notes)};
    if (merge.slots.empty())
        GrowSlots(merge);
    std::size_t slot = FindSlot(merge, p);
    if (merge.slots[slot] != MeshMerge::NO_INDEX)
        return merge.slots[slot];
    // Fewer positions than 2^32: each takes 12 bytes, far beyond the importer's address space.
    const auto index = static_cast<std::uint32_t>(merge.mesh.positions.size());
    merge.mesh.positions.push_back(p);
    merge.slots[slot] = index;
    // Grows after the new index is stored, at the 513th position for 1024 slots (1026 > 1024). The
    // slot found above means nothing after that, so index is what gets returned.
    if (merge.mesh.positions.size() * 2 > merge.slots.size())
        GrowSlots(merge);
    return index;
}

void AppendPart(std::string& text, const std::string& part)
{
    if (!part.empty())
        text.append(text.empty() ? "" : "; ").append(part);
}

// 0 takes the plural: "0 faces", "1 face", "2 faces".
std::string Counted(std::uint64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// Clearing the map matters because local index 0 of this mesh is another vertex than local index 0
// of the last one.
void BeginMeshPart(MeshMerge& merge, std::uint32_t vertexCount)
{
    merge.localToMerged.assign(vertexCount, MeshMerge::NO_INDEX);
    merge.mesh.notes.sourceVertices += vertexCount;
}

void AddMergedTriangle(MeshMerge& merge, const std::array<std::uint32_t, 3>& local,
                       const std::array<Float3, 3>& corners)
{
    std::array<std::uint32_t, 3> merged{};
    for (int i = 0; i < 3; ++i) {
        // Every local index must be below the vertexCount given to BeginMeshPart; it is not
        // checked here. The reference stays valid through JoinPosition, which leaves localToMerged
        // alone.
        std::uint32_t& index = merge.localToMerged[local[i]];
        if (index == MeshMerge::NO_INDEX)
            index = JoinPosition(merge, corners[i]);
        merged[i] = index;
    }
    // A triangle whose corners joined to the same position is kept too, so the triangle count
    // follows the calls.
    merge.mesh.triangles.push_back(merged);
}

// Call once after the mesh's last triangle. A mesh without triangles still counts in the vertex
// notes, but it added no positions, so leaving out its part loses nothing.
void EndMeshPart(MeshMerge& merge, std::uint32_t usedVertices)
{
    ImportedMesh& mesh = merge.mesh;
    mesh.notes.usedVertices += usedVertices;
    const std::size_t before = mesh.parts.empty() ? 0 : mesh.parts.back().triangleEnd;
    if (mesh.triangles.size() > before)
        mesh.parts.push_back({static_cast<std::uint32_t>(mesh.positions.size()),
                              static_cast<std::uint32_t>(mesh.triangles.size())});
}

bool LooksMisread(const ImportNotes& notes)
{
    // Multiplied in 64 bits so that a large count cannot wrap. 3 used of 10 gives 9 < 10, true; 4
    // of 12 gives 12 < 12, false; no vertices at all is false.
    return std::uint64_t{notes.usedVertices} * 3 < notes.sourceVertices;
}

ModelReadResult FillModelStore(const ImportedMesh& mesh, ModelStore& model)
{
    // Whole parts only, as the 3DS reader keeps whole objects: the parts before any part form a
    // mesh whose indices all lie below its vertex count.
    std::size_t kept = 0;
    // The ends are running totals, so once one part passes a limit no later part can fit, and the
    // loop may stop there.
    while (kept < mesh.parts.size() && mesh.parts[kept].vertexEnd <= MAX_VERTICES &&
           mesh.parts[kept].triangleEnd <= MAX_FACES)
        ++kept;
    // With nothing kept the end is 0, 0 and the model comes out empty.
    const MeshPart end = kept == 0 ? MeshPart{} : mesh.parts[kept - 1];
    ResizeModel(model, end.vertexEnd, end.triangleEnd);
    // This many positions are enough: the kept triangles use no vertex at or past the last kept
    // part's vertexEnd.
    std::copy(mesh.positions.begin(), mesh.positions.begin() + end.vertexEnd, model.vertices.begin());
    for (std::uint32_t f = 0; f < end.triangleEnd; ++f)
        for (int c = 0; c < 3; ++c)
            model.faces[f].v[c] = mesh.triangles[f][c];

    ModelReadResult result;
    const ImportNotes& notes = mesh.notes;
    if (kept < mesh.parts.size()) {
        // Set before the other notes are added, so that the test at the end does not turn it into
        // Damaged.
        result.status = ModelReadStatus::LimitReached;
        AppendPart(result.message,
                   "the mesh would pass " + std::to_string(MAX_VERTICES) + " vertices or faces at mesh " +
                       std::to_string(kept + 1) + " of " + std::to_string(mesh.parts.size()) + "; kept the " +
                       std::to_string(kept) + " before it (" + Counted(end.vertexEnd, "vertex", "vertices") +
                       ", " + Counted(end.triangleEnd, "face", "faces") + ")");
    }
    // Reads like "dropped 3 points and 1 line (only triangles are shown)"; a kind with a count of
    // 0 is left out.
    if (notes.points != 0 || notes.lines != 0) {
        std::string dropped = "dropped ";
        if (notes.points != 0)
            dropped += Counted(notes.points, "point", "points");
        if (notes.points != 0 && notes.lines != 0)
            dropped += " and ";
        if (notes.lines != 0)
            dropped += Counted(notes.lines, "line", "lines");
        AppendPart(result.message, dropped + " (only triangles are shown)");
    }
    if (notes.badFaces != 0)
        AppendPart(result.message,
                   Counted(notes.badFaces, "face", "faces") + " with an index past their vertices dropped");
    if (notes.nonFinite != 0)
        AppendPart(result.message,
                   Counted(notes.nonFinite, "non-finite coordinate", "non-finite coordinates") +
                       " read as 0");
    // No triangle at all: what the file held instead is the reason it holds no mesh.
    if (mesh.parts.empty())
        result.message = NoTriangleReason(notes);
    else if (LooksMisread(notes))
        AppendPart(result.message, "only " + std::to_string(notes.usedVertices) + " of its " +
                                       std::to_string(notes.sourceVertices) +
                                       " vertices are used: the importer may have misread the file");
    result.droppedFaces = notes.badFaces;
    result.nonFiniteCoordinates = notes.nonFinite;
    // Any note, even one about dropped points, makes a Complete result Damaged. So does a mesh
    // without triangles, since NoTriangleReason has a text for every case.
    if (result.status == ModelReadStatus::Complete && !result.message.empty())
        result.status = ModelReadStatus::Damaged;
    return result;
}

std::string NoTriangleReason(const ImportNotes& notes)
{
    if (notes.points != 0 && notes.lines == 0)
        return "the file holds only points (" + std::to_string(notes.points) + "), no faces";
    if (notes.lines != 0 && notes.points == 0)
        return "the file holds only lines (" + std::to_string(notes.lines) + "), no faces";
    // After the two tests above, points and lines are either both zero or both not, so looking at
    // lines is enough.
    if (notes.lines != 0)
        return "the file holds only points and lines (" + Counted(notes.points, "point", "points") + ", " +
               Counted(notes.lines, "line", "lines") + "), no faces";
    return "the file holds no mesh";
}

} // namespace quorvex
