#pragma once

#include "core/SubtractiveRandom.h"
#include "engine/core/Random.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kelvo {

// In-place shuffling of lists and picking a random subset of them.
class ListUtils {
public:
    // Shuffles in place, drawing from the engine's global random source.
    template <class T> static void Shuffle(std::vector<T>& list) {
        ShuffleWith(list, [](std::int32_t bound) { return Engine::Random::Range(0, bound); });
    }
    // Shuffles in place with a fresh generator seeded with `seed`: one seed, one order.
    template <class T> static void Shuffle(std::vector<T>& list, std::int32_t seed) {
        Core::SubtractiveRandom generator(seed);
        Shuffle(list, generator);
    }
    // Shuffles in place, drawing from `generator`.
    template <class T> static void Shuffle(std::vector<T>& list, Core::SubtractiveRandom& generator) {
        ShuffleWith(list, [&generator](std::int32_t bound) { return generator.Next(0, bound); });
    }

    // Shuffles `list` in place like the matching Shuffle, then returns a copy of its first
    // `count` elements. Throws std::invalid_argument, after shuffling, when `count` is negative
    // or larger than the list.
    template <class T> static std::vector<T> GetRandom(std::vector<T>& list, std::int32_t count) {
        Shuffle(list);
        return Front(list, count);
    }
    template <class T>
    static std::vector<T> GetRandom(std::vector<T>& list, std::int32_t count, std::int32_t seed) {
        Shuffle(list, seed);
        return Front(list, count);
    }
    template <class T>
    static std::vector<T> GetRandom(std::vector<T>& list, std::int32_t count,
                                    Core::SubtractiveRandom& generator) {
        Shuffle(list, generator);
        return Front(list, count);
    }

private:
    // Walks from the back, swapping each slot with a uniformly drawn one at or before it.
    template <class T, class Draw> static void ShuffleWith(std::vector<T>& list, Draw draw) {
        auto n = static_cast<std::int32_t>(list.size());
        while (n > 1) {
            std::int32_t j = draw(n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(n)]);
        }
    }

    template <class T> static std::vector<T> Front(const std::vector<T>& list, std::int32_t count) {
        if (count < 0 || static_cast<std::size_t>(count) > list.size())
            throw std::invalid_argument("[ListUtils::GetRandom] count " + std::to_string(count) +
                                        " is outside the list of " + std::to_string(list.size()) +
                                        " elements");
        return std::vector<T>(list.begin(), list.begin() + count);
    }
};

} // namespace Kelvo
