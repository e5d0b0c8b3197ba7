#pragma once

#include <cstdint>
#include <string_view>

// The kind of a row of the level column, carried by every layer and block.
enum class MineBlockLayerType : std::int32_t {
    Normal = 0,
    Gap = 1,       // empty height, no layer
    SingleHit = 2, // weak points with the multi-target look
    Fragile = 3,   // the whole layer goes as soon as one of its blocks dies
};

// The type's name as written in logs and reports ("Normal", "Gap", "SingleHit", "Fragile").
constexpr std::string_view MineBlockLayerTypeName(MineBlockLayerType type) {
    switch (type) {
    case MineBlockLayerType::Normal:
        return "Normal";
    case MineBlockLayerType::Gap:
        return "Gap";
    case MineBlockLayerType::SingleHit:
        return "SingleHit";
    case MineBlockLayerType::Fragile:
        return "Fragile";
    }
    return "Unknown";
}
