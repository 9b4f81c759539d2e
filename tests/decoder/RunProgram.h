// Runs a program and waits for it; shared by the decoder tests and the
// decoder benchmark (no test framework needed).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zarlo::dectest {

// Runs a program with an argument list (no shell); its exit status, or -1.
inline int RunProgram(const std::vector<std::string>& args, bool quiet = true)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (quiet) {
            FILE* devnull = std::fopen("/dev/null", "w");
            if (devnull) {
                ::dup2(fileno(devnull), 1);
                ::dup2(fileno(devnull), 2);
            }
        }
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zarlo::dectest
