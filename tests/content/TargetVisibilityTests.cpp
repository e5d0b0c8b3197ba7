#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDrawer.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/UiSystem.h"
#include "game/CameraFraming.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"
#include "game/PlayerController.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/WeakPoint.h"
#include "support/ScopedDataFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* Assets() {
    const char* assets = std::getenv("KELVO_ASSETS");
    return assets ? assets : KELVO_SOURCE_ASSETS;
}

// What a ray from the camera meets first among the drawn surfaces of the level, as the screen
// shows them: triangles of every live mesh, cut where a surface is painted only over a square.
class SurfacePicker {
public:
    // Gathers the surfaces under `root` that reach `lowest` or higher: a ray from a camera above
    // that ends at that height can meet no other.
    SurfacePicker(const Engine::SceneObject& root, float lowest) {
        for (Engine::MeshDrawer* renderer : root.ComponentsInTree<Engine::MeshDrawer>()) {
            if (!renderer->IsVisible() || !renderer->GetMesh())
                continue;
            Surface surface{renderer,
                            renderer->GetTransform().LocalToWorld(),
                            {},
                            renderer->GetMesh()->CalculateBounds()};
            surface.ToLocal = glm::inverse(surface.ToWorld);
            // The top of the mesh's box: never below the mesh's own top.
            float top = -std::numeric_limits<float>::infinity();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 at{corner & 1 ? surface.Box.Max.x : surface.Box.Min.x,
                                   corner & 2 ? surface.Box.Max.y : surface.Box.Min.y,
                                   corner & 4 ? surface.Box.Max.z : surface.Box.Min.z};
                top = std::max(top, glm::vec3(surface.ToWorld * glm::vec4(at, 1)).y);
            }
            if (top >= lowest)
                m_surfaces.push_back(surface);
        }
    }

    // The first surface on the segment from `from` to `to` (slightly past it), or null.
    const Engine::MeshDrawer* First(glm::vec3 from, glm::vec3 to) const {
        const glm::vec3 direction = glm::normalize(to - from);
        const Engine::MeshDrawer* first = nullptr;
        float nearest = glm::length(to - from) + 0.01f;
        for (const Surface& surface : m_surfaces)
            if (std::optional<float> hit = Hit(surface, from, direction, nearest)) {
                nearest = *hit;
                first = surface.Renderer;
            }
        return first;
    }

private:
    struct Surface {
        const Engine::MeshDrawer* Renderer;
        glm::mat4 ToWorld, ToLocal;
        Engine::Mesh::Bounds Box;
    };

    // Whether the ray meets the box before `reach` (slabs, in the mesh's own space).
    static bool MeetsBox(const Engine::Mesh::Bounds& box, glm::vec3 from, glm::vec3 direction, float reach) {
        float enter = 0, leave = reach;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(direction[axis]) < 1e-12f) {
                if (from[axis] < box.Min[axis] - 1e-4f || from[axis] > box.Max[axis] + 1e-4f)
                    return false;
                continue;
            }
            float near = (box.Min[axis] - 1e-4f - from[axis]) / direction[axis];
            float far = (box.Max[axis] + 1e-4f - from[axis]) / direction[axis];
            if (near > far)
                std::swap(near, far);
            enter = std::max(enter, near);
            leave = std::min(leave, far);
        }
        return enter <= leave;
    }

    // The distance along the ray of the nearest drawn point of the surface's triangles. The ray
    // is taken into the mesh's own space, where distances along it stay those of the world.
    static std::optional<float> Hit(const Surface& surface, glm::vec3 worldFrom, glm::vec3 worldDirection,
                                    float reach) {
        const glm::vec3 from = surface.ToLocal * glm::vec4(worldFrom, 1);
        const glm::vec3 direction = surface.ToLocal * glm::vec4(worldDirection, 0);
        if (!MeetsBox(surface.Box, from, direction, reach))
            return std::nullopt;
        static const Engine::PropertyName clipSquare{"_ClipSquare"};
        const glm::vec4 clip = surface.Renderer->EffectiveVector(clipSquare);
        const Engine::Mesh& mesh = *surface.Renderer->GetMesh();
        std::optional<float> best;
        for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
            const glm::vec3 a = mesh.Vertices[mesh.Indices[i]];
            const glm::vec3 ab = mesh.Vertices[mesh.Indices[i + 1]] - a,
                            ac = mesh.Vertices[mesh.Indices[i + 2]] - a;
            // Both faces count: a ray that meets a surface from behind is stopped by it as well.
            const glm::vec3 p = glm::cross(direction, ac);
            const float determinant = glm::dot(ab, p);
            if (std::abs(determinant) < 1e-12f)
                continue;
            const glm::vec3 s = from - a;
            const float u = glm::dot(s, p) / determinant;
            const glm::vec3 q = glm::cross(s, ab);
            const float v = glm::dot(direction, q) / determinant;
            const float t = glm::dot(ac, q) / determinant;
            if (u < 0 || v < 0 || u + v > 1 || t <= 0 || t >= reach || (best && t >= *best))
                continue;
            const glm::vec3 point = worldFrom + worldDirection * t;
            if (clip.z > 0 && (std::abs(point.x - clip.x) > clip.z || std::abs(point.z - clip.y) > clip.z))
                continue;
            best = t;
        }
        return best;
    }

    std::vector<Surface> m_surfaces;
};

bool IsBelow(const Engine::Transform& transform, const Engine::Transform& ancestor) {
    for (const Engine::Transform* at = &transform; at; at = at->Parent())
        if (at == &ancestor)
            return true;
    return false;
}

// Points of a target a player looks for: its centre, and its ring where the ring lies on the
// block's top face.
std::vector<glm::vec3> PointsOf(const WeakPoint& weakPoint, const MineBlock& block) {
    const Engine::Transform& look = *weakPoint.TargetTransform();
    // The topmost ring of the look, the dot in its middle.
    glm::vec3 centre = look.Position();
    for (const Engine::MeshDrawer* ring : look.Owner().ComponentsInTree<Engine::MeshDrawer>())
        if (!IsBelow(ring->GetTransform(), weakPoint.m_multiTargetArrow->GetTransform()) &&
            ring->GetTransform().Position().y > centre.y)
            centre.y = ring->GetTransform().Position().y;
    std::vector<glm::vec3> points{centre};
    const glm::vec3 middle = block.GetTransform().Position();
    for (glm::vec2 way : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
        const glm::vec3 onRing = centre + glm::vec3(way.x, 0, way.y) * 0.3f;
        if (std::abs(onRing.x - middle.x) < 0.45f && std::abs(onRing.z - middle.z) < 0.45f)
            points.push_back(onRing);
    }
    return points;
}

// The element of that name anywhere below `object`; null when there is none.
const Engine::SceneObject* FindNamed(const Engine::SceneObject& object, std::string_view name) {
    if (object.Name() == name)
        return &object;
    for (const auto& child : object.Children())
        if (const Engine::SceneObject* found = FindNamed(*child, name))
            return found;
    return nullptr;
}

// The screen rectangles of the play view's corner and top elements, at the current screen size.
std::vector<Engine::Rect> HeadsUpRects(const Engine::Runtime& runtime) {
    Engine::Ui::UiSystem::SyncLayouts();
    std::vector<Engine::Rect> rects;
    const Engine::Scene* ui = runtime.FindScene("UI");
    for (const auto& root : ui->Roots())
        if (const Engine::SceneObject* view = FindNamed(*root, "GameplayView"))
            for (const char* name : {"Level", "Resources", "ProgressionBar"})
                if (const Engine::SceneObject* element = FindNamed(*view, name))
                    rects.push_back(element->Find<Engine::Ui::LayoutBox>()->ScreenRect());
    return rects;
}

using TargetVisibilityTest = KelvoTest::HeadlessDataTest;

// A player can aim only at what the screen shows. For every shipped level, each layer in turn
// becomes the one being dug (the layers above it gone); with the play camera wherever its follow
// target may then rest (on the digger, or up to two units above it; on the top layer up to the
// digger's start; arrows at the top of their bob; in a few random builds of the level):
// - each target is painted over its block's top face only;
// - a ray from the camera to each of the layer's targets, and to each of their rings, meets that
//   target before any other surface of the level;
// - each target's centre is on the screen and clear of the level label, the counter and the
//   progress bar, in a phone held upright, a wide window and a square one.
// The digger and the passing debris are left out: they move on.
TEST_F(TargetVisibilityTest, EveryTargetOfTheLayerBeingDugIsSeenFromThePlayCamera) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);
    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    auto* follow = Engine::FindFirst<Kelvo::Core::FollowCamera>();
    ASSERT_TRUE(game && follow);
    Engine::Camera& camera = *follow->Owner().Find<Engine::Camera>();
    const auto* framing = follow->Owner().Find<Kelvo::Core::CameraFraming>();
    ASSERT_NE(framing, nullptr);
    struct Screen {
        glm::ivec2 Size;
        std::vector<Engine::Rect> HeadsUp;
    };
    std::vector<Screen> screens;
    for (glm::ivec2 size :
         {glm::ivec2(720, 1280), glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(800, 800)}) {
        Engine::Input::SetScreen(size.x, size.y, 0);
        screens.push_back({size, HeadsUpRects(runtime)});
        ASSERT_EQ(screens.back().HeadsUp.size(), 3u);
    }
    MineBlockManager& builder = *game->m_mineBlockManager;
    // The digger is left out: it moves on, and here nothing plays.
    Engine::Destroy(game->PlayerInstance()->Owner());
    const float diggerRest = 0.3f; // the digger's radius: its centre above the top face it rests on
    int targetsSeen = 0;
    // Where targets, ore and tufts fall is drawn at random: a few builds of every level.
    for (std::uint32_t seed : {1u, 2u, 3u})
        for (std::size_t level = 0; level < builder.m_levels.size(); ++level) {
            Engine::Random::Seed(seed);
            builder.Cleanup();
            Step();
            builder.CreateLevel(static_cast<int>(level));
            builder.OnGameplayStart();
            Step(); // the framing follows the new level
            // Arrows at the top of their bob, where they stand most in the way.
            for (WeakPoint* weakPoint :
                 builder.CurrentLevel().LevelTransform()->Owner().ComponentsInTree<WeakPoint>())
                weakPoint->m_multiTargetArrow->GetTransform().SetLocalPosition({0, 4, 0});
            const std::vector<Engine::Ref<MineBlockLayer>> layers = builder.CurrentLevel().Layers();
            for (std::size_t index = layers.size(); index-- > 0;) {
                MineBlockLayer& layer = *layers[index];
                SCOPED_TRACE("level " + std::to_string(level) + ", layer " + std::to_string(index));
                const float top = layer.GetTransform().Position().y + 0.5f * MineBlockManager::RowCell.y;
                std::vector<float> targetHeights{top + diggerRest, top + diggerRest + 2.0f};
                if (index + 1 == layers.size())
                    targetHeights.push_back(Kelvo::Core::MinerGameManager::PlayerStart.y);
                // The layers above are gone, and those below (their arrows included) stay under this
                // one's top face: only this layer's surfaces can stand in the way.
                const SurfacePicker picker(layer.Owner(), top);
                for (float height : targetHeights) {
                    follow->Target()->SetPosition({0, height, 0}); // the anchor the camera follows
                    follow->Setup();
                    const glm::vec3 eye = follow->GetTransform().Position();
                    for (const Engine::Ref<MineBlock>& entry : layer.Blocks()) {
                        const MineBlock& block = *entry;
                        const Engine::Transform* point = block.WeakPointTransform();
                        if (!point || !point->Owner().IsActiveInTree())
                            continue;
                        const WeakPoint& weakPoint = *point->Owner().Find<WeakPoint>();
                        const std::vector<glm::vec3> spots = PointsOf(weakPoint, block);
                        // Painted over its own block's top face, and no farther.
                        const glm::vec3 middle = block.GetTransform().Position();
                        for (const Engine::MeshDrawer* ring :
                             point->Owner().ComponentsInTree<Engine::MeshDrawer>())
                            EXPECT_EQ(ring->EffectiveVector(Engine::PropertyName("_ClipSquare")),
                                      glm::vec4(middle.x, middle.z, 0.5f, 0.0f))
                                << ring->Owner().Name();
                        for (glm::vec3 spot : spots) {
                            const Engine::MeshDrawer* first = picker.First(eye, spot);
                            ASSERT_NE(first, nullptr) << "nothing drawn at the target";
                            EXPECT_TRUE(IsBelow(first->GetTransform(), *point))
                                << "the target at " << spot.x << ", " << spot.z
                                << " with the camera at height " << eye.y << " is hidden by "
                                << first->Owner().Name() << " of "
                                << first->GetTransform().Parent()->Owner().Name() << " at "
                                << first->GetTransform().Position().x << ", "
                                << first->GetTransform().Position().y - top << ", "
                                << first->GetTransform().Position().z << " same block "
                                << IsBelow(first->GetTransform(), block.GetTransform());
                            ++targetsSeen;
                        }
                        for (const Screen& screen : screens) {
                            Engine::Input::SetScreen(screen.Size.x, screen.Size.y, 0);
                            camera.SetFieldOfView(Kelvo::Core::CameraFraming::VerticalFieldOfView(
                                framing->m_shortSideFieldOfView, camera.Aspect()));
                            const glm::vec2 pixel = camera.PixelOfPoint(spots.front());
                            const Engine::Rect whole{0, 0, float(screen.Size.x), float(screen.Size.y)};
                            EXPECT_TRUE(whole.Contains(pixel)) << screen.Size.x << "x" << screen.Size.y
                                                               << ": at " << pixel.x << ", " << pixel.y;
                            for (const Engine::Rect& element : screen.HeadsUp)
                                EXPECT_FALSE(element.Contains(pixel))
                                    << screen.Size.x << "x" << screen.Size.y
                                    << ": under the heads-up display at " << pixel.x << ", " << pixel.y;
                        }
                    }
                }
                // The layer goes (quietly: its debris would only fly past), and the builder opens the
                // layers below as it does when a layer is destroyed.
                for (const Engine::Ref<MineBlock>& block : layer.Blocks())
                    block->KillBlock(false, false, false);
                builder.UpdateLayerLocks(static_cast<int>(index) - 1);
            }
        }
    EXPECT_GT(targetsSeen, 0);
}

} // namespace
