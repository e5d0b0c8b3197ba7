#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>
#include <memory>

namespace Engine::Ui {

class LayoutBox;

// Base of every drawn UI element (images, text labels): a tint colour, an optional material
// (the UI default when empty), and whether it catches pointer hits. It covers the rectangle of
// the LayoutBox on its object; without one it is neither drawn nor hit.
class Graphic : public Component {
public:
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    bool CatchesPointer() const { return m_catchesPointer; }
    void SetCatchesPointer(bool catchesHits) { m_catchesPointer = catchesHits; }

    LayoutBox* GetLayoutBox() const;
    // The colour's alpha times the opacity of the canvas groups above.
    float EffectiveAlpha() const;
    // Whether the screen point lies on the element (its rectangle through its transform).
    virtual bool HitTest(glm::vec2 screenPoint) const;

    void Fields(FieldVisitor& v) override {
        v("m_color", m_color);
        v("m_catchesPointer", m_catchesPointer);
    }

protected:
    Graphic() = default;
    explicit Graphic(bool catchesPointer) : m_catchesPointer(catchesPointer) {}

private:
    glm::vec4 m_color{1.0f};
    std::shared_ptr<Material> m_material;
    bool m_catchesPointer = true;
};

} // namespace Engine::Ui
