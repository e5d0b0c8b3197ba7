// A replay file: the reader either refuses it with a ReplayError or reads it whole. What it reads,
// written out again, reads back as the same replay, and every frame it gives is the one the input
// phase then publishes.
#include "replay/ReplayReader.h"

#include <cstdlib>
#include <optional>

using namespace Kelvo::Replay;

namespace {

std::optional<ReplayReader> Read(std::string text) {
    try {
        return ReplayReader(std::move(text), true);
    } catch (const ReplayError&) {
        return std::nullopt;
    }
}

void Check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<ReplayReader> reader = Read(text);
    if (!reader)
        return 0;
    std::string again = HeaderText(reader->GetHeader());
    Engine::Input::Reset();
    Engine::InputFrame expected = FirstInput(reader->GetHeader().StartScreen);
    std::vector<FrameChange> changes;
    while (std::optional<FrameChange> change = reader->Next()) {
        AppendChange(again, *change);
        Apply(*change, expected);
        Engine::Input::ReplaceNextFrame(expected);
        Engine::Input::BeginFrame();
        Check(Engine::Input::Visible() == expected);
        expected = expected.Quiet();
        changes.push_back(std::move(*change));
    }
    again += EndLine(reader->Frames());

    std::optional<ReplayReader> reread = Read(again);
    Check(reread && reread->GetHeader() == reader->GetHeader() && reread->Frames() == reader->Frames());
    for (const FrameChange& change : changes)
        Check(reread->Next() == change);
    Check(!reread->Next());
    return 0;
}
