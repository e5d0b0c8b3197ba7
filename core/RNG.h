#pragma once

#include "core/MinMaxInt.h"
#include "core/SubtractiveRandom.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace Kelvo::Core {

// Raised when a draw names a generator that was never registered (or was unregistered).
class RNGNotFoundError : public std::out_of_range {
public:
    explicit RNGNotFoundError(const std::string& name);
};

// Registry of named, independently seeded random streams, so a subsystem can draw from its own
// reproducible sequence by name. Main thread only.
class RNG {
public:
    // Creates a generator under `name` (seeded with `seed`, or from the clock), replacing any
    // generator already registered under that name.
    static void RegisterRNG(const std::string& name, std::optional<std::int32_t> seed = std::nullopt);
    // Forgets the named generator; nothing happens when there is none.
    static void UnregisterRNG(const std::string& name);

    // Uniform integer from min up to but excluding max (min when equal); throws std::out_of_range
    // when min is greater than max.
    static std::int32_t Range(const std::string& name, std::int32_t min, std::int32_t max);
    static std::int32_t Range(const std::string& name, const MinMaxInt& range);
    // min + u × (max − min) for the stream's next u in [0, 1).
    static float Range(const std::string& name, float min, float max);
    // The stream's next real number in [0, 1), rounded to single precision.
    static float Value(const std::string& name);

private:
    static SubtractiveRandom& Find(const std::string& name);

    static inline std::map<std::string, SubtractiveRandom> m_randomNumberGenerators;
};

} // namespace Kelvo::Core
