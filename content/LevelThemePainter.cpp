#include "content/LevelThemePainter.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "mine/MineBlockManager.h"

namespace Kelvo::Content {

Core::MessageSystem::Listener<Core::LevelPreparedMessage> LevelThemePainter::PreparedListener() {
    return Core::MessageSystem::Listener<Core::LevelPreparedMessage>::Bind<
        &LevelThemePainter::OnLevelPrepared>(this);
}

void LevelThemePainter::OnEnabled() {
    Core::MessageSystem::Messenger& messenger = Core::MessageSystem::Messenger::GetOrCreate(Owner());
    m_messenger = &messenger;
    messenger.AddListener<Core::LevelPreparedMessage>(PreparedListener());
    // A level prepared before this came to life still gets its look.
    Core::LevelPreparedMessage last;
    if (messenger.GetMostRecentMessage(last))
        OnLevelPrepared(last);
}

void LevelThemePainter::OnDisabled() {
    if (Core::MessageSystem::Messenger* messenger = m_messenger.Get())
        messenger->RemoveListener<Core::LevelPreparedMessage>(PreparedListener());
}

void LevelThemePainter::Fields(Engine::FieldVisitor& v) {
    v("m_builder", m_builder);
    v("m_camera", m_camera);
    v("m_light", m_light);
}

void LevelThemePainter::OnLevelPrepared(Core::LevelPreparedMessage message) {
    Paint(ThemeOf(message.LevelNumber));
}

const LevelTheme& LevelThemePainter::ThemeOf(int levelNumber) const {
    const MineBlockManager* builder = m_builder.Get();
    if (builder && !builder->m_levels.empty() && levelNumber >= 0) {
        const std::string& name = builder->GetLevel(levelNumber).Theme();
        for (const LevelTheme& theme : m_themes)
            if (theme.m_name == name)
                return theme;
    }
    return m_themes.front();
}

void LevelThemePainter::Paint(const LevelTheme& theme) const {
    if (Engine::Camera* camera = m_camera.Get())
        camera->SetBackgroundColor(glm::vec4(theme.m_sky, 1.0f));
    if (Engine::Light* light = m_light.Get())
        light->SetColor(theme.m_light);
    Engine::RenderSettings::SetFogColor(theme.m_horizon);
    Engine::RenderSettings::SetFogRange(theme.m_fogRange.x, theme.m_fogRange.y);
    Engine::RenderSettings::SetAmbientColor(theme.m_ambient);
    const MineLookMaterials& m = m_materials;
    const std::pair<const std::shared_ptr<Engine::Material>&, glm::vec4> colours[] = {
        {m.Earth, glm::vec4(theme.m_earth, 1)},
        {m.Top, glm::vec4(theme.m_top, 1)},
        {m.Blade, glm::vec4(theme.m_blade, 1)},
        {m.OreEarth, glm::vec4(theme.m_oreEarth, 1)},
        {m.OreTop, glm::vec4(theme.m_oreTop, 1)},
        {m.Floor, glm::vec4(theme.m_floor, 1)},
        {m.Water, theme.m_water},
        {m.Cloud, theme.m_cloud}};
    for (const auto& [material, colour] : colours)
        if (material)
            material->SetBaseColor(colour);
}

} // namespace Kelvo::Content
