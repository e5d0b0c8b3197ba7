#include "mine/SpawnWater.h"

#include "engine/core/Runtime.h"

void SpawnWater::Fields(Engine::FieldVisitor& v) {
    v("WaterTemplate", WaterTemplate);
    v("WaterTemplateScale", WaterTemplateScale);
    v("Position", Position);
    v("WaterAmount", WaterAmount);
}

void SpawnWater::Spawn() {
    Engine::SceneObject& parent = Engine::CreateObject("SpawnedWater");
    m_parent = &parent;
    if (WaterTemplate) {
        const Engine::SceneObject& tile = *WaterTemplate;
        // The amounts are bounds, so a fractional amount rounds up.
        for (int x = 0; static_cast<float>(x) < WaterAmount.x; ++x)
            for (int z = 0; static_cast<float>(z) < WaterAmount.y; ++z) {
                glm::vec3 at{static_cast<float>(x) * WaterTemplateScale.x, 0.0f,
                             static_cast<float>(z) * WaterTemplateScale.y};
                Engine::Clone(tile, at, glm::quat(1, 0, 0, 0))
                    .GetTransform()
                    .SetParent(&parent.GetTransform(), true);
            }
    }
    parent.GetTransform().SetPosition(Position);
}

void SpawnWater::Cleanup() {
    if (Engine::SceneObject* parent = m_parent.Get())
        Engine::Destroy(*parent);
}
