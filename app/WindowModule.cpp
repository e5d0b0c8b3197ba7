#include "WindowModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* ModuleFileName = "miner-window.so";

// The module's path beside this executable, as the kernel names the running file.
std::filesystem::path ModulePath(std::string& message) {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        message = "cannot find the running executable (/proc/self/exe): " + error.message();
        return {};
    }
    return executable.parent_path() / ModuleFileName;
}

Engine::Sdl::OpenGameWindowFunction LoadModule(std::string& message) {
    const std::filesystem::path path = ModulePath(message);
    if (path.empty())
        return nullptr;
    // Every symbol is bound now, so a module that does not fit this executable fails here, with
    // the missing name in the message, rather than in the middle of a frame.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* loaderReason = ::dlerror();
        std::string reason = loaderReason ? loaderReason : "unknown error";
        // The loader's reason usually starts with the path, which the message names already.
        if (reason.rfind(path.string() + ": ", 0) == 0)
            reason.erase(0, path.string().size() + 2);
        message = "cannot load the window module " + path.string() + ": " + reason;
        return nullptr;
    }
    void* entry = ::dlsym(module, Engine::Sdl::OpenGameWindowSymbol);
    if (!entry) {
        message = "cannot load the window module " + path.string() + ": it has no " +
                  std::string(Engine::Sdl::OpenGameWindowSymbol);
        return nullptr;
    }
    return reinterpret_cast<Engine::Sdl::OpenGameWindowFunction>(entry);
}

} // namespace

std::unique_ptr<Engine::Sdl::GameWindow> OpenGameWindow(const Engine::Sdl::WindowRunOptions& options,
                                                        Engine::Sdl::WindowError& error,
                                                        std::string& message) {
    // Loaded once; a second window in the same process reuses the module.
    static std::string loadError;
    static const Engine::Sdl::OpenGameWindowFunction open = LoadModule(loadError);
    if (!open) {
        error = Engine::Sdl::WindowError::NoModule;
        message = loadError;
        return nullptr;
    }
    return std::unique_ptr<Engine::Sdl::GameWindow>(open(options, error, message));
}
