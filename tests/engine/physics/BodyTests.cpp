#include "PhysicsFixture.h"
#include "engine/physics/CapsuleShape.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>

using namespace Engine;

class BodyTest : public KelvoTest::PhysicsTest {
protected:
    // A ball floating free of gravity at `position`.
    Body& FloatingBall(const std::string& name, glm::vec3 position, float mass = 1.0f) {
        Body& body = BodyOf(Ball(name, position));
        body.SetUseGravity(false);
        body.SetMass(mass);
        return body;
    }
};

TEST_F(BodyTest, QueuedForcesChangeVelocityInTheComingStepByTheirMode) {
    struct Case {
        ForceKind Mode;
        float Amount;
        float Mass;
        float Gain;
    };
    const Case cases[] = {
        {ForceKind::Force, 250.0f, 1.0f, 5.0f},        // 250 * 0.02 / 1
        {ForceKind::Force, 250.0f, 2.0f, 2.5f},        // scaled by the mass
        {ForceKind::Impulse, 5.0f, 2.0f, 2.5f},        // no step
        {ForceKind::VelocityDelta, 3.0f, 5.0f, 3.0f},  // whatever the mass
        {ForceKind::Acceleration, 100.0f, 5.0f, 2.0f}, // 100 * 0.02, whatever the mass
    };
    for (const Case& c : cases) {
        Body& body = FloatingBall("Ball", {0, 10, 0}, c.Mass);
        Step();
        body.SetVelocity({1, 0, 0});
        body.AddForce({0, c.Amount, 0}, c.Mode);
        EXPECT_EQ(body.Velocity(), glm::vec3(1, 0, 0)) << "queued, not applied yet";
        Step();
        EXPECT_NEAR(body.Velocity().y, c.Gain, 1e-4f) << int(c.Mode);
        EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
        Step();
        EXPECT_NEAR(body.Velocity().y, c.Gain, 1e-4f) << "applied once";
        Destroy(body.Owner());
        Step();
    }
}

TEST_F(BodyTest, ForcesOfOneStepAddUpAndGravityComesOnTop) {
    Body& body = BodyOf(Ball("Ball", {0, 10, 0}));
    Step();
    body.SetVelocity(glm::vec3(0.0f));
    body.AddForce({0, 250, 0});
    body.AddForce({0, 1, 0}, ForceKind::VelocityDelta);
    Step();
    EXPECT_NEAR(body.Velocity().y, 5.0f + 1.0f - 9.81f * FixedStep, 1e-3f);
}

TEST_F(BodyTest, TorqueVelocityChangeSpinsBy) {
    Body& body = FloatingBall("Ball", {0, 10, 0});
    Step();
    body.AddTorque({0, 2, 0}, ForceKind::VelocityDelta);
    EXPECT_EQ(body.AngularVelocity(), glm::vec3(0.0f));
    Step();
    EXPECT_NEAR(body.AngularVelocity().y, 2.0f * std::pow(1.0f + 0.05f * FixedStep, -1.0f), 1e-3f);
}

TEST_F(BodyTest, ExplosionPushesNearHarderThanFarAndLeavesBodiesBeyondItsRadiusAlone) {
    Body& near = FloatingBall("Near", {1, 0, 0});
    Body& far = FloatingBall("Far", {0, 0, -3});
    Body& outside = FloatingBall("Outside", {6, 0, 0});
    Step();
    for (Body* body : {&near, &far, &outside})
        body->AddBlast(100.0f, {0, 0, 0}, 5.0f);
    Step();
    // Linear falloff: 100 * (1 - d / 5), applied as a force for one step.
    EXPECT_NEAR(near.Velocity().x, 100.0f * 0.8f * FixedStep, 1e-3f);
    EXPECT_NEAR(far.Velocity().z, -100.0f * 0.4f * FixedStep, 1e-3f);
    EXPECT_NEAR(glm::length(near.Velocity()), std::abs(near.Velocity().x), 1e-4f); // straight away
    EXPECT_EQ(outside.Velocity(), glm::vec3(0.0f));
}

TEST_F(BodyTest, KinematicBodyStaysPutUntilSwitchedThenFalls) {
    Body& body = BodyOf(Ball("Ball", {0, 5, 0}));
    body.SetIsKinematic(true);
    body.AddForce({0, 1000, 0});
    StepSeconds(0.5);
    EXPECT_EQ(PositionOf(body.Owner()), glm::vec3(0, 5, 0));

    // Moved by code it follows, and rays see it there.
    body.Owner().GetTransform().SetPosition({2, 5, 0});
    StepSeconds(0.1);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({2, 10, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_NEAR(hit.Point.y, 5.5f, 1e-3f);

    body.SetIsKinematic(false);
    StepSeconds(0.5);
    EXPECT_LT(PositionOf(body.Owner()).y, 4.0f);
    EXPECT_LT(body.Velocity().y, -3.0f);
    EXPECT_NEAR(PositionOf(body.Owner()).x, 2.0f, 1e-4f);
}

TEST_F(BodyTest, DynamicBodyMovedByCodeJumpsAndKeepsItsVelocity) {
    Body& body = FloatingBall("Ball", {0, 0, 0});
    body.SetVelocity({0, 0, 1});
    Step();
    body.SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(PositionOf(body.Owner()).x, 10.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(body.Owner()).z, FixedStep, 1e-3f); // one step since the jump
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
}

TEST_F(BodyTest, ChildCollidersMoveWithTheBodyAndReportItAsTheirs) {
    SceneObject& root = CreateObject("Cart");
    root.GetTransform().SetPosition({0, 5, 0});
    Body& body = root.Attach<Body>();
    // Two wheels either side of the body's origin, so it lands level.
    CapsuleShape* wheels[2] = {};
    for (int side = 0; side < 2; ++side) {
        SceneObject& wheel = CreateObject("Wheel", &root.GetTransform());
        wheel.GetTransform().SetLocalPosition({side == 0 ? 2.0f : -2.0f, 0, 0});
        wheels[side] = &wheel.Attach<CapsuleShape>();
        wheels[side]->SetDirection(0);
        EXPECT_EQ(wheels[side]->AttachedBody(), &body);
    }
    CapsuleShape& capsule = *wheels[0];
    SceneObject& wheel = capsule.Owner();
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10});
    StepSeconds(2.0);

    // Each wheel's landing is reported with that wheel as the other collider.
    ASSERT_EQ(Contacts(floor).Collisions.size(), 2u);
    for (const Collision& collision : Contacts(floor).Collisions) {
        EXPECT_TRUE(collision.Other == wheels[0] || collision.Other == wheels[1]);
        EXPECT_EQ(collision.OtherBody, &body);
    }
    EXPECT_NE(Contacts(floor).Collisions[0].Other, Contacts(floor).Collisions[1].Other);
    // The capsule (radius 0.5) under the cart's origin, now resting on the floor's top.
    EXPECT_NEAR(PositionOf(wheel).y, 1.0f, 0.1f);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({2, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.Collider, &capsule);
}

TEST_F(BodyTest, BodyDestroyedBeforeItsObjectLeavesTheColliderStatic) {
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    StepSeconds(0.2);
    Destroy(BodyOf(ball));
    Step();
    ASSERT_EQ(ball.Find<Body>(), nullptr);
    glm::vec3 resting = PositionOf(ball);
    StepSeconds(0.5);
    EXPECT_EQ(PositionOf(ball), resting);
    EXPECT_EQ(ball.Find<BallShape>()->AttachedBody(), nullptr);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay(resting + glm::vec3(0, 5, 0), {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.Collider, ball.Find<BallShape>());
}

TEST_F(BodyTest, BadValuesAreRefusedNamingTheObject) {
    SceneObject& ball = Ball("Pebble", {0, 5, 0});
    Body& body = BodyOf(ball);
    auto& sphere = *ball.Find<BallShape>();
    auto& box = ball.Attach<BoxShape>();
    auto& capsule = ball.Attach<CapsuleShape>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::function<void()> refused[] = {
        [&] { body.SetMass(0.0f); },
        [&] { body.SetMass(-1.0f); },
        [&] { body.SetMass(nan); },
        [&] { body.SetDrag(-0.5f); },
        [&] {
            body.SetVelocity({inf, 0, 0});
        },
        [&] {
            body.SetPosition({0, nan, 0});
        },
        [&] {
            body.AddForce({nan, 0, 0});
        },
        [&] {
            body.AddBlast(10.0f, {0, 0, 0}, nan);
        },
        [&] { sphere.SetRadius(-0.1f); },
        [&] {
            box.SetSize({1, -1, 1});
        },
        [&] { capsule.SetHeight(nan); },
        [&] { capsule.SetDirection(3); },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        try {
            refused[i]();
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("'Pebble'"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_EQ(sphere.Radius(), 0.5f);
}

TEST_F(BodyTest, NonFinitePlacementByCodeIsLoggedAndKeptOutOfTheSimulation) {
    StaticBox("Floor", {0, 0, 0}, {4, 1, 4});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    Step();
    ball.GetTransform().SetPosition({0, std::numeric_limits<float>::quiet_NaN(), 0});
    StepSeconds(2.0);

    EXPECT_EQ(log.Count("'Ball'"), 1u) << "the error names the object, once";
    // The body went on from where it was and landed.
    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
    EXPECT_EQ(Contacts(ball).Collisions.size(), 1u);
}

TEST_F(BodyTest, ContinuousCollisionStopsASmallFastBodyAtAThinWall) {
    for (bool continuous : {false, true}) {
        SceneObject& wall = StaticBox("Wall", {0, 0, 0}, {4, 4, 0.05f});
        SceneObject& pellet = Ball("Pellet", {0, 0, -2}, 0.05f);
        Body& body = BodyOf(pellet);
        body.SetUseGravity(false);
        body.SetContinuousCollision(continuous);
        body.SetVelocity({0, 0, 150}); // 3 m per step
        StepSeconds(0.1);
        if (continuous)
            EXPECT_LT(PositionOf(pellet).z, 0.0f) << "stopped in front of the wall";
        else
            EXPECT_GT(PositionOf(pellet).z, 5.0f) << "tunnelled through";
        Destroy(wall);
        Destroy(pellet);
        Step();
    }
}

TEST_F(BodyTest, CloneOfALiveBodyJoinsTheWorldOnItsOwn) {
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    StepSeconds(0.2);
    SceneObject& twin = Clone(ball, glm::vec3(3, 3, 0), glm::quat(1, 0, 0, 0));
    StepSeconds(2.0);

    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
    EXPECT_NEAR(PositionOf(twin).y, 1.0f, 0.05f);
    EXPECT_NEAR(PositionOf(twin).x, 3.0f, 1e-3f);
    ASSERT_EQ(Contacts(twin).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(twin).Collisions[0].Other, floor.Find<BoxShape>());
    EXPECT_EQ(Contacts(twin).Collisions[0].ThisCollider, twin.Find<BallShape>());
}

TEST_F(BodyTest, AScaledBodyResizedInPlaceHasTheSizeOfOneBuiltAnew) {
    // Top of the body under a ray from above, per shape and scale, for each way of resizing.
    std::map<std::pair<bool, float>, float> builtAnew;
    for (bool inPlace : {false, true})
        for (bool box : {false, true}) {
            SCOPED_TRACE(std::string(inPlace ? "in place, " : "built anew, ") + (box ? "box" : "ball"));
            SceneObject& object = CreateObject("Shrinking");
            Body& body = object.Attach<Body>();
            body.SetUseGravity(false);
            body.SetResizesInPlace(inPlace);
            if (box)
                object.Attach<BoxShape>().SetSize(glm::vec3(1.0f));
            else
                object.Attach<BallShape>().SetRadius(0.5f);
            Step();
            for (float scale : {0.5f, 0.2f, 0.8f}) {
                object.GetTransform().SetLocalScale(glm::vec3(scale));
                Step();
                RayHit hit;
                ASSERT_TRUE(Physics::CastRay({0, 5, 0}, {0, -1, 0}, 10.0f, hit));
                EXPECT_NEAR(hit.Point.y, 0.5f * scale, 0.01f) << "scale " << scale;
                if (!inPlace)
                    builtAnew[{box, scale}] = hit.Point.y;
                else
                    EXPECT_FLOAT_EQ(hit.Point.y, (builtAnew[{box, scale}])) << "scale " << scale;
            }
            Destroy(object);
            Step();
        }
}

TEST_F(BodyTest, AShapeResizedInStepsFollowsItsOwnScaleOnlyOnceItMovedByMoreThanTheStep) {
    SceneObject& parent = CreateObject("Parent");
    SceneObject& object = CreateObject("Shrinking", &parent.GetTransform());
    Body& body = object.Attach<Body>();
    body.SetUseGravity(false);
    body.SetResizesInPlace(true);
    body.SetResizeStep(0.1f);
    object.Attach<BoxShape>().SetSize(glm::vec3(1.0f));
    Step();
    struct Case {
        const char* What;
        std::function<void()> Change;
        float Top; // of the body's shape, under a ray from above
    };
    const Case cases[] = {
        {"own scale down by less than the step",
         [&] { object.GetTransform().SetLocalScale(glm::vec3(0.95f)); }, 0.5f},
        {"down by more than the step from the shape's",
         [&] { object.GetTransform().SetLocalScale(glm::vec3(0.88f)); }, 0.44f},
        {"less than the step from the new shape",
         [&] { object.GetTransform().SetLocalScale(glm::vec3(0.8f)); }, 0.44f},
        {"a small change with a move by code",
         [&] {
             object.GetTransform().SetLocalScale(glm::vec3(0.76f));
             object.GetTransform().SetPosition({0, 1, 0});
         },
         1.38f},
        {"the parent's scale, the own one unchanged",
         [&] { parent.GetTransform().SetLocalScale(glm::vec3(0.96f)); }, 0.96f * 1.38f},
    };
    for (const Case& c : cases) {
        c.Change();
        Step();
        RayHit hit;
        ASSERT_TRUE(Physics::CastRay({0, 5, 0}, {0, -1, 0}, 10.0f, hit)) << c.What;
        EXPECT_NEAR(hit.Point.y, c.Top, 0.005f) << c.What;
    }
}

TEST_F(BodyTest, BodiesOfOnePassThroughGroupPassThroughEachOtherAndMeetAllOthers) {
    // A template of two balls heading at each other, grouped by the template's root: each copy
    // is a group of its own.
    SceneObject& burst = CreateTemplate("Burst");
    for (float x : {-1.0f, 1.0f}) {
        SceneObject& ball = CreateTemplate(x < 0 ? "Left" : "Right");
        ball.GetTransform().SetParent(&burst.GetTransform(), false);
        ball.GetTransform().SetLocalPosition({x, 0, 0});
        Body& body = ball.Attach<Body>();
        body.SetUseGravity(false);
        body.SetVelocity({-2.0f * x, 0, 0});
        body.SetPassThroughGroup(&burst);
        ball.Attach<BallShape>().SetRadius(0.5f);
        ball.Attach<KelvoTest::ContactRecorder>();
    }
    SceneObject& first = Clone(burst, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // The second copy's left ball waits, at rest, where the first copy's left ball is heading.
    SceneObject& second = Clone(burst, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    SceneObject& waiting = *second.Children()[0];
    BodyOf(waiting).SetVelocity(glm::vec3(0.0f));
    BodyOf(*second.Children()[1]).SetVelocity({4, 0, 0}); // off and away
    SceneObject& left = *first.Children()[0];
    SceneObject& right = *first.Children()[1];
    StepSeconds(1.0);
    EXPECT_TRUE(Contacts(left).Collisions.empty()) << "went through its own group's other ball";
    EXPECT_TRUE(Contacts(right).Collisions.empty());
    EXPECT_NEAR(PositionOf(left).x, 1.0f, 0.05f);
    EXPECT_NEAR(PositionOf(right).x, -1.0f, 0.05f);
    StepSeconds(1.5);
    ASSERT_EQ(Contacts(left).Collisions.size(), 1u) << "meets the other copy's ball";
    EXPECT_EQ(&Contacts(left).Collisions[0].Other->Owner(), &waiting);
}

// A body that leaves the world gives its record back for the next body that joins; neither may
// carry anything of the other (shape, colliders, motion, contacts).
TEST_F(BodyTest, BodiesLeavingAndJoiningTheWorldBehaveAsNewOnes) {
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    StepSeconds(0.2);
    ball.SetSwitchedOn(false);
    Step();

    SceneObject& crate = CreateObject("Crate");
    crate.GetTransform().SetPosition({3, 3, 0});
    crate.Attach<Body>();
    crate.Attach<BoxShape>().SetSize(glm::vec3(2.0f));
    crate.Attach<KelvoTest::ContactRecorder>();
    StepSeconds(2.0);
    EXPECT_NEAR(PositionOf(crate).y, 1.5f, 0.05f) << "rests on its own box, not on the ball's shape";
    EXPECT_NEAR(PositionOf(crate).x, 3.0f, 1e-3f);
    ASSERT_EQ(Contacts(crate).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(crate).Collisions[0].ThisCollider, crate.Find<BoxShape>());
    EXPECT_EQ(Contacts(crate).Collisions[0].Other, floor.Find<BoxShape>());

    // Back again, the ball falls on from where it left, onto the floor beside the crate.
    const std::size_t ballContacts = Contacts(ball).Collisions.size();
    ball.SetSwitchedOn(true);
    StepSeconds(2.0);
    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
    EXPECT_NEAR(PositionOf(ball).x, 0.0f, 1e-3f);
    ASSERT_EQ(Contacts(ball).Collisions.size(), ballContacts + 1);
    EXPECT_EQ(Contacts(ball).Collisions.back().Other, floor.Find<BoxShape>());
    EXPECT_EQ(Contacts(crate).Collisions.size(), 1u);
}

TEST_F(BodyTest, SpinningFreeOnlyBodiesWithUnevenMassChangeTheirSpin) {
    // With no drag, gravity or contact, a cube or a ball keeps its spin exactly; a long box
    // spun off its axes tumbles, so its spin turns (its angular momentum is what stays).
    struct Case {
        const char* Name;
        bool Ball;
        glm::vec3 Size;
        bool KeepsSpin;
    };
    const Case cases[] = {
        {"Cube", false, {0.5f, 0.5f, 0.5f}, true},
        {"Ball", true, {1, 1, 1}, true},
        {"Stretched cube", false, {2.0f, 0.3f, 0.3f}, false},
        {"Cube shrunk in place under a turned parent", false, {0.5f, 0.5f, 0.5f}, true},
    };
    const glm::vec3 spin{3.0f, 1.0f, 2.0f};
    const glm::quat turn = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 0)));
    for (const Case& c : cases) {
        const bool shrinks = std::string(c.Name).find("shrunk") != std::string::npos;
        SceneObject& parent = CreateObject("Parent");
        parent.GetTransform().SetRotation(turn);
        SceneObject& object = CreateObject(c.Name, &parent.GetTransform());
        object.GetTransform().SetRotation(turn);
        Body& body = object.Attach<Body>();
        body.SetResizesInPlace(shrinks);
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        if (c.Ball)
            object.Attach<BallShape>().SetRadius(0.5f);
        else
            object.Attach<BoxShape>().SetSize(c.Size);
        Step();
        body.SetAngularVelocity(spin);
        for (int i = 0; i < 50; ++i) {
            if (shrinks)
                object.GetTransform().SetLocalScale(glm::vec3(1.0f - 0.01f * static_cast<float>(i)));
            Step();
        }
        if (c.KeepsSpin)
            EXPECT_EQ(body.AngularVelocity(), spin) << c.Name;
        else
            EXPECT_GT(glm::length(body.AngularVelocity() - spin), 0.1f) << c.Name;
        Destroy(parent);
        Step();
    }
}
