#include "engine/core/FreeLists.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Task.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Engine::FreeLists;

TEST(FreeListsTest, AGivenBlockIsTakenAgainByItsClassWithoutTheHeap) {
    FreeLists lists{32, 8};
    const std::size_t small = lists.ClassOf(20), large = lists.ClassOf(100);
    void* a = lists.Take(small);
    void* b = lists.Take(large);
    EXPECT_EQ(lists.HeapTakes(), 2u);
    lists.Give(a, small);
    lists.Give(b, large);
    EXPECT_EQ(lists.Take(large), b); // each class keeps its own blocks
    EXPECT_EQ(lists.Take(small), a);
    EXPECT_EQ(lists.HeapTakes(), 2u);
    lists.Give(a, small);
    lists.Give(b, large);
    lists.Release();
}

TEST(FreeListsTest, ReleaseHandsEveryKeptBlockBackAndTheNextTakesComeFromTheHeapAgain) {
    FreeLists lists{32, 8};
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(lists.Take(2));
    for (void* block : blocks)
        lists.Give(block, 2);
    EXPECT_EQ(lists.Kept(2), 5u);
    lists.Release();
    EXPECT_EQ(lists.Kept(2), 0u);
    const std::size_t before = lists.HeapTakes();
    lists.Give(lists.Take(2), 2);
    EXPECT_EQ(lists.HeapTakes(), before + 1);
    lists.Release();
}

TEST(FreeListsTest, AReservedPeakIsTakenWithoutTheHeapAndOnlyTheMissingBlocksAreMade) {
    FreeLists lists{32, 8};
    lists.Give(lists.Take(3), 3);
    lists.Reserve(3, 4); // one kept already: three more are made
    EXPECT_EQ(lists.Kept(3), 4u);
    EXPECT_EQ(lists.HeapTakes(), 1u);
    std::vector<void*> peak;
    for (int i = 0; i < 4; ++i)
        peak.push_back(lists.Take(3));
    EXPECT_EQ(lists.HeapTakes(), 1u);
    for (void* block : peak)
        lists.Give(block, 3);
    lists.Reserve(3, 2); // enough kept: nothing made
    EXPECT_EQ(lists.Kept(3), 4u);
    lists.Release();
}

Engine::Task Idle() {
    co_return;
}

TEST(TaskFramePoolTest, FramesOfDroppedTasksAreKeptUntilHandedBack) {
    Engine::TaskFramePool::HandBack();
    std::vector<Engine::Task> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(Idle()); // lazy: the frame exists, nothing runs
    tasks.clear();
    // Any frame size of this coroutine: the kept count of its class is three.
    std::size_t kept = 0;
    for (std::size_t size = 64; size <= 2048 && kept == 0; size += 64)
        kept = Engine::TaskFramePool::Kept(size);
    EXPECT_EQ(kept, 3u);
    Engine::TaskFramePool::HandBack();
    for (std::size_t size = 64; size <= 2048; size += 64)
        EXPECT_EQ(Engine::TaskFramePool::Kept(size), 0u);
}

struct Thing : Engine::Object {};

TEST(ObjectRegistryTest, StartingAfreshHandsOutIdsInFreshOrderAndOldIdsStayStale) {
    // Whatever earlier tests left, start from an empty registry.
    ASSERT_TRUE(Engine::ObjectRegistry::StartAfresh());
    std::vector<Engine::ObjectId> first;
    {
        std::vector<std::unique_ptr<Thing>> things;
        for (int i = 0; i < 4; ++i)
            things.push_back(std::make_unique<Thing>());
        things.erase(things.begin() + 1); // a slot freed out of order
        things.push_back(std::make_unique<Thing>());
        for (auto& thing : things)
            first.push_back(thing->Id());
        EXPECT_FALSE(Engine::ObjectRegistry::StartAfresh()); // objects are live: nothing changes
    }
    ASSERT_TRUE(Engine::ObjectRegistry::StartAfresh());
    std::vector<std::unique_ptr<Thing>> again;
    for (int i = 0; i < 4; ++i)
        again.push_back(std::make_unique<Thing>());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again[i]->Id().Index, static_cast<std::uint32_t>(i + 1)) << i; // lowest slot first
        EXPECT_EQ(again[i]->Id().Generation, again[0]->Id().Generation) << i;    // as if never used
    }
    for (Engine::ObjectId old : first)
        EXPECT_EQ(Engine::ObjectRegistry::Find(old), nullptr);
}

TEST(ObjectRegistryTest, FreedSlotsAreReusedLastFreedFirstWithANewGeneration) {
    // Ids order contact calls, so the order in which freed slots come back is part of the game.
    ASSERT_TRUE(Engine::ObjectRegistry::StartAfresh());
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < 5; ++i)
        things.push_back(std::make_unique<Thing>());
    const Engine::ObjectId second = things[1]->Id();
    const Engine::ObjectId fourth = things[3]->Id();
    things[1].reset();
    things[3].reset();
    EXPECT_EQ(Engine::ObjectRegistry::LiveCount(), 3u);
    auto a = std::make_unique<Thing>();
    auto b = std::make_unique<Thing>();
    auto c = std::make_unique<Thing>();
    EXPECT_EQ(a->Id().Index, fourth.Index);
    EXPECT_EQ(b->Id().Index, second.Index);
    EXPECT_EQ(c->Id().Index, 6u); // none free: a new slot
    EXPECT_NE(a->Id().Generation, fourth.Generation);
    EXPECT_EQ(Engine::ObjectRegistry::Find(fourth), nullptr);
    EXPECT_EQ(Engine::ObjectRegistry::Find(a->Id()), a.get());
    EXPECT_EQ(Engine::ObjectRegistry::LiveCount(), 6u);
}

template <std::size_t Bytes> struct Sized : Engine::Object { char Payload[Bytes] = {}; };

TEST(ObjectMemoryTest, ObjectsOfEverySizeTakeKeptBlocksOfTheirOwnSizeAndNeverOverlap) {
    if (!Engine::ObjectMemory::UsesFreeLists())
        GTEST_SKIP() << "objects stay on the plain heap under AddressSanitizer";
    Engine::ObjectMemory::HandBack();
    // Sizes at, between and past the kept classes' bounds; the last is too large to keep.
    auto make = [](int kind) -> std::unique_ptr<Engine::Object> {
        switch (kind) {
        case 0:
            return std::make_unique<Sized<1>>();
        case 1:
            return std::make_unique<Sized<24>>();
        case 2:
            return std::make_unique<Sized<100>>();
        case 3:
            return std::make_unique<Sized<900>>();
        default:
            return std::make_unique<Sized<4000>>();
        }
    };
    const std::size_t sizes[] = {sizeof(Sized<1>), sizeof(Sized<24>), sizeof(Sized<100>), sizeof(Sized<900>),
                                 sizeof(Sized<4000>)};
    std::vector<std::unique_ptr<Engine::Object>> first;
    for (int round = 0; round < 3; ++round)
        for (int kind = 0; kind < 5; ++kind)
            first.push_back(make(kind));
    first.clear();
    EXPECT_EQ(Engine::ObjectMemory::Kept(), 12u); // three of each size but the largest

    // Made again in the other order: each takes a block of its own size, none shares bytes.
    std::vector<std::pair<const char*, std::size_t>> spans;
    std::vector<std::unique_ptr<Engine::Object>> again;
    for (int round = 0; round < 3; ++round)
        for (int kind = 4; kind >= 0; --kind) {
            again.push_back(make(kind));
            spans.emplace_back(reinterpret_cast<const char*>(again.back().get()), sizes[kind]);
        }
    EXPECT_EQ(Engine::ObjectMemory::Kept(), 0u);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].first + spans[i - 1].second, spans[i].first) << i;
    again.clear();
    Engine::ObjectMemory::HandBack();
    EXPECT_EQ(Engine::ObjectMemory::Kept(), 0u);
}

TEST(ObjectMemoryTest, TheEndOfARuntimeHandsTheKeptObjectMemoryBack) {
    if (!Engine::ObjectMemory::UsesFreeLists())
        GTEST_SKIP() << "objects stay on the plain heap under AddressSanitizer";
    {
        Engine::Runtime runtime;
        Engine::SceneObject& column = Engine::CreateObject("Column");
        for (int i = 0; i < 10; ++i)
            Engine::CreateObject("Block", &column.GetTransform());
        runtime.GetLifecycle().DestroyNow(column);
        EXPECT_GE(Engine::ObjectMemory::Kept(), 11u); // each object and its transform
    }
    EXPECT_EQ(Engine::ObjectMemory::Kept(), 0u);
}

} // namespace
