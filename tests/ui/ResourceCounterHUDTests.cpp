#include "UiPartsFixture.h"
#include "core/MineMessages.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "mine/MineBlock.h"
#include "ui/ResourceCounterHUD.h"

#include <string>
#include <utility>
#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;

namespace {

// A counter on a label, and a way to destroy blocks with or without resources.
class ResourceCounterHUDTest : public KelvoTest::UiPartsTest {
protected:
    ResourceCounterHUDTest() {
        SceneObject& object = CreateObject("Counter", &MakeCanvas().GetTransform());
        object.GetTransform().SetLocalScale(glm::vec3(2.0f));
        object.SetSwitchedOn(false);
        label = &object.Attach<Ui::Text>("-");
        counter = &object.Attach<ResourceCounterHUD>();
        counter->m_text = label;
        object.SetSwitchedOn(true);
        Step(); // the base scale is taken before the first frame
    }
    void Destroyed(bool resource, int amount) {
        MineBlock& block = CreateObject("Block").Attach<MineBlock>();
        block.SetIsResource(resource);
        block.m_resourceAmount = amount;
        MessageSystem::Messenger::GetOrCreate(block.Owner()).Send(BlockDestroyedMessage{&block});
        Destroy(block.Owner());
    }
    // Steps `seconds` of game time and returns the label's changes with their time since `since`.
    std::vector<std::pair<float, std::string>> Watch(float since, float seconds) {
        std::vector<std::pair<float, std::string>> changes;
        std::string last = label->GetText();
        while (Time::GameTime() - since < seconds) {
            Step();
            if (label->GetText() != last) {
                last = label->GetText();
                changes.emplace_back(Time::GameTime() - since, last);
            }
        }
        return changes;
    }
    float Scale() const { return counter->GetTransform().LocalScale().x; }

    Ui::Text* label = nullptr;
    ResourceCounterHUD* counter = nullptr;
};

TEST_F(ResourceCounterHUDTest, ABlockWithoutResourcesChangesNothing) {
    Destroyed(false, 5);
    EXPECT_EQ(counter->TargetScore(), 0);
    EXPECT_TRUE(Watch(Time::GameTime(), 2).empty());
    EXPECT_EQ(label->GetText(), "-");
}

TEST_F(ResourceCounterHUDTest, UnitsCountUpAfterTheDelayInStepsWithAPulseEach) {
    const float start = Time::GameTime();
    Destroyed(true, 3);
    EXPECT_EQ(counter->TargetScore(), 3);
    float largest = 0;
    std::vector<std::pair<float, std::string>> changes;
    std::string last = label->GetText();
    while (Time::GameTime() - start < 1.5f) {
        Step();
        largest = std::max(largest, Scale());
        if (label->GetText() != last)
            changes.emplace_back(Time::GameTime() - start, last = label->GetText());
    }
    ASSERT_EQ(changes.size(), 3u);
    const float frame = 1.0f / 60.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].second, std::to_string(i + 1));
        EXPECT_NEAR(changes[i].first, 0.75f + 0.11f * static_cast<float>(i), frame + 1e-4f) << i;
    }
    EXPECT_GT(largest, 2.0f) << "each unit pulses";
    EXPECT_LE(largest, 2.05f + 1e-4f);
    EXPECT_EQ(Scale(), 2.0f) << "back at the base scale";
    EXPECT_EQ(counter->Score(), 3);
}

TEST_F(ResourceCounterHUDTest, BlocksTogetherCountFasterAndLateOnesRaiseTheTarget) {
    const float start = Time::GameTime();
    Destroyed(true, 3);
    Destroyed(true, 3);
    const auto together = Watch(start, 1.2f);
    ASSERT_EQ(together.size(), 3u) << "two units per step";
    EXPECT_EQ(together[0].second, "2");
    EXPECT_EQ(together[1].second, "4");
    EXPECT_EQ(together[2].second, "6");

    const float later = Time::GameTime();
    Destroyed(true, 2);
    Step();
    Destroyed(true, 2); // while the first of these is still waiting
    EXPECT_EQ(counter->TargetScore(), 10);
    const auto climbing = Watch(later, 2.0f);
    ASSERT_FALSE(climbing.empty());
    EXPECT_EQ(climbing.back().second, "10") << "every task counts toward the raised total";
    EXPECT_EQ(counter->Score(), 10);
    EXPECT_TRUE(Watch(Time::GameTime(), 1).empty()) << "all tasks ended at the total";
}

} // namespace
