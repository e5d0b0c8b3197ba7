#include "content/ContentRanges.h"
#include "content/LevelTheme.h"
#include "content/MineTuning.h"
#include "engine/io/JsonFields.h"

#include <fmt/format.h>
#include <set>

namespace Kelvo::Content {
namespace {

// The themes file as a record: the list of themes.
struct ThemesFile {
    std::vector<LevelTheme> m_themes;
    void Fields(Engine::FieldVisitor& v) { v("m_themes", m_themes); }
};

} // namespace

std::vector<LevelTheme> ReadThemes(const std::filesystem::path& file) {
    nlohmann::json document = ReadContentObject(file);
    ThemesFile themes;
    Engine::JsonFieldReader(document, file.string(), "", &ContentRanges(file)).Read(themes);
    if (themes.m_themes.empty())
        throw Engine::ContentError(file.string(), "m_themes", "expected at least one theme");
    std::set<std::string> names;
    for (std::size_t i = 0; i < themes.m_themes.size(); ++i) {
        const LevelTheme& theme = themes.m_themes[i];
        const std::string key = fmt::format("m_themes[{0}]", i);
        if (theme.m_name.empty())
            throw Engine::ContentError(file.string(), key + ".m_name", "expected a name");
        if (!names.insert(theme.m_name).second)
            throw Engine::ContentError(file.string(), key + ".m_name",
                                       fmt::format("a second theme named '{0}'", theme.m_name));
        if (theme.m_fogRange.x >= theme.m_fogRange.y)
            throw Engine::ContentError(file.string(), key + ".m_fogRange",
                                       "expected the haze to start before it is full");
    }
    return themes.m_themes;
}

} // namespace Kelvo::Content
