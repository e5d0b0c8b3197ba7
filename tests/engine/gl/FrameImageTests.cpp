#include "engine/gl/FrameImage.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using Engine::Gl::FrameImage;

namespace {
std::uint32_t BigEndianAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}
} // namespace

TEST(FrameImageTest, PixelsAreAddressedFromTheTopRow) {
    FrameImage image{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    EXPECT_EQ(image.At(1, 0), glm::u8vec4(5, 6, 7, 8));
    EXPECT_EQ(image.At(0, 1), glm::u8vec4(9, 10, 11, 12));
}

TEST(FrameImageTest, WritesAPngOfTheFrameSize) {
    const FrameImage image{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 128)};
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("frame-image-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(Engine::Gl::WritePng(image, file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_EQ(BigEndianAt(bytes, 16), 3u); // IHDR width
    EXPECT_EQ(BigEndianAt(bytes, 20), 2u); // IHDR height
}

TEST(FrameImageTest, AFileThatCannotBeWrittenOrAnEmptyFrameIsAnError) {
    std::string error;
    const FrameImage image{1, 1, {0, 0, 0, 255}};
    EXPECT_FALSE(Engine::Gl::WritePng(image, "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos);
    error.clear();
    EXPECT_FALSE(Engine::Gl::WritePng(FrameImage{}, "/tmp/never.png", error));
    EXPECT_FALSE(error.empty());
}
