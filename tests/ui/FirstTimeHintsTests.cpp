// The first-time hints and captions of play: the ghost finger, "PERFECT!" and the "+N" gains,
// against a camera, a digger and targets as the game lists them for watchers of the screen.
#include "UiPartsFixture.h"
#include "core/CoreMessages.h"
#include "core/MineMessages.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/Watchlist.h"
#include "engine/input/Input.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "mine/BlockHitMessage.h"
#include "mine/MineBlock.h"
#include "support/ScopedDataFolder.h"
#include "ui/GhostFinger.h"
#include "ui/HintsSeen.h"
#include "ui/HitCaptions.h"

#include <gtest/gtest.h>

using namespace Engine;
using Kelvo::Core::LevelPreparedMessage;
using Kelvo::Core::VirtualThumbstickInputActivityMessage;
using Kelvo::Core::UI::GhostFinger;
using Kelvo::Core::UI::HintsSeen;
using Kelvo::Core::UI::HitCaptions;
using HitType = MineBlock::HitType;

namespace {

// A phone held upright; a camera behind and above the origin looking down at 50 degrees, steered
// by (as in the game); a digger resting over the origin.
class FirstTimeHintsTest : public KelvoTest::UiPartsTest {
protected:
    FirstTimeHintsTest() {
        Input::SetScreen(720, 1280, 0);
        SceneObject& eye = CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 7, -6});
        eye.GetTransform().SetRotation(FromEuler({50, 0, 0}));
        camera = &eye.Attach<Camera>();
        camera->SetPrimary(true);
        eye.Attach<VirtualCamera>();
        digger = &CreateObject("Player");
        Watchlist::Add("Player", *digger);
        canvas = &MakeCanvas();
    }
    ~FirstTimeHintsTest() override {
        for (const char* kind : {"Player", "WeakPoint"})
            while (!Watchlist::Of(kind).empty())
                Watchlist::Remove(kind, *Watchlist::Of(kind).front());
    }

    template <class T> void Send(const T& message) {
        Kelvo::Core::MessageSystem::Messenger::GetOrCreate(listener).Send(message);
    }
    SceneObject& Target(glm::vec3 at) {
        SceneObject& point = CreateObject("WeakPoint");
        point.GetTransform().SetPosition(at);
        Watchlist::Add("WeakPoint", point);
        return point;
    }
    glm::vec2 DiggerOnScreen() const {
        return glm::vec2(camera->PixelOfPoint(digger->GetTransform().Position()));
    }

    GhostFinger& MakeFinger() {
        SceneObject& object = MakeElement(*canvas, "GhostFinger", {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}});
        object.SetSwitchedOn(false);
        auto& finger = object.Attach<GhostFinger>();
        finger.m_canvasGroup = &object.Attach<Ui::FadeGroup>();
        object.SetSwitchedOn(true);
        return finger;
    }
    // The most the finger showed over one stroke, and where it passed.
    struct Stroke {
        float MostAlpha = 0;
        std::vector<glm::vec2> Path;
    };
    Stroke Watch(const GhostFinger& finger) {
        Stroke stroke;
        for (float t = 0; t < GhostFinger::StrokeTime; t += 1.0f / 60) {
            Step();
            stroke.MostAlpha = std::max(stroke.MostAlpha, finger.m_canvasGroup->Alpha());
            if (finger.m_canvasGroup->Alpha() > 0)
                stroke.Path.push_back(glm::vec2(finger.GetTransform().Position()));
        }
        return stroke;
    }

    KelvoTest::ScopedDataFolder data;
    Camera* camera = nullptr;
    SceneObject* digger = nullptr;
    SceneObject* canvas = nullptr;
};

// The finger drags the way the digger must go for the nearest target of the layer under it:
// right for a target to the right, up the screen for one farther from the camera.
TEST_F(FirstTimeHintsTest, TheGhostFingerDragsTowardTheNearestTarget) {
    digger->GetTransform().SetPosition({0, 1, 0});
    struct Case {
        glm::vec3 Near, Far;
        glm::vec2 Way;
    };
    for (const Case& c :
         {Case{{1, 0.7f, 0}, {-2.5f, 0.7f, 0}, {1, 0}}, Case{{0, 0.7f, 1.5f}, {2, 0.7f, -2}, {0, 1}},
          Case{{-1, 0.7f, -1}, {0, 4, 0}, {-0.7071f, -0.7071f}}}) {
        SceneObject& nearTarget = Target(c.Near);
        SceneObject& farTarget = Target(c.Far); // farther, or on a layer above the digger
        Send(LevelPreparedMessage{0});
        GhostFinger& finger = MakeFinger();
        const Stroke stroke = Watch(finger);
        EXPECT_GT(stroke.MostAlpha, 0.5f);
        EXPECT_NEAR(finger.StrokeDirection().x, c.Way.x, 0.02f);
        EXPECT_NEAR(finger.StrokeDirection().y, c.Way.y, 0.02f);
        ASSERT_GE(stroke.Path.size(), 2u);
        // The stroke's farthest point from its press.
        glm::vec2 moved{0.0f};
        for (glm::vec2 pixel : stroke.Path)
            if (glm::length(pixel - stroke.Path.front()) > glm::length(moved))
                moved = pixel - stroke.Path.front();
        EXPECT_GT(glm::length(moved), 50.0f);
        EXPECT_GT(glm::dot(glm::normalize(moved), c.Way), 0.99f);
        Destroy(finger.Owner());
        Watchlist::Remove("WeakPoint", nearTarget);
        Watchlist::Remove("WeakPoint", farTarget);
        Step();
    }
}

// The lesson lasts until the player steers into a target's rings. A real finger hides it (and it
// starts over when lifted); a perfect landing the digger bounced into untouched, or an ordinary
// hit after steering, ends nothing. Learnt, it is gone for good in this save, while a fresh save
// shows it again.
TEST_F(FirstTimeHintsTest, TheGhostFingerLastsUntilTheFirstSteeredPerfectHitOncePerSave) {
    digger->GetTransform().SetPosition({0, 1, 0});
    Target({1, 0.7f, 0});
    Send(LevelPreparedMessage{0});
    GhostFinger& finger = MakeFinger();
    EXPECT_TRUE(finger.Armed());
    EXPECT_GT(Watch(finger).MostAlpha, 0.5f);

    Send(VirtualThumbstickInputActivityMessage{true, {0.9f, 0, 0}, {300, 300}});
    EXPECT_EQ(Watch(finger).MostAlpha, 0.0f) << "hidden under the player's own finger";
    Send(VirtualThumbstickInputActivityMessage{false, {}, {}});
    EXPECT_GT(Watch(finger).MostAlpha, 0.5f);

    Send(BlockHitMessage{{}, {}, HitType::Normal});
    EXPECT_TRUE(finger.Armed());
    Send(LevelPreparedMessage{0}); // a new level: steering starts over
    Send(BlockHitMessage{{}, {}, HitType::Perfect});
    EXPECT_TRUE(finger.Armed()) << "bounced into, not steered into";
    Send(VirtualThumbstickInputActivityMessage{true, {0, 0, 0.2f}, {300, 300}});
    Send(BlockHitMessage{{}, {}, HitType::MaxPower});
    EXPECT_TRUE(finger.Armed()) << "a touch inside the dead zone is not steering";
    Send(VirtualThumbstickInputActivityMessage{true, {0.8f, 0, 0}, {300, 300}});
    Send(BlockHitMessage{{}, {}, HitType::Perfect});
    EXPECT_FALSE(finger.Armed());
    EXPECT_TRUE(HintsSeen::Seen(HintsSeen::Hint::Aim));
    EXPECT_EQ(Settings::GetInt("HINTS_SEEN"), 2) << "the hint's bit in the settings store";

    Send(VirtualThumbstickInputActivityMessage{false, {}, {}});
    Send(LevelPreparedMessage{0});
    EXPECT_FALSE(finger.Armed());
    EXPECT_EQ(Watch(finger).MostAlpha, 0.0f);
    Settings::DeleteKey("HINTS_SEEN"); // a fresh save
    Send(LevelPreparedMessage{0});
    EXPECT_TRUE(finger.Armed());
}

// Wherever the digger stands on the screen, the finger's stroke keeps clear of it; over its
// target the digger needs no steering and the finger rests.
TEST_F(FirstTimeHintsTest, TheGhostFingerNeverPassesOverTheDigger) {
    Send(LevelPreparedMessage{0});
    GhostFinger& finger = MakeFinger();
    for (glm::vec2 place :
         {glm::vec2(0.5f, 0.2f), glm::vec2(0.5f, 0.3f), glm::vec2(0.3f, 0.15f), glm::vec2(0.5f, 0.55f)}) {
        // The digger where the screen point `place` meets the ground, the target beside it.
        const Ray ray = camera->RayThroughPixel(place * glm::vec2(720, 1280));
        const float along = (1.0f - ray.Origin.y) / ray.Direction.y;
        const glm::vec3 ground = ray.Origin + ray.Direction * along;
        digger->GetTransform().SetPosition(ground);
        SceneObject& target = Target(ground + glm::vec3(0.8f, -0.3f, 0.3f));
        const glm::vec2 at = DiggerOnScreen();
        const float radius =
            glm::length(glm::vec2(camera->PixelOfPoint(ground + camera->GetTransform().Right() * 0.3f)) - at);
        for (glm::vec2 pixel : Watch(finger).Path)
            EXPECT_GT(glm::length(pixel - at), radius + 40) << place.x << ", " << place.y;
        Watchlist::Remove("WeakPoint", target);
    }
    digger->GetTransform().SetPosition({1, 1, 0});
    Target({1.05f, 0.7f, 0});
    EXPECT_EQ(Watch(finger).MostAlpha, 0.0f) << "on target: nothing to show";
}

class HitCaptionsTest : public FirstTimeHintsTest {
protected:
    HitCaptionsTest() {
        counter =
            &MakeElement(*canvas, "Counter", {.AnchorMin = {1, 1}, .AnchorMax = {1, 1}, .Pivot = {1, 1}});
        SceneObject& root = MakeElement(*canvas, "Captions", {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}});
        root.SetSwitchedOn(false);
        captions = &root.Attach<HitCaptions>();
        captions->m_counter = counter->Find<Ui::LayoutBox>();
        for (const char* name : {"Gain", "Gain", "Perfect"}) {
            SceneObject& label =
                MakeElement(root, name, {.AnchorMin = {0, 0}, .AnchorMax = {0, 0}, .Size = {200, 100}});
            auto& text = label.Attach<Ui::Text>();
            if (std::string_view(name) == "Gain")
                captions->m_gainLabels.emplace_back(text);
            else
                captions->m_perfectLabel = &text;
        }
        root.SetSwitchedOn(true);
        digger->GetTransform().SetPosition({0, 1, 0});
    }
    MineBlock& Block(glm::vec3 at, bool ore) {
        SceneObject& object = CreateObject("Block");
        object.GetTransform().SetPosition(at);
        auto& block = object.Attach<MineBlock>();
        if (ore)
            block.SetResource();
        return block;
    }
    static float Alpha(const Ui::Text& label) { return label.EffectiveAlpha(); }
    static glm::vec2 Centre(const Ui::Text& label) { return label.GetLayoutBox()->ScreenRect().Center(); }

    SceneObject* counter = nullptr;
    HitCaptions* captions = nullptr;
};

// Each ore block broken shows its gain by the block and sends it flying into the counter, where
// it goes out within a second; a plain block shows nothing.
TEST_F(HitCaptionsTest, AGainShowsByTheOreAndFliesIntoTheCounter) {
    Ui::Text& first = *captions->m_gainLabels[0];
    Send(BlockDestroyedMessage{&Block({1.5f, 0.5f, 0}, false)});
    Step();
    EXPECT_EQ(Alpha(first), 0.0f);

    MineBlock& ore = Block({1.5f, 0.5f, 0}, true);
    Send(BlockDestroyedMessage{&ore});
    Step(3);
    EXPECT_EQ(first.GetText(), "+5");
    EXPECT_GT(Alpha(first), 0.5f);
    const glm::vec2 block = glm::vec2(camera->PixelOfPoint(ore.GetTransform().Position()));
    EXPECT_LT(glm::length(Centre(first) - block), 200.0f) << "by the block";
    const glm::vec2 goal = counter->Find<Ui::LayoutBox>()->ScreenRect().Center();
    float nearest = glm::length(Centre(first) - goal);
    while (Alpha(first) > 0) {
        Step();
        nearest = std::min(nearest, glm::length(Centre(first) - goal));
        ASSERT_LT(GameTime(), 5.0) << "never goes out";
    }
    EXPECT_LT(nearest, 60.0f) << "reaches the counter";
    EXPECT_LT(GameTime(), 2.0);
}

// "PERFECT!" shows at the first perfect (or maximum-power) hit of the save, not at ordinary hits,
// and not again; wherever it shows, it keeps clear of the digger.
TEST_F(HitCaptionsTest, PerfectShowsOncePerSaveClearOfTheDigger) {
    Ui::Text& perfect = *captions->m_perfectLabel;
    Send(BlockHitMessage{{}, {}, HitType::Normal});
    Step(5);
    EXPECT_EQ(Alpha(perfect), 0.0f);
    // The digger where the caption likes to stand most.
    const Ray ray = camera->RayThroughPixel({360, 0.72f * 1280});
    digger->GetTransform().SetPosition(ray.Origin + ray.Direction * 6.0f);
    Send(BlockHitMessage{{}, {}, HitType::MaxPower});
    EXPECT_TRUE(HintsSeen::Seen(HintsSeen::Hint::Perfect));
    bool shown = false;
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        if (Alpha(perfect) <= 0)
            continue;
        shown = true;
        const Engine::Rect rect = perfect.GetLayoutBox()->ScreenRect();
        const glm::vec2 nearest = glm::clamp(DiggerOnScreen(), rect.Min(), rect.Max());
        EXPECT_GT(glm::length(nearest - DiggerOnScreen()), 30.0f) << "over the digger";
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(Alpha(perfect), 0.0f) << "gone after a second or so";
    Send(BlockHitMessage{{}, {}, HitType::Perfect});
    Step(5);
    EXPECT_EQ(Alpha(perfect), 0.0f) << "once per save";
}

} // namespace
