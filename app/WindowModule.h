#pragma once

#include "engine/sdl/GameWindow.h"

#include <memory>
#include <string>

// Loads the window backend (miner-window.so, found beside the running executable through its own
// path, never through the environment or the command line) and opens the game window with it.
// A headless run never calls this, so it never maps SDL, X11, the sound libraries or OpenGL.
// Null with `error` and `message` set when the module cannot be loaded (WindowError::NoModule)
// or the window cannot be opened; the module stays loaded for the rest of the process.
std::unique_ptr<Engine::Sdl::GameWindow> OpenGameWindow(const Engine::Sdl::WindowRunOptions& options,
                                                        Engine::Sdl::WindowError& error,
                                                        std::string& message);
