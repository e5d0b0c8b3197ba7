#include "support/HeadlessFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// A family: looked up by its head's key, whatever member it is.
class Shape : public Component {
    ENGINE_COMPONENT_FAMILY(Shape)
public:
    virtual int Corners() const = 0;
};
class Square final : public Shape {
    ENGINE_COMPONENT(Square)
public:
    int Corners() const override { return 4; }
};
class Triangle final : public Shape {
    ENGINE_COMPONENT(Triangle)
public:
    int Corners() const override { return 3; }
};
class Plain final : public Component {
    ENGINE_COMPONENT(Plain)
};
// An abstract base that heads no family: found by a cast.
class Marker : public Component {};
class Flag final : public Marker {
    ENGINE_COMPONENT(Flag)
};

std::vector<int> CornersOf(const std::vector<Shape*>& shapes) {
    std::vector<int> corners;
    for (const Shape* shape : shapes)
        corners.push_back(shape->Corners());
    return corners;
}

class ComponentLookupTest : public KelvoTest::HeadlessTest {};

TEST_F(ComponentLookupTest, AFamilyIsFoundThroughEveryMemberAndOnlyThroughThem) {
    SceneObject& object = CreateObject("Mixed");
    object.Attach<Plain>();
    object.Attach<Flag>();
    EXPECT_EQ(object.Find<Shape>(), nullptr);
    object.Attach<Triangle>();
    object.Attach<Square>();

    ASSERT_NE(object.Find<Shape>(), nullptr);
    EXPECT_EQ(object.Find<Shape>()->Corners(), 3);
    EXPECT_THAT(CornersOf(object.FindAll<Shape>()), ElementsAre(3, 4));
    EXPECT_EQ(object.Find<Square>()->Corners(), 4);
    EXPECT_NE(object.Find<Marker>(), nullptr);
    EXPECT_EQ(object.Find<Plain>(), object.FindAll<Plain>().front());
}

TEST_F(ComponentLookupTest, FamilyLookupsGoDownAndUpTheTreeAndLoseDestroyedMembers) {
    SceneObject& root = CreateObject("Root");
    root.Attach<Square>();
    SceneObject& child = CreateObject("Child", &root.GetTransform());
    Triangle& doomed = child.Attach<Triangle>();
    child.Attach<Plain>();
    CreateObject("Grandchild", &child.GetTransform()).Attach<Square>();
    EXPECT_THAT(CornersOf(root.ComponentsInTree<Shape>()), ElementsAre(4, 3, 4));

    Destroy(doomed);
    Step();
    EXPECT_THAT(CornersOf(root.ComponentsInTree<Shape>()), ElementsAre(4, 4));
    EXPECT_EQ(child.Find<Shape>(), nullptr);
    EXPECT_EQ(child.FindUpward<Shape>()->Corners(), 4);
}

} // namespace
