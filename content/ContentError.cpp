#include "content/ContentError.h"

#include <fmt/format.h>

namespace Kelvo::Content {

ContentError::ContentError(const std::filesystem::path& file, const std::string& key,
                           const std::string& problem)
    : std::runtime_error(key.empty() ? fmt::format("{0}: {1}", file.string(), problem)
                                     : fmt::format("{0}: key \"{1}\": {2}", file.string(), key, problem)) {}

} // namespace Kelvo::Content
