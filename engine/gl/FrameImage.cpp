#include "engine/gl/FrameImage.h"

#include "engine/gl/GlApi.h"

#include <algorithm>
#include <stb_image_write.h>

namespace Engine::Gl {

FrameImage ReadFramebuffer(int width, int height) {
    FrameImage image;
    image.Width = std::max(width, 0);
    image.Height = std::max(height, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * image.Height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows start at the bottom; files and FrameImage start at the top.
    image.Rgba.resize(bottomUp.size());
    for (int row = 0; row < image.Height; ++row)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * (image.Height - 1 - row)),
                    rowBytes, image.Rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * row));
    return image;
}

bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string& error) {
    if (image.Empty()) {
        error = "no frame to write";
        return false;
    }
    std::vector<std::uint8_t> opaque = image.Rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    if (!stbi_write_png(file.string().c_str(), image.Width, image.Height, 4, opaque.data(),
                        image.Width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace Engine::Gl
