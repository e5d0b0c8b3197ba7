#include "PhysicsFixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace Engine;

class CastRayTest : public KelvoTest::PhysicsTest {};

TEST_F(CastRayTest, NearestHitOnTheMaskIsReportedTriggersOnlyWhenAsked) {
    SceneObject& near = StaticBox("Near", {0, 0, 5}, glm::vec3(1.0f), 3);
    SceneObject& far = StaticBox("Far", {0, 0, 10}, glm::vec3(1.0f), 0);
    SceneObject& zone = StaticBox("Zone", {0, 0, 2}, glm::vec3(1.0f), 0);
    zone.Find<BoxShape>()->SetIsTrigger(true);

    struct Case {
        LayerSet Mask;
        bool Triggers;
        float MaxDistance;
        SceneObject* Expected;
        float Distance;
    };
    const Case cases[] = {
        {AllLayers, false, 100.0f, &near, 4.5f}, {AllLayers & ~(1u << 3), false, 100.0f, &far, 9.5f},
        {AllLayers, true, 100.0f, &zone, 1.5f},  {AllLayers, false, 4.0f, nullptr, 0.0f},
        {0u, true, 100.0f, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        RayHit hit;
        bool found = Physics::CastRay({0, 0, 0}, {0, 0, 2}, c.MaxDistance, hit, c.Mask, c.Triggers);
        ASSERT_EQ(found, c.Expected != nullptr) << c.Mask;
        if (!found)
            continue;
        EXPECT_EQ(hit.Collider, c.Expected->Find<BoxShape>());
        EXPECT_NEAR(hit.Distance, c.Distance, 1e-3f);
        EXPECT_NEAR(hit.Point.z, c.Distance, 1e-3f);
        EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(CastRayTest, MovingOrScalingAParentCarriesItsStaticCollider) {
    SceneObject& root = CreateObject("Level");
    SceneObject& block = StaticBox("Block", {0, 0, 0});
    block.GetTransform().SetParent(&root.GetTransform());
    block.GetTransform().SetLocalPosition({0, 0, 5});
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);

    root.GetTransform().SetPosition({10, 0, 0});
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    ASSERT_TRUE(Physics::CastRay({10, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);

    // Scale 2: the block sits at z = 10 and is 2 wide.
    root.GetTransform().SetLocalScale(glm::vec3(2.0f));
    ASSERT_TRUE(Physics::CastRay({10, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.Distance, 9.0f, 1e-3f);

    // A body dropped on the moved block lands on it.
    SceneObject& ball = Ball("Ball", {10, 4, 10});
    StepSeconds(2.0);
    EXPECT_NEAR(PositionOf(ball).y, 1.5f, 0.05f);
}

TEST_F(CastRayTest, DisabledOrDestroyedCollidersAreNotHit) {
    SceneObject& first = StaticBox("First", {0, 0, 3});
    SceneObject& second = StaticBox("Second", {0, 0, 6});
    RayHit hit;
    first.Find<BoxShape>()->SetEnabled(false);
    ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.Collider, second.Find<BoxShape>());

    Destroy(second);
    Step();
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    first.SetSwitchedOn(false);
    first.Find<BoxShape>()->SetEnabled(true);
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    first.SetSwitchedOn(true);
    EXPECT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
}

TEST_F(CastRayTest, BadRaysMissInsteadOfReachingTheSimulation) {
    StaticBox("Block", {0, 0, 3});
    RayHit hit;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 0}, 20.0f, hit));
    EXPECT_FALSE(Physics::CastRay({nan, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_FALSE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, -1.0f, hit));
    EXPECT_EQ(hit.Collider, nullptr);
    EXPECT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), hit));
}

TEST_F(CastRayTest, RayStartingInsideAColliderPassesOutOfIt) {
    // The player's aim ray starts at its own centre.
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    BodyOf(ball).SetIsKinematic(true);
    SceneObject& box = StaticBox("Box", {5, 5, 0});
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {4, 1, 4});
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.Collider, floor.Find<BoxShape>());
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
    // Nothing lies below the box, and the box itself does not count.
    EXPECT_FALSE(Physics::CastRay({5, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_TRUE(Physics::CastRay({5, 7, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.Collider, box.Find<BoxShape>());
}

// A body of two parts on two layers: the mask picks the part, and a body with no part on the
// mask lets the ray through to what lies behind it.
TEST_F(CastRayTest, TheMaskPicksAmongABodysPartsOrPassesTheBody) {
    SceneObject& body = Ball("Body", {0, 0, 4});
    BodyOf(body).SetUseGravity(false);
    body.SetLayer(1);
    SceneObject& part = CreateObject("Part");
    part.GetTransform().SetParent(&body.GetTransform());
    part.GetTransform().SetLocalPosition({0, 0, -2});
    part.Attach<BoxShape>();
    part.SetLayer(2);
    SceneObject& wall = StaticBox("Wall", {0, 0, 10}, glm::vec3(1.0f), 0);

    struct Case {
        LayerSet Mask;
        SceneObject* Expected;
        float Distance;
    };
    const Case cases[] = {
        {AllLayers, &part, 1.5f},
        {1u << 2, &part, 1.5f},
        {1u << 1, &body, 3.5f},
        {1u << 0, &wall, 9.5f},
    };
    for (const Case& c : cases) {
        RayHit hit;
        ASSERT_TRUE(Physics::CastRay({0, 0, 0}, {0, 0, 1}, 100.0f, hit, c.Mask)) << c.Mask;
        EXPECT_EQ(&hit.Collider->Owner(), c.Expected) << c.Mask;
        EXPECT_NEAR(hit.Distance, c.Distance, 1e-3f) << c.Mask;
    }
}

// The world looks only at transforms it follows; each hand-over between a body and a static
// collider, and each collider that leaves and comes back, must leave the right ones followed.
TEST_F(CastRayTest, MovesAreSeenAfterEveryHandOverOfATransform) {
    SceneObject& ball = Ball("Ball", {0, 0, 5});
    BodyOf(ball).SetUseGravity(false);
    Step();
    RayHit hit;
    const auto distanceAhead = [&](glm::vec3 from) {
        return Physics::CastRay(from, {0, 0, 1}, 20.0f, hit) ? hit.Distance : -1.0f;
    };

    Destroy(BodyOf(ball)); // the sphere stays as a static collider on the same transform
    Step();
    ball.GetTransform().SetPosition({0, 0, 8});
    EXPECT_NEAR(distanceAhead({0, 0, 0}), 7.5f, 1e-3f);

    auto& sphere = *ball.Find<BallShape>();
    sphere.SetEnabled(false);
    EXPECT_NE(ball.GetTransform().Watcher(), nullptr)
        << "still watched with nothing following, so the collider comes back without new memory";
    ball.GetTransform().SetPosition({3, 0, 8});
    sphere.SetEnabled(true);
    EXPECT_FLOAT_EQ(distanceAhead({0, 0, 0}), -1.0f);
    EXPECT_NEAR(distanceAhead({3, 0, 0}), 7.5f, 1e-3f);
    Step();
    ball.GetTransform().SetPosition({3, 0, 6});
    EXPECT_NEAR(distanceAhead({3, 0, 0}), 5.5f, 1e-3f) << "moves after coming back are followed";

    SceneObject& twin = Clone(ball, glm::vec3(6, 0, 8), glm::quat(1, 0, 0, 0));
    twin.GetTransform().SetPosition({6, 0, 4});
    EXPECT_NEAR(distanceAhead({6, 0, 0}), 3.5f, 1e-3f);
    Destroy(ball);
    Step();
    twin.GetTransform().SetPosition({6, 0, 2});
    EXPECT_NEAR(distanceAhead({6, 0, 0}), 1.5f, 1e-3f);
    EXPECT_FLOAT_EQ(distanceAhead({3, 0, 0}), -1.0f);
}

// Boxes and balls are hit by a direct test: turned and stretched boxes, rays grazing past an edge
// or a ball, and rays that start inside a shape all give what the shape says.
TEST_F(CastRayTest, BoxesAndBallsAreHitWhereTheirShapesSay) {
    SceneObject& edgeOn = StaticBox("EdgeOn", {0, 0, 5});
    edgeOn.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    SceneObject& tall = StaticBox("Tall", {3, 0, 5}, {1, 3, 1});
    tall.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    SceneObject& far = StaticBox("Far", {6, 0, 9}, {4, 4, 1});
    SceneObject& around = StaticBox("Around", {6, 0, 0}, {2, 2, 2});
    SceneObject& ball = Ball("Ball", {9, 0, 0}, 1.0f);
    BodyOf(ball).SetUseGravity(false);
    SceneObject& behindBall = StaticBox("BehindBall", {9, 0, 6});
    SceneObject& aside = Ball("Aside", {12, 0.6f, 4}, 1.0f);
    BodyOf(aside).SetUseGravity(false);

    struct Case {
        glm::vec3 From;
        SceneObject* Expected;
        float Distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, &edgeOn, 5.0f - std::sqrt(0.5f)}, // the turned box's edge points at the ray
        {{0.72f, 0, 0}, nullptr, 0.0f},               // just past that edge
        {{3, 0, 0}, &tall, 3.5f},                     // the long side now lies along the ray
        {{6, 0, 0}, &far, 8.5f},                      // from inside a box: the box is not hit
        {{9, 0, 0}, &behindBall, 5.5f},               // from inside a ball: the ball is not hit
        {{12, 0, 0}, &aside, 4.0f - 0.8f},            // a ball met off its centre
        {{13.1f, 0.6f, 0}, nullptr, 0.0f},            // just past a ball
    };
    for (const Case& c : cases) {
        RayHit hit;
        const bool found = Physics::CastRay(c.From, {0, 0, 1}, 20.0f, hit);
        ASSERT_EQ(found, c.Expected != nullptr) << c.From.x;
        if (!found)
            continue;
        EXPECT_EQ(&hit.Collider->Owner(), c.Expected) << c.From.x;
        EXPECT_NEAR(hit.Distance, c.Distance, 2e-3f) << c.From.x; // Bullet's own test is this close
        EXPECT_NEAR(glm::length(hit.Normal), 1.0f, 1e-4f);
    }
    (void)around;
    (void)behindBall;
}

// The ray walk skips whole parts of the physics tree that lie beyond the nearest hit so far. On a
// crowded field of turned boxes and of balls (resting and moving parts of the tree both) it must
// still find the nearest shape, as a plain search through every shape finds it.
namespace {

struct Shape {
    const SceneObject* Object;
    glm::mat4 ToLocal; // world to the shape's own frame (boxes)
    glm::vec3 Half;    // boxes: half size; balls: x is the radius
    glm::vec3 Centre;  // balls
    bool IsBall;
};

// Where the ray first enters the shape, in world units; Missed or Inside (it starts in the shape).
constexpr float Missed = -1.0f, Inside = -2.0f;
float Entry(const Shape& shape, glm::vec3 from, glm::vec3 direction) {
    if (shape.IsBall) {
        const glm::vec3 offset = from - shape.Centre;
        const float b = glm::dot(offset, direction),
                    c = glm::dot(offset, offset) - shape.Half.x * shape.Half.x;
        const float discriminant = b * b - c;
        if (c <= 0)
            return Inside;
        const float enter = -b - std::sqrt(std::max(discriminant, 0.0f));
        return discriminant < 0 || enter < 0 ? Missed : enter;
    }
    const glm::vec3 origin(shape.ToLocal * glm::vec4(from, 1)), way(shape.ToLocal * glm::vec4(direction, 0));
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(way[axis]) < 1e-9f) {
            if (std::abs(origin[axis]) > shape.Half[axis])
                return Missed;
            continue;
        }
        float a = (-shape.Half[axis] - origin[axis]) / way[axis],
              b = (shape.Half[axis] - origin[axis]) / way[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    if (enter > leave || leave < 0)
        return Missed;
    return enter < 0 ? Inside : enter;
}

} // namespace

TEST_F(CastRayTest, SkippingFarPartsOfTheTreeLosesNoNearerHit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-6.0f, 6.0f), size(0.3f, 1.5f), unit(-1.0f, 1.0f);
    std::vector<SceneObject*> boxes, balls;
    for (int i = 0; i < 150; ++i) {
        SceneObject& box = StaticBox("Box" + std::to_string(i), {place(random), place(random), place(random)},
                                     {size(random), size(random), size(random)});
        box.GetTransform().SetRotation(
            glm::normalize(glm::quat(1.0f, unit(random), unit(random), unit(random))));
        boxes.push_back(&box);
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject& ball =
            Ball("Ball" + std::to_string(i), {place(random), place(random), place(random)}, size(random) / 2);
        // Half of them rest, half drift: both parts of the tree hold balls.
        BodyOf(ball).SetUseGravity(false);
        if (i % 2)
            BodyOf(ball).SetVelocity({unit(random), unit(random), unit(random)});
        balls.push_back(&ball);
    }
    Step(5); // resting shapes move to the resting part of the tree
    std::vector<Shape> shapes;
    for (SceneObject* box : boxes)
        shapes.push_back({box, box->GetTransform().WorldToLocal(), box->Find<BoxShape>()->Size() / 2.0f,
                          glm::vec3(0), false});
    for (SceneObject* ball : balls)
        shapes.push_back({ball, glm::mat4(1), glm::vec3(ball->Find<BallShape>()->Radius()),
                          ball->GetTransform().Position(), true});

    int hits = 0, checked = 0;
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 from(place(random) * 1.5f, place(random) * 1.5f, place(random) * 1.5f);
        const glm::vec3 direction = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
        float nearest = 30.0f, second = 30.0f;
        const Shape* expected = nullptr;
        bool inside = false;
        for (const Shape& shape : shapes) {
            const float entry = Entry(shape, from, direction);
            inside |= entry == Inside;
            if (entry >= 0 && entry < nearest) {
                second = nearest;
                nearest = entry;
                expected = &shape;
            } else if (entry >= 0 && entry < second) {
                second = entry;
            }
        }
        // Rays from inside a shape and near ties are no test of the walk.
        if (inside || (expected && second - nearest < 1e-3f))
            continue;
        ++checked;
        RayHit hit;
        const bool found = Physics::CastRay(from, direction, 30.0f, hit);
        ASSERT_EQ(found, expected != nullptr) << i;
        if (!found)
            continue;
        ++hits;
        EXPECT_EQ(&hit.Collider->Owner(), expected->Object) << i;
        EXPECT_NEAR(hit.Distance, nearest, 2e-3f) << i;
    }
    EXPECT_GT(checked, 300); // the field is crowded enough to be a test
    EXPECT_GT(hits, 100);
}
