#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

class MineBlockManager;
namespace Engine {
class Camera;
}

namespace Kelvo::Core {

class FollowCamera;

// Frames the column in any window. The screen's short side always spans the same angle, so a
// phone held upright and a wide window show the column at the same share of their short side;
// and the follow camera stands as far back along its look as makes the level's column (with a
// margin for the digger's bounces) take that share. The view is centred a little below the
// follow target, which trails above the digger, so the digger and the layer it digs sit near
// the middle of the screen. Square and wide views, whose short side is the height, take the
// column a little smaller, to leave the digger's highest bounces room under the top of the screen.
class CameraFraming final : public Engine::Component {
    ENGINE_COMPONENT(CameraFraming)
public:
    // The vertical field of view that gives the short side `shortSideDegrees` at `aspect`
    // (width over height).
    static float VerticalFieldOfView(float shortSideDegrees, float aspect);
    // The follow camera's offset from its target for a column `columnWidth` wide, in a view of
    // `aspect` (width over height).
    glm::vec3 OffsetFor(float columnWidth, float aspect) const;

    void Fields(Engine::FieldVisitor& v) override;

    // Authored.
    Engine::Ref<FollowCamera> m_follow;
    Engine::Ref<Engine::Camera> m_camera;
    Engine::Ref<MineBlockManager> m_builder;
    float m_shortSideFieldOfView = 40.0f; // degrees
    float m_columnShare = 0.6f;           // of the short side, taken by the column and its margin
    float m_wideColumnShare = 0.58f;      // the same in square and wide views, whose short side is
                                          // also the height the digger bounces in
    float m_columnMargin = 1.0f;          // world units added to the column's width
    float m_focusBelowTarget = -0.5f;     // how far below the follow target the view is centred
    float m_wideFocusBelowTarget = -2.0f; // the same in square and wide views

    // Sets the field of view and the follow camera's offset for the window's shape and the
    // current level; every frame, and when a level is prepared, before the camera is placed.
    void Apply();

protected:
    // Before the frame is drawn: the window may have changed shape, or a new level been built.
    void EveryFrame() override { Apply(); }
};

} // namespace Kelvo::Core
