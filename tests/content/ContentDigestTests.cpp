#include "content/ContentDigest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path Assets() {
    const char* assets = std::getenv("KELVO_ASSETS");
    return assets ? assets : KELVO_SOURCE_ASSETS;
}

// Every content file the game reads counts in the digest.
TEST(ContentDigestTest, EveryContentFileOfTheAssetsIsDigested) {
    for (const auto& entry : std::filesystem::directory_iterator(Assets())) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(
            std::find(Kelvo::Content::ContentFileNames.begin(), Kelvo::Content::ContentFileNames.end(), name),
            Kelvo::Content::ContentFileNames.end())
            << name << " is not digested";
    }
}

TEST(ContentDigestTest, TheDigestFollowsTheBytesOfTheFilesInUse) {
    const std::filesystem::path trial =
        std::filesystem::temp_directory_path() / ("kelvo-digest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(trial);
    const Kelvo::Content::AssetFiles shipped{Assets(), {}};
    const Kelvo::Content::AssetFiles tried{Assets(), trial};
    const std::string digest = Kelvo::Content::ContentDigest(shipped);
    EXPECT_EQ(digest.size(), 16u);

    std::filesystem::copy_file(Assets() / "levels.json", trial / "levels.json");
    EXPECT_EQ(Kelvo::Content::ContentDigest(tried), digest) << "a copy of the same bytes is the same content";
    std::ofstream(trial / "levels.json", std::ios::app) << " ";
    EXPECT_NE(Kelvo::Content::ContentDigest(tried), digest);
    std::ofstream(trial / "levels.json", std::ios::trunc);
    const std::string empty = Kelvo::Content::ContentDigest(tried);
    std::filesystem::remove(trial / "levels.json");
    std::filesystem::create_directory(trial / "levels.json"); // read as no file at all
    EXPECT_NE(Kelvo::Content::ContentDigest(tried), empty);
    std::filesystem::remove_all(trial);
}

} // namespace
