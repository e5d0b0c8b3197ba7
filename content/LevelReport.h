#pragma once

#include "content/AssetFiles.h"

#include <nlohmann/json.hpp>

namespace Kelvo::Content {

// A level designer's view of level `level`: builds it headless in the current runtime from the
// mine-world content and describes the built column as one JSON object. Throws ContentError on
// bad content.
nlohmann::ordered_json DescribeLevel(const AssetFiles& files, int level);

} // namespace Kelvo::Content
