#include "MineFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// What a layer reports, in order, as text: "hit", "block", "destroyed".
struct LayerEvents {
    std::vector<std::string> Calls;

    explicit LayerEvents(MineBlockLayer& layer) {
        layer.OnLayerHit.Subscribe(Delegate<void(MineBlockLayer&)>::FromFunction(
            [this](MineBlockLayer&) { Calls.push_back("hit"); }));
        layer.OnBlockDestroyedInLayer.Subscribe(
            Delegate<void(MineBlock&)>::FromFunction([this](MineBlock&) { Calls.push_back("block"); }));
        layer.OnLayerDestroyed.Subscribe(Delegate<void(MineBlockLayer&)>::FromFunction(
            [this](MineBlockLayer&) { Calls.push_back("destroyed"); }));
    }
};

// Destroy events raised by the blocks of a layer, by the blocks' coordinates.
struct SweepEvents {
    std::vector<glm::ivec3> Destroyed;

    explicit SweepEvents(MineBlockLayer& layer) {
        for (auto& block : layer.Blocks())
            block->OnBlockDestroyed.Subscribe(Delegate<void(MineBlock&, bool)>::FromFunction(
                [this](MineBlock& dying, bool) { Destroyed.push_back(dying.Coordinates()); }));
    }
};

class MineBlockLayerTest : public KelvoTest::MineTest {
protected:
    static std::size_t Standing(const MineBlockLayer& layer) {
        return static_cast<std::size_t>(
            std::count_if(layer.Owner().Children().begin(), layer.Owner().Children().end(),
                          [](const auto& child) { return !child->IsDestroyRequested(); }));
    }
    static MineBlock& BlockAt(MineBlockLayer& layer, glm::ivec3 coordinates) {
        for (auto& block : layer.Blocks())
            if (block->Coordinates() == coordinates)
                return *block;
        throw std::logic_error("no block there");
    }
};

TEST_F(MineBlockLayerTest, GridIsLaidOutByTheBlockScaleAllLockedWithClampedHealthAndWeakPoints) {
    MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::SingleHit, 20, 12), {3, 7, 3}, 4);
    ASSERT_EQ(layer.Blocks().size(), 9u);
    EXPECT_EQ(layer.VerticalPosition(), 4);
    EXPECT_EQ(layer.CurrentHealth(), 9);
    EXPECT_EQ(layer.WeakPointsPlaced(), 9);
    int index = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j, ++index) {
            MineBlock& block = *layer.Blocks()[static_cast<std::size_t>(index)];
            EXPECT_EQ(block.GetTransform().Parent(), &layer.GetTransform());
            EXPECT_EQ(block.GetTransform().LocalPosition(), glm::vec3(i, 0, j));
            EXPECT_EQ(block.Coordinates(), glm::ivec3(i, 4, j));
            EXPECT_EQ(block.LayerType(), MineBlockLayerType::SingleHit);
            EXPECT_TRUE(block.Locked());
            EXPECT_NE(block.WeakPointTransform(), nullptr);
        }
}

TEST_F(MineBlockLayerTest, ResourceCountIsDrawnFromTheRangeExcludingItsMaximum) {
    std::vector<int> counts;
    for (int build = 0; build < 30; ++build) {
        MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::Normal, 3, 2, {2, 4}));
        int resourceBlocks = 0;
        for (auto& block : layer.Blocks())
            resourceBlocks += block->IsResource() ? 1 : 0;
        EXPECT_GE(resourceBlocks, 2);
        EXPECT_LE(resourceBlocks, 3);
        EXPECT_EQ(layer.ResourcesInLayer(), resourceBlocks * 5);
        counts.push_back(resourceBlocks);
    }
    EXPECT_NE(std::count(counts.begin(), counts.end(), 2), 0);
    EXPECT_NE(std::count(counts.begin(), counts.end(), 3), 0);
}

TEST_F(MineBlockLayerTest, WornDownLayerSweepsTheRestNearestFirstWithoutEffectsOrCounting) {
    MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::Normal, 2, 0));
    LayerEvents events(layer);
    SweepEvents sweep(layer);

    BlockAt(layer, {2, 0, 2}).KillBlock(true, true, false);
    EXPECT_EQ(events.Calls, std::vector<std::string>{"block"});
    EXPECT_FALSE(layer.LayerDestroyed());
    EXPECT_EQ(layer.Blocks().size(), 8u);

    // The second kill, at a corner: the nearest other block dies at once, the rest 0.016 s apart.
    BlockAt(layer, {0, 0, 0}).KillBlock(true, true, false);
    EXPECT_EQ(events.Calls, (std::vector<std::string>{"block", "block", "destroyed"}));
    EXPECT_TRUE(layer.LayerDestroyed());
    auto swept = [&layer] {
        return std::count_if(layer.Blocks().begin(), layer.Blocks().end(),
                             [](const auto& block) { return !block || block->Killed(); });
    };
    EXPECT_EQ(swept(), 1);
    EXPECT_TRUE(BlockAt(layer, {1, 0, 0}).Killed() || BlockAt(layer, {0, 0, 1}).Killed());
    // A frame of 1/60 s holds one 0.016 s wait.
    Step();
    EXPECT_EQ(Standing(layer), 5u);
    for (int frame = 0; frame < 12; ++frame)
        Step();
    EXPECT_EQ(Standing(layer), 0u);
    EXPECT_TRUE(layer.Blocks().empty());
    // Only the two counted kills raised destroy events; the swept blocks just vanished.
    EXPECT_EQ(sweep.Destroyed, (std::vector<glm::ivec3>{{2, 0, 2}, {0, 0, 0}}));
    EXPECT_EQ(events.Calls.size(), 3u);
}

TEST_F(MineBlockLayerTest, SweepOrderFollowsTheDistanceFromTheLastKill) {
    MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::Normal, 1, 0), {3, 1, 1});
    std::vector<int> order;
    // The killed block's own later subscribers hear it after its layer has swept, so only the
    // others are watched.
    for (auto& block : std::vector(layer.Blocks().begin() + 1, layer.Blocks().end()))
        block->OnBlockDestroyed.Subscribe(Delegate<void(MineBlock&, bool)>::FromFunction(
            [&order](MineBlock& dying, bool) { order.push_back(dying.Coordinates().x); }));
    // With destroyLayer the sweep raises destroy events, so the order is visible at once.
    BlockAt(layer, {0, 0, 0}).KillBlock(true, true, true);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MineBlockLayerTest, LayerKillBurstsEveryOtherBlockBeforeTheLayerReportsItsDestruction) {
    // The player smashing a fragile block on contact, and a max-power hit on a healthy layer.
    struct LayerKill {
        const char* Name;
        MineBlockLayerType Type;
        std::function<void(MineBlock&)> Kill;
    };
    const LayerKill kills[] = {
        {"fragile contact", MineBlockLayerType::Fragile,
         [](MineBlock& block) { block.KillBlock(true, false, true); }},
        {"max-power hit", MineBlockLayerType::Normal,
         [](MineBlock& block) { EXPECT_TRUE(block.Hit(block.WeakPointTransform()->Position(), 3, 1)); }},
    };
    for (const LayerKill& kill : kills) {
        SCOPED_TRACE(kill.Name);
        MineBlockLayer& layer = SpawnLayer(LayerTemplate(kill.Type, 5, 9));
        layer.ToggleLock(false);
        std::vector<std::string> calls;
        MineBlock& killed = *layer.Blocks()[4];
        for (auto& block : layer.Blocks())
            if (block.Get() != &killed)
                block->OnBlockDestroyed.Subscribe(Delegate<void(MineBlock&, bool)>::FromFunction(
                    [&calls](MineBlock&, bool) { calls.push_back("burst"); }));
        layer.OnLayerDestroyed.Subscribe(Delegate<void(MineBlockLayer&)>::FromFunction(
            [&calls](MineBlockLayer&) { calls.push_back("layer"); }));
        kill.Kill(killed);
        ASSERT_EQ(calls.size(), 9u);
        EXPECT_EQ(calls.back(), "layer");
        EXPECT_EQ(layer.CurrentHealth(), -1);
        Step();
        EXPECT_EQ(Standing(layer), 0u);
    }
}

TEST_F(MineBlockLayerTest, SweptResourceBlocksSendOutTheirRewardPieces) {
    // A row of three resource blocks of 2 units; the killed one sends nothing, so every piece out
    // comes from the two swept ones.
    struct Sweep {
        const char* Name;
        MineBlockLayerType Type;
        bool DestroyLayer;
    };
    const Sweep sweeps[] = {{"worn down", MineBlockLayerType::Normal, false},
                            {"layer kill", MineBlockLayerType::Fragile, true}};
    m_block->m_resourceAmount = 2;
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.Name);
        MineBlockLayer& layer = SpawnLayer(LayerTemplate(sweep.Type, 1, 0, {3, 4}), {3, 1, 1});
        ASSERT_EQ(layer.ResourcesInLayer(), 6);
        layer.Blocks()[0]->KillBlock(true, false, sweep.DestroyLayer);
        Step(2);
        EXPECT_EQ(Standing(layer), 0u);
        EXPECT_EQ(PiecesInUse(), 4);
        StepSeconds(0.6); // the pieces land and go back to their pools
    }
}

TEST_F(MineBlockLayerTest, HitsWithoutDamageStillReachTheLayerAndLocksFollowToggleLock) {
    MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::Normal, 3, 9));
    LayerEvents events(layer);
    MineBlock& block = *layer.Blocks()[0];
    EXPECT_FALSE(block.Hit(block.WeakPointTransform()->Position(), 0, 1));
    EXPECT_EQ(events.Calls, std::vector<std::string>{"hit"});
    layer.ToggleLock(false);
    for (auto& standing : layer.Blocks())
        EXPECT_FALSE(standing->Locked());
    EXPECT_TRUE(block.Hit(block.WeakPointTransform()->Position(), 0, 1));
    EXPECT_EQ(events.Calls, (std::vector<std::string>{"hit", "hit", "block"}));
}

TEST_F(MineBlockLayerTest, KillsAfterTheLayerIsDestroyedChangeNothingAndAreNotSweptAgain) {
    MineBlockLayer& layer = SpawnLayer(LayerTemplate(MineBlockLayerType::Normal, 1, 0), {3, 1, 3});
    LayerEvents events(layer);
    SweepEvents sweep(layer);
    layer.Blocks()[0]->KillBlock(true, true, false);
    ASSERT_TRUE(layer.LayerDestroyed());
    // While the sweep works its way out, the player breaks the farthest block on contact.
    MineBlock& farthest = BlockAt(layer, {2, 0, 2});
    farthest.KillBlock(true, false, true);
    EXPECT_EQ(events.Calls, (std::vector<std::string>{"block", "destroyed"}));
    EXPECT_EQ(layer.CurrentHealth(), 0);
    StepSeconds(0.5);
    // The sweep skipped the block that had died on its own: two destroy events in all.
    EXPECT_EQ(sweep.Destroyed.size(), 2u);
    EXPECT_EQ(Standing(layer), 0u);
}

} // namespace
