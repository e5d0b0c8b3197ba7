#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::Gl {

// The font the UI uses unless told otherwise: fonts/DejaVuSans-Bold.ttf in the assets folder,
// else the one installed by the Debian font package.
inline std::filesystem::path DefaultFontFile(const std::filesystem::path& assetsFolder) {
    const std::filesystem::path shipped = assetsFolder / "fonts" / "DejaVuSans-Bold.ttf";
    std::error_code ignored;
    if (!assetsFolder.empty() && std::filesystem::exists(shipped, ignored))
        return shipped;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

// A TrueType font baked once into a single-channel signed-distance atlas (stb_truetype), so
// text stays sharp at every size: Latin-1 and a few symbols. Layout happens in pixels, y up.
class FontAtlas {
public:
    struct Glyph {
        glm::vec2 UvMin{0.0f}, UvMax{0.0f}; // atlas rows run top to bottom
        glm::vec2 Offset{0.0f};             // bitmap's top-left from the pen, in bake pixels, y up
        glm::vec2 Size{0.0f};               // bitmap size in bake pixels
        float Advance = 0;                  // in bake pixels
    };
    // A glyph placed by layout: its quad in pixels (y up) and its atlas rectangle.
    struct PlacedGlyph {
        glm::vec2 Min{0.0f}, Max{0.0f};
        glm::vec2 UvMin{0.0f}, UvMax{0.0f};
    };

    // Bakes the font file; false with `error` set when it cannot be read or parsed.
    bool Load(const std::filesystem::path& file, std::string& error);
    bool Loaded() const { return !m_pixels.empty(); }

    int AtlasWidth() const { return m_width; }
    int AtlasHeight() const { return m_height; }
    const std::vector<std::uint8_t>& AtlasPixels() const { return m_pixels; }

    // Lays out UTF-8 text at `pixelSize` (the em size) in the box from `boxMin` to `boxMax`,
    // wrapping at spaces to the box width, aligned by `horizontal` and `vertical` (-1 left or
    // bottom, 0 centre, 1 right or top). Appends the glyphs to `out`.
    void Layout(std::string_view text, float pixelSize, glm::vec2 boxMin, glm::vec2 boxMax, int horizontal,
                int vertical, std::vector<PlacedGlyph>& out) const;
    // Width in pixels of one line of text.
    float MeasureLine(std::string_view text, float pixelSize) const;
    float LineHeight(float pixelSize) const { return m_lineHeight * pixelSize / BakeSize; }

    static constexpr float BakeSize = 48.0f;

private:
    const Glyph* Find(std::uint32_t codepoint) const;
    float Kerning(std::uint32_t left, std::uint32_t right) const;
    // Splits into lines at newlines and, past `maxWidth`, at the last space.
    std::vector<std::string_view> WrapLines(std::string_view text, float pixelSize, float maxWidth) const;

    std::vector<std::uint8_t> m_fontData;
    std::vector<std::uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    float m_ascent = 0; // bake pixels
    float m_lineHeight = 0;
    float m_scale = 0; // font units to bake pixels
    std::unordered_map<std::uint32_t, Glyph> m_glyphs;
    std::unordered_map<std::uint64_t, float> m_kerning;
};

// Decodes one UTF-8 code point at `index` and moves past it; malformed bytes read as '?'.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& index);

} // namespace Engine::Gl
