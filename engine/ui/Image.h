#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace Engine::Ui {

// A sprite stretched over its rectangle and tinted by its colour. A stand-in sprite, when set,
// is shown in place of the image's own sprite (toggles swap pictures this way).
class Image final : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    Image() = default;
    explicit Image(std::shared_ptr<Sprite> sprite) : m_sprite(std::move(sprite)) {}

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    const std::shared_ptr<Sprite>& StandInSprite() const { return m_standInSprite; }
    void SetStandInSprite(std::shared_ptr<Sprite> sprite) { m_standInSprite = std::move(sprite); }
    // The sprite drawn: the stand-in when set, else the own sprite; empty draws a plain
    // rectangle of the colour.
    const std::shared_ptr<Sprite>& ActiveSprite() const {
        return m_standInSprite ? m_standInSprite : m_sprite;
    }

private:
    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_standInSprite;
};

} // namespace Engine::Ui
