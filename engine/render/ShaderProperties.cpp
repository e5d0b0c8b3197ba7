#include "engine/render/ShaderProperties.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Engine {

namespace {
// Every name ever interned, id 0 being the empty name. A deque keeps the texts in place, so the
// map's keys can view them.
struct NameTable {
    std::mutex Lock;
    std::deque<std::string> Texts{std::string()};
    std::unordered_map<std::string_view, std::uint32_t> Ids{{std::string_view(Texts.front()), 0}};
};
NameTable& Names() {
    static NameTable table;
    return table;
}
} // namespace

PropertyName::PropertyName(std::string_view text) {
    NameTable& names = Names();
    std::lock_guard lock(names.Lock);
    if (auto found = names.Ids.find(text); found != names.Ids.end()) {
        m_id = found->second;
        return;
    }
    m_id = static_cast<std::uint32_t>(names.Texts.size());
    names.Ids.emplace(std::string_view(names.Texts.emplace_back(text)), m_id);
}

std::string_view PropertyName::Text() const {
    NameTable& names = Names();
    std::lock_guard lock(names.Lock);
    return names.Texts[m_id];
}

void ShaderProperties::Set(PropertyName name, bool isVector, glm::vec4 value) {
    for (std::size_t i = 0; i < m_count; ++i) {
        Entry& entry = At(i);
        if (entry.Name != name)
            continue;
        if (entry.IsVector == isVector) {
            entry.Value = value;
            return;
        }
        // The other kind under this name goes; the new value joins at the end.
        for (std::size_t j = i + 1; j < m_count; ++j)
            At(j - 1) = At(j);
        --m_count;
        break;
    }
    if (m_count >= InlineCount)
        m_more.resize(m_count + 1 - InlineCount);
    At(m_count++) = Entry{name, isVector, value};
}

const ShaderProperties::Entry* ShaderProperties::Find(PropertyName name) const {
    for (std::size_t i = 0; i < m_count; ++i)
        if (At(i).Name == name)
            return &At(i);
    return nullptr;
}

float ShaderProperties::GetFloat(PropertyName name) const {
    const Entry* entry = Find(name);
    return entry && !entry->IsVector ? entry->Value.x : 0.0f;
}

glm::vec4 ShaderProperties::GetVector(PropertyName name) const {
    const Entry* entry = Find(name);
    return entry && entry->IsVector ? entry->Value : glm::vec4(0.0f);
}

bool ShaderProperties::HasFloat(PropertyName name) const {
    const Entry* entry = Find(name);
    return entry && !entry->IsVector;
}

bool ShaderProperties::HasVector(PropertyName name) const {
    const Entry* entry = Find(name);
    return entry && entry->IsVector;
}

std::size_t ShaderProperties::FloatCount() const {
    std::size_t floats = 0;
    for (std::size_t i = 0; i < m_count; ++i)
        floats += !At(i).IsVector;
    return floats;
}

std::size_t ShaderProperties::VectorCount() const {
    return m_count - FloatCount();
}

void ShaderProperties::Clear() {
    m_count = 0;
    m_more.clear();
}

} // namespace Engine
