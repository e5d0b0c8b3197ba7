#include "core/PoolSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using Kelvo::Core::PoolSystem;
using Kelvo::Core::PoolSystemConfig;
using PoolConfig = PoolSystemConfig::PoolConfig;

namespace {
// Counts the lifecycle calls a pooled clone receives.
struct LifecycleCounter : Component {
    ENGINE_COMPONENT(LifecycleCounter)
public:
    int Created = 0;
    int Enabled = 0;
    int Disabled = 0;

protected:
    void OnCreate() override { ++Created; }
    void OnEnabled() override { ++Enabled; }
    void OnDisabled() override { ++Disabled; }
};

// Records, in every frame's update phase, how many clones a pool holds.
struct PoolSizeProbe : Component {
    ENGINE_COMPONENT(PoolSizeProbe)
public:
    std::string Tag;
    std::vector<std::size_t> Seen;

protected:
    void EveryFrame() override { Seen.push_back(PoolSystem::Instance()->GetPool(Tag).AllObjects().size()); }
};
} // namespace

class PoolSystemTest : public KelvoTest::HeadlessTest {
protected:
    PoolSystemTest() {
        diamond.Attach<LifecycleCounter>();
        diamond.GetTransform().SetLocalPosition({1, 2, 3});
    }

    PoolSystem& MakePools(std::vector<PoolConfig> configs, bool autoInitialize = true) {
        auto config = std::make_shared<PoolSystemConfig>(std::move(configs), autoInitialize);
        return CreateObject("PoolSystem").Attach<PoolSystem>(config);
    }
    PoolConfig Entry(std::string tag, int size, float percentage = 1.0f) {
        return PoolConfig(std::move(tag), &diamond, size, percentage);
    }
    static bool IsParked(const SceneObject& clone) {
        return !clone.IsSwitchedOn() && clone.Parent() && clone.Parent()->Name() == "Pools";
    }

    SceneObject& diamond = CreateTemplate("Diamond");
};

TEST_F(PoolSystemTest, BuildClonesTheTruncatedStartUpShareParkedUnderPools) {
    struct Case {
        const char* Tag;
        int Size;
        float Percentage;
        std::size_t Created;
    };
    const std::vector<Case> cases = {
        {"half", 5, 0.5f, 2}, {"full", 4, 1.0f, 4}, {"none", 3, 0.0f, 0}, {"third", 10, 0.33f, 3}};
    std::vector<PoolConfig> configs;
    for (const Case& c : cases)
        configs.push_back(Entry(c.Tag, c.Size, c.Percentage));
    PoolSystem& pools = MakePools(configs);

    SceneObject* storage = pools.Owner().FindChild("Pools");
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->GetTransform().Position(), glm::vec3(-100, -100, -100));
    for (const Case& c : cases) {
        const PoolSystem::ObjectPool& pool = pools.GetPool(c.Tag);
        ASSERT_EQ(pool.AllObjects().size(), c.Created) << c.Tag;
        EXPECT_EQ(pool.QueuedCount(), c.Created) << c.Tag;
        for (const auto& clone : pool.AllObjects()) {
            EXPECT_TRUE(IsParked(*clone)) << c.Tag;
            const auto& counter = *clone->Find<LifecycleCounter>();
            EXPECT_EQ(counter.Created, 1) << "a pooled clone ran its creation and enable calls first";
            EXPECT_EQ(counter.Enabled, 1);
            EXPECT_EQ(counter.Disabled, 1);
        }
    }
    EXPECT_EQ(PoolSystem::Instance(), &pools);
}

TEST_F(PoolSystemTest, EmptyAndRepeatedTagsAreReportedAndSkippedOthersBuilt) {
    PoolSystem& pools = MakePools({Entry("", 2), Entry("diamond_long", 2), Entry("diamond_long", 7)});
    EXPECT_EQ(log.Count("[PoolSystem::CreatePools] Pool tag is empty. Check PoolConfig"), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().size(), 2u) << "the first entry of a tag wins";
    EXPECT_THROW(pools.GetPool(""), std::invalid_argument);
}

TEST_F(PoolSystemTest, WithoutAutoInitializeNothingIsBuiltUntilCreatePools) {
    PoolSystem& pools = MakePools({Entry("diamond_small", 3)}, false);
    EXPECT_EQ(pools.Owner().FindChild("Pools"), nullptr);
    EXPECT_THROW(pools.Instantiate("diamond_small"), std::invalid_argument);
    pools.CreatePools();
    EXPECT_EQ(pools.GetPool("diamond_small").AllObjects().size(), 3u);
}

TEST_F(PoolSystemTest, EmptyPoolGrowsWithAnActiveCloneOutsideTheQueueThatJoinsItWhenHandedBack) {
    PoolSystem& pools = MakePools({Entry("diamond_small", 5, 0.0f)});
    SceneObject& taken = pools.Instantiate("diamond_small");
    EXPECT_TRUE(taken.IsSwitchedOn());
    EXPECT_EQ(taken.Parent(), nullptr) << "left where the clone was made";
    EXPECT_EQ(pools.GetPool("diamond_small").QueuedCount(), 0u);
    EXPECT_EQ(pools.GetPool("diamond_small").AllObjects().size(), 1u);

    pools.Destroy("diamond_small", taken);
    EXPECT_TRUE(IsParked(taken));
    SceneObject& again = pools.Instantiate("diamond_small");
    EXPECT_EQ(&again, &taken);
    EXPECT_TRUE(again.IsSwitchedOn());
    EXPECT_EQ(again.Parent()->Name(), "Pools") << "stays parked until the caller moves it";
    EXPECT_EQ(pools.GetPool("diamond_small").AllObjects().size(), 1u);
}

TEST_F(PoolSystemTest, HandedBackClonesAreReusedOldestReturnedFirst) {
    PoolSystem& pools = MakePools({Entry("diamond_long", 3)});
    SceneObject& a = pools.Instantiate("diamond_long");
    SceneObject& b = pools.Instantiate("diamond_long");
    SceneObject& c = pools.Instantiate("diamond_long");
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().at(0).Get(), &a) << "creation order first";
    pools.Destroy("diamond_long", c);
    pools.Destroy("diamond_long", a);
    EXPECT_EQ(&pools.Instantiate("diamond_long"), &c);
    EXPECT_EQ(&pools.Instantiate("diamond_long"), &a);
    SceneObject& grown = pools.Instantiate("diamond_long");
    EXPECT_NE(&grown, &b);
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().size(), 4u);
}

TEST_F(PoolSystemTest, MakeAllAvailableSkipsACloneStillInUseByGrowing) {
    PoolSystem& pools = MakePools({Entry("diamond_long", 2)});
    SceneObject& inUse = pools.Instantiate("diamond_long");
    pools.MakeAllAvailable();
    EXPECT_TRUE(inUse.IsSwitchedOn()) << "nothing is touched";
    EXPECT_EQ(pools.GetPool("diamond_long").QueuedCount(), 2u);

    SceneObject& next = pools.Instantiate("diamond_long");
    EXPECT_NE(&next, &inUse);
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().size(), 3u) << "a new clone instead";
    EXPECT_EQ(pools.GetPool("diamond_long").QueuedCount(), 1u) << "the active clone left the queue";
    EXPECT_EQ(&pools.Instantiate("diamond_long"), pools.GetPool("diamond_long").AllObjects()[1].Get());
}

TEST_F(PoolSystemTest, DestroyAllHandsEveryCloneBackInCreationOrderAcrossPools) {
    PoolSystem& pools = MakePools({Entry("diamond_long", 1), Entry("diamond_small", 0)});
    SceneObject& parent = CreateObject("Reward");
    SceneObject& first = pools.Instantiate("diamond_long");
    SceneObject& second = pools.Instantiate("diamond_long");
    SceneObject& small = pools.Instantiate("diamond_small");
    first.GetTransform().SetParent(&parent.GetTransform());

    pools.DestroyAllInPool("diamond_long");
    EXPECT_TRUE(IsParked(first));
    EXPECT_TRUE(IsParked(second));
    EXPECT_TRUE(small.IsSwitchedOn()) << "other pools untouched";
    EXPECT_EQ(&pools.Instantiate("diamond_long"), &first);

    pools.DestroyAll();
    EXPECT_TRUE(IsParked(first));
    EXPECT_TRUE(IsParked(small));
    EXPECT_EQ(pools.GetPool("diamond_long").QueuedCount(), 2u) << "no clone queued twice";
    EXPECT_EQ(&pools.Instantiate("diamond_long"), &first);
    EXPECT_EQ(&pools.Instantiate("diamond_long"), &second);
}

TEST_F(PoolSystemTest, ACloneDestroyedBehindThePoolsBackIsReplacedNotReturned) {
    PoolSystem& pools = MakePools({Entry("diamond_long", 1)});
    Engine::Destroy(*pools.GetPool("diamond_long").AllObjects()[0]);
    Step();
    SceneObject& fresh = pools.Instantiate("diamond_long");
    EXPECT_TRUE(fresh.IsSwitchedOn());
    EXPECT_NO_THROW(pools.DestroyAll());
    EXPECT_NO_THROW(pools.MakeAllAvailable());
    EXPECT_TRUE(IsParked(fresh));
}

TEST_F(PoolSystemTest, UnknownTagIsAnInvalidArgumentAndChangesNothing) {
    PoolSystem& pools = MakePools({Entry("diamond_long", 1)});
    SceneObject& clone = *pools.GetPool("diamond_long").AllObjects()[0];
    const std::vector<std::function<void()>> calls = {
        [&] { pools.Instantiate("ruby"); },
        [&] { pools.Destroy("ruby", clone); },
        [&] { pools.DestroyAllInPool("ruby"); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "No pool with tag ruby found");
        }
    }
    EXPECT_EQ(pools.GetPool("diamond_long").QueuedCount(), 1u);
    EXPECT_TRUE(IsParked(clone));
}

TEST_F(PoolSystemTest, LazyInitializationClonesAHundredAtTheEndOfEachFrame) {
    PoolSystem& pools = MakePools({Entry("diamond_small", 250, 0.0f)});
    auto& probe = CreateObject("Probe").Attach<PoolSizeProbe>();
    probe.Tag = "diamond_small";
    const auto& all = pools.GetPool("diamond_small").AllObjects();

    pools.LazyPoolInitialization();
    EXPECT_EQ(all.size(), 0u) << "nothing inside the call";
    Step(4);
    EXPECT_THAT(probe.Seen, ::testing::ElementsAre(0u, 100u, 200u, 250u))
        << "each batch after the frame's updates";
    EXPECT_EQ(pools.GetPool("diamond_small").QueuedCount(), 250u);
    EXPECT_TRUE(IsParked(*all.back()));
    EXPECT_THROW(pools.LazyPoolInitialization(), std::logic_error) << "one lazy task per pool";
    EXPECT_EQ(all.size(), 250u);
}

TEST_F(PoolSystemTest, FinishInitializationStopsTheLazyTasksAndCompletesThePools) {
    PoolSystem& pools = MakePools({Entry("diamond_small", 250, 0.0f), Entry("diamond_long", 30, 0.5f)});
    pools.LazyPoolInitialization();
    Step();
    EXPECT_EQ(pools.GetPool("diamond_small").AllObjects().size(), 100u);
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().size(), 30u);

    pools.FinishInitialization();
    Step(3);
    EXPECT_EQ(pools.GetPool("diamond_small").AllObjects().size(), 250u);
    EXPECT_EQ(pools.GetPool("diamond_long").AllObjects().size(), 30u) << "full pools stay at their size";
    EXPECT_EQ(pools.GetPool("diamond_small").QueuedCount(), 250u);
}

TEST_F(PoolSystemTest, SecondPoolSystemRemovesItsOwnObjectAndKeepsTheFirstRegistered) {
    PoolSystem& first = MakePools({Entry("diamond_long", 1)});
    PoolSystem& second = MakePools({Entry("diamond_long", 1)});
    Ref<SceneObject> secondObject = &second.Owner();
    EXPECT_EQ(PoolSystem::Instance(), &first);
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(PoolSystem::Instance(), &first);
    EXPECT_EQ(first.Instantiate("diamond_long").Name(), "Diamond");

    Engine::Destroy(first.Owner());
    Step();
    EXPECT_EQ(PoolSystem::Instance(), nullptr);
}

TEST_F(PoolSystemTest, TakeOrClonePlacesAPooledCopyAsAFreshCloneWouldAndFallsBackToCloning) {
    SceneObject& holder = CreateObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    diamond.GetTransform().SetLocalScale(glm::vec3(2.0f));

    // Without a pool system, and with a tag it does not know: fresh clones.
    SceneObject& unpooled = PoolSystem::TakeOrClone("diamond", diamond, {1, 1, 1}, turned);
    EXPECT_FALSE(PoolSystem::IsPooled("diamond"));
    EXPECT_EQ(unpooled.Parent(), nullptr);
    MakePools({Entry("diamond", 1)});
    EXPECT_FALSE(PoolSystem::IsPooled("")) << "an empty tag never names a pool";
    EXPECT_FALSE(PoolSystem::IsPooled("ruby"));
    EXPECT_NE(&PoolSystem::TakeOrClone("ruby", diamond, holder.GetTransform()),
              PoolSystem::Instance()->GetPool("diamond").AllObjects()[0].Get());

    SceneObject& pooled = *PoolSystem::Instance()->GetPool("diamond").AllObjects()[0];
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        SceneObject& placed = PoolSystem::TakeOrClone("diamond", diamond, {1, 1, 1}, turned);
        EXPECT_EQ(&placed, &pooled);
        EXPECT_TRUE(placed.IsSwitchedOn());
        EXPECT_TRUE(ApproximatelyEqual(placed.GetTransform().Position(), glm::vec3(1, 1, 1)));
        EXPECT_NEAR(glm::dot(placed.GetTransform().Rotation(), turned), 1.0f, 1e-5f);
        PoolSystem::Instance()->Destroy("diamond", placed);

        // Under a parent it takes the template's local placement, whatever it last had.
        SceneObject& carried = PoolSystem::TakeOrClone("diamond", diamond, holder.GetTransform());
        EXPECT_EQ(&carried, &pooled);
        EXPECT_EQ(carried.Parent(), &holder);
        EXPECT_TRUE(ApproximatelyEqual(carried.GetTransform().LocalPosition(), glm::vec3(1, 2, 3)));
        EXPECT_TRUE(ApproximatelyEqual(carried.GetTransform().LocalScale(), glm::vec3(2.0f)));
        EXPECT_NEAR(glm::dot(carried.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f);
        carried.GetTransform().SetLocalScale(glm::vec3(0.1f));
        PoolSystem::Instance()->Destroy("diamond", carried);
    }

    // Run dry, the pool grows by a new clone.
    SceneObject& first = PoolSystem::TakeOrClone("diamond", diamond, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    SceneObject& second = PoolSystem::TakeOrClone("diamond", diamond, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NE(&first, &second);
    EXPECT_EQ(PoolSystem::Instance()->GetPool("diamond").AllObjects().size(), 2u);
}

TEST_F(PoolSystemTest, TakeOrCloneFindsEachTagsOwnPoolAmongManyAndAfterThePoolsAreBuiltAnew) {
    const std::vector<std::string> tags = {"a", "b", "c", "d", "e", "f"};
    std::vector<PoolConfig> configs;
    for (const std::string& tag : tags)
        configs.push_back(Entry(tag, 1));
    PoolSystem& pools = MakePools(configs);
    const auto takeBack = [&](const std::string& tag) {
        SceneObject& taken = PoolSystem::TakeOrClone(tag, diamond, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        pools.Destroy(tag, taken);
        return &taken;
    };
    // More tags than are remembered, asked for twice round, in turn and back again.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const std::string& tag = round == 0 ? tags[i] : tags[tags.size() - 1 - i];
            SCOPED_TRACE(tag);
            EXPECT_EQ(takeBack(tag), pools.GetPool(tag).AllObjects()[0].Get());
        }

    // Built anew, the pools hand out their own clones, not those of the pools that went.
    const SceneObject* before = takeBack("a");
    pools.CreatePools();
    SceneObject* rebuilt = pools.GetPool("a").AllObjects()[0].Get();
    EXPECT_NE(rebuilt, before);
    EXPECT_EQ(takeBack("a"), rebuilt);
    EXPECT_TRUE(PoolSystem::IsPooled("f"));
}
