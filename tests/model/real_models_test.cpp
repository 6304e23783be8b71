// Every real model file of the shared collection reads with the figures its manifest gives.
#ifdef QUORVEX_MODELS_DIR

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/mesh_bounds.h"
#include "model/model_file.h"
#include "model_fixtures.h"

namespace quorvex::test {
namespace {

// Checks the model readers against a folder of real files, whose path comes from
// QUORVEX_MODELS_DIR. The FILES table drives three of the four tests: one compares each full read
// with its row, one cuts the 3DS files short and compares the result with the full read, and one
// checks that the folders hold nothing unlisted. The remaining test feeds in a text file with a
// 3DS name. Reads go into a ModelStore that is reused from file to file, so results are valid only
// until the next ReadModel on the same store.
const std::filesystem::path MODELS = QUORVEX_MODELS_DIR;

// The rows of FILES fill these fields by position, so a field added or moved here means changing
// every row.
struct RealFile {
    const char* path;
    ModelFileKind kind;
    std::uint32_t vertices, faces;
    ModelReadStatus status;
    // Nine significant digits are enough to identify a float exactly, which is what lets the
    // bounds be compared bit for bit after parsing.
    const char* boundsMin; // per-axis, "%.9g"
    const char* boundsMax;
    std::uint64_t checksum; // FNV-1a 64 over the vertex floats, then the face indices, little-endian
};

constexpr auto OK = ModelReadStatus::Complete;

// From the manifest: every file whole, the three whose merged mesh passes 65,535 vertices or faces too.
const RealFile FILES[] = {
    {"3ds/cube_with_materials.3ds", FileKind3ds, 8, 12, OK, "0 0 0", "1 1 1", 0xe0a5ee46c67255d5},
    {"3ds/cube_four_instances.3ds", FileKind3ds, 8, 12, OK, "0 0 0", "1 1 1", 0xe0a5ee46c67255d5},
    {"3ds/cube_hierarchy.3ds", FileKind3ds, 8, 12, OK, "-1 -1 -1", "1 1 1", 0xd3cf8424f345119d},
    {"3ds/bacchus.3ds", FileKind3ds, 283, 508, OK, "-0.543549001 -0.245867997 -0.267672986",
     "0.562268972 0.258074999 0.261895001", 0x38bfc34a8089c695},
    {"3ds/mar_rifle.3ds", FileKind3ds, 421, 572, OK, "-3.52258801 -71.3026581 -21.5369053",
     "3.52262211 44.9789963 20.2328548", 0xa1ebbe5f9b8dda4b},
    {"3ds/cart_wheel.3DS", FileKind3ds, 720, 1400, OK, "-16.1000004 11.0649796 0.900003433",
     "16.1000004 14.0649786 33.0999985", 0x7c06e97de1661666},
    {"3ds/gear.3ds", FileKind3ds, 1776, 1767, OK, "-183.677032 -4.3920784 -179.289932",
     "179.072052 53.855072 183.47049", 0x3c47ea4c993cd32d},
    {"3ds/jeep1.3ds", FileKind3ds, 1948, 2032, OK, "-5.52923679 -4.34786272 -0.0260483027",
     "5.52923679 12.2980156 7.6135397", 0x985d8b362ba09f69},
    {"3ds/ball-1.3ds", FileKind3ds, 1889, 3480, OK, "-4.99326229 -5.04154778 -5.02437496",
     "5.10164928 5.04913044 5.06977367", 0xbf3bb9f2c565847d},
    {"3ds/marsglobalsurvr.3ds", FileKind3ds, 4424, 7132, OK, "-1.05418742 -6.98902321 -1.25273097",
     "5.0586648 6.98902321 3.02001166", 0xb997f822726cfcda},
    {"3ds/endoscope.3ds", FileKind3ds, 5064, 8761, OK, "0.0224182606 -0.444054604 -0.432213873",
     "4.74473906 0.933678627 0.436207324", 0x0e9280801e42c42c},
    {"3ds/soldier_ant.3ds", FileKind3ds, 8718, 17384, OK, "-1.14799404 -0.247081548 0.00779963844",
     "1.15673554 1.48510432 0.593852878", 0x62e031527be81452},
    {"3ds/pyramob.3DS", FileKind3ds, 18876, 31460, OK, "-71.0305023 1.81997216 -50.3484726",
     "32.0527039 81.5975189 59.068409", 0xb0e3782027de1c21},
    {"3ds/skylab.3ds", FileKind3ds, 21316, 35910, OK, "-12.8250237 -15.1411209 -11.2238216",
     "15.632719 22.1250229 8.21346664", 0xe46c910519c02cb6},
    {"3ds/hubble.3ds", FileKind3ds, 32280, 58460, OK, "-675.448486 -1601.21692 -536.848694",
     "680.714661 313.547241 533.809265", 0x3d22019c2d4b8533},
    {"3ds/bunny-res1.3ds", FileKind3ds, 36743, 69451, OK, "-0.0946898982 0.0329874009 -0.0618735999",
     "0.0610091016 0.187321007 0.0587996989", 0x149c534abbae562a},
    {"3ds/heart.3ds", FileKind3ds, 90748, 184240, OK, "-4.81915998 -12.5410004 -10.7938004",
     "7.95510006 6.39004993 2.93865991", 0xce36b6d622ac95ad},
    {"3ds/car-body.3ds", FileKind3ds, 93517, 170667, OK, "-139.586182 -92.4997787 -35.5317078",
     "130.311691 84.9542542 35.5317078", 0x19c11d00899b7066},
    {"asc/cube01.asc", FileKindAsc, 8, 12, OK, "-1.01318705 -0.999930024 -9.99999997e-07",
     "0.986814022 1.00006998 2", 0x36442b9245f02658},
    {"asc/car01.asc", FileKindAsc, 561, 573, OK, "-1.72137105 -4.00388908 -1.07241702",
     "1.72137296 3.99737191 0.767373025", 0x9eeba3858d738cc2},
    {"asc/hammer02.asc", FileKindAsc, 460, 784, OK, "-2.99402308 -4 -2.99404001", "2.99402308 4 2.99403906",
     0xf6326aaa8508e4c5},
    {"asc/hammer03.asc", FileKindAsc, 460, 784, OK, "-2.39207697 -2.07423401 -4.00000477",
     "3.57660294 3.89205003 4.00000381", 0x69f9616b35c958a4},
    {"asc/sphere01.asc", FileKindAsc, 482, 960, OK, "-4 -4 -4", "4 4 4", 0xdafe5b894fedfc95},
};

// Hashes only the first vertexCount vertices and faceCount faces, so whatever a reused store holds
// beyond them has no effect. The order of vertices, axes and face corners all counts.
std::uint64_t Checksum(const ModelStore& model)
{
    std::uint64_t h = 0xcbf29ce484222325;
    // Feeds the low bytes of value, lowest first, whatever the byte order of the host: 0x0102 with
    // bytes = 2 mixes in 02, then 01.
    const auto add = [&h](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k) {
            h ^= (value >> 8 * k) & 0xFF;
            // The product wraps modulo 2^64, as FNV-1a expects; unsigned arithmetic makes that
            // well defined.
            h *= 0x100000001b3;
        }
    };
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        add(Bits(model.vertices[i].x), 4);
        add(Bits(model.vertices[i].y), 4);
        add(Bits(model.vertices[i].z), 4);
    }
    for (std::size_t j = 0; j < model.faceCount; ++j)
        for (std::uint32_t index : model.faces[j].v)
            add(index, 2);
    return h;
}

// Reads three numbers separated by spaces. The text must be followed by something other than a
// space, as the terminating zero of the table's literals is, because the skipping loop has no end
// check of its own. A number that is absent stays 0.
Float3 ParseFloat3(std::string_view text)
{
    float v[3] = {};
    const char* at = text.data();
    for (float& f : v) {
        // from_chars does not skip leading spaces itself and would stop without reading a number.
        while (*at == ' ')
            ++at;
        // The returned pointer is the first character not consumed: in "-1 -1 -1" the first pass
        // stops at offset 2, the space, and the next one parses from offset 3.
        at = std::from_chars(at, text.data() + text.size(), f).ptr;
    }
    return {v[0], v[1], v[2]};
}

// Compares bits, with no tolerance, so even 0 and -0 count as different.
void ExpectSameFloat3(const Float3& a, const Float3& b)
{
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
}

TEST(RealModelFiles, ReadWithTheManifestsFigures)
{
    // One store serves all files, so a read must also replace what a larger model left: the 8
    // vertices of cube01.asc follow the 93,517 of car-body.3ds.
    auto model = NewStore();
    for (const RealFile& f : FILES) {
        SCOPED_TRACE(f.path);
        const Bytes file = FileBytes(MODELS / f.path);
        ASSERT_FALSE(file.empty());
        const TailBytes bytes(file);
        // The kind is found from the bytes alone; the path and its extension are not passed in.
        ASSERT_EQ(ModelFileKindOf(bytes.Span()), f.kind);
        const ModelReadResult r = ReadModel(f.kind, bytes.Span(), *model);
        EXPECT_EQ(r.status, f.status) << r.message;
        EXPECT_EQ(r.droppedFaces, 0u);
        // The counts are fatal checks because the checksum and the bounds mean nothing for a mesh
        // of another size.
        ASSERT_EQ(model->vertexCount, f.vertices);
        ASSERT_EQ(model->faceCount, f.faces);
        EXPECT_EQ(Checksum(*model), f.checksum);
        const MeshBounds b = ComputeMeshBounds(*model);
        ExpectSameFloat3(b.min, ParseFloat3(f.boundsMin));
        ExpectSameFloat3(b.max, ParseFloat3(f.boundsMax));
    }
}

// Needs four bytes from at onwards. Each byte is widened to unsigned before its shift, so a top
// byte of 0x80 or more does not run into the sign of an int. Bytes 10 02 00 00 give 0x210, or 528.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

// A plain walk of a sound file's tree: where each mesh object ends and how many vertices and faces its
// first mesh holds. Independent of the reader, for what a cut file must still give.
struct ObjectSpan {
    // Offset in the file just past the object, comparable directly with the length of a cut file.
    std::size_t end;
    std::size_t vertices, faces;
};

// Trusts the lengths stored in the file, so it must be given a whole, well-formed one: a stored
// length of 0 would keep the walk in place for ever.
std::vector<ObjectSpan> MeshObjects(const Bytes& file)
{
    std::vector<ObjectSpan> objects;
    // Returns the offsets of the chunks with this id that lie directly between from and to. A
    // chunk starts with a two-byte id and a four-byte length that includes these six bytes, so
    // adding the length leads to the next sibling: offset 6 with length 10 leads to 16.
    const auto children = [&file](std::size_t from, std::size_t to, std::uint16_t id) {
        std::vector<std::size_t> found;
        for (std::size_t at = from; at + 6 <= to; at += Le32(file, at + 2))
            if ((file[at] | file[at + 1] << 8) == id)
                found.push_back(at);
        return found;
    };
    const std::size_t mainEnd = Le32(file, 2);
    for (std::size_t editor : children(6, mainEnd, 0x3D3D))
        for (std::size_t object : children(editor + 6, editor + Le32(file, editor + 2), 0x4000)) {
            const std::size_t end = object + Le32(file, object + 2);
            // An object's name, ended by a zero byte, stands between its header and its child
            // chunks. For an object at 100 named "Box", the name starts at 106, the zero is at 109
            // and the children start at 110.
            std::size_t name = object + 6;
            while (file[name] != 0)
                ++name;
            // Objects without a mesh chunk are left out, as they add no vertices or faces to
            // expect.
            const std::vector<std::size_t> meshes = children(name + 1, end, 0x4100);
            if (meshes.empty())
                continue;
            const std::size_t meshEnd = meshes[0] + Le32(file, meshes[0] + 2);
            ObjectSpan span{end, 0, 0};
            // The list opens with its count, two bytes after the six-byte header. A mesh without
            // such a list keeps the count 0.
            for (std::size_t list : children(meshes[0] + 6, meshEnd, 0x4110))
                span.vertices = file[list + 6] | file[list + 7] << 8;
            for (std::size_t list : children(meshes[0] + 6, meshEnd, 0x4120))
                span.faces = file[list + 6] | file[list + 7] << 8;
            objects.push_back(span);
        }
    return objects;
}

// Cut anywhere, a file reads as the start of its whole mesh: never other vertices or faces, and at least
// the objects that lie wholly before the cut. Cut by one byte, it loses none of them.
TEST(RealModelFiles, CutFilesKeepTheWholeObjectsBeforeTheCut)
{
    auto full = NewStore();
    auto cut = NewStore();
    for (const RealFile& f : FILES) {
        if (f.kind != FileKind3ds)
            continue;
        SCOPED_TRACE(f.path);
        const Bytes file = FileBytes(MODELS / f.path);
        // A complete read comes first, since MeshObjects relies on sound lengths.
        ASSERT_EQ(ReadModel(FileKind3ds, file, *full).status, f.status);
        const std::vector<ObjectSpan> objects = MeshObjects(file);
        // Cuts fall one byte before the end, at each object's end and at 23 evenly spaced places;
        // a file of 2,400 bytes is also cut at 100, 200 and so on to 2,300.
        std::vector<std::size_t> cuts = {file.size() - 1};
        for (const ObjectSpan& o : objects)
            cuts.push_back(o.end);
        for (std::size_t k = 1; k < 24; ++k)
            cuts.push_back(file.size() * k / 24);
        for (std::size_t n : cuts) {
            // An object that ends with the file gives a cut that removes nothing, which would
            // rightly read as complete.
            if (n >= file.size())
                continue;
            SCOPED_TRACE("cut at byte " + std::to_string(n));
            const TailBytes bytes(std::span(file.data(), n));
            const ModelReadResult r = ReadModel(FileKind3ds, bytes.Span(), *cut);
            EXPECT_NE(r.status, ModelReadStatus::Complete);
            EXPECT_NE(r.message.find("past the end of the file"), std::string::npos) << r.message;
            // Only the part both models have is compared, which keeps the comparison in range
            // before the counts themselves are checked below.
            ExpectSameVertices(full->vertices.data(), cut->vertices.data(),
                               std::min(cut->vertexCount, full->vertexCount));
            ExpectSameFaces(full->faces.data(), cut->faces.data(), std::min(cut->faceCount, full->faceCount));
            ASSERT_LE(cut->vertexCount, full->vertexCount);
            ASSERT_LE(cut->faceCount, full->faceCount);
            std::size_t vertices = 0, faces = 0;
            // An object ending exactly at the cut is still whole. With objects ending at 500 and
            // 900, a cut at 700 requires only the first.
            for (const ObjectSpan& o : objects)
                if (o.end <= n) {
                    vertices += o.vertices;
                    faces += o.faces;
                }
            // A lower bound, not an equality: the reader may also keep data from an object the cut
            // runs through, and the walk counts only each object's first mesh.
            EXPECT_GE(cut->vertexCount, vertices);
            EXPECT_GE(cut->faceCount, faces);
            if (n == file.size() - 1) {
                EXPECT_EQ(cut->vertexCount, full->vertexCount);
                EXPECT_EQ(cut->faceCount, full->faceCount);
            }
        }
    }
}

TEST(RealModelFiles, TextThatIsNotA3dsFileGoesToTheAscReaderAndYieldsNothing)
{
    const Bytes file = FileBytes(MODELS / "3ds/wrong.3ds");
    ASSERT_FALSE(file.empty());
    const TailBytes bytes(file);
    ASSERT_EQ(ModelFileKindOf(bytes.Span()), FileKindAsc);
    auto model = NewStore();
    const ModelReadResult r = ReadModel(FileKindAsc, bytes.Span(), *model);
    EXPECT_EQ(r.status, ModelReadStatus::Damaged);
    EXPECT_EQ(model->vertexCount, 0);
    EXPECT_EQ(model->faceCount, 0);
}

TEST(RealModelFiles, EveryFileInTheFolderIsCovered)
{
    // This file has no row in FILES, since it has a test of its own, so it is entered by hand.
    std::set<std::string> listed = {"3ds/wrong.3ds"};
    for (const RealFile& f : FILES)
        listed.insert(f.path);
    // The listing does not descend into subfolders; one would itself appear as an unlisted entry
    // and fail. Names must match the table in case too, as in "cart_wheel.3DS".
    for (const char* folder : {"3ds", "asc"})
        for (const auto& entry : std::filesystem::directory_iterator(MODELS / folder))
            EXPECT_TRUE(listed.count(std::string(folder) + "/" + entry.path().filename().string()))
                << entry.path();
}

} // namespace
} // namespace quorvex::test

#endif // QUORVEX_MODELS_DIR
