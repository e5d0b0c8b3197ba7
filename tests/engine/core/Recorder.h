#pragma once

#include "engine/core/Runtime.h"

#include <string>
#include <vector>

namespace KelvoTest {

// Shared journal of lifecycle calls, in the order they happened.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Records every lifecycle call as "<tag>:<call>".
class Recorder : public Engine::Component {
    ENGINE_COMPONENT(Recorder)
public:
    Recorder() = default;
    explicit Recorder(std::string tag) : Tag(std::move(tag)) {}

    std::string Tag;
    Engine::Ref<Recorder> Peer;
    Engine::Ref<Engine::SceneObject> PeerObject;
    int Frames = 0;

    void Fields(Engine::FieldVisitor& v) override {
        v("Peer", Peer);
        v("PeerObject", PeerObject);
    }

protected:
    void Note(const char* call) { Journal().push_back(Tag + ":" + call); }
    void OnCreate() override { Note("create"); }
    void OnEnabled() override { Note("enable"); }
    void BeforeFirstFrame() override { Note("start"); }
    void EveryFrame() override {
        ++Frames;
        Note("frame");
    }
    void OnDisabled() override { Note("disable"); }
    void OnDestroyed() override { Note("destroy"); }
};

} // namespace KelvoTest
