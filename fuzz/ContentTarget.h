#pragma once

// A fuzz target for one content file: the input takes the place of the shipped file of that name,
// and the reader must either load it or refuse it with a content error. Anything else (another
// exception, a crash, a sanitizer report, a hang, runaway memory) is a finding.
#include "FuzzInput.h"
#include "content/AssetFiles.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonFields.h"

namespace KelvoFuzz {

template <class Reader>
int RunContentReader(const char* fileName, const std::uint8_t* data, std::size_t size, Reader&& read) {
    static const bool ready = [] {
        QuietLog();
        return true;
    }();
    (void)ready;
    WriteInput(fileName, data, size);
    const Kelvo::Content::AssetFiles files{ShippedAssets(), ScratchFolder()};
    Engine::Runtime runtime;
    try {
        read(runtime, files);
    } catch (const Engine::ContentError&) {
    }
    runtime.Shutdown();
    return 0;
}

} // namespace KelvoFuzz
