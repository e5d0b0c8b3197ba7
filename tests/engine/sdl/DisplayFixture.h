#pragma once

#include "engine/core/SceneObject.h"
#include "engine/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/sdl/Window.h"
#include "engine/sdl/WindowRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessFixture.h"

#include <cstdlib>
#include <glm/gtc/quaternion.hpp>

namespace KelvoTest {

// A small window (skipped where there is no display) with the renderer installed, and a test
// scene: a sky-blue camera looking along +z at a few lit cubes, and a canvas on top.
class DisplayTest : public HeadlessTest {
protected:
    static constexpr int Width = 270;
    static constexpr int Height = 480;

    void SetUp() override {
        Engine::Sdl::WindowSettings settings;
        settings.Width = Width;
        settings.Height = Height;
        settings.Vsync = false;
        settings.FitToDisplay = false;
        Engine::Sdl::WindowError error = Engine::Sdl::WindowError::None;
        std::string message;
        window = Engine::Sdl::Window::Open(settings, error, message);
        if (!window)
            GTEST_SKIP() << "no display to draw on (" << message << "); run under xvfb-run";
        const glm::ivec2 drawable = window->DrawableSize();
        Engine::Input::SetScreen(drawable.x, drawable.y, 0);
        Engine::RenderSettings::Reset();
        Engine::Ui::UiSystem::Install(runtime).SetReadsInput(false);
        const char* assets = std::getenv("KELVO_ASSETS");
        renderer = &runtime.AddSystem(
            std::make_unique<Engine::Gl::GlRenderer>(Engine::Gl::DefaultFontFile(assets ? assets : "")));
        ASSERT_TRUE(renderer->Ready()) << renderer->Error();
    }

    void TearDown() override {
        runtime.Shutdown();
        Engine::Input::Reset();
    }

    // Draws one frame and reads it back.
    Engine::Gl::FrameImage Frame() {
        Step();
        return renderer->ReadFrame();
    }

    Engine::Camera& MakeCamera() {
        Engine::SceneObject& object = Engine::CreateObject("Camera");
        object.GetTransform().SetPosition({0, 0, -10});
        auto& camera = object.Attach<Engine::Camera>();
        camera.SetPrimary(true);
        camera.SetBackgroundColor({0.25f, 0.55f, 0.95f, 1});
        Engine::SceneObject& sun = Engine::CreateObject("Sun");
        sun.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(50, -30, 0))));
        sun.Attach<Engine::Light>();
        return camera;
    }

    Engine::MeshDrawer& MakeCube(glm::vec3 position, glm::vec4 color, float size = 1.0f) {
        Engine::SceneObject& object = Engine::CreateObject("Cube");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(glm::vec3(size));
        auto material = std::make_shared<Engine::Material>("Block", "Standard", color);
        return object.Attach<Engine::MeshDrawer>(Engine::Primitives::Cube(), material);
    }

    Engine::SceneObject& MakeCanvas() {
        Engine::SceneObject& object = Engine::CreateObject("Canvas");
        object.Attach<Engine::Ui::Canvas>();
        object.Attach<Engine::Ui::LayoutBox>();
        return object;
    }

    // An element of `size` canvas units at `anchor` (fractions of the screen), pivot centred.
    Engine::SceneObject& MakeElement(Engine::SceneObject& canvas, glm::vec2 anchor, glm::vec2 size) {
        Engine::SceneObject& object = Engine::CreateObject("Element", &canvas.GetTransform());
        auto& rect = object.Attach<Engine::Ui::LayoutBox>();
        rect.SetAnchors(anchor, anchor);
        rect.SetSize(size);
        return object;
    }

    std::unique_ptr<Engine::Sdl::Window> window;
    Engine::Gl::GlRenderer* renderer = nullptr;
};

// Average colour of a rectangle of the frame (rows counted from the top).
inline glm::vec3 Average(const Engine::Gl::FrameImage& image, int x0, int y0, int x1, int y1) {
    glm::dvec3 sum{0.0};
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count)
            sum += glm::dvec3(glm::vec3(image.At(x, y)));
    return count ? glm::vec3(sum / double(count)) : glm::vec3(0.0f);
}

// How many pixels of the rectangle differ between two frames by more than `threshold` in a channel.
inline int ChangedPixels(const Engine::Gl::FrameImage& a, const Engine::Gl::FrameImage& b, int x0, int y0,
                         int x1, int y1, int threshold = 24) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::ivec4 d = glm::abs(glm::ivec4(a.At(x, y)) - glm::ivec4(b.At(x, y)));
            changed += std::max({d.x, d.y, d.z}) > threshold ? 1 : 0;
        }
    return changed;
}

} // namespace KelvoTest
