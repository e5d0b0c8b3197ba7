#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Kelvo::Content {

// A content file that cannot be used: the message names the file, the key and what is wrong.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::filesystem::path& file, const std::string& key, const std::string& problem);
};

} // namespace Kelvo::Content
