#pragma once

// Forked children for the tests that need a second program on the same files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::test {

// A one-way signal between processes.
struct Pipe {
    int fd[2];
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        close(fd[0]);
        close(fd[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void Send(int n = 1) {
        for (int i = 0; i < n; ++i) EXPECT_EQ(write(fd[1], "x", 1), 1);
    }
    void Wait(int n = 1) {
        char c;
        for (int i = 0; i < n; ++i) EXPECT_EQ(read(fd[0], &c, 1), 1);
    }
};

// Runs `child` in a forked process (with no database open in this one) and returns its pid.
template <class Child>
pid_t Spawn(Child child) {
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    EXPECT_GT(pid, 0);
    return pid;
}

// Waits for the process: its exit code, or 128 + the signal that ended it.
inline int ExitOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vx::test
