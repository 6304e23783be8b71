// Helpers for the model tests: byte builders for hand-made files, bytes placed at the end of an
// allocation so that the sanitizer build catches any read past them, and a scratch folder for writers.
#pragma once

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "../test_files.h"
#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A chunk whose length field covers exactly its header and body, unless length says otherwise.
inline Bytes Chunk(std::uint16_t id, std::initializer_list<Bytes> body, std::int64_t length = -1)
{
    const Bytes content = Cat(body);
    Bytes out;
    Put16(out, id);
    Put32(out,
          length < 0 ? static_cast<std::uint32_t>(6 + content.size()) : static_cast<std::uint32_t>(length));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

inline Bytes Text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// A heap block of exactly the fixture's size, so that the first byte past it is a red zone.
class TailBytes {
public:
    explicit TailBytes(std::span<const std::uint8_t> bytes)
        : size_(bytes.size()), data_(std::make_unique<std::uint8_t[]>(bytes.size()))
    {
        if (size_ != 0)
            std::memcpy(data_.get(), bytes.data(), size_);
    }
    explicit TailBytes(std::string_view text)
        : TailBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
    {
    }
    std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> data_;
};

// A fresh, empty store.
inline std::unique_ptr<ModelStore> NewStore()
{
    return std::make_unique<ModelStore>();
}

// Every stored face names stored vertices only.
inline bool FacesInRange(const ModelStore& model)
{
    for (std::size_t j = 0; j < model.faceCount; ++j)
        for (std::uint32_t index : model.faces[j].v)
            if (index >= model.vertexCount)
                return false;
    return true;
}

inline std::uint32_t Bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

// Bit-for-bit comparison of two vertex arrays; reports the first difference only.
inline void ExpectSameVertices(const Float3* expected, const Float3* read, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Float3 &e = expected[i], &r = read[i];
        if (Bits(e.x) != Bits(r.x) || Bits(e.y) != Bits(r.y) || Bits(e.z) != Bits(r.z)) {
            ADD_FAILURE() << "vertex " << i << ": expected (" << e.x << ", " << e.y << ", " << e.z
                          << "), read (" << r.x << ", " << r.y << ", " << r.z << ")";
            return;
        }
    }
}

inline void ExpectSameFaces(const Face* expected, const Face* read, std::size_t count)
{
    for (std::size_t j = 0; j < count; ++j) {
        const Face &e = expected[j], &r = read[j];
        if (e.v[0] != r.v[0] || e.v[1] != r.v[1] || e.v[2] != r.v[2]) {
            ADD_FAILURE() << "face " << j << ": expected (" << e.v[0] << ", " << e.v[1] << ", " << e.v[2]
                          << "), read (" << r.v[0] << ", " << r.v[1] << ", " << r.v[2] << ")";
            return;
        }
    }
}

// What a reader should make of one fixture.
struct Expect {
    std::size_t vertexCount;
    std::vector<Face> faces;
    ModelReadStatus status = ModelReadStatus::Complete;
    std::uint32_t dropped = 0;
    std::vector<Float3> vertices = {}; // compared bit for bit when given
};

// A reader with its limit of vertices and faces (the readers' default when not given).
using Reader = ModelReadResult (*)(std::span<const std::uint8_t>, ModelStore&, std::uint32_t);

inline void CheckRead(Reader read, std::span<const std::uint8_t> fixture, const Expect& e)
{
    const TailBytes bytes(fixture);
    auto model = NewStore();
    ResizeModel(*model, 99, 99); // the stale counts of an earlier mesh must not survive
    const ModelReadResult r = read(bytes.Span(), *model, MAX_VERTICES);
    EXPECT_EQ(r.status, e.status) << r.message;
    EXPECT_EQ(r.message.empty(), e.status == ModelReadStatus::Complete) << r.message;
    EXPECT_EQ(r.droppedFaces, e.dropped);
    ASSERT_EQ(model->vertexCount, e.vertexCount);
    ASSERT_EQ(model->faceCount, e.faces.size());
    if (!e.vertices.empty())
        ExpectSameVertices(e.vertices.data(), model->vertices.data(), e.vertexCount);
    ExpectSameFaces(e.faces.data(), model->faces.data(), e.faces.size());
}

// A fixture with non-finite coordinates: they read as 0 and are counted, the others read as written.
inline void CheckNonFiniteRead(Reader read, std::span<const std::uint8_t> fixture, std::uint32_t nonFinite,
                               const std::vector<Float3>& expected)
{
    const TailBytes bytes(fixture);
    auto model = NewStore();
    const ModelReadResult r = read(bytes.Span(), *model, MAX_VERTICES);
    EXPECT_EQ(r.status, ModelReadStatus::Damaged);
    EXPECT_EQ(r.nonFiniteCoordinates, nonFinite);
    const std::string said = std::to_string(nonFinite) + " non-finite coordinates read as 0";
    EXPECT_NE(r.message.find(said), std::string::npos) << r.message;
    ASSERT_EQ(model->vertexCount, expected.size());
    ExpectSameVertices(expected.data(), model->vertices.data(), expected.size());
}

// While it lives, a write past bytes fails with EFBIG (as on a full disk) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        applied = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        applied = applied && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied = false; // both the old limit read and the new one set

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A fresh folder for each test that writes files, removed with all it holds afterwards.
class ScratchDir : public ::testing::Test {
protected:
    // Here too, so that a folder that cannot be removed fails the test.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<std::string> Names() const { return NamesIn(dir); }

    const TempFolder folder;
    const std::filesystem::path dir = folder.path;
};

} // namespace quorvex::test
