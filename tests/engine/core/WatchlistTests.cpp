#include "engine/core/Watchlist.h"
#include "support/HeadlessFixture.h"

using namespace Engine;

namespace {

// Lists its object under "Watched" while it is live, the way game components do.
class Watched final : public Component {
    ENGINE_COMPONENT(Watched)
protected:
    void OnEnabled() override { Watchlist::Add("Watched", Owner()); }
    void OnDisabled() override { Watchlist::Remove("Watched", Owner()); }
};

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const Ref<SceneObject>& listed : Watchlist::Of("Watched"))
        if (const SceneObject* object = listed.Get())
            names.push_back(object->Name());
    return names;
}

class WatchlistTest : public KelvoTest::HeadlessTest {};

TEST_F(WatchlistTest, ListsLiveObjectsInTheOrderTheyCameAndDropsThemWhenTheyStopBeingLive) {
    SceneObject& a = CreateObject("A");
    a.Attach<Watched>();
    SceneObject& b = CreateObject("B");
    b.Attach<Watched>();
    SceneObject& parent = CreateObject("Parent");
    CreateObject("C", &parent.GetTransform()).Attach<Watched>();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"A", "B", "C"}));

    parent.SetSwitchedOn(false); // hidden with its parent
    a.Find<Watched>()->SetEnabled(false);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"B"}));
    parent.SetSwitchedOn(true);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"B", "C"}));

    Destroy(b);
    Step();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(Watchlist::Of("Nothing").empty());
}

} // namespace
