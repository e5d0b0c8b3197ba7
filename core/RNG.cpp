#include "core/RNG.h"

namespace Kelvo::Core {

RNGNotFoundError::RNGNotFoundError(const std::string& name)
    : std::out_of_range("[RNG] No random generator registered under the name \"" + name + "\"") {}

void RNG::RegisterRNG(const std::string& name, std::optional<std::int32_t> seed) {
    m_randomNumberGenerators.insert_or_assign(name, seed ? SubtractiveRandom(*seed) : SubtractiveRandom());
}

void RNG::UnregisterRNG(const std::string& name) {
    m_randomNumberGenerators.erase(name);
}

SubtractiveRandom& RNG::Find(const std::string& name) {
    auto found = m_randomNumberGenerators.find(name);
    if (found == m_randomNumberGenerators.end())
        throw RNGNotFoundError(name);
    return found->second;
}

std::int32_t RNG::Range(const std::string& name, std::int32_t min, std::int32_t max) {
    return Find(name).Next(min, max);
}

std::int32_t RNG::Range(const std::string& name, const MinMaxInt& range) {
    return Range(name, range.Min, range.Max);
}

float RNG::Range(const std::string& name, float min, float max) {
    return Find(name).NextFloat(min, max);
}

float RNG::Value(const std::string& name) {
    return Find(name).Value();
}

} // namespace Kelvo::Core
