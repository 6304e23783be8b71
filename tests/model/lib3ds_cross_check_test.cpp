// The 3DS export read by an independent reader, Debian's lib3ds 1.3: same counts, floats and faces.
#ifdef QUORVEX_LIB3DS

#include <filesystem>
#include <random>

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include "model/write_3ds.h"
#include "model_fixtures.h"

namespace quorvex::test {
namespace {

// Fills a store with random geometry, exports it with Write3dsModel, loads the file through lib3ds
// and compares the result with the store. The positions go into transformedVertices, which is the
// array the export is checked against. This test covers sizes that fit one mesh, where counts and
// indices must match directly; the next covers a split export, where only the order of faces and
// the corner positions can be compared. Fixed seeds keep the input repeatable.
TEST(Lib3dsCrossCheck, ReadsTheExportWithTheSameMesh)
{
    const TempFolder folder;
    const std::filesystem::path& dir = folder.path;
    std::mt19937 rng(17);
    for (const std::uint32_t size : {1u, 4u, 1000u, 65535u}) {
        SCOPED_TRACE(size);
        auto model = NewStore();
        ResizeModel(*model, size, size);
        std::uniform_real_distribution<float> coordinate(-5000.0f, 5000.0f);
        std::uniform_int_distribution<std::uint32_t> index(0, size - 1);
        for (std::size_t i = 0; i < size; ++i) {
            model->transformedVertices[i] = {coordinate(rng), coordinate(rng), coordinate(rng)};
            for (std::uint32_t& v : model->faces[i].v)
                v = index(rng);
        }
        const std::filesystem::path target = dir / "object.3ds";
        const ModelWriteResult w = Write3dsModel(*model, target);
        ASSERT_TRUE(w.ok) << w.message;

        Lib3dsFile* file = lib3ds_file_load(target.c_str());
        ASSERT_NE(file, nullptr);
        // The mesh belongs to the loaded file, so lib3ds_file_free must come after the last
        // comparison.
        const Lib3dsMesh* mesh = file->meshes;
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->next, nullptr);
        // The counts are asserted, not just expected, because the loop below uses size to index
        // lib3ds's arrays.
        ASSERT_EQ(mesh->points, size);
        ASSERT_EQ(mesh->faces, size);
        for (std::size_t i = 0; i < size; ++i) {
            const Float3& v = model->transformedVertices[i];
            // Comparing bit patterns also tells 0 from -0, which a float comparison would treat as
            // equal.
            ASSERT_EQ(Bits(mesh->pointL[i].pos[0]), Bits(v.x)) << "vertex " << i;
            ASSERT_EQ(Bits(mesh->pointL[i].pos[1]), Bits(v.y)) << "vertex " << i;
            ASSERT_EQ(Bits(mesh->pointL[i].pos[2]), Bits(v.z)) << "vertex " << i;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(mesh->faceL[i].points[k], model->faces[i].v[k]) << "face " << i;
        }
        lib3ds_file_free(file);
    }
}

// A mesh past one object's 65,535 vertices and faces, split by the writer: the meshes in file order give
// the same faces in the same order, each corner at its written position.
TEST(Lib3dsCrossCheck, ReadsASplitExportAsTheSameFaces)
{
    const TempFolder folder;
    const std::filesystem::path& dir = folder.path;
    auto model = NewStore();
    constexpr std::uint32_t VERTICES = 90000, FACES = 180000;
    ResizeModel(*model, VERTICES, FACES);
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> coordinate(-5000.0f, 5000.0f);
    for (std::uint32_t i = 0; i < VERTICES; ++i)
        model->transformedVertices[i] = {coordinate(rng), coordinate(rng), coordinate(rng)};
    // Mostly near neighbours, as a real mesh's faces are, and now and then anywhere.
    std::uniform_int_distribution<std::uint32_t> anywhere(0, VERTICES - 1);
    for (std::uint32_t j = 0; j < FACES; ++j) {
        // Two successive faces share each start vertex, and the modulo keeps v + 2 in range: v is
        // at most 89997, so the last corner is at most 89999. Face 179996 wraps to v = 0.
        const std::uint32_t v = j / 2 % (VERTICES - 2);
        // About one face in eight takes its middle corner from anywhere in the mesh, so a split
        // cannot rely on a face's vertices lying close together.
        model->faces[j] = {{v, rng() % 8 ? v + 1 : anywhere(rng), v + 2}};
    }
    const std::filesystem::path target = dir / "object.3ds";
    const ModelWriteResult w = Write3dsModel(*model, target);
    ASSERT_TRUE(w.ok) << w.message;

    Lib3dsFile* file = lib3ds_file_load(target.c_str());
    ASSERT_NE(file, nullptr);
    // j is not reset between meshes: it is the face's number in the whole model, while f restarts
    // at 0 in each mesh.
    std::uint32_t j = 0, meshes = 0;
    for (const Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next, ++meshes) {
        EXPECT_LE(mesh->points, 65535u);
        EXPECT_LE(mesh->faces, 65535u);
        for (std::uint32_t f = 0; f < mesh->faces && j < FACES; ++f, ++j)
            for (int k = 0; k < 3; ++k) {
                // Each mesh numbers its vertices on its own, so indices cannot be compared with
                // the model's; both sides are resolved to positions first.
                const Float3& v = model->transformedVertices[model->faces[j].v[k]];
                const float* read = mesh->pointL[mesh->faceL[f].points[k]].pos;
                ASSERT_EQ(Bits(read[0]), Bits(v.x)) << "face " << j << ", corner " << k;
                ASSERT_EQ(Bits(read[1]), Bits(v.y)) << "face " << j << ", corner " << k;
                ASSERT_EQ(Bits(read[2]), Bits(v.z)) << "face " << j << ", corner " << k;
            }
    }
    EXPECT_EQ(j, FACES);
    // At 65,535 faces per mesh, two meshes hold 131,070, so 180,000 faces need at least three.
    EXPECT_GT(meshes, 2u);
    lib3ds_file_free(file);
}

} // namespace
} // namespace quorvex::test

#endif // QUORVEX_LIB3DS
