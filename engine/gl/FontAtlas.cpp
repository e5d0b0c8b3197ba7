#include "engine/gl/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stb_truetype.h>

namespace Engine::Gl {

namespace {

constexpr int Padding = 6;
constexpr unsigned char OnEdge = 128;
constexpr float DistanceScale = 128.0f / Padding;
constexpr int AtlasColumns = 1024;

// The page packs the font cut down to these characters (app/web/CMakeLists.txt): keep the two alike.
std::vector<std::uint32_t> BakedCodepoints() {
    std::vector<std::uint32_t> codepoints;
    for (std::uint32_t c = 32; c < 127; ++c)
        codepoints.push_back(c);
    for (std::uint32_t c = 160; c < 256; ++c)
        codepoints.push_back(c);
    for (std::uint32_t c :
         {0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2606u, 0x2713u, 0x2022u, 0x266Au})
        codepoints.push_back(c);
    return codepoints;
}

std::uint64_t PairKey(std::uint32_t left, std::uint32_t right) {
    return (std::uint64_t(left) << 32) | right;
}

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
           (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
}

// stb_truetype trusts its input: check the header and that every table lies inside the file
// before handing it over, so a broken font file is an error message and not a crash.
bool LooksLikeTrueType(const std::vector<std::uint8_t>& data) {
    if (data.size() < 12)
        return false;
    const std::uint32_t tag = BigEndian32(data, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return false;
    const std::size_t tables = (std::size_t(data[4]) << 8) | data[5];
    if (tables == 0 || 12 + tables * 16 > data.size())
        return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        const std::uint64_t offset = BigEndian32(data, entry + 8), length = BigEndian32(data, entry + 12);
        if (offset + length > data.size())
            return false;
    }
    return true;
}

} // namespace

std::uint32_t NextCodepoint(std::string_view text, std::size_t& index) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0 || index + extra >= text.size()) {
        ++index;
        return '?';
    }
    std::uint32_t codepoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(index + i) & 0xC0) != 0x80) {
            ++index;
            return '?';
        }
        codepoint = (codepoint << 6) | (byte(index + i) & 0x3F);
    }
    index += extra + 1;
    return codepoint;
}

bool FontAtlas::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + file.string();
        return false;
    }
    m_fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!LooksLikeTrueType(m_fontData) || !stbtt_InitFont(&info, m_fontData.data(), 0)) {
        error = "not a TrueType font: " + file.string();
        m_fontData.clear();
        return false;
    }
    m_scale = stbtt_ScaleForMappingEmToPixels(&info, BakeSize);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    m_ascent = static_cast<float>(ascent) * m_scale;
    m_lineHeight = static_cast<float>(ascent - descent + lineGap) * m_scale;

    // Shelf packing into a fixed-width atlas; rows grow it downward.
    struct Bitmap {
        std::uint32_t Codepoint;
        unsigned char* Pixels;
        int Width, Height, X, Y;
    };
    std::vector<Bitmap> bitmaps;
    const std::vector<std::uint32_t> codepoints = BakedCodepoints();
    int penX = 0, penY = 0, rowHeight = 0;
    for (std::uint32_t codepoint : codepoints) {
        if (codepoint != ' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint)) == 0)
            continue;
        int width = 0, height = 0, xoff = 0, yoff = 0;
        unsigned char* pixels = stbtt_GetCodepointSDF(&info, m_scale, static_cast<int>(codepoint), Padding,
                                                      OnEdge, DistanceScale, &width, &height, &xoff, &yoff);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(codepoint), &advance, &bearing);
        Glyph glyph;
        glyph.Advance = static_cast<float>(advance) * m_scale;
        if (pixels) {
            if (penX + width > AtlasColumns) {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            bitmaps.push_back({codepoint, pixels, width, height, penX, penY});
            glyph.Offset = {static_cast<float>(xoff), static_cast<float>(-yoff)};
            glyph.Size = {static_cast<float>(width), static_cast<float>(height)};
            penX += width + 1;
            rowHeight = std::max(rowHeight, height);
        }
        m_glyphs[codepoint] = glyph;
    }
    m_width = AtlasColumns;
    m_height = penY + rowHeight + 1;
    m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
    for (const Bitmap& bitmap : bitmaps) {
        for (int row = 0; row < bitmap.Height; ++row)
            std::copy_n(bitmap.Pixels + row * bitmap.Width, bitmap.Width,
                        m_pixels.begin() + (bitmap.Y + row) * m_width + bitmap.X);
        Glyph& glyph = m_glyphs[bitmap.Codepoint];
        glyph.UvMin = {static_cast<float>(bitmap.X) / m_width, static_cast<float>(bitmap.Y) / m_height};
        glyph.UvMax = {static_cast<float>(bitmap.X + bitmap.Width) / m_width,
                       static_cast<float>(bitmap.Y + bitmap.Height) / m_height};
        stbtt_FreeSDF(bitmap.Pixels, nullptr);
    }
    for (std::uint32_t left : codepoints)
        for (std::uint32_t right : codepoints) {
            if (left > 0x7F || right > 0x7F)
                continue; // kerning pairs that matter for labels are ASCII
            int kern = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left), static_cast<int>(right));
            if (kern != 0)
                m_kerning[PairKey(left, right)] = static_cast<float>(kern) * m_scale;
        }
    return true;
}

const FontAtlas::Glyph* FontAtlas::Find(std::uint32_t codepoint) const {
    auto found = m_glyphs.find(codepoint);
    if (found == m_glyphs.end())
        found = m_glyphs.find('?');
    return found == m_glyphs.end() ? nullptr : &found->second;
}

float FontAtlas::Kerning(std::uint32_t left, std::uint32_t right) const {
    auto found = m_kerning.find(PairKey(left, right));
    return found == m_kerning.end() ? 0.0f : found->second;
}

float FontAtlas::MeasureLine(std::string_view text, float pixelSize) const {
    float width = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t codepoint = NextCodepoint(text, i);
        if (const Glyph* glyph = Find(codepoint))
            width += glyph->Advance + Kerning(previous, codepoint);
        previous = codepoint;
    }
    return width * pixelSize / BakeSize;
}

std::vector<std::string_view> FontAtlas::WrapLines(std::string_view text, float pixelSize,
                                                   float maxWidth) const {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        while (maxWidth > 0 && MeasureLine(paragraph, pixelSize) > maxWidth) {
            // The longest head that fits, broken at a space; a single long word stays whole.
            std::size_t cut = std::string_view::npos;
            for (std::size_t space = paragraph.find(' '); space != std::string_view::npos;
                 space = paragraph.find(' ', space + 1)) {
                if (MeasureLine(paragraph.substr(0, space), pixelSize) > maxWidth)
                    break;
                cut = space;
            }
            if (cut == std::string_view::npos)
                break;
            lines.push_back(paragraph.substr(0, cut));
            paragraph.remove_prefix(cut + 1);
        }
        lines.push_back(paragraph);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

void FontAtlas::Layout(std::string_view text, float pixelSize, glm::vec2 boxMin, glm::vec2 boxMax,
                       int horizontal, int vertical, std::vector<PlacedGlyph>& out) const {
    if (!Loaded() || text.empty() || pixelSize <= 0)
        return;
    const float k = pixelSize / BakeSize;
    const std::vector<std::string_view> lines = WrapLines(text, pixelSize, boxMax.x - boxMin.x);
    const float lineHeight = m_lineHeight * k;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = vertical > 0   ? boxMax.y
                : vertical < 0 ? boxMin.y + blockHeight
                               : (boxMin.y + boxMax.y + blockHeight) * 0.5f;
    float baseline = top - m_ascent * k;
    for (std::string_view line : lines) {
        const float width = MeasureLine(line, pixelSize);
        float penX = horizontal < 0   ? boxMin.x
                     : horizontal > 0 ? boxMax.x - width
                                      : (boxMin.x + boxMax.x - width) * 0.5f;
        std::uint32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            const std::uint32_t codepoint = NextCodepoint(line, i);
            const Glyph* glyph = Find(codepoint);
            if (!glyph)
                continue;
            penX += Kerning(previous, codepoint) * k;
            previous = codepoint;
            if (glyph->Size.x > 0) {
                const glm::vec2 topLeft{penX + glyph->Offset.x * k, baseline + glyph->Offset.y * k};
                out.push_back({{topLeft.x, topLeft.y - glyph->Size.y * k},
                               {topLeft.x + glyph->Size.x * k, topLeft.y},
                               glyph->UvMin,
                               glyph->UvMax});
            }
            penX += glyph->Advance * k;
        }
        baseline -= lineHeight;
    }
}

} // namespace Engine::Gl
