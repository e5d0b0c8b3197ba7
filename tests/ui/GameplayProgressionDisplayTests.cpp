#include "UiPartsFixture.h"
#include "core/UIMessages.h"
#include "engine/core/Curve.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/FadeGroup.h"
#include "ui/EasedFill.h"
#include "ui/GameplayProgressionDisplay.h"
#include "ui/ProgressionMarkerLook.h"

#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;
using Kelvo::Core::UI::GameplayProgressionDisplay;
using Kelvo::Core::UI::GameplayProgressionDisplaySuccessIndicator;
using Kelvo::Core::UI::GameplayProgressionTargetsInitializeMessage;
using Kelvo::Core::UI::GameplayProgressionUpdateMessage;

namespace {

using Marker = GameplayProgressionDisplaySuccessIndicator;

// An 800 x 40 bar on a canvas, its markers cloned from a template whose icon pulses by a constant
// 0.5, so a marker's icon reads 1.5 from its pulse on.
class GameplayProgressionDisplayTest : public KelvoTest::UiPartsTest {
protected:
    GameplayProgressionDisplayTest() {
        SceneObject& bar = MakeElement(MakeCanvas(), "Bar", {.Size = {800, 40}});
        group = &bar.Attach<Ui::FadeGroup>();
        fill =
            &MakeElement(bar, "Fill", {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Pivot = {0, 0.5f}});
        SceneObject& marker = CreateTemplate("Marker");
        marker.Attach<Ui::LayoutBox>().SetAnchors({0, 0.5f}, {0, 0.5f});
        SceneObject& icon = CreateObject("Icon", &marker.GetTransform());
        Marker& indicator = marker.Attach<Marker>();
        indicator.m_icon = &icon;
        indicator.m_scaleCurve = Curve::Constant(0, 1, 0.5f);
        auto& look = marker.Attach<Kelvo::Core::UI::ProgressionMarkerLook>();
        look.m_icon = &icon.Attach<Ui::Image>();
        look.m_waitingSprite = outline;
        look.m_reachedSprite = star;

        bar.SetSwitchedOn(false);
        display = &bar.Attach<GameplayProgressionDisplay>();
        display->m_fill = fill->Find<Ui::Image>();
        display->m_canvasGroup = group;
        display->m_successIndicatorTemplate = &indicator;
        bar.SetSwitchedOn(true);
        Step();
    }

    void Targets(std::vector<float> targets) {
        sender.Send(GameplayProgressionTargetsInitializeMessage{targets});
    }
    void Progress(float value) { sender.Send(GameplayProgressionUpdateMessage{value}); }
    float FillWidth() const { return fill->Find<Ui::LayoutBox>()->Size().x; }
    Marker& MarkerAt(std::size_t i) const { return *display->SuccessIndicators().at(i); }
    float IconScale(std::size_t i) const { return MarkerAt(i).m_icon->GetTransform().LocalScale().x; }
    std::vector<bool> Fired() const {
        std::vector<bool> fired;
        for (const auto& marker : display->SuccessIndicators())
            fired.push_back(marker->HasBeenUsed());
        return fired;
    }

    MessageSystem::Messenger& sender = MessageSystem::Messenger::GetOrCreate(listener);
    const std::shared_ptr<Ui::Sprite> outline = Ui::Sprite::StarOutline(0.15f);
    const std::shared_ptr<Ui::Sprite> star = Ui::Sprite::Star();
    Ui::FadeGroup* group = nullptr;
    SceneObject* fill = nullptr;
    GameplayProgressionDisplay* display = nullptr;
};

TEST_F(GameplayProgressionDisplayTest, FillFollowsTheClampedProgressWhileHiddenUntilThresholdsArrive) {
    EXPECT_EQ(group->Alpha(), 0.0f);
    struct Case {
        float Value;
        float Width;
    };
    for (const Case c : {Case{0.5f, 400}, Case{1.2f, 800}, Case{-0.1f, 0}, Case{0.25f, 200}}) {
        Progress(c.Value);
        EXPECT_FLOAT_EQ(FillWidth(), c.Width) << c.Value;
        EXPECT_FLOAT_EQ(fill->Find<Ui::LayoutBox>()->Size().y, 40);
    }
    EXPECT_EQ(group->Alpha(), 0.0f) << "updates alone never show the bar";
    Targets({});
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(display->SuccessIndicators().empty());
}

TEST_F(GameplayProgressionDisplayTest, EachMarkerPulsesOnceWhenTheProgressFirstReachesIt) {
    Targets({0.25f, 0.6f});
    ASSERT_EQ(display->SuccessIndicators().size(), 2u);
    EXPECT_FLOAT_EQ(MarkerAt(0).Owner().Find<Ui::LayoutBox>()->Offset().x, 200);
    EXPECT_FLOAT_EQ(MarkerAt(1).Owner().Find<Ui::LayoutBox>()->Offset().x, 480);
    EXPECT_EQ(MarkerAt(1).ThresholdValue(), 0.6f);

    struct Case {
        float Value;
        std::vector<bool> Fired;
    };
    const Case cases[] = {
        {0.3f, {true, false}}, {0.2f, {true, false}}, {0.6f, {true, true}}, {0.9f, {true, true}}};
    for (const Case& c : cases) {
        // A pulse in progress sets the icon to 1.5; reset icons so a second pulse would show.
        for (std::size_t i = 0; i < 2; ++i)
            MarkerAt(i).m_icon->GetTransform().SetLocalScale(glm::vec3(1));
        const std::vector<bool> before = Fired();
        Progress(c.Value);
        EXPECT_EQ(Fired(), c.Fired) << c.Value;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(IconScale(i), c.Fired[i] && !before[i] ? 1.5f : 1.0f) << c.Value << " marker " << i;
        StepSeconds(0.4);
    }
}

TEST_F(GameplayProgressionDisplayTest, APulseLastsAThirdOfASecondAndKeepsItsLastScale) {
    Targets({0.5f});
    MarkerAt(0).m_scaleCurve = Curve::Linear(0, 0, 1, 1);
    Progress(0.5f);
    EXPECT_EQ(IconScale(0), 1.0f) << "the first step runs at once, at time 0";
    const float start = Time::GameTime();
    float last = IconScale(0);
    while (Time::GameTime() - start < 0.5f) {
        Step();
        if (IconScale(0) != last) {
            EXPECT_LT(Time::GameTime() - start, Marker::PulseDuration + 1e-4f)
                << "grows only during the pulse";
        }
        last = IconScale(0);
    }
    EXPECT_GT(last, 1.8f) << "ends near the curve's end value";
    EXPECT_LT(last, 2.0f) << "without a final step";
}

TEST_F(GameplayProgressionDisplayTest, NewThresholdsReplaceTheMarkersAndArmThemAgain) {
    Targets({0.25f, 0.6f});
    Progress(1.2f);
    EXPECT_EQ(Fired(), (std::vector<bool>{true, true})) << "1.2 reaches every threshold up to it";
    Ref<Marker> old = &MarkerAt(0);
    Targets({0.5f});
    Step();
    EXPECT_FALSE(old) << "old markers are removed at the end of the frame";
    ASSERT_EQ(display->SuccessIndicators().size(), 1u);
    EXPECT_FLOAT_EQ(MarkerAt(0).Owner().Find<Ui::LayoutBox>()->Offset().x, 400);
    EXPECT_EQ(Fired(), std::vector<bool>{false});
    Progress(0.5f);
    EXPECT_EQ(Fired(), std::vector<bool>{true});
    EXPECT_EQ(FindAll<Marker>().size(), 1u);
}

// A marker waits as an outline and is filled the moment it fires.
TEST_F(GameplayProgressionDisplayTest, AMarkerIsAnOutlineUntilReachedThenFilled) {
    Targets({0.25f, 0.6f});
    auto sprite = [this](std::size_t i) { return MarkerAt(i).m_icon->Find<Ui::Image>()->GetSprite(); };
    EXPECT_EQ(sprite(0), outline);
    EXPECT_EQ(sprite(1), outline);
    Progress(0.3f);
    EXPECT_EQ(sprite(0), star);
    EXPECT_EQ(sprite(1), outline);
    Progress(0.4f);
    EXPECT_EQ(sprite(1), outline);
    Progress(0.7f);
    EXPECT_EQ(sprite(1), star);
}

// The bar's solid fill eases after the display's fill: a gain shows at once as the display's
// band and is filled in within about a second; a drop (a new level) shows at once.
TEST_F(GameplayProgressionDisplayTest, TheEasedFillGrowsAfterAGainAndDropsAtOnce) {
    SceneObject& bar = fill->GetTransform().Parent()->Owner();
    SceneObject& eased =
        MakeElement(bar, "Eased", {.AnchorMin = {0, 0.5f}, .AnchorMax = {0, 0.5f}, .Pivot = {0, 0.5f}});
    eased.Attach<Kelvo::Core::UI::EasedFill>().m_leader = fill->Find<Ui::LayoutBox>();
    auto width = [&eased] { return eased.Find<Ui::LayoutBox>()->Size().x; };
    Targets({});
    Progress(0.5f);
    Step();
    EXPECT_GT(width(), 0.0f);
    EXPECT_LT(width(), 200.0f) << "the band shows the gain first";
    StepSeconds(0.15);
    EXPECT_LT(width(), 390.0f) << "still on its way";
    StepSeconds(1.0);
    EXPECT_NEAR(width(), 400.0f, 2.0f);
    EXPECT_FLOAT_EQ(eased.Find<Ui::LayoutBox>()->Size().y, 40);
    Progress(0.1f);
    Step();
    EXPECT_FLOAT_EQ(width(), 80.0f);
}

} // namespace
