// The terminal of an SSH login is told by the device sshd names, not by the variables alone.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/RemoteSession.h"

namespace {

// Owns both ends of a pseudo-terminal and closes them when it goes. A copy would close the same
// descriptors a second time, so pass it by reference.
struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty() {
        char path[128] = {};
        // A failed openpty leaves the name empty, which the test asserts on before using the
        // descriptors.
        if (openpty(&master, &slave, path, nullptr, nullptr) == 0) name = path;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
};

}  // namespace

TEST(RemoteSessionTest, OnlyTheLoginsOwnTerminalCounts) {
    Pty login, other;
    ASSERT_FALSE(login.name.empty());
    ASSERT_FALSE(other.name.empty());
    struct Case {
        const char* connection;
        std::string tty;
        int fd;
        bool remote;
    } cases[] = {
        {"127.0.0.1 5000 127.0.0.1 22", login.name, login.slave, true},
        {"127.0.0.1 5000 127.0.0.1 22", login.name, other.slave, false},  // tmux inside
        {nullptr, login.name, login.slave, false},
        {"127.0.0.1 5000 127.0.0.1 22", "", login.slave, false},
        {"127.0.0.1 5000 127.0.0.1 22", "/nicht/da", login.slave, false},
    };
    for (const Case& c : cases) {
        // Null stands for an absent variable, since setenv needs a real string.
        if (c.connection)
            setenv("SSH_CONNECTION", c.connection, 1);
        else
            unsetenv("SSH_CONNECTION");
        // The fourth case therefore has SSH_TTY set but empty, not unset.
        setenv("SSH_TTY", c.tty.c_str(), 1);
        EXPECT_EQ(IsSshSessionTerminal(c.fd), c.remote) << c.tty << " fd " << c.fd;
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's login.
    unsetenv("SSH_CONNECTION");
    unsetenv("SSH_TTY");
}
