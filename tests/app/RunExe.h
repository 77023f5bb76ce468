#pragma once
// Runs the game executable through the shell and collects what it prints.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace AppTest {

struct ExeResult {
    int code = -1;       // exit code, -1 when killed by a signal
    std::string output;  // stdout and stderr together
};

inline ExeResult RunGame(const std::string& args, const std::string& env = "") {
    std::string cmd = env + " '" VW_GAME_EXE "' " + args + " 2>&1";
    ExeResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace AppTest
