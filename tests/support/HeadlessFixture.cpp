#include "support/HeadlessFixture.h"

#include "engine/input/InputSystem.h"

namespace KelvoTest {

namespace {
Engine::RuntimeOptions ManualOptions(Engine::ManualClock*& clock) {
    Engine::RuntimeOptions options;
    auto manual = std::make_unique<Engine::ManualClock>();
    clock = manual.get();
    options.FrameClock = std::move(manual);
    return options;
}
} // namespace

HeadlessTest::HeadlessTest() : runtime(ManualOptions(m_clock)) {
    // Input is process-wide state; every test starts from a clean screen and no touches.
    Engine::Input::Reset();
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
}

HeadlessTest::~HeadlessTest() {
    runtime.Shutdown();
}

void HeadlessTest::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        runtime.Step();
}

int HeadlessTest::StepSeconds(double seconds) {
    const double until = GameTime() + seconds - 1e-6;
    int frames = 0;
    while (GameTime() < until) {
        runtime.Step();
        ++frames;
    }
    return frames;
}

} // namespace KelvoTest
