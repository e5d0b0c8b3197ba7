#include "engine/web/BrowserStorage.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

#include <emscripten/emscripten.h>
#include <string>

namespace Engine::Web {

namespace {

std::function<void()>& Ready() {
    static std::function<void()> ready;
    return ready;
}

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// Mounts the folder and loads it from IndexedDB; calls back into KelvoStorageLoaded either way.
EM_JS(void, MountAndLoad, (const char* folder), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error("[BrowserStorage] cannot mount " + path + ": " + e);
        Module["_KelvoStorageLoaded"](0);
        return;
    }
    FS.syncfs(
        true, function(error) {
            if (error)
                console.error("[BrowserStorage] cannot load " + path + ": " + error);
            Module["_KelvoStorageLoaded"](error ? 0 : 1);
        });
});

// Copies the folder to IndexedDB; a request during a copy runs once more after it.
EM_JS(void, Persist, (), {
    const storage = Module.kelvoStorage || (Module.kelvoStorage = {busy : false, again : false});
    if (storage.busy) {
        storage.again = true;
        return;
    }
    storage.busy = true;
    FS.syncfs(
        false, function(error) {
            storage.busy = false;
            if (error)
                console.error("[BrowserStorage] cannot store the save folder: " + error);
            if (storage.again) {
                storage.again = false;
                Module["_KelvoStoragePersist"]();
            }
        });
});

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void KelvoStorageLoaded(int loaded) {
    Loaded() = loaded != 0;
    if (Loaded())
        SetFileChangedHook([](const std::filesystem::path&) { Persist(); });
    else
        Log::Warning("[BrowserStorage] The browser keeps no saves: progress lasts until the page closes");
    if (auto ready = std::move(Ready()))
        ready();
}

EMSCRIPTEN_KEEPALIVE void KelvoStoragePersist() {
    Persist();
}
}

void BrowserStorage::Open(const std::filesystem::path& folder, std::function<void()> ready) {
    Ready() = std::move(ready);
    MountAndLoad(folder.c_str());
}

bool BrowserStorage::Persistent() {
    return Loaded();
}

} // namespace Engine::Web
