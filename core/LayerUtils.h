#pragma once

#include <cstdint>

namespace Kelvo {

// Tests on 32-bit physics layer masks.
class LayerUtils {
public:
    // True when the bit of `layer` (taken modulo 32) is set in `mask`.
    static bool MaskContainsLayer(std::uint32_t mask, std::int32_t layer) {
        std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
        return (mask | bit) == mask;
    }
};

} // namespace Kelvo
