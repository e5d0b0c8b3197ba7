#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace Engine::Ui {

// What a sprite draws: a named texture, or a shape given by a signed distance, so it stays sharp
// at any size without an image file.
enum class SpriteShape {
    Texture = 0,
    Circle = 1,
    Ring = 2,
    RoundedRect = 3,
    Star = 4,
    Diamond = 5,
    StarOutline = 6
};

// A picture for UI images. Shapes fill the image's rectangle; their parameters are fractions of
// its half size. Images share sprites through std::shared_ptr<Sprite>.
struct Sprite {
    std::string Name;
    SpriteShape Shape = SpriteShape::Texture;
    std::string TextureName;    // Texture only
    float Thickness = 0.2f;     // Ring, StarOutline: band width
    float CornerRadius = 0.25f; // RoundedRect: corner radius
    int Points = 5;             // Star, StarOutline: number of tips
    float InnerRadius = 0.45f;  // Star, StarOutline: radius of the notches between tips
    float Softness = 0.02f;     // width of the anti-aliased edge

    static std::shared_ptr<Sprite> FromTexture(std::string textureName);
    static std::shared_ptr<Sprite> Circle();
    static std::shared_ptr<Sprite> Ring(float thickness = 0.2f);
    static std::shared_ptr<Sprite> RoundedRect(float cornerRadius = 0.25f);
    static std::shared_ptr<Sprite> Star(int points = 5, float innerRadius = 0.45f);
    // The star's edge as a band of `thickness` inside its outline.
    static std::shared_ptr<Sprite> StarOutline(float thickness = 0.12f, int points = 5,
                                               float innerRadius = 0.45f);
    static std::shared_ptr<Sprite> Diamond();

    // Signed distance of a point of the rectangle mapped to [-1, 1] on both axes (the centre at
    // 0, y up) to the shape's edge: negative inside. A texture sprite covers the whole square.
    // The backend's shape shader follows the same definitions.
    float SignedDistance(glm::vec2 point) const;
};

} // namespace Engine::Ui
