#include "engine/ui/Sprite.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine::Ui;

TEST(Sprite, ShapeDistancesAreNegativeInsideAndZeroOnTheEdge) {
    struct Case {
        const char* Name;
        std::shared_ptr<Sprite> Shape;
        glm::vec2 Inside, Outside, OnEdge;
    };
    const float notch = 0.45f; // the star's default notch radius
    const float notchAngle = glm::radians(36.0f);
    const Case cases[] = {
        {"circle", Sprite::Circle(), {0.6f, 0.6f}, {0.8f, 0.8f}, {0, 1}},
        {"ring", Sprite::Ring(0.2f), {0, 0.9f}, {0, 0}, {0, 0.8f}},
        {"rounded rect", Sprite::RoundedRect(0.5f), {0.9f, 0.4f}, {0.95f, 0.95f}, {1, 0}},
        {"star",
         Sprite::Star(5, notch),
         {0, 0.9f},
         {0.6f, 0.6f},
         {notch * std::sin(notchAngle), notch * std::cos(notchAngle)}},
        // The outline is a band just inside the star's edge: hollow at the centre.
        {"star outline", Sprite::StarOutline(0.2f, 5, notch), {0, 0.9f}, {0, 0}, {0, 1}},
        {"diamond", Sprite::Diamond(), {0.4f, 0.4f}, {0.6f, 0.6f}, {0.5f, 0.5f}},
        {"texture", Sprite::FromTexture("star.png"), {0.99f, 0.99f}, {1.1f, 0}, {1, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_LT(c.Shape->SignedDistance(c.Inside), 0);
        EXPECT_GT(c.Shape->SignedDistance(c.Outside), 0);
        EXPECT_NEAR(c.Shape->SignedDistance(c.OnEdge), 0, 1e-5f);
    }
    EXPECT_NEAR(Sprite::Circle()->SignedDistance({0, 0}), -1, 1e-6f);
    EXPECT_EQ(Sprite::FromTexture("star.png")->TextureName, "star.png");
}
