#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Engine::Ui {
class Text;
}

namespace Kelvo::Content {

// Tells the player once, on screen, that progress cannot be saved: the first time a save of this
// run fails, or as soon as a save file is to be left untouched for the run, its label shows
// `Message` for `ShowSeconds` of real time, then clears. When another game holds the save folder
// it shows `FolderInUseMessage` for the whole run.
class SaveFailureNotice final : public Engine::Component {
    ENGINE_COMPONENT(SaveFailureNotice)
public:
    static constexpr const char* Message = "Progress cannot be saved";
    static constexpr const char* FolderInUseMessage = "Saves in use by another game";
    static constexpr float ShowSeconds = 6.0f;

    SaveFailureNotice() = default;
    SaveFailureNotice(const SaveFailureNotice&) = default;

    bool Shown() const { return m_shownAt >= 0.0f; }

protected:
    void EveryFrame() override;

private:
    float m_shownAt = -1.0f;
    bool m_cleared = false;
};

} // namespace Kelvo::Content
