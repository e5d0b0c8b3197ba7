#pragma once

#include "engine/io/PersistentData.h"
#include "engine/io/Settings.h"
#include "progression/ProgressionSystem.h"
#include "support/HeadlessFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace KelvoTest {

// A fresh persistent data folder for one test, with the progression store and the settings
// emptied so that they read from there on first use.
class ScopedDataFolder {
public:
    ScopedDataFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder =
            std::filesystem::temp_directory_path() / (std::string("kelvo-shop-") + info->test_suite_name() +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Engine::PersistentData::SetOverride(m_folder);
        Kelvo::Core::ProgressionSystem::Forget();
        Engine::Settings::Reload();
    }
    ~ScopedDataFolder() {
        Kelvo::Core::ProgressionSystem::Forget();
        std::filesystem::remove_all(m_folder);
        Engine::PersistentData::SetOverride({});
        Engine::Settings::Reload();
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path UserFile() const { return m_folder / "user.dat"; }
    void WriteUserFile(const std::string& text) const { std::ofstream(UserFile(), std::ios::binary) << text; }
    std::string ReadUserFile() const { return Read(UserFile()); }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Files in the folder whose names start with `prefix`.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        return found;
    }

private:
    std::filesystem::path m_folder;
};

// A headless test whose saves go to a fresh data folder. The runtime shuts down before the
// folder goes, so saves made on the way out land in it.
class HeadlessDataTest : public HeadlessTest {
protected:
    ~HeadlessDataTest() override { runtime.Shutdown(); }
    ScopedDataFolder data;
};

} // namespace KelvoTest
