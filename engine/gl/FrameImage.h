#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine::Gl {

// A frame read back from the screen: RGBA bytes, top row first (as image files store them).
struct FrameImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    // The pixel in column x, row y counted from the top.
    glm::u8vec4 At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * Width + x) * 4;
        return {Rgba[at], Rgba[at + 1], Rgba[at + 2], Rgba[at + 3]};
    }
    bool Empty() const { return Rgba.empty(); }
};

// Reads the current framebuffer (what has been drawn this frame, before it is shown).
FrameImage ReadFramebuffer(int width, int height);
// Writes the frame as an opaque PNG; false with `error` set when the file cannot be written.
bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string& error);

} // namespace Engine::Gl
