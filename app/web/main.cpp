// The game's page: reads the address's options, loads the saves from the browser's storage and
// runs the game on the page's canvas.
#include "../AutoplaySession.h"
#include "app/web/PageOptions.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonFields.h"
#include "engine/io/PersistentData.h"
#include "engine/web/BrowserStorage.h"
#include "engine/web/PageRunner.h"

#include <emscripten/emscripten.h>
#include <iostream>
#include <memory>
#include <string>

namespace {

// The packed assets' folder and the save folder in the page's file system.
constexpr const char* AssetsFolder = "/assets";
constexpr const char* SaveFolder = "/kelvo-miner";

// What lives for as long as the page: main() returns while the game runs on animation frames.
struct Page {
    PageOptions Options;
    std::unique_ptr<Engine::Web::PageRunner> Runner;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<AutoplaySession> Session;
};

Page& ThePage() {
    static Page page;
    return page;
}

// Lines on standard output show in the page's text (the page prints them there).
void Fail(const std::string& message) {
    std::cout << "miner: " << message << std::endl;
}

void StartGame() {
    Page& page = ThePage();
    Engine::Web::PageRunOptions runOptions;
    runOptions.FontFile = std::string(AssetsFolder) + "/fonts/DejaVuSans-Bold.ttf";
    runOptions.IgnoreUserInput = page.Options.Autoplay;
    runOptions.FixedStep = page.Options.Autoplay && page.Options.Levels > 0;
    std::string message;
    page.Runner = Engine::Web::PageRunner::Open(runOptions, message);
    if (!page.Runner)
        return Fail("cannot draw on the page: " + message);

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.FrameClock = page.Runner->MakeClock();
    page.Runtime = std::make_unique<Engine::Runtime>(std::move(runtimeOptions));
    Engine::Runtime& runtime = *page.Runtime;
    // Touches are published first in every frame, before anything reads them.
    runtime.AddSystem(std::make_unique<Engine::InputSystem>());
    if (page.Options.Seed)
        Engine::Random::Seed(*page.Options.Seed);
    Engine::PersistentData::SetOverride(SaveFolder);
    try {
        Kelvo::Content::Install(runtime, Kelvo::Content::AssetFiles{AssetsFolder, ""});
    } catch (const Engine::ContentError& error) {
        return Fail(error.what());
    }
    page.Session =
        std::make_unique<AutoplaySession>(runtime, page.Options.Autoplay, page.Options.Levels, std::cout);
    if (!page.Runner->Attach(runtime, message))
        return Fail("cannot draw on the page: " + message);
    Kelvo::Content::StartBoot(runtime);
    page.Runner->Run(runtime, [] { std::cout << "miner: run ended" << std::endl; });
}

} // namespace

int main() {
    std::string error;
    const char* query = emscripten_run_script_string("window.location.search");
    auto options = ParsePageOptions(query ? query : "", error);
    if (!options) {
        Fail(error);
        return 0;
    }
    ThePage().Options = *options;
    Engine::Web::BrowserStorage::Open(SaveFolder, StartGame);
    return 0;
}
