#pragma once

#include "engine/core/Log.h"
#include "engine/io/PersistentData.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Caps the size of files this process writes while it lives, so writes fail with EFBIG even for
// root (which ignores folder permissions).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

// A fresh data folder per test, set as the persistent data override, with the log captured.
class TempDataFolder : public ::testing::Test {
protected:
    TempDataFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder =
            std::filesystem::temp_directory_path() / (std::string("kelvo-io-") + info->test_suite_name() +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Engine::PersistentData::SetOverride(m_folder);
        Engine::Log::SetStderrEnabled(false);
    }
    ~TempDataFolder() override {
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_folder);
        Engine::PersistentData::SetOverride({});
        Engine::Log::SetStderrEnabled(true);
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Files in the folder whose names start with `prefix`.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        return found;
    }
    // Root ignores permissions, so read-only folders only fail for ordinary users.
    static bool PermissionsApply() { return ::geteuid() != 0; }

    std::filesystem::path m_folder;
    Engine::LogCapture log;
};
