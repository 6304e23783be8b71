// Saving PNG files: opaque RGB, exact values, and no damage on failure.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quorvex {
namespace {

std::filesystem::path TempDir()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quorvex_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 4 x 3, every channel distinct per pixel, with junk in the top byte that must not become alpha.
constexpr int W = 4, H = 3;
constexpr std::array<std::uint32_t, W* H> PICTURE = {
    0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF123456u, //
    0x80FFFFFFu, 0x00000000u, 0x7F010203u, 0x00FEDCBAu, //
    0x00808080u, 0xAA7F0080u, 0x00FFFF00u, 0x0000FFFFu, //
};

TEST(PngFile, SavesOpaqueRgbThatReadsBackExactly)
{
    const std::filesystem::path file = TempDir() / "picture.png";
    std::string error;
    ASSERT_TRUE(SavePng(file.string(), PICTURE.data(), W, H, error)) << error;

    // IHDR right after the signature: width, height, bit depth 8, colour type 2 (RGB, no alpha).
    const std::vector<unsigned char> bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[19], W);
    EXPECT_EQ(bytes[23], H);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);

    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadPng(file.string(), pixels, width, height, error)) << error;
    ASSERT_EQ(width, W);
    ASSERT_EQ(height, H);
    for (int i = 0; i < W * H; ++i)
        EXPECT_EQ(pixels[i], PICTURE[i] & 0x00FFFFFFu) << "pixel " << i % W << "," << i / W;
}

TEST(PngFile, ReplacesAnOldFileWholeAndFailsWithoutLeavingDebris)
{
    const std::filesystem::path dir = TempDir();
    const std::filesystem::path file = dir / "shot.png";
    std::string error;
    const std::array<std::uint32_t, 1> red = {0x00FF0000u}, blue = {0x000000FFu};
    ASSERT_TRUE(SavePng(file.string(), red.data(), 1, 1, error)) << error;
    ASSERT_TRUE(SavePng(file.string(), blue.data(), 1, 1, error)) << error;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadPng(file.string(), pixels, width, height, error)) << error;
    EXPECT_EQ(pixels, std::vector<std::uint32_t>{0x000000FFu});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    const std::string missing = (dir / "no such folder" / "shot.png").string();
    error.clear();
    EXPECT_FALSE(SavePng(missing, red.data(), 1, 1, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(LoadPng((dir / "absent.png").string(), pixels, width, height, error));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quorvex
