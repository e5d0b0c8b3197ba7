#include "MineFixture.h"
#include "core/MineMessages.h"
#include "mine/LevelEnd.h"

#include <string>
#include <vector>

using namespace Engine;
using Kelvo::Core::MessageSystem;

namespace {

// A level builder over one template per layer type, with a level end.
class MineBlockManagerTest : public KelvoTest::MineTest {
protected:
    MineBlockManager& Builder(std::vector<std::string> recipes, float gapSize = 0,
                              glm::ivec3 size = {3, 1, 3}) {
        SceneObject& levelEnd = CreateTemplate("LevelEnd");
        MineBlockManager prototype;
        prototype.m_levelEnd = &levelEnd.Attach<LevelEnd>();
        prototype.m_gapSize = gapSize;
        for (auto type :
             {MineBlockLayerType::Normal, MineBlockLayerType::SingleHit, MineBlockLayerType::Fragile})
            prototype.m_layerTemplates.emplace_back(LayerTemplate(type, 3, 0));
        for (auto& recipe : recipes)
            prototype.m_levels.push_back({size, recipe});
        return CreateObject("Builder").Attach<MineBlockManager>(prototype);
    }

    static std::vector<bool> Locks(const MineBlockManager& builder) {
        std::vector<bool> locked;
        for (const auto& layer : builder.CurrentLevel().Layers())
            locked.push_back(layer->Blocks().front()->Locked());
        return locked;
    }
    static float Height(const MineBlockLayer& layer) { return layer.GetTransform().Position().y; }
};

TEST_F(MineBlockManagerTest, LevelNumbersStartOverAfterTheLastDescription) {
    MineBlockManager& builder = Builder({"n", "nn", "nnn"});
    EXPECT_EQ(builder.GetLevel(7).m_level, "nn");
    EXPECT_EQ(builder.GetLevel(2).m_level, "nnn");
    EXPECT_EQ(builder.CreateLevel(3).Layers().size(), 1u);
    EXPECT_THROW(builder.GetLevel(-1), std::out_of_range);
    EXPECT_THROW(Builder({}).GetLevel(0), std::out_of_range);
}

TEST_F(MineBlockManagerTest, ASecondTemplateOfOneTypeIsRefusedAndAMissingOneIsAnError) {
    MineBlockManager prototype;
    MineBlockLayer& first = LayerTemplate(MineBlockLayerType::Normal, 3, 0);
    prototype.m_layerTemplates = {Ref<MineBlockLayer>(first),
                                  Ref<MineBlockLayer>(LayerTemplate(MineBlockLayerType::Normal, 1, 0))};
    prototype.m_levels = {{{3, 1, 3}, "n"}, {{3, 1, 3}, "f"}};
    MineBlockManager& builder = CreateObject("Builder").Attach<MineBlockManager>(prototype);
    EXPECT_TRUE(log.Contains("[MineBlockManager] A second layer template of type Normal is ignored"));
    EXPECT_EQ(builder.CreateLevel(0).Layers()[0]->CurrentHealth(), 3);
    EXPECT_THROW(builder.CreateLevel(1), std::out_of_range);
}

TEST_F(MineBlockManagerTest, GapRowsAddHeightAndTheColumnHangsBelowTheOrigin) {
    MineBlockManager& builder = Builder({"ngn"}, 2.0f);
    const MineBlockManager::Level& level = builder.CreateLevel(0);
    ASSERT_EQ(level.Layers().size(), 2u);
    EXPECT_FLOAT_EQ(level.Layers()[0]->GetTransform().LocalPosition().y, 3.5f);
    EXPECT_FLOAT_EQ(level.Layers()[1]->GetTransform().LocalPosition().y, 6.5f);
    EXPECT_EQ(level.Layers()[0]->VerticalPosition(), 0);
    EXPECT_EQ(level.Layers()[1]->VerticalPosition(), 2);
    EXPECT_FLOAT_EQ(level.Bounds().y, 7.0f);
    EXPECT_FLOAT_EQ(level.LevelTransform()->Position().y, -6.75f);
    EXPECT_EQ(level.LevelTransform()->Owner().Name(), "Level");
    EXPECT_FLOAT_EQ(Height(*level.Layers()[0]), -3.25f);
    EXPECT_FLOAT_EQ(Height(*level.Layers()[1]), -0.25f);
    ASSERT_NE(builder.SpawnedLevelEnd(), nullptr);
    EXPECT_EQ(builder.SpawnedLevelEnd()->GetTransform().Position(), glm::vec3(0, -7, 0));
    EXPECT_EQ(builder.CurrentLayerIndex(), 1);
    EXPECT_EQ(Locks(builder), (std::vector<bool>{true, true}));
}

TEST_F(MineBlockManagerTest, RecipeReadsLowerCaseRowsBottomUpAndSkipsOtherCharacters) {
    MineBlockManager& builder = Builder({"Nn s"});
    const MineBlockManager::Level& level = builder.CreateLevel(0);
    ASSERT_EQ(level.Layers().size(), 2u);
    EXPECT_EQ(level.Layers()[0]->LayerType(), MineBlockLayerType::SingleHit);
    EXPECT_EQ(level.Layers()[1]->LayerType(), MineBlockLayerType::Normal);
    // Every character is logged as read; the skipped ones make no row and add no height.
    std::vector<std::string> lines = log.Texts(LogLevel::Info);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 4), (std::vector<std::string>{"s", " ", "n", "N"}));
    EXPECT_TRUE(log.Contains("LayerType SingleHit On Layer 0"));
    EXPECT_TRUE(log.Contains("LayerType Normal On Layer 1"));
    EXPECT_FLOAT_EQ(level.Bounds().y, 3.5f + 0.5f * 2);
}

TEST_F(MineBlockManagerTest, BoundsScaleTheLayerSizeAndIgnoreItsHeight) {
    MineBlockManager& builder = Builder({"n"}, 0, {5, 9, 4});
    const MineBlockManager::Level& level = builder.CreateLevel(0);
    EXPECT_FLOAT_EQ(level.Bounds().x, 2.45f);
    EXPECT_FLOAT_EQ(level.Bounds().z, 1.96f);
    EXPECT_EQ(level.Layers()[0]->Blocks().size(), 20u);
}

TEST_F(MineBlockManagerTest, PlayUnlocksTheTopLayersAndADestroyedLayerOpensTheNextOne) {
    MineBlockManager& builder = Builder({"nnnn"});
    builder.CreateLevel(0);
    builder.OnGameplayStart();
    EXPECT_EQ(Locks(builder), (std::vector<bool>{true, true, false, false}));

    MineBlockLayer& top = *builder.CurrentLevel().Layers()[3];
    top.Blocks().front()->KillBlock(true, false, true);
    EXPECT_EQ(builder.CurrentLayerIndex(), 2);
    EXPECT_TRUE(log.Contains("Layer destroyed, next layer: 2"));
    EXPECT_EQ(Locks(builder)[1], false);
    EXPECT_EQ(Locks(builder)[0], true);
}

TEST_F(MineBlockManagerTest, FallingPastLayersLowersTheIndexOncePerLayerAndUnlocksOnce) {
    MineBlockManager& builder = Builder({"nnnn"});
    builder.CreateLevel(0);
    builder.OnGameplayStart();
    const auto& layers = builder.CurrentLevel().Layers();
    // Just below the second layer from the top: it and the top layer are passed in one call.
    builder.CheckPassedLayer(Height(*layers[2]) - 0.01f);
    EXPECT_EQ(builder.CurrentLayerIndex(), 1);
    EXPECT_TRUE(layers[3]->Passed());
    EXPECT_TRUE(layers[2]->Passed());
    EXPECT_EQ(log.Count("Layer passed, next layer: 2"), 1u);
    EXPECT_EQ(log.Count("Layer passed, next layer: 1"), 1u);
    EXPECT_EQ(Locks(builder), (std::vector<bool>{false, false, false, false}));
    // The bottom layer is never marked.
    builder.CheckPassedLayer(-1000.0f);
    EXPECT_FALSE(layers[0]->Passed());
    EXPECT_EQ(builder.CurrentLayerIndex(), 0);
}

TEST_F(MineBlockManagerTest, ALayerIsPassedOnlyOnceThePlayerIsTheGapSizeBelowIt) {
    struct Case {
        float Below; // how far the player is below the top layer
        bool Passed;
    };
    const Case cases[] = {{0.5f, false}, {1.4f, false}, {1.6f, true}, {3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Below);
        MineBlockManager& builder = Builder({"nn"}, 1.5f);
        builder.CreateLevel(0);
        const auto& layers = builder.CurrentLevel().Layers();
        builder.CheckPassedLayer(Height(*layers[1]) - c.Below);
        EXPECT_EQ(layers[1]->Passed(), c.Passed);
        EXPECT_EQ(builder.CurrentLayerIndex(), c.Passed ? 0 : 1);
    }
}

TEST_F(MineBlockManagerTest, ASingleLayerIsNeverPassedAndAnEmptyColumnHasNoCurrentLayer) {
    MineBlockManager& single = Builder({"n"});
    single.CreateLevel(0);
    single.CheckPassedLayer(-1000.0f);
    EXPECT_FALSE(single.CurrentLevel().Layers()[0]->Passed());
    EXPECT_EQ(single.CurrentLayerIndex(), 0);

    MineBlockManager& empty = Builder({"ggXg"}, 1.0f);
    const MineBlockManager::Level& level = empty.CreateLevel(0);
    EXPECT_TRUE(level.Layers().empty());
    EXPECT_EQ(empty.CurrentLayerIndex(), -1);
    EXPECT_EQ(empty.CurrentLayer(), nullptr);
    EXPECT_FLOAT_EQ(level.Bounds().y, 3.0f + 3.5f + 1.5f); // three gap rows
    empty.OnGameplayStart();
    empty.CheckPassedLayer(-1000.0f);
    EXPECT_EQ(empty.CurrentLayerIndex(), -1);
}

TEST_F(MineBlockManagerTest, AHitOnADistantLayerMakesItCurrent) {
    for (auto [gapSize, expected] : {std::pair{0.0f, 0}, std::pair{1.0f, 1}}) {
        MineBlockManager& builder = Builder({"nn"}, gapSize);
        builder.CreateLevel(0);
        // The lower layer lies 0.5 (plus the gap size, here none between rows) below the tracked one.
        MineBlock& lower = *builder.CurrentLevel().Layers()[0]->Blocks().front();
        lower.Hit(lower.GetTransform().Position(), 0, 1);
        EXPECT_EQ(builder.CurrentLayerIndex(), expected) << "gap size " << gapSize;
        EXPECT_TRUE(log.Contains("CurrentLayerIndex 1 len 2"));
    }
}

// A player that got below the open layers without falling the margin past them (through holes,
// or through a block) would otherwise bounce on locked blocks for ever.
TEST_F(MineBlockManagerTest, AHitBelowTheOpenLayersCatchesUpWithThePlayer) {
    MineBlockManager& builder = Builder({"nnnnn"}, 1.5f);
    builder.CreateLevel(0);
    builder.OnGameplayStart();
    const auto& layers = builder.CurrentLevel().Layers();
    MineBlock& open = *layers[3]->Blocks().front();
    open.Hit(open.GetTransform().Position(), 0, 1);
    EXPECT_EQ(builder.CurrentLayerIndex(), 4) << "the layer below the current one is open: no change";

    MineBlock& locked = *layers[1]->Blocks().front();
    ASSERT_TRUE(locked.Locked());
    locked.Hit(locked.GetTransform().Position(), 0, 1);
    EXPECT_EQ(builder.CurrentLayerIndex(), 1);
    EXPECT_TRUE(log.Contains("Layer passed, next layer: 1"));
    EXPECT_EQ(Locks(builder), (std::vector<bool>{false, false, false, false, false}));
    for (std::size_t i = 2; i < layers.size(); ++i)
        EXPECT_TRUE(layers[i]->Passed()) << "layer " << i;
    // Falling on past the layers caught up with moves the index no further.
    builder.CheckPassedLayer(Height(*layers[1]) - 0.5f);
    EXPECT_EQ(builder.CurrentLayerIndex(), 1);
}

TEST_F(MineBlockManagerTest, CountedKillsAreAnnouncedAndSweptOnesAreNot) {
    std::vector<glm::ivec3> announced;
    auto& messenger = MessageSystem::Messenger::GetOrCreate(CreateObject("Listener"));
    messenger.AddListener(MessageSystem::Listener<BlockDestroyedMessage>::FromFunction(
        [&announced](BlockDestroyedMessage message) {
            announced.push_back(message.MineBlock->Coordinates());
        }));

    MineBlockManager& builder = Builder({"nn"});
    const MineBlockManager::Level& level = builder.CreateLevel(0);
    builder.OnGameplayStart();
    MineBlockLayer& top = *level.Layers()[1];
    top.Blocks()[0]->KillBlock(true, true, false);
    top.Blocks()[0]->KillBlock(true, true, false);
    top.Blocks()[0]->KillBlock(true, true, false); // the third kill destroys the layer
    StepSeconds(0.5);
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_TRUE(top.Blocks().empty());
    EXPECT_EQ(builder.CurrentLayerIndex(), 0);
}

TEST_F(MineBlockManagerTest, CleanupRemovesTheColumnAndTheLevelEndAtTheEndOfTheFrame) {
    MineBlockManager& builder = Builder({"nfs"});
    builder.CreateLevel(0);
    Ref<Transform> root = builder.CurrentLevel().m_levelTransform;
    Ref<LevelEnd> levelEnd = builder.SpawnedLevelEnd();
    Ref<MineBlock> block = builder.CurrentLevel().Layers()[0]->Blocks().front();
    builder.Cleanup();
    EXPECT_TRUE(root && levelEnd && block);
    Step();
    EXPECT_FALSE(root || levelEnd || block);
    EXPECT_EQ(builder.CurrentLayerIndex(), 2);
}

} // namespace

namespace {

struct BuiltLevel {
    std::vector<glm::vec3> Layers; // world positions, bottom first
    std::vector<bool> ResourceBlocks;
    std::int32_t MaxResources = 0;
    glm::vec3 Bounds{0.0f};
    glm::vec3 LevelEnd{0.0f};
    bool operator==(const BuiltLevel&) const = default;
};

BuiltLevel Describe(const MineBlockManager& builder) {
    BuiltLevel built;
    const MineBlockManager::Level& level = builder.CurrentLevel();
    for (const auto& layer : level.Layers()) {
        built.Layers.push_back(layer->GetTransform().Position());
        for (const auto& block : layer->Blocks())
            built.ResourceBlocks.push_back(block->IsResource());
    }
    built.MaxResources = level.MaxResources;
    built.Bounds = level.Bounds();
    built.LevelEnd = builder.SpawnedLevelEnd()->GetTransform().Position();
    return built;
}

// Built in pieces of at most so many blocks, whole layers only, the level is the one CreateLevel
// builds from the same random draws; its level end comes with the last piece.
TEST_F(MineBlockManagerTest, ALevelBuiltInPiecesIsTheLevelBuiltAtOnce) {
    MineBlockManager prototype;
    prototype.m_levelEnd = &CreateTemplate("LevelEnd").Attach<LevelEnd>();
    prototype.m_gapSize = 1.5f;
    for (auto type : {MineBlockLayerType::Normal, MineBlockLayerType::SingleHit, MineBlockLayerType::Fragile})
        prototype.m_layerTemplates.emplace_back(LayerTemplate(type, 3, 2, {1, 6}));
    // Six layers of nine blocks, with a gap row between.
    prototype.m_levels.push_back({{3, 1, 3}, "nngnsnf"});
    MineBlockManager& builder = CreateObject("Builder").Attach<MineBlockManager>(prototype);
    Random::Seed(7);
    builder.CreateLevel(0);
    const BuiltLevel atOnce = Describe(builder);
    builder.Cleanup();
    Step();

    struct Case {
        int Blocks;
        int Calls; // BuildLayers calls until the level is complete
    };
    for (const Case c : {Case{9, 6}, Case{20, 3}, Case{1, 6}, Case{1000, 1}}) {
        SCOPED_TRACE(c.Blocks);
        Random::Seed(7);
        builder.BeginLevel(0);
        int calls = 1;
        for (; !builder.BuildLayers(c.Blocks); ++calls)
            EXPECT_EQ(builder.SpawnedLevelEnd(), nullptr) << "the level end comes last";
        EXPECT_EQ(calls, c.Calls);
        EXPECT_TRUE(builder.LevelComplete());
        EXPECT_TRUE(Describe(builder) == atOnce);
        EXPECT_EQ(builder.CurrentLayerIndex(), 5);
        builder.Cleanup();
        Step();
    }
}

// A clean-up while a level is being built gives the build up: the layers made so far go, no
// level end is placed and further build calls make nothing.
TEST_F(MineBlockManagerTest, ACleanupDuringABuildGivesItUp) {
    MineBlockManager& builder = Builder({"nnnn"});
    builder.BeginLevel(0);
    EXPECT_FALSE(builder.BuildLayers(9));
    Ref<Transform> root = builder.CurrentLevel().m_levelTransform;
    builder.Cleanup();
    EXPECT_TRUE(builder.BuildLayers(9));
    Step();
    EXPECT_FALSE(root);
    EXPECT_EQ(builder.SpawnedLevelEnd(), nullptr);
    EXPECT_EQ(FindAll<MineBlockLayer>().size(), 0u);
}

} // namespace
