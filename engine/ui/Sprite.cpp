#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace Engine::Ui {

namespace {
std::shared_ptr<Sprite> MakeShape(SpriteShape shape, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->Shape = shape;
    sprite->Name = std::move(name);
    return sprite;
}

float BoxDistance(glm::vec2 point, float cornerRadius) {
    float r = std::clamp(cornerRadius, 0.0f, 1.0f);
    glm::vec2 q = glm::abs(point) - glm::vec2(1.0f - r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Distance to the star outline within one mirrored sector: the edge runs from the tip (0, 1)
// to the notch at half the sector's angle.
float StarDistance(glm::vec2 point, int points, float innerRadius) {
    const int n = std::max(points, 2);
    const float sector = glm::two_pi<float>() / static_cast<float>(n);
    float angle = std::atan2(point.x, point.y); // 0 at the top tip
    float folded = std::fabs(angle - sector * std::round(angle / sector));
    float radius = glm::length(point);
    glm::vec2 q{radius * std::sin(folded), radius * std::cos(folded)};
    glm::vec2 tip{0.0f, 1.0f};
    glm::vec2 notch = innerRadius * glm::vec2(std::sin(sector * 0.5f), std::cos(sector * 0.5f));
    glm::vec2 edge = notch - tip, fromTip = q - tip;
    float along = std::clamp(glm::dot(fromTip, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    float distance = glm::length(fromTip - edge * along);
    float side = edge.x * fromTip.y - edge.y * fromTip.x;
    return side > 0 ? distance : -distance;
}
} // namespace

std::shared_ptr<Sprite> Sprite::FromTexture(std::string textureName) {
    auto sprite = MakeShape(SpriteShape::Texture, textureName);
    sprite->TextureName = std::move(textureName);
    return sprite;
}
std::shared_ptr<Sprite> Sprite::Circle() {
    return MakeShape(SpriteShape::Circle, "Circle");
}
std::shared_ptr<Sprite> Sprite::Ring(float thickness) {
    auto sprite = MakeShape(SpriteShape::Ring, "Ring");
    sprite->Thickness = thickness;
    return sprite;
}
std::shared_ptr<Sprite> Sprite::RoundedRect(float cornerRadius) {
    auto sprite = MakeShape(SpriteShape::RoundedRect, "RoundedRect");
    sprite->CornerRadius = cornerRadius;
    return sprite;
}
std::shared_ptr<Sprite> Sprite::Star(int points, float innerRadius) {
    auto sprite = MakeShape(SpriteShape::Star, "Star");
    sprite->Points = points;
    sprite->InnerRadius = innerRadius;
    return sprite;
}
std::shared_ptr<Sprite> Sprite::StarOutline(float thickness, int points, float innerRadius) {
    auto sprite = MakeShape(SpriteShape::StarOutline, "StarOutline");
    sprite->Thickness = thickness;
    sprite->Points = points;
    sprite->InnerRadius = innerRadius;
    return sprite;
}
std::shared_ptr<Sprite> Sprite::Diamond() {
    return MakeShape(SpriteShape::Diamond, "Diamond");
}

float Sprite::SignedDistance(glm::vec2 point) const {
    switch (Shape) {
    case SpriteShape::Texture:
        return BoxDistance(point, 0.0f);
    case SpriteShape::Circle:
        return glm::length(point) - 1.0f;
    case SpriteShape::Ring:
        return std::fabs(glm::length(point) - (1.0f - Thickness * 0.5f)) - Thickness * 0.5f;
    case SpriteShape::RoundedRect:
        return BoxDistance(point, CornerRadius);
    case SpriteShape::Star:
        return StarDistance(point, Points, InnerRadius);
    case SpriteShape::StarOutline:
        return std::fabs(StarDistance(point, Points, InnerRadius) + Thickness * 0.5f) - Thickness * 0.5f;
    case SpriteShape::Diamond:
        return (std::fabs(point.x) + std::fabs(point.y) - 1.0f) * 0.70710678f;
    }
    return 1.0f;
}

} // namespace Engine::Ui
