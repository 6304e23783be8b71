// Encoding images: opaque RGB PNG with exact values, JPEG close to them, and PNG files read back.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace quorvex {
namespace {

// Named for the test and the process, as other builds on the machine run the same tests.
std::filesystem::path TempFile(const char* name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (std::string("quorvex_png_") + info->name() + "_" + std::to_string(::getpid()) + "_" + name);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decodes encoded bytes through a file, as a viewer would open it; the picture must be width x height.
void ReadBack(const char* name, const std::vector<std::uint8_t>& bytes, int width, int height,
              std::vector<std::uint32_t>& pixels)
{
    const std::filesystem::path file = TempFile(name);
    WriteBytes(file, bytes);
    int readWidth = 0, readHeight = 0;
    std::string error;
    const bool read = LoadPng(file.string(), pixels, readWidth, readHeight, error);
    std::filesystem::remove(file);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(readWidth, width);
    ASSERT_EQ(readHeight, height);
}

// 4 x 3, every channel distinct per pixel, with junk in the top byte that must not become alpha.
constexpr int W = 4, H = 3;
constexpr std::array<std::uint32_t, W* H> PICTURE = {
    0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF123456u, //
    0x80FFFFFFu, 0x00000000u, 0x7F010203u, 0x00FEDCBAu, //
    0x00808080u, 0xAA7F0080u, 0x00FFFF00u, 0x0000FFFFu, //
};

TEST(PngFile, PngIsOpaqueRgbThatReadsBackExactly)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(PICTURE.data(), W, H, bytes, error)) << error;

    // IHDR right after the signature: width, height, bit depth 8, colour type 2 (RGB, no alpha).
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[19], W);
    EXPECT_EQ(bytes[23], H);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);

    std::vector<std::uint32_t> pixels;
    ASSERT_NO_FATAL_FAILURE(ReadBack("picture.png", bytes, W, H, pixels));
    for (int i = 0; i < W * H; ++i)
        EXPECT_EQ(pixels[i], PICTURE[i] & 0x00FFFFFFu) << "pixel " << i % W << "," << i / W;
}

TEST(PngFile, JpegHoldsTheSamePictureNearly)
{
    // Flat 16 x 16 halves: the only losses are the encoder's rounding, a few levels at most.
    constexpr int SIZE = 16;
    std::vector<std::uint32_t> halves(SIZE * SIZE);
    for (int i = 0; i < SIZE * SIZE; ++i)
        halves[i] = i % SIZE < SIZE / 2 ? 0x00C83214u : 0x001E64DCu;
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeJpeg(halves.data(), SIZE, SIZE, bytes, error)) << error;
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF); // start of image
    EXPECT_EQ(bytes[1], 0xD8);

    std::vector<std::uint32_t> pixels;
    ASSERT_NO_FATAL_FAILURE(ReadBack("picture.jpg", bytes, SIZE, SIZE, pixels));
    for (int y : {2, 13})
        for (int x : {2, 13}) {
            const std::uint32_t want = halves[y * SIZE + x], got = pixels[y * SIZE + x];
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 8)
                    << "pixel " << x << "," << y;
        }
}

TEST(PngFile, ReadingAMissingFileSaysWhich)
{
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    std::string error;
    const std::string missing = TempFile("absent.png").string();
    EXPECT_FALSE(LoadPng(missing, pixels, width, height, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
}

} // namespace
} // namespace quorvex
