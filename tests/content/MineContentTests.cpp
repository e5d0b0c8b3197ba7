#include "content/MineTemplates.h"
#include "core/PoolSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonFields.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDrawer.h"
#include "mine/GibPieces.h"
#include "mine/LevelEnd.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/MineBlockVisuals.h"
#include "mine/MinePhysicsLayers.h"
#include "mine/WeakPoint.h"
#include "mine/WobbleController.h"
#include "support/HeadlessFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using Kelvo::Content::AssetFiles;
using Kelvo::Content::BuildMineTemplates;
using Kelvo::Content::MineTemplates;

class MineContentTest : public KelvoTest::HeadlessTest {
protected:
    MineContentTest() {
        const char* assets = std::getenv("KELVO_ASSETS");
        m_files.AssetsDir = assets ? assets : "";
        m_files.OverrideDir =
            std::filesystem::path(::testing::TempDir()) / ("mine-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_files.OverrideDir);
    }
    ~MineContentTest() override { std::filesystem::remove_all(m_files.OverrideDir); }

    nlohmann::json Shipped(const char* name) const {
        std::ifstream stream(m_files.AssetsDir / name);
        return nlohmann::json::parse(stream);
    }
    void Override(const char* name, const std::string& text) const {
        std::ofstream(m_files.OverrideDir / name) << text;
    }

    AssetFiles m_files;
};

TEST_F(MineContentTest, EveryAuthoredLevelBuildsWithARisingDifficulty) {
    Engine::Random::Seed(3);
    MineTemplates templates = BuildMineTemplates(m_files);
    MineBlockManager& builder = Engine::Clone(*templates.Manager);
    ASSERT_GE(builder.m_levels.size(), 15u);

    // The share of a recipe's rows that are not plain ones: single-hit, fragile and gaps.
    const auto mixOf = [](const std::string& recipe) {
        return 1.0 - static_cast<double>(std::count(recipe.begin(), recipe.end(), 'n')) /
                         static_cast<double>(recipe.size());
    };
    std::size_t firstSingleHit = 0, firstFragile = 0;
    for (std::size_t i = 0; i < builder.m_levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const auto& data = builder.m_levels[i];
        if (i > 0) {
            // Later levels get harder through a wider column and a harder mix of rows.
            const auto& before = builder.m_levels[i - 1];
            EXPECT_GE(data.m_size.x * data.m_size.z, before.m_size.x * before.m_size.z)
                << "a level's layers are never smaller than the level's before";
        }
        EXPECT_GE(mixOf(builder.m_levels.back().m_level), mixOf(data.m_level))
            << "the last is the hardest mix";
        EXPECT_GE(std::min(data.m_size.x, data.m_size.z), 3);
        EXPECT_LE(std::max(data.m_size.x, data.m_size.z), 5);
        EXPECT_GE(data.m_level.size(), 5u);
        EXPECT_LE(data.m_level.size(), 45u);
        EXPECT_GE(data.m_level.size(), builder.m_levels.front().m_level.size())
            << "the first is the shortest";
        EXPECT_LE(data.m_level.size(), builder.m_levels.back().m_level.size()) << "the last is the longest";
        EXPECT_NE(data.m_level.find('g'), std::string::npos);
        if (!firstSingleHit && data.m_level.find('s') != std::string::npos)
            firstSingleHit = i;
        if (!firstFragile && data.m_level.find('f') != std::string::npos)
            firstFragile = i;

        const MineBlockManager::Level& level = builder.CreateLevel(static_cast<int>(i));
        auto rows =
            static_cast<std::size_t>(std::count_if(data.m_level.begin(), data.m_level.end(),
                                                   [](char c) { return c == 'n' || c == 's' || c == 'f'; }));
        ASSERT_EQ(level.Layers().size(), rows);
        int resources = 0;
        for (const auto& layer : level.Layers()) {
            EXPECT_EQ(layer->Blocks().size(), static_cast<std::size_t>(data.m_size.x * data.m_size.z));
            EXPECT_GE(layer->CurrentHealth(), 1);
            resources += layer->ResourcesInLayer();
        }
        EXPECT_EQ(level.MaxResources, resources);
        EXPECT_GT(level.MaxResources, 0);
        EXPECT_FLOAT_EQ(builder.SpawnedLevelEnd()->GetTransform().Position().y, -level.Bounds().y);
        builder.Cleanup();
        Step();
    }
    // Single-hit rows come in before fragile ones, and neither in the first level.
    EXPECT_GT(firstSingleHit, 0u);
    EXPECT_GT(firstFragile, firstSingleHit);
}

TEST_F(MineContentTest, TemplatesCarryTheirLooksCollidersDebrisAndRewardPools) {
    MineTemplates templates = BuildMineTemplates(m_files);
    const MineBlock& block = *templates.Block;
    EXPECT_EQ(block.Owner().Layer(), MinePhysicsLayers::Blocks);
    EXPECT_NE(block.Owner().Find<Engine::BoxShape>(), nullptr);
    ASSERT_TRUE(block.m_mineBlockVisuals && block.m_resourceVisuals && block.m_wobble &&
                block.m_weakPointTemplate);
    EXPECT_TRUE(block.m_mineBlockVisuals->Owner().IsSwitchedOn());
    EXPECT_FALSE(block.m_resourceVisuals->Owner().IsSwitchedOn());
    EXPECT_GE(block.m_mineBlockVisuals->m_stages.size(), 4u);
    EXPECT_FALSE(block.m_mineBlockVisuals->m_grass.empty());
    EXPECT_TRUE(block.m_mineBlockVisuals->m_destroyedVfx && block.m_mineBlockVisuals->m_gibs);

    const GibPieces& debris = *templates.BlockDebris;
    EXPECT_GE(debris.m_renderers.size(), 6u);
    EXPECT_LE(debris.m_renderers.size(), 12u);
    ASSERT_EQ(debris.m_rigidbodies.size(), debris.m_renderers.size());
    for (const auto& body : debris.m_rigidbodies)
        EXPECT_EQ(&body->Owner(), &debris.m_renderers[&body - &debris.m_rigidbodies[0]]->Owner());

    std::vector<MineBlockLayerType> types;
    for (const auto& layer : templates.Layers)
        types.push_back(layer->LayerType());
    EXPECT_EQ(types,
              (std::vector<MineBlockLayerType>{MineBlockLayerType::Normal, MineBlockLayerType::SingleHit,
                                               MineBlockLayerType::Fragile}));
    ASSERT_EQ(templates.RewardPools.size(), 2u);
    EXPECT_EQ(templates.RewardPools[0].Tag(), "diamond_long");
    EXPECT_EQ(templates.RewardPools[1].Tag(), "diamond_small");
    EXPECT_TRUE(templates.LevelEndTemplate->m_collider && templates.LevelEndTemplate->m_gibs);
}

// The water is a sea of tiles whose surfaces join without seams: each tile is only an upward
// surface grid (no sides to show between tiles), and its edge vertices sit on the tile's border
// at the same spacing as the neighbour's, so the waves meet.
TEST_F(MineContentTest, WaterTilesAreSeamlessSurfaceGrids) {
    MineTemplates templates = BuildMineTemplates(m_files);
    const Engine::MeshDrawer* renderer = templates.WaterTile->Find<Engine::MeshDrawer>();
    ASSERT_NE(renderer, nullptr);
    const Engine::Mesh& mesh = *renderer->GetMesh();
    ASSERT_GT(mesh.TriangleCount(), 2u);
    std::vector<float> edgeXs;
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        EXPECT_EQ(mesh.Normals[i], glm::vec3(0, 1, 0));
        EXPECT_FLOAT_EQ(mesh.Vertices[i].y, 0.5f);
        EXPECT_LE(std::fabs(mesh.Vertices[i].x), 0.5f);
        if (mesh.Vertices[i].z == -0.5f)
            edgeXs.push_back(mesh.Vertices[i].x);
    }
    std::vector<float> oppositeXs;
    for (const glm::vec3& vertex : mesh.Vertices)
        if (vertex.z == 0.5f)
            oppositeXs.push_back(vertex.x);
    EXPECT_EQ(edgeXs, oppositeXs) << "a tile's near and far edges meet their neighbours' vertex for vertex";
    EXPECT_GE(edgeXs.size(), 5u);
}

TEST_F(MineContentTest, ADesignersFileTakesThePlaceOfTheShippedOne) {
    Override("levels.json", R"({"m_gapSize": 2, "m_maxDepthFromHighestLayer": 1,
        "m_levelHeightPaddingBottom": 3.5, "m_levels": [{"m_size": [3, 1, 3], "m_level": "ngn"}]})");
    MineTemplates templates = BuildMineTemplates(m_files);
    ASSERT_EQ(templates.Manager->m_levels.size(), 1u);
    EXPECT_EQ(templates.Manager->m_levels[0].m_level, "ngn");
    EXPECT_EQ(templates.Manager->m_gapSize, 2.0f);
    EXPECT_EQ(templates.Manager->m_levels[0].m_theme, "") << "a level naming no theme wears the first";
}

struct BadContent {
    const char* File; // the file edited
    const char* Key;  // expected in the message; empty for faults of the whole file
    std::function<std::string(nlohmann::json)> Edit;
    const char* ReportedIn = nullptr; // the shipped file named instead of the edited one
};

TEST_F(MineContentTest, BadContentIsOneErrorNamingTheFileAndTheKey) {
    using json = nlohmann::json;
    const BadContent cases[] = {
        {"levels.json", "", [](json) { return std::string("{\"m_levels\": [ }"); }},
        {"levels.json", "m_gapSize",
         [](json d) {
             d.erase("m_gapSize");
             return d.dump();
         }},
        {"levels.json", "m_levels[1].m_size",
         [](json d) {
             d["m_levels"][1]["m_size"] = "big";
             return d.dump();
         }},
        {"levels.json", "m_levels[0].m_level",
         [](json d) {
             d["m_levels"][0]["m_level"] = 7;
             return d.dump();
         }},
        {"levels.json", "m_levels",
         [](json d) {
             d["m_levels"] = json::array();
             return d.dump();
         }},
        {"levels.json", "m_levels[2].m_sise",
         [](json d) {
             d["m_levels"][2]["m_sise"] = 1;
             return d.dump();
         }},
        // A template removed from mine.json is missing there, even though a recipe needs it.
        {"mine.json", "m_layerTemplates",
         [](json d) {
             d["m_layerTemplates"].erase(1);
             return d.dump();
         }},
        {"mine.json", "m_layerTemplates[1].m_layerType",
         [](json d) {
             d["m_layerTemplates"][1]["m_layerType"] = 0;
             return d.dump();
         }},
        {"mine.json", "m_layerTemplates[0].m_layerType",
         [](json d) {
             d["m_layerTemplates"][0]["m_layerType"] = 1;
             return d.dump();
         }},
        {"mine.json", "MineBlock.m_health",
         [](json d) {
             d["MineBlock"]["m_health"] = 2.5;
             return d.dump();
         }},
        {"mine.json", "Debris.m_pieces",
         [](json d) {
             d["Debris"]["m_pieces"] = 20;
             return d.dump();
         }},
        {"mine.json", "Rewards",
         [](json d) {
             d.erase("Rewards");
             return d.dump();
         }},
        {"mine.json", "Sparkles",
         [](json d) {
             d["Sparkles"] = true;
             return d.dump();
         }},
        // A level names a theme the themes file does not have.
        {"levels.json", "m_levels[3].m_theme",
         [](json d) {
             d["m_levels"][3]["m_theme"] = "jungle";
             return d.dump();
         }},
        {"themes.json", "m_themes",
         [](json d) {
             d["m_themes"] = json::array();
             return d.dump();
         }},
        {"themes.json", "m_themes[1].m_name",
         [](json d) {
             d["m_themes"][1]["m_name"] = d["m_themes"][0]["m_name"];
             return d.dump();
         }},
        {"themes.json", "m_themes[2].m_name",
         [](json d) {
             d["m_themes"][2]["m_name"] = "";
             return d.dump();
         }},
        {"themes.json", "m_themes[0].m_fogRange",
         [](json d) {
             d["m_themes"][0]["m_fogRange"] = {40, 20};
             return d.dump();
         }},
        {"themes.json", "m_themes[0].m_sky[2]",
         [](json d) {
             d["m_themes"][0]["m_sky"][2] = 1.5;
             return d.dump();
         }},
        {"themes.json", "m_themes[3].m_floor",
         [](json d) {
             d["m_themes"][3].erase("m_floor");
             return d.dump();
         }},
    };
    for (const BadContent& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Key);
        Override(c.File, c.Edit(Shipped(c.File)));
        try {
            BuildMineTemplates(m_files);
            ADD_FAILURE() << "no error";
        } catch (const Engine::ContentError& error) {
            std::string message = error.what();
            std::filesystem::path named =
                c.ReportedIn ? m_files.AssetsDir / c.ReportedIn : m_files.OverrideDir / c.File;
            EXPECT_NE(message.find(named.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.Key), std::string::npos) << message;
        }
        std::filesystem::remove(m_files.OverrideDir / c.File);
    }
}

} // namespace
