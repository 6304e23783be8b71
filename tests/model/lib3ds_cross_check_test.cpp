// The 3DS export read by an independent reader, Debian's lib3ds 1.3: same counts, floats and faces.
#ifdef QUORVEX_LIB3DS

#include <filesystem>
#include <random>

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <unistd.h>

#include "model/write_3ds.h"
#include "model_fixtures.h"

namespace quorvex::test {
namespace {

TEST(Lib3dsCrossCheck, ReadsTheExportWithTheSameMesh)
{
    char pattern[] = "/tmp/quorvex_lib3ds_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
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
        const Lib3dsMesh* mesh = file->meshes;
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->next, nullptr);
        ASSERT_EQ(mesh->points, size);
        ASSERT_EQ(mesh->faces, size);
        for (std::size_t i = 0; i < size; ++i) {
            const Float3& v = model->transformedVertices[i];
            ASSERT_EQ(Bits(mesh->pointL[i].pos[0]), Bits(v.x)) << "vertex " << i;
            ASSERT_EQ(Bits(mesh->pointL[i].pos[1]), Bits(v.y)) << "vertex " << i;
            ASSERT_EQ(Bits(mesh->pointL[i].pos[2]), Bits(v.z)) << "vertex " << i;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(mesh->faceL[i].points[k], model->faces[i].v[k]) << "face " << i;
        }
        lib3ds_file_free(file);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quorvex::test

#endif // QUORVEX_LIB3DS
