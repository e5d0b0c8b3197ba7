#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

// Runs the real `miner` binary for the command-line tests and keeps what it printed.
struct MinerRun {
    int ExitCode = -1;
    std::string Output; // standard output and standard error together
};

// `prefix` goes before the command (an environment assignment, say).
inline MinerRun RunMiner(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + "'" + KELVO_MINER_PATH + "' " + arguments + " 2>&1";
    MinerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.Output.append(buffer.data(), read);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
