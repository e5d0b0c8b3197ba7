#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/DragInput.h"
#include "game/SwipeInput.h"
#include "support/HeadlessFixture.h"

#include <optional>
#include <vector>

using namespace Engine;
using Kelvo::Plane;
using Kelvo::Core::DragInput;
using Kelvo::Core::SwipeInput;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

class SwipeInputTest : public KelvoTest::HeadlessTest {
protected:
    SwipeInput& Make(float dpi, std::vector<glm::vec2> fixed = {}) {
        Input::SetScreen(1080, 1920, dpi);
        SceneObject& object = CreateObject("Swipe");
        object.SetSwitchedOn(false);
        SwipeInput& swipe = object.Attach<SwipeInput>();
        swipe.m_forceFixedDirections = !fixed.empty();
        swipe.m_fixedDirections = std::move(fixed);
        swipe.Swipe.Subscribe(
            Delegate<void(glm::vec2)>::FromFunction([this](glm::vec2 d) { heard.push_back(d); }));
        object.SetSwitchedOn(true);
        return swipe;
    }
    // A finger goes down, moves by `travel` and lifts after about `held` seconds; the release
    // is judged in the frame after the one that shows the finger ended.
    void Flick(glm::vec2 travel, float held) {
        const glm::vec2 start{500, 800};
        Input::TouchDown(0, start);
        Step();
        Input::TouchMove(0, start + travel);
        Step();
        if (held > 0)
            StepSeconds(held);
        Input::TouchUp(0, start + travel);
        Step(2);
    }
    std::vector<glm::vec2> heard;
};

TEST_F(SwipeInputTest, AFlickCountsFromTheThresholdInInchesAndWithinTheEvaluationTime) {
    struct Case {
        float Dpi;
        float Travel; // pixels to the right
        float Held;   // seconds, roughly
        bool Raised;
    };
    const Case cases[] = {
        {100, 20, 0, true},                        // exactly 0.2 inch, well within 0.2 s
        {100, 19.5f, 0, false},                    // just short
        {100, 20, 0.25f, false},                   // the same flick, held too long
        {100, 20, 0.12f, true},  {0, 15, 0, true}, // an unknown density falls back to 72 dpi: 14.4 px
        {0, 14, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, " << c.Travel << " px, " << c.Held << " s");
        heard.clear();
        SwipeInput& swipe = Make(c.Dpi);
        EXPECT_FLOAT_EQ(swipe.ThresholdInPixels(), (c.Dpi ? c.Dpi : 72.0f) * 0.2f);
        Flick({c.Travel, 0}, c.Held);
        ASSERT_EQ(heard.size(), c.Raised ? 1u : 0u);
        if (c.Raised) {
            EXPECT_EQ(heard[0], glm::vec2(1, 0));
        }
        Destroy(swipe.Owner());
        Step();
    }
}

TEST_F(SwipeInputTest, FixedDirectionsSnapToTheNearestAndTheEarliestWinsATie) {
    struct Case {
        glm::vec2 Travel;
        bool Fixed;
        glm::vec2 Reported;
    };
    const float diagonal = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{30, 30}, true, {0, 1}}, // exactly between up and right: up is listed first
        {{30, -5}, true, {1, 0}},
        {{-3, -40}, true, {0, -1}},
        {{30, 30}, false, {diagonal, diagonal}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Travel.x << ", " << c.Travel.y << (c.Fixed ? " fixed" : " free"));
        heard.clear();
        // Authored unnormalised; they are normalised on creation.
        SwipeInput& swipe = c.Fixed ? Make(100, {{0, 2}, {0, -1}, {-0.5f, 0}, {3, 0}}) : Make(100);
        Flick(c.Travel, 0);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_NEAR(glm::distance(heard[0], c.Reported), 0.0f, 1e-5f) << heard[0].x << ", " << heard[0].y;
        Destroy(swipe.Owner());
        Step();
    }
}

// A camera 10 units above the ground looking straight down, screen up being world +z, on a
// 1080 x 1920 screen of 100 dpi.
class DragInputTest : public KelvoTest::HeadlessTest {
protected:
    DragInputTest() {
        Input::SetScreen(1080, 1920, 100);
        SceneObject& cameraObject = CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({0, 10, 0});
        cameraObject.GetTransform().SetAnglesInDegrees({90, 0, 0});
        camera = &cameraObject.Attach<Camera>();
        camera->SetAspect(1080.0f / 1920.0f);
        drag = &CreateObject("Drag").Attach<DragInput>();
        drag->m_camera = camera;
    }
    void Press(glm::vec2 at) {
        Input::SetPointer(true, at);
        Step();
    }
    std::optional<glm::vec3> Query(const Plane& plane) const {
        glm::vec3 position{7.0f};
        if (drag->TryGetDragPosition(plane, nullptr, position))
            return position;
        EXPECT_EQ(position, glm::vec3(0.0f)) << "a failed query writes zero";
        return std::nullopt;
    }

    const glm::vec2 centre{540, 960};
    const Plane ground = Plane::FromNormalAndPoint({0, 1, 0}, {0, 0, 0});
    Camera* camera = nullptr;
    DragInput* drag = nullptr;
};

TEST_F(DragInputTest, ThePointerMeetsThePlaneOffsetOnScreenAndClampedPerAxis) {
    Press(centre);
    ExpectVec(Query(ground).value(), {0, 0, 0}, "under the pointer");

    // One inch up the screen at 100 dpi: the point moves toward world +z, not sideways.
    drag->m_dragPositionOffsetInInches = 1;
    drag->m_dragPositionOffsetDirection = {0, 5};
    glm::vec3 offset = Query(ground).value();
    EXPECT_GT(offset.z, 0.5f);
    EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
    const Ray shifted = camera->RayThroughPixel(centre + glm::vec2(0, 100));
    EXPECT_NEAR(offset.z, shifted.GetPoint(-shifted.Origin.y / shifted.Direction.y).z, 1e-4f);

    drag->m_clampZ = true;
    drag->m_minPositionClamp = {-1, -1, -0.25f};
    drag->m_maxPositionClamp = {1, 1, 0.25f};
    ExpectVec(Query(ground).value(), {0, 0, 0.25f}, "z clamped, the other axes untouched");

    // Held on the next frame, then released: both still count.
    Step();
    EXPECT_TRUE(Query(ground).has_value());
    Input::SetPointer(false, centre);
    Step();
    EXPECT_TRUE(Query(ground).has_value()) << "released this frame";
}

TEST_F(DragInputTest, NoPointerOrARayAlongThePlaneGivesFalseAndZero) {
    EXPECT_FALSE(Query(ground).has_value());
    EXPECT_TRUE(log.Contains("Down: [false] Up: [false] Hold: [false]"));
    EXPECT_TRUE(
        log.Contains("[DragInput::TryGetDragPosition] No touch/mouse input detected. Use this function "
                     "when Input.GetMouseButton/Down/Up is true"));

    Press(centre);
    const Plane wall = Plane::FromNormalAndPoint({1, 0, 0}, {0, 0, 0}); // holds the downward ray
    EXPECT_FALSE(Query(wall).has_value());
    const Plane above = Plane::FromNormalAndPoint({0, 1, 0}, {0, 20, 0}); // behind the camera
    EXPECT_FALSE(Query(above).has_value());
}

TEST_F(DragInputTest, TheDragPlaneHoldsTheLineAndFacesTheCamera) {
    const glm::vec3 from{0, 0, 0};
    const glm::vec3 to{0, 0, -5};
    camera->GetTransform().SetPosition({0, 10, -3});
    const Plane plane = DragInput::CreateDragPlaneToTarget(from, to, *camera);
    ExpectVec(plane.Normal, {0, -1, 0}, "the view direction without its part along the line");
    EXPECT_NEAR(glm::dot(plane.Normal, from) + plane.Distance, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(plane.Normal, to) + plane.Distance, 0.0f, 1e-5f);
}

} // namespace
