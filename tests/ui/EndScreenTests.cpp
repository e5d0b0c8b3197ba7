#include "UiPartsFixture.h"
#include "core/CoreMessages.h"
#include "core/EndScreenParameters.h"
#include "engine/core/Time.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "ui/EndScreen.h"
#include "ui/RankingStarsPanel.h"

#include <string>
#include <vector>

using namespace Engine;
using namespace Kelvo::Core;
using namespace Kelvo::Core::UI;
using KelvoTest::Heard;

namespace {

EndScreenParameters Parameters(std::string message, int score, int stars) {
    EndScreenParameters parameters;
    parameters.SetMessage(std::move(message));
    parameters.SetScore(score);
    parameters.SetStars(stars);
    return parameters;
}

// An end screen with an authored header, score and best-score labels and a panel of three
// stars growing linearly from scale 0 to 1.
class EndScreenTest : public KelvoTest::UiPartsTest {
protected:
    EndScreenTest() {
        SceneObject& root = CreateObject("EndScreenView", &MakeCanvas().GetTransform());
        root.SetSwitchedOn(false);
        root.Attach<Ui::FadeGroup>();
        header = &Label(root, "Header", "Level complete");
        score = &Label(root, "Score", "Score: -");
        best = &Label(root, "Best", "Best: 99");
        panel = &CreateObject("Stars", &root.GetTransform()).Attach<RankingStarsPanel>();
        panel->m_emptyStar = emptyStar;
        panel->m_fullStar = fullStar;
        for (const char* name : {"Star1", "Star2", "Star3"})
            panel->m_stars.emplace_back(
                &CreateObject(name, &panel->GetTransform()).Attach<Ui::Image>(fullStar));
        screen = &root.Attach<EndScreen>();
        screen->m_name = "EndScreenView";
        screen->m_starPanel = panel;
        screen->m_header = header;
        screen->m_score = score;
        screen->m_bestScore = best;
        root.SetSwitchedOn(true);
    }
    Ui::Text& Label(SceneObject& parent, const char* name, const char* text) {
        return CreateObject(name, &parent.GetTransform()).Attach<Ui::Text>(text);
    }
    bool Full(int star) const { return Star(star).GetSprite() == fullStar; }
    bool Empty(int star) const { return Star(star).GetSprite() == emptyStar; }
    float Scale(int star) const { return Star(star).GetTransform().LocalScale().x; }
    Ui::Image& Star(int star) const { return *panel->m_stars[static_cast<std::size_t>(star)]; }
    // Steps frames until `seconds` of game time have passed since `since`.
    void StepUntil(float since, float seconds) {
        while (Time::GameTime() - since < seconds)
            Step();
    }

    std::shared_ptr<Ui::Sprite> emptyStar = Ui::Sprite::Ring();
    std::shared_ptr<Ui::Sprite> fullStar = Ui::Sprite::Star();
    Ui::Text* header = nullptr;
    Ui::Text* score = nullptr;
    Ui::Text* best = nullptr;
    RankingStarsPanel* panel = nullptr;
    EndScreen* screen = nullptr;
};

TEST_F(EndScreenTest, CountsTheScoreUpWhileRevealingTheEarnedStars) {
    const float start = Time::GameTime();
    screen->Activate(Parameters("YOU'RE ON FIRE!", 230, 2));
    EXPECT_EQ(header->GetText(), "YOU'RE ON FIRE!");
    EXPECT_EQ(score->GetText(), "Score: 0");
    EXPECT_EQ(best->GetText(), "");
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Empty(star)) << star;
    EXPECT_TRUE(screen->UserInterfaceInterrupts()->IsInterrupted() == false);

    while (Time::GameTime() - start < 1.5f) {
        ASSERT_FALSE(screen->TransitionsFinished());
        Step();
        const float elapsed = Time::GameTime() - start;
        const int shown = elapsed < 1.5f ? static_cast<int>(230.0f * (elapsed / 1.5f)) : 230;
        ASSERT_EQ(score->GetText(), "Score: " + std::to_string(shown)) << elapsed;
        if (std::abs(elapsed - 0.75f) < 0.5f / 60.0f) {
            EXPECT_NEAR(shown, 115, 1) << "halfway at 0.75 s";
        }
        ASSERT_LE(Scale(0), 1.0f);
    }
    Step(30);
    EXPECT_TRUE(screen->TransitionsFinished());
    EXPECT_EQ(score->GetText(), "Score: 230");
    EXPECT_TRUE(Full(0));
    EXPECT_TRUE(Full(1));
    EXPECT_TRUE(Empty(2)) << "only the earned stars";
    EXPECT_EQ(Scale(0), 1.0f);
    EXPECT_EQ(Scale(1), 1.0f);
}

TEST_F(EndScreenTest, AZeroScoreStaysAtZero) {
    screen->Activate(Parameters("Try again", 0, 1));
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(score->GetText(), "Score: 0");
        Step();
    }
}

TEST_F(EndScreenTest, ActivationWithoutParametersShowsTheLastOnesAgain) {
    screen->Activate({});
    StepUntil(0, 2);
    EXPECT_EQ(header->GetText(), "Level complete") << "nothing received yet: as authored";
    EXPECT_EQ(score->GetText(), "Score: 0");
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Empty(star)) << star;

    screen->Activate(Parameters("Nice", 40, 3));
    StepUntil(Time::GameTime(), 2);
    best->SetText("Best: 99");
    header->SetText("changed");
    screen->Activate(std::string("not parameters"));
    EXPECT_EQ(header->GetText(), "changed") << "other data leaves the header";
    EXPECT_EQ(best->GetText(), "") << "emptied on every activation";
    EXPECT_EQ(score->GetText(), "Score: 0") << "the count restarts";
    EXPECT_TRUE(Empty(0)) << "the reveal restarts";
    StepUntil(Time::GameTime(), 2);
    EXPECT_EQ(score->GetText(), "Score: 40");
    EXPECT_EQ(screen->Parameters().Message(), "Nice");
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Full(star)) << star;
}

TEST_F(EndScreenTest, NewGameCutsTheRevealShortAndSendsTheMessageLater) {
    Heard<NewGameMessage> newGame(listener);
    const float start = Time::GameTime();
    screen->Activate(Parameters("Great", 500, 3));
    // The second star grows from 0.1 + 0.43 s on.
    StepUntil(start, 0.6f);
    ASSERT_TRUE(Full(1));
    ASSERT_GT(Scale(1), 0.0f);
    ASSERT_LT(Scale(1), 1.0f);
    ASSERT_TRUE(Empty(2));

    const float pressed = Time::GameTime();
    screen->NewGame();
    EXPECT_TRUE(screen->UserInterfaceInterrupts()->IsInterrupted());
    Step();
    EXPECT_EQ(Scale(1), 1.0f) << "jumps to its end scale on its next step";
    while (Empty(2)) {
        if (Time::GameTime() - pressed < 0.09f) {
            EXPECT_EQ(newGame.Count, 0) << "not before 0.1 s";
        }
        Step();
    }
    EXPECT_EQ(Scale(2), 1.0f) << "the third star is shown full size at once";
    StepUntil(pressed, 0.1f + 1.0f / 60.0f);
    EXPECT_EQ(newGame.Count, 1) << "0.1 s after the press";
    EXPECT_NE(score->GetText(), "Score: 500") << "the count-up runs on";
    StepUntil(start, 1.6f);
    EXPECT_EQ(score->GetText(), "Score: 500");
    EXPECT_FALSE(screen->UserInterfaceInterrupts()->IsInterrupted()) << "the segment is closed";

    screen->NewGame();
    StepUntil(Time::GameTime(), 0.2f);
    EXPECT_EQ(newGame.Count, 2) << "with no open segment the press only delays the message";
}

class RankingStarsPanelTest : public EndScreenTest {
protected:
    TaskHandle Reveal(int ranking) { return screen->StartTask(panel->SetRanking(ranking, interrupts)); }
    std::shared_ptr<Interrupts> interrupts = std::make_shared<Interrupts>();
};

TEST_F(RankingStarsPanelTest, NoStarsEndsAfterTheFirstPause) {
    const float start = Time::GameTime();
    TaskHandle reveal = Reveal(0);
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Empty(star)) << "emptied at once";
    while (Time::GameTime() - start < 0.1f) {
        EXPECT_TRUE(reveal.IsRunning());
        Step();
    }
    EXPECT_FALSE(reveal.IsRunning());
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Empty(star));
}

TEST_F(RankingStarsPanelTest, GrowthFollowsTheCurveClampedAtTheEndScale) {
    panel->m_scaleFrom = glm::vec3(0.5f);
    panel->m_scaleTo = glm::vec3(1.5f);
    panel->m_revealCurve = Curve::Linear(0, 0, 1, 2); // overshoots from halfway on
    const float start = Time::GameTime();
    TaskHandle reveal = Reveal(1);
    StepUntil(start, 0.1f);
    const float growing = Time::GameTime();
    float largest = 0;
    while (reveal.IsRunning()) {
        Step();
        const float t = (Time::GameTime() - growing) / 0.33f;
        if (t < 1.0f) {
            ASSERT_NEAR(Scale(0), 0.5f + std::min(2 * t, 1.0f), 0.02f) << t;
        }
        largest = std::max(largest, Scale(0));
    }
    EXPECT_EQ(largest, 1.5f) << "never past the end scale";
    EXPECT_NEAR(Time::GameTime() - start, 0.1f + 0.43f, 2.0f / 60.0f);
}

TEST_F(RankingStarsPanelTest, ARankingBeyondTheStarsRevealsThemAll) {
    TaskHandle reveal = Reveal(5);
    StepUntil(Time::GameTime(), 2);
    EXPECT_FALSE(reveal.IsRunning());
    for (int star = 0; star < 3; ++star)
        EXPECT_TRUE(Full(star)) << star;
    EXPECT_EQ(log.Count("[RankingStarsPanel::SetRanking] Ranking 5 exceeds the 3 stars"), 1u);
}

} // namespace
