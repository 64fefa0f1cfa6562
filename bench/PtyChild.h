// A program in a pseudo-terminal of 100x30, as the benchmarks start one: its environment
// given, ended with SIGKILL.
#pragma once

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

// argv[0] is looked up in PATH where it names no folder; each (name, value) of env is set in
// the child, or unset where the value is nullptr.
inline PtyChild StartInPty(const std::vector<std::string>& argv,
                           const std::vector<std::pair<const char*, const char*>>& env) {
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    PtyChild c;
    c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        for (const auto& [name, value] : env) value ? setenv(name, value, 1) : unsetenv(name);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return c;
}

inline void Stop(PtyChild& c) {
    if (c.pid > 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
    }
    if (c.master >= 0) close(c.master);
    c = PtyChild{};
}
