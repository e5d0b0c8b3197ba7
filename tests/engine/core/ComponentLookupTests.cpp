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
    object.AddComponent<Plain>();
    object.AddComponent<Flag>();
    EXPECT_EQ(object.GetComponent<Shape>(), nullptr);
    object.AddComponent<Triangle>();
    object.AddComponent<Square>();

    ASSERT_NE(object.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(object.GetComponent<Shape>()->Corners(), 3);
    EXPECT_THAT(CornersOf(object.GetComponents<Shape>()), ElementsAre(3, 4));
    EXPECT_EQ(object.GetComponent<Square>()->Corners(), 4);
    EXPECT_NE(object.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(object.GetComponent<Plain>(), object.GetComponents<Plain>().front());
}

TEST_F(ComponentLookupTest, FamilyLookupsGoDownAndUpTheTreeAndLoseDestroyedMembers) {
    SceneObject& root = CreateObject("Root");
    root.AddComponent<Square>();
    SceneObject& child = CreateObject("Child", &root.GetTransform());
    Triangle& doomed = child.AddComponent<Triangle>();
    child.AddComponent<Plain>();
    CreateObject("Grandchild", &child.GetTransform()).AddComponent<Square>();
    EXPECT_THAT(CornersOf(root.ComponentsInTree<Shape>()), ElementsAre(4, 3, 4));

    Destroy(doomed);
    Step();
    EXPECT_THAT(CornersOf(root.ComponentsInTree<Shape>()), ElementsAre(4, 4));
    EXPECT_EQ(child.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(child.GetComponentInParent<Shape>()->Corners(), 4);
}

} // namespace
