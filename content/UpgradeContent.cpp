#include "content/UpgradeContent.h"

#include "content/ContentKeys.h"
#include "content/ContentRanges.h"
#include "content/MineTuning.h"
#include "content/SpriteLibrary.h"
#include "engine/core/Curve.h"
#include "engine/io/JsonFields.h"
#include "progression/CurveUpgrade.h"

#include <fmt/format.h>
#include <set>

namespace Kelvo::Content {
namespace {

// The sprite fields a record may leave out, with the sprite they then show.
constexpr std::pair<const char*, const char*> UpgradeSpriteDefaults[] = {{"m_icon", "star"},
                                                                         {"m_currencyIcon", "coin"}};
constexpr std::pair<const char*, const char*> ButtonSpriteDefaults[] = {{"m_topBackground", "rounded"},
                                                                        {"m_bottomBackground", "rounded"}};

struct UpgradeRecord {
    std::string m_identifier;
    std::string m_name;
    std::string m_icon;
    std::string m_currencyIcon;
    std::int32_t m_maxLevel = 0;
    std::int32_t m_minCost = 0;
    std::int32_t m_maxCost = 0;
    Engine::Curve m_costProgression;

    void Fields(Engine::FieldVisitor& v) {
        v("m_identifier", m_identifier);
        v("m_name", m_name);
        v("m_icon", m_icon);
        v("m_currencyIcon", m_currencyIcon);
        v("m_maxLevel", m_maxLevel);
        v("m_minCost", m_minCost);
        v("m_maxCost", m_maxCost);
        v("m_costProgression", m_costProgression);
    }
};

struct ButtonRecord {
    glm::vec4 m_baseBackgroundColor{1.0f};
    std::string m_topBackground;
    std::string m_bottomBackground;

    void Fields(Engine::FieldVisitor& v) {
        v("m_baseBackgroundColor", m_baseBackgroundColor);
        v("m_topBackground", m_topBackground);
        v("m_bottomBackground", m_bottomBackground);
    }
};

struct UpgradesFile {
    std::vector<UpgradeRecord> m_upgrades;
    std::vector<ButtonRecord> m_upgradeButtons;

    void Fields(Engine::FieldVisitor& v) {
        v("m_upgrades", m_upgrades);
        v("m_upgradeButtons", m_upgradeButtons);
    }
};

template <std::size_t N>
void FillDefaults(nlohmann::json& document, const char* list,
                  const std::pair<const char*, const char*> (&defaults)[N]) {
    auto it = document.find(list);
    if (it == document.end() || !it->is_array())
        return; // the strict reader reports it
    for (nlohmann::json& element : *it)
        if (element.is_object())
            for (const auto& [key, sprite] : defaults)
                if (!element.contains(key))
                    element[key] = sprite;
}

class Checker {
public:
    explicit Checker(const std::filesystem::path& file) : m_file(file.string()) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& detail) const {
        throw Engine::ContentError(m_file, key, detail);
    }
    const std::string& File() const { return m_file; }
    std::shared_ptr<Engine::Ui::Sprite> Sprite(const std::string& key, const std::string& name) const {
        std::shared_ptr<Engine::Ui::Sprite> sprite = BuiltInSprite(name);
        if (!sprite)
            Fail(key, fmt::format("unknown sprite '{0}'; known sprites: {1}", name, BuiltInSpriteNames()));
        return sprite;
    }

private:
    std::string m_file;
};

std::shared_ptr<Core::Upgrade::CurveUpgrade> MakeUpgrade(const Checker& check, const std::string& key,
                                                         UpgradeRecord& record) {
    if (record.m_identifier.empty())
        check.Fail(key + ".m_identifier", "expected a non-empty identifier");
    if (record.m_maxLevel < 1)
        check.Fail(key + ".m_maxLevel", "expected 1 or more");
    if (record.m_minCost < 0)
        check.Fail(key + ".m_minCost", "expected 0 or more");
    if (record.m_maxCost < record.m_minCost)
        check.Fail(key + ".m_maxCost", "expected at least m_minCost");
    RequireCurveKeys(check.File(), key + ".m_costProgression", record.m_costProgression);
    auto upgrade = std::make_shared<Core::Upgrade::CurveUpgrade>();
    upgrade->m_identifier = record.m_identifier;
    upgrade->m_name = record.m_name;
    upgrade->m_icon = check.Sprite(key + ".m_icon", record.m_icon);
    upgrade->m_currencyIcon = check.Sprite(key + ".m_currencyIcon", record.m_currencyIcon);
    upgrade->m_maxLevel = record.m_maxLevel;
    upgrade->m_minCost = record.m_minCost;
    upgrade->m_maxCost = record.m_maxCost;
    upgrade->m_costProgression = std::move(record.m_costProgression);
    return upgrade;
}

Core::UI::UpgradePanel::UpgradeButtonConfiguration MakeButton(const Checker& check, const std::string& key,
                                                              const ButtonRecord& record) {
    for (int i = 0; i < 4; ++i)
        if (!(record.m_baseBackgroundColor[i] >= 0.0f && record.m_baseBackgroundColor[i] <= 1.0f))
            check.Fail(key + ".m_baseBackgroundColor", "expected 4 numbers from 0 to 1");
    return {record.m_baseBackgroundColor, check.Sprite(key + ".m_topBackground", record.m_topBackground),
            check.Sprite(key + ".m_bottomBackground", record.m_bottomBackground)};
}

} // namespace

UpgradeContent ReadUpgrades(const std::filesystem::path& file) {
    nlohmann::json document = ReadContentObject(file);
    FillDefaults(document, "m_upgrades", UpgradeSpriteDefaults);
    FillDefaults(document, "m_upgradeButtons", ButtonSpriteDefaults);
    UpgradesFile records;
    Engine::JsonFieldReader(document, file.string(), "", &ContentRanges(file)).Read(records);

    const Checker check(file);
    UpgradeContent content;
    std::set<std::string> identifiers;
    for (std::size_t i = 0; i < records.m_upgrades.size(); ++i) {
        const std::string key = fmt::format("m_upgrades[{0}]", i);
        UpgradeRecord& record = records.m_upgrades[i];
        if (!identifiers.insert(record.m_identifier).second)
            check.Fail(key + ".m_identifier",
                       fmt::format("identifier '{0}' is listed twice", record.m_identifier));
        content.Config->m_upgrades.push_back(MakeUpgrade(check, key, record));
    }
    for (std::size_t i = 0; i < records.m_upgradeButtons.size(); ++i)
        content.Buttons.push_back(
            MakeButton(check, fmt::format("m_upgradeButtons[{0}]", i), records.m_upgradeButtons[i]));
    if (content.Buttons.size() != content.Config->m_upgrades.size())
        check.Fail("m_upgradeButtons",
                   fmt::format("expected one button look per upgrade ({0}), found {1}",
                               content.Config->m_upgrades.size(), content.Buttons.size()));
    return content;
}

} // namespace Kelvo::Content
