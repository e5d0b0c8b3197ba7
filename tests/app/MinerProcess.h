#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

// Runs the real `miner` binary for the command-line tests and keeps what it printed.
struct MinerRun {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
};

// `prefix` goes before the command (an environment assignment, say); `executable` is the built
// `miner` unless a test runs a copy of it. Each run's default data folder is a fresh one of its
// own, removed afterwards, so runs of tests side by side never share (or clean up) each other's
// saves; a run that passes --data-dir uses that folder as usual.
inline MinerRun RunMiner(const std::string& arguments, const std::string& prefix = "",
                         const std::string& executable = KELVO_MINER_PATH) {
    std::string home = (std::filesystem::temp_directory_path() / "kelvo-run-XXXXXX").string();
    MinerRun run;
    if (!::mkdtemp(home.data()))
        return run;
    const std::string command =
        "XDG_DATA_HOME='" + home + "' " + prefix + "'" + executable + "' " + arguments + " 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            run.Output.append(buffer.data(), read);
        const int status = ::pclose(pipe);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return run;
}

// How often `part` occurs in `text`.
inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A file's bytes, or nothing when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
