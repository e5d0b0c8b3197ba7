// The entry point of the window module: the executable finds it by name after loading the module.
#include "engine/sdl/WindowRunner.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) Engine::Sdl::GameWindow*
KelvoOpenGameWindow(const Engine::Sdl::WindowRunOptions& options, Engine::Sdl::WindowError& error,
                    std::string& message) {
    return Engine::Sdl::WindowRunner::Open(options, error, message).release();
}

// The executable calls the entry point through this type: the definition must keep it.
static_assert(std::is_same_v<decltype(&KelvoOpenGameWindow), Engine::Sdl::OpenGameWindowFunction>);
