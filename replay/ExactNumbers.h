#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as text that read back to the same bits: the shortest decimal form that does. A replay
// must give the game exactly the steps and positions it recorded.
namespace Kelvo::Replay {

std::string ExactText(double value);
std::string ExactText(float value);

// A finite number in plain decimal or exponent form ("16.5", "-2", "1e-05"), nothing else.
std::optional<double> ReadDouble(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);

} // namespace Kelvo::Replay
