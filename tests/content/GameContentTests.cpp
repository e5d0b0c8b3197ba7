#include "content/Content.h"
#include "content/LevelThemePainter.h"
#include "core/CoreMessages.h"
#include "core/MessageSystem.h"
#include "core/PrincipalGameManager.h"
#include "core/VFX.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/JsonFields.h"
#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VirtualCamera.h"
#include "game/CameraAnchor.h"
#include "game/FollowCamera.h"
#include "game/MinerGameManager.h"
#include "game/PlayerController.h"
#include "game/PlayerVisuals.h"
#include "game/VirtualThumbstick.h"
#include "mine/LayerHealthPips.h"
#include "mine/MineBlock.h"
#include "mine/MineBlockLayer.h"
#include "mine/MineBlockManager.h"
#include "mine/MineBlockVisuals.h"
#include "support/ScopedDataFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

const char* Assets() {
    const char* assets = std::getenv("KELVO_ASSETS");
    return assets ? assets : KELVO_SOURCE_ASSETS;
}

using GameContentTest = KelvoTest::HeadlessDataTest;

// The booted game scene is wired as the game needs it: the driver runs the mining game manager,
// the camera follows the follow target and is what the stick steers by, and the prepared player
// is live at its start point, steered by the scene's visualised stick.
TEST_F(GameContentTest, TheGameSceneWiresTheGameTheCameraTheStickAndThePlayer) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);

    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    ASSERT_NE(game, nullptr);
    auto* driver = Engine::FindFirst<Kelvo::Core::PrincipalGameManager>();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetGameManager().Get(), game);

    auto* camera = Engine::FindFirst<Kelvo::Core::FollowCamera>();
    ASSERT_NE(camera, nullptr);
    // The camera follows the follow target through the anchor that keeps it above the floor.
    ASSERT_NE(camera->Target(), nullptr);
    const auto* anchor = camera->Target()->Owner().Find<Kelvo::Core::CameraAnchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->m_game.Get(), game);
    EXPECT_EQ(anchor->m_camera.Get(), camera);
    // The stick steers by a rig with the camera's heading and the gentler pitch it was tuned for:
    // the same way forward on the ground as the view, at the same speed as ever.
    auto* steering = Engine::FindFirst<Engine::VirtualCamera>();
    ASSERT_NE(steering, nullptr);
    const glm::vec3 forward = steering->GetTransform().Forward();
    const glm::vec3 viewForward = camera->GetTransform().Forward();
    EXPECT_NEAR(glm::degrees(std::asin(-forward.y)), 32.0f, 0.01f);
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(forward.x, forward.z)),
                         glm::normalize(glm::vec2(viewForward.x, viewForward.z))),
                1.0f, 1e-5f);

    PlayerController* player = game->PlayerInstance();
    ASSERT_NE(player, nullptr) << "prepared before the first frame of the game scene";
    EXPECT_TRUE(player->Initialized());
    EXPECT_FALSE(player->m_rigidbody->IsKinematic());
    auto* stick = Engine::FindFirst<Kelvo::Core::VirtualThumbstick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(stick->m_visualize);
    EXPECT_EQ(player->m_thumbStick.Get(), stick);
    EXPECT_EQ(game->m_player->Owner().Name(), "Player");
}

// Every shipped level's column is framed by the short side of the window, whatever its shape:
// with the follow target anywhere it rests over the top layer, the layer's front edge takes a
// sensible share of the short side (a third to two thirds), its four top corners and its
// underside are on the screen, and in a phone held upright the digger resting on it is near the
// middle of the screen's height.
TEST_F(GameContentTest, EveryColumnIsFramedByTheShortSideOfTheWindow) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);
    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    auto* follow = Engine::FindFirst<Kelvo::Core::FollowCamera>();
    ASSERT_TRUE(game && follow);
    Engine::Camera* camera = follow->Owner().Find<Engine::Camera>();
    MineBlockManager& builder = *game->m_mineBlockManager;
    ASSERT_GE(builder.m_levels.size(), 1u);
    for (std::size_t i = 0; i < builder.m_levels.size(); ++i) {
        builder.Cleanup();
        Step();
        const glm::vec3 bounds = builder.CreateLevel(static_cast<int>(i)).Bounds();
        const float top = builder.CurrentLevel().Layers().back()->GetTransform().Position().y + 0.25f;
        for (glm::ivec2 size :
             {glm::ivec2(720, 1280), glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(800, 800)}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + ", level " +
                         std::to_string(i));
            Engine::Input::SetScreen(size.x, size.y, 0);
            Step(); // the framing follows the level and the window
            const float shortSide = float(std::min(size.x, size.y));
            for (float rest : {0.3f, 2.3f}) {
                // The camera follows the point the anchor keeps, the follow target in play.
                follow->Target()->SetPosition({0, top + rest, 0});
                follow->Setup();
                const float edge = camera->PixelOfPoint({bounds.x, top, -bounds.z}).x -
                                   camera->PixelOfPoint({-bounds.x, top, -bounds.z}).x;
                EXPECT_GT(edge / shortSide, 1.0f / 3.0f);
                EXPECT_LT(edge / shortSide, 2.0f / 3.0f);
                for (float x : {-bounds.x, bounds.x})
                    for (float y : {top, top - 1.0f})
                        for (float z : {-bounds.z, bounds.z}) {
                            const glm::vec3 pixel = camera->PixelOfPoint({x, y, z});
                            EXPECT_TRUE(pixel.x > 0 && pixel.x < size.x && pixel.y > 0 && pixel.y < size.y)
                                << x << " " << y << " " << z << " at " << pixel.x << ", " << pixel.y;
                        }
                if (size.x < size.y) {
                    const float digger = camera->PixelOfPoint({0, top + 0.3f, 0}).y / size.y;
                    EXPECT_GT(digger, 0.3f);
                    EXPECT_LT(digger, 0.7f);
                }
            }
        }
    }
}

// The levels wear their looks in bands: at least four themes, each on one run of consecutive
// levels. Preparing a level dresses the sky, the haze, the light and the level's own blocks in
// its theme; a level number past the last description wears that description's theme.
TEST_F(GameContentTest, EachBandOfLevelsWearsItsOwnTheme) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);
    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    auto* painter = Engine::FindFirst<Kelvo::Content::LevelThemePainter>();
    auto* follow = Engine::FindFirst<Kelvo::Core::FollowCamera>();
    ASSERT_TRUE(game && painter && follow);
    const Engine::Camera& camera = *follow->Owner().Find<Engine::Camera>();
    const Engine::Light& light = *Engine::FindFirst<Engine::Light>();
    MineBlockManager& builder = *game->m_mineBlockManager;
    std::vector<std::string> bands;
    for (const MineBlockManager::LevelData& level : builder.m_levels)
        if (bands.empty() || bands.back() != level.m_theme)
            bands.push_back(level.m_theme);
    EXPECT_GE(bands.size(), 4u);
    EXPECT_EQ(std::set<std::string>(bands.begin(), bands.end()).size(), bands.size()) << "one band a theme";

    auto& messenger = Kelvo::Core::MessageSystem::Messenger::GetOrCreate(game->Owner());
    const int levels = static_cast<int>(builder.m_levels.size());
    for (int number = 0; number <= levels; ++number) {
        const std::string& named = builder.m_levels[static_cast<std::size_t>(number % levels)].m_theme;
        SCOPED_TRACE("level " + std::to_string(number) + ", " + named);
        builder.Cleanup();
        Step();
        builder.CreateLevel(number);
        messenger.Send(Kelvo::Core::LevelPreparedMessage{number});
        const Kelvo::Content::LevelTheme& theme = painter->ThemeOf(number);
        EXPECT_EQ(theme.m_name, named);
        EXPECT_EQ(glm::vec3(camera.BackgroundColor()), theme.m_sky);
        EXPECT_EQ(Engine::RenderSettings::FogColor(), theme.m_horizon);
        EXPECT_EQ(Engine::RenderSettings::FogEnd(), theme.m_fogRange.y);
        EXPECT_EQ(light.Color(), theme.m_light);
        const MineBlock& block = *builder.CurrentLevel().Layers().back()->Blocks().front();
        const auto colourOf = [](const Engine::SceneObject& look, const char* part) {
            for (const auto& child : look.Children())
                if (child->Name() == part)
                    return glm::vec3(child->Find<Engine::MeshDrawer>()->CommonMaterial()->BaseColor());
            return glm::vec3(-1);
        };
        EXPECT_EQ(colourOf(block.m_mineBlockVisuals->Owner(), "Grass"), theme.m_top);
        EXPECT_EQ(colourOf(block.m_resourceVisuals->Owner(), "Grass"), theme.m_oreTop);
        EXPECT_EQ(
            glm::vec3(
                block.m_mineBlockVisuals->Owner().Find<Engine::MeshDrawer>()->CommonMaterial()->BaseColor()),
            theme.m_earth);
    }
}

// The layer being dug shows what it can still take: as many pips as its health, centred on the
// column's front face at its height, one going out with each block kill it counts; shown only
// once play has opened it, and moving down to the next layer when it goes.
TEST_F(GameContentTest, TheLayerBeingDugShowsItsHealthAsPips) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);
    auto* game = Engine::FindFirst<Kelvo::Core::MinerGameManager>();
    auto* pips = Engine::FindFirst<LayerHealthPips>();
    ASSERT_TRUE(game && pips);
    Engine::Destroy(game->PlayerInstance()->Owner()); // no digger to break blocks on its own
    MineBlockManager& builder = *game->m_mineBlockManager;
    Step();
    EXPECT_EQ(pips->Shown(), 0) << "the main menu: nothing is open yet";

    builder.OnGameplayStart();
    Step();
    MineBlockLayer& top = *builder.CurrentLayer();
    ASSERT_GE(top.m_health, 2);
    EXPECT_EQ(pips->Shown(), top.m_health);
    EXPECT_EQ(pips->Lit(), top.m_health);
    auto onFront = [&](const MineBlockLayer& layer) {
        float across = 0;
        for (int i = 0; i < pips->Shown(); ++i) {
            const glm::vec3 at = pips->m_pips[static_cast<std::size_t>(i)]->GetTransform().Position();
            EXPECT_NEAR(at.y, layer.GetTransform().Position().y, 1e-4f);
            EXPECT_NEAR(at.z, -builder.CurrentLevel().Bounds().z / 0.98f, 0.05f) << "on the front face";
            across += at.x;
        }
        EXPECT_NEAR(across, 0.0f, 1e-4f) << "centred";
    };
    onFront(top);
    top.Blocks().front()->KillBlock(true, false, false);
    Step();
    EXPECT_EQ(pips->Lit(), top.m_health - 1);
    EXPECT_TRUE(pips->m_pips[static_cast<std::size_t>(top.m_health - 1)]->Children()[1]->IsSwitchedOn())
        << "the last pip shows spent";

    top.Blocks().front()->KillBlock(true, false, true); // the rest of the layer goes at once
    Step(3);
    MineBlockLayer& next = *builder.CurrentLayer();
    ASSERT_NE(&next, &top);
    EXPECT_EQ(pips->Shown(), next.m_health);
    EXPECT_EQ(pips->Lit(), next.m_health);
    onFront(next);
}

// The digger's power effects travel with it, while a hit's burst stays at the impact: a charge
// played at the top of a jump must not be left hanging in the sky as the digger falls.
TEST_F(GameContentTest, PowerEffectsFollowTheDiggerAndHitEffectsStayPut) {
    Kelvo::Content::Install(runtime, Assets());
    Kelvo::Content::StartBoot(runtime);
    Step(10);
    PlayerController* player = Engine::FindFirst<Kelvo::Core::MinerGameManager>()->PlayerInstance();
    player->m_rigidbody->SetIsKinematic(true);
    player->GetTransform().SetPosition({0, 6, 0});
    const PlayerVisuals& visuals = *player->m_playerVisuals;
    auto centre = [](const Engine::ParticleSystem& system) {
        glm::vec3 sum(0);
        for (const Engine::Particle& particle : system.Particles())
            sum += system.WorldPosition(particle);
        return sum / static_cast<float>(std::max<std::size_t>(system.ParticleCount(), 1));
    };
    for (const Kelvo::VFX* effect : {visuals.m_smashChargeVfx.Get(), visuals.m_powerUpVfx.Get()}) {
        SCOPED_TRACE(effect->Owner().Name());
        Kelvo::VFX& played = Engine::Clone(*effect, &player->GetTransform()).Play(0);
        Step(3);
        auto* particles = played.Owner().Find<Engine::ParticleSystem>();
        ASSERT_GT(particles->ParticleCount(), 0u);
        player->GetTransform().SetPosition({0, 2, 0}); // a fall of four units
        Step(2);
        EXPECT_LT(glm::distance(centre(*particles), glm::vec3(0, 2, 0)), 1.0f);
        player->GetTransform().SetPosition({0, 6, 0});
    }
    auto* hit = Engine::FindFirst<MineBlockVisuals>(true)->m_hitPerfectVfx.Get();
    Kelvo::VFX& burst = Engine::Clone(*hit, glm::vec3(1, 0, 1), glm::quat(1, 0, 0, 0)).Play(0);
    Step(3);
    auto* particles = burst.Owner().Find<Engine::ParticleSystem>();
    ASSERT_GT(particles->ParticleCount(), 0u);
    EXPECT_LT(glm::distance(centre(*particles), glm::vec3(1, 0, 1)), 1.0f);
}

// A broken player or time file stops the install with one error naming the file and the key.
TEST_F(GameContentTest, BrokenPlayerAndTimeFilesNameTheFileAndTheKey) {
    struct Case {
        const char* File;
        std::string Text;
        const char* Key;
    };
    const std::string effect = R"({"m_destroyDelay": 1, "m_startColor": [1, 1, 1, 1], "m_burst": 1,
                                   "m_startSpeed": 1, "m_startLifetime": 1})";
    const std::string player =
        R"({"Body": {"m_mass": 1, "m_drag": 0, "m_angularDrag": 1, "m_useGravity": true,
                     "m_isKinematic": false, "m_continuousCollision": false},
            "PlayerController": {"m_hitCooldown": 0.1, "m_maxSpeed": 0.5, "m_acceleration": 4,
                                 "m_blockLayerMask": 256, "m_maxPowerLevel": 3},
            "PlayerVisuals": {"m_scaleGrowthMagnitude": 0.15},
            "Effects": {"PowerUp": )" +
        effect + ", \"PowerDown\": " + effect + ", \"SmashCharge\": " + effect + "}, \"Radius\": ";
    const Case cases[] = {
        {"player.json", player + "-1}", "Radius"},
        {"player.json", player + "0.3, \"Extra\": 1}", "Extra"},
        {"time.json", R"({"TimeManager": {"m_timeSettings": [], "m_defaultTimescale": "fast",
                                          "m_defaultFixedDeltaTime": 0.02}})",
         "TimeManager.m_defaultTimescale"},
    };
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvo-game-content-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / c.File) << c.Text;
        Engine::Runtime fresh;
        try {
            Kelvo::Content::Install(fresh, {Assets(), folder});
            ADD_FAILURE() << "installed";
        } catch (const Engine::ContentError& error) {
            EXPECT_EQ(error.File(), (folder / c.File).string());
            EXPECT_EQ(error.Key(), c.Key);
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
