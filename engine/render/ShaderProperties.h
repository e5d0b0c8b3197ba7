#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A shader property's name ("_Highlight", "_HitPos"), interned: made once from its text, then
// compared as a number. Code that sets or reads a property every frame keeps one of these;
// building one from text looks the text up in the table of names.
class PropertyName {
public:
    PropertyName() = default;            // the empty name
    PropertyName(std::string_view text); // implicit: a literal names a property anywhere
    PropertyName(const char* text) : PropertyName(std::string_view(text)) {}
    PropertyName(const std::string& text) : PropertyName(std::string_view(text)) {}
    std::string_view Text() const;
    friend bool operator==(PropertyName, PropertyName) = default;

private:
    std::uint32_t m_id = 0;
};

// Named float and 4-vector values that shaders read. Materials and per-renderer property blocks
// both keep their values in one of these. A name holds one kind at a time: setting a float under
// a vector's name replaces the vector. The first few values live inline, so copying a block in
// and out of a renderer does not allocate.
class ShaderProperties {
public:
    void SetFloat(PropertyName name, float value) { Set(name, false, glm::vec4(value, 0, 0, 0)); }
    void SetVector(PropertyName name, glm::vec4 value) { Set(name, true, value); }
    // Missing names (or names of the other kind) read as 0 and the zero vector.
    float GetFloat(PropertyName name) const;
    glm::vec4 GetVector(PropertyName name) const;
    bool HasFloat(PropertyName name) const;
    bool HasVector(PropertyName name) const;
    bool Has(PropertyName name) const { return Find(name) != nullptr; }
    bool Empty() const { return m_count == 0; }
    std::size_t FloatCount() const;
    std::size_t VectorCount() const;
    void Clear();

private:
    struct Entry {
        PropertyName Name;
        bool IsVector = false;
        glm::vec4 Value{0.0f};
    };
    static constexpr std::size_t InlineCount = 8;

    void Set(PropertyName name, bool isVector, glm::vec4 value);
    const Entry* Find(PropertyName name) const;
    Entry& At(std::size_t i) { return i < InlineCount ? m_inline[i] : m_more[i - InlineCount]; }
    const Entry& At(std::size_t i) const { return i < InlineCount ? m_inline[i] : m_more[i - InlineCount]; }

    std::array<Entry, InlineCount> m_inline{};
    std::vector<Entry> m_more; // past the inline ones, rarely used
    std::size_t m_count = 0;
};

} // namespace Engine
