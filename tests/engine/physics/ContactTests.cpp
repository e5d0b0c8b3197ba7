#include "PhysicsFixture.h"

using namespace Engine;
using KelvoTest::ContactRecorder;

class ContactTest : public KelvoTest::PhysicsTest {};

TEST_F(ContactTest, SphereLandingOnBoxBeginsOnceOnBothSidesSeenFromEachReceiver) {
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {4, 1, 4});
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    StepSeconds(2.0);

    // The ball rests on the floor's top (y = 0.5) and heard of the landing once.
    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
    ASSERT_EQ(Contacts(ball).Collisions.size(), 1u);
    ASSERT_EQ(Contacts(floor).Collisions.size(), 1u);

    const Collision& onBall = Contacts(ball).Collisions[0];
    EXPECT_EQ(onBall.ThisCollider, ball.Find<BallShape>());
    EXPECT_EQ(onBall.Other, floor.Find<BoxShape>());
    EXPECT_EQ(onBall.OtherBody, nullptr);
    ASSERT_FALSE(onBall.Contacts.empty());
    for (const ContactPoint& contact : onBall.Contacts) {
        EXPECT_NEAR(contact.Normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(contact.Point.y, 0.5f, 0.1f);
    }
    // A 2.5 m fall ends at about sqrt(2 g h) = 7 m/s; the floor minus the ball points up.
    float impact = std::sqrt(2.0f * 9.81f * 2.5f);
    EXPECT_NEAR(onBall.RelativeVelocity.y, impact, 0.6f);
    EXPECT_NEAR(onBall.RelativeVelocity.x, 0.0f, 1e-3f);

    const Collision& onFloor = Contacts(floor).Collisions[0];
    EXPECT_EQ(onFloor.Other, ball.Find<BallShape>());
    EXPECT_EQ(onFloor.OtherBody, &BodyOf(ball));
    ASSERT_FALSE(onFloor.Contacts.empty());
    EXPECT_NEAR(onFloor.Contacts[0].Normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(onFloor.RelativeVelocity.y, -onBall.RelativeVelocity.y, 1e-4f);
}

TEST_F(ContactTest, TouchingAgainAfterABounceBeginsAgain) {
    StaticBox("Floor", {0, 0, 0}, {4, 1, 4});
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    // Bounce the way the player does: stop, then a force of 250 for the coming step.
    Contacts(ball).OnBegin = [&](const Collision&) {
        BodyOf(ball).SetVelocity(glm::vec3(0.0f));
        BodyOf(ball).AddForce({0, 250, 0});
    };
    StepSeconds(3.0);
    // Each bounce rises 5 m/s, so about 1 s per hop after the first drop.
    EXPECT_GE(Contacts(ball).Collisions.size(), 2u);
    EXPECT_LE(Contacts(ball).Collisions.size(), 4u);
    EXPECT_GT(PositionOf(ball).y, 0.9f);
}

TEST_F(ContactTest, TriggerReportsOneEnterToBothSidesAndStopsNothing) {
    SceneObject& zone = StaticBox("Zone", {0, 0, 0}, {4, 1, 4});
    zone.Find<BoxShape>()->SetIsTrigger(true);
    SceneObject& ball = Ball("Ball", {0, 3, 0});
    StepSeconds(1.5);

    EXPECT_LT(PositionOf(ball).y, -2.0f); // fell through
    ASSERT_EQ(Contacts(zone).Triggers.size(), 1u);
    EXPECT_EQ(Contacts(zone).Triggers[0], ball.Find<BallShape>());
    ASSERT_EQ(Contacts(ball).Triggers.size(), 1u);
    EXPECT_EQ(Contacts(ball).Triggers[0], zone.Find<BoxShape>());
    EXPECT_TRUE(Contacts(zone).Collisions.empty());
    EXPECT_TRUE(Contacts(ball).Collisions.empty());
}

TEST_F(ContactTest, DisabledColliderTakesNoContacts) {
    SceneObject& hidden = StaticBox("Hidden", {0, 0, 0}, {4, 1, 4});
    hidden.Find<BoxShape>()->SetEnabled(false);
    SceneObject& floor = StaticBox("Floor", {0, -5, 0}, {4, 1, 4});
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    StepSeconds(2.0);

    EXPECT_TRUE(Contacts(hidden).Collisions.empty());
    ASSERT_EQ(Contacts(ball).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(ball).Collisions[0].Other, floor.Find<BoxShape>());
    EXPECT_NEAR(PositionOf(ball).y, -4.0f, 0.05f);
}

TEST_F(ContactTest, ColliderDisabledInsideItsContactCallStillBouncesTheOtherSideThenLetsItThrough) {
    // The level end's pattern: on its first contact it switches its own collider off.
    SceneObject& gate = StaticBox("Gate", {0, 0, 0}, {4, 1, 4});
    auto* gateCollider = gate.Find<BoxShape>();
    Contacts(gate).OnBegin = [&](const Collision&) { gateCollider->SetEnabled(false); };
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    StepSeconds(2.0);

    EXPECT_EQ(Contacts(gate).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(ball).Collisions.size(), 1u);
    EXPECT_LT(PositionOf(ball).y, -1.0f);
    RayHit hit;
    ASSERT_TRUE(Physics::CastRay({0, 5, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_EQ(hit.Collider, ball.Find<BallShape>());
}

TEST_F(ContactTest, AContactWhoseColliderAnEarlierCallOfTheStepSwitchedOffIsNotDelivered) {
    // A ball lands on the seam of two touching boxes; whichever box hears first switches the
    // other off, so the second pair of that step is dropped on both sides.
    SceneObject& left = StaticBox("Left", {-0.5f, 0, 0});
    SceneObject& right = StaticBox("Right", {0.5f, 0, 0});
    Contacts(left).OnBegin = [&](const Collision&) { right.Find<BoxShape>()->SetEnabled(false); };
    Contacts(right).OnBegin = [&](const Collision&) { left.Find<BoxShape>()->SetEnabled(false); };
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    for (int frame = 0; frame < 200 && Contacts(ball).Collisions.empty(); ++frame)
        Step();

    ASSERT_EQ(Contacts(ball).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(left).Collisions.size() + Contacts(right).Collisions.size(), 1u);
    SceneObject& heard = Contacts(left).Collisions.empty() ? right : left;
    EXPECT_EQ(Contacts(ball).Collisions[0].Other, heard.Find<BoxShape>());
}

TEST_F(ContactTest, ObjectDestroyedInsideAContactCallGoesAtTheEndOfTheFrame) {
    SceneObject& block = StaticBox("Block", {0, 0, 0}, {4, 1, 4});
    Ref<SceneObject> blockRef(block);
    bool aliveDuringCall = false;
    Contacts(block).OnBegin = [&](const Collision& collision) {
        Destroy(block);
        aliveDuringCall = blockRef.Get() != nullptr && collision.Other->IsLive();
    };
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    StepSeconds(2.0);

    EXPECT_TRUE(aliveDuringCall);
    EXPECT_EQ(blockRef.Get(), nullptr);
    EXPECT_EQ(Contacts(ball).Collisions.size(), 1u);
    EXPECT_LT(PositionOf(ball).y, -1.0f);
}

TEST_F(ContactTest, LayerPairSwitchedOffLetsBodiesPass) {
    Physics::SetLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics::LayersCollide(9, 8));
    EXPECT_TRUE(Physics::LayersCollide(8, 8));
    StaticBox("Ignored", {0, 0, 0}, {4, 1, 4}, 9);
    SceneObject& floor = StaticBox("Floor", {0, -5, 0}, {4, 1, 4}, 0);
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    ball.SetLayer(8);
    StepSeconds(2.0);

    ASSERT_EQ(Contacts(ball).Collisions.size(), 1u);
    EXPECT_EQ(Contacts(ball).Collisions[0].Other, floor.Find<BoxShape>());
    EXPECT_THROW(Physics::SetLayerCollision(32, 0, false), std::out_of_range);
}

TEST_F(ContactTest, TriggerCarriedByABodyEntersWhatItPassesButNeverItsOwnBody) {
    // On a child of the body's object, and on the body's own object beside its solid ball.
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "on the body's own object" : "on a child");
        SceneObject& ball = Ball("Ball", {0, 3, 0});
        SceneObject& sensor = own ? ball : CreateObject("Sensor", &ball.GetTransform());
        auto& zone = sensor.Attach<BallShape>();
        zone.SetRadius(1.0f);
        zone.SetIsTrigger(true);
        if (!own)
            sensor.Attach<ContactRecorder>();
        EXPECT_EQ(zone.AttachedBody(), &BodyOf(ball));
        SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {4, 1, 4});
        StepSeconds(2.0);

        // The sensor reached the floor before the ball did, and the ball still landed on it.
        ASSERT_EQ(Contacts(sensor).Triggers.size(), 1u);
        EXPECT_EQ(Contacts(sensor).Triggers[0], floor.Find<BoxShape>());
        EXPECT_EQ(Contacts(floor).Triggers.size(), 1u);
        EXPECT_EQ(Contacts(ball).Collisions.size(), 1u);
        EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
        Destroy(ball);
        Destroy(floor);
        Step();
    }
}

// A fast body keeps look-ahead contacts with what lies below it; removing those colliders
// between steps must not leave the world pointing at them.
TEST_F(ContactTest, RemovingCollidersAndTheBodyAboveThemInOneFrameIsSafe) {
    std::vector<Engine::SceneObject*> floor;
    for (int x = -1; x <= 1; ++x)
        floor.push_back(&StaticBox("Floor", {float(x), 0, 0}));
    Engine::SceneObject& ball = Ball("Ball", {0, 1.2f, 0}, 0.2f);
    BodyOf(ball).SetContinuousCollision(true);
    BodyOf(ball).SetVelocity({0, -20, 0});
    Step(1); // one step above the floor, closing fast: the world looks ahead at the boxes
    for (Engine::SceneObject* box : floor)
        Engine::Destroy(*box);
    // The ball's own body leaves in the same frame: the world then looks at what it touched.
    Engine::Destroy(BodyOf(ball));
    Step(10);
    EXPECT_EQ(ball.Find<Engine::Body>(), nullptr);
    Engine::RayHit hit;
    EXPECT_FALSE(Engine::Physics::CastRay({1, 5, 0}, {0, -1, 0}, 10, hit, ~0u)) << "the floor is gone";
}

namespace {
// A hook that a final class gets from its base, and classes with no contact hook at all.
class CountsLandings : public Engine::Component {
public:
    int Landings = 0;

protected:
    void OnCollisionBegin(const Engine::Collision&) override { ++Landings; }
};
class Lander final : public CountsLandings {
    ENGINE_COMPONENT(Lander)
};
class EntersZones final : public Engine::Component {
    ENGINE_COMPONENT(EntersZones)
protected:
    void OnTriggerBegin(Engine::Collider&) override {}
};
class Deaf final : public Engine::Component {
    ENGINE_COMPONENT(Deaf)
};
} // namespace

TEST_F(ContactTest, ContactsReachHooksOfTheClassOrItsBasesAndSkipObjectsWithNone) {
    Lander lander;
    EntersZones zones;
    Deaf deaf;
    Engine::BoxShape box;
    const std::pair<const Engine::Component*, bool> table[] = {
        {&lander, true}, {&zones, true}, {&deaf, false}, {&box, false}};
    for (const auto& [component, hears] : table)
        EXPECT_EQ(component->HearsContacts(), hears) << component->TypeName();

    // A floor nothing listens to, and a ball heard only through its hook's base class.
    Engine::SceneObject& floor = Engine::CreateObject("Floor");
    floor.Attach<Engine::BoxShape>().SetSize({4, 1, 4});
    floor.Attach<Deaf>();
    Engine::SceneObject& ball = Engine::CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 3, 0});
    ball.Attach<Engine::Body>();
    ball.Attach<Engine::BallShape>();
    Lander& heard = ball.Attach<Lander>();
    StepSeconds(2.0);
    EXPECT_EQ(heard.Landings, 1);
    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
}

namespace {
// Hears a landing and notes where its ball was when it heard.
class NotesLanding final : public Engine::Component {
    ENGINE_COMPONENT(NotesLanding)
public:
    int Landings = 0;
    float HeardAt = 0.0f;

protected:
    void OnCollisionBegin(const Engine::Collision&) override {
        ++Landings;
        HeardAt = GetTransform().Position().y;
    }
};
} // namespace

TEST_F(ContactTest, APairWithNoHookNowIsStillHeardWhenAnEarlierCallOfItsStepSwitchesOneOn) {
    // Two balls drop side by side on floors of their own and land in the same step. The first
    // pair is heard; the second has only a switched-off hook, which the first pair's call
    // switches on. Made in this order, the first pair is delivered first.
    StaticBox("FloorA", {0, 0, 0}, {2, 1, 2});
    SceneObject& heard = Ball("BallA", {0, 3, 0});
    SceneObject& floorB = CreateObject("FloorB");
    floorB.GetTransform().SetPosition({5, 0, 0});
    floorB.Attach<BoxShape>().SetSize({2, 1, 2});
    SceneObject& quiet = CreateObject("BallB");
    quiet.GetTransform().SetPosition({5, 3, 0});
    quiet.Attach<Body>();
    quiet.Attach<BallShape>();
    NotesLanding& late = quiet.Attach<NotesLanding>();
    late.SetEnabled(false);
    float quietAtFirstCall = 0.0f;
    Contacts(heard).OnBegin = [&](const Collision&) {
        quietAtFirstCall = PositionOf(quiet).y;
        late.SetEnabled(true);
    };
    StepSeconds(2.0);

    ASSERT_EQ(Contacts(heard).Collisions.size(), 1u);
    EXPECT_EQ(late.Landings, 1);
    EXPECT_EQ(late.HeardAt, quietAtFirstCall) << "heard in the same step as the first pair";
}
