#include "core/ReuseQueue.h"

#include <gtest/gtest.h>

using Kelvo::Core::ReuseQueue;

TEST(ReuseQueueTest, KeepsFirstInFirstOutAcrossCompactionAndDraining) {
    ReuseQueue<int> queue;
    queue.Reserve(4);
    std::vector<int> popped;
    for (int i = 1; i <= 4; ++i)
        queue.Push(i);
    popped.push_back(queue.Pop());
    popped.push_back(queue.Pop());
    queue.Push(5); // full: the popped front is reclaimed first
    queue.Push(6);
    EXPECT_EQ(queue.Size(), 4u);
    while (!queue.Empty())
        popped.push_back(queue.Pop());
    queue.Push(7);
    popped.push_back(queue.Pop());
    EXPECT_EQ(popped, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(queue.Empty());
}
