#include "ChildProgram.h"

#include "HangBound.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace glyphtrace {

pid_t StartProgram(const char* program, const std::vector<std::string>& arguments, const TChildProgram& how) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The output files are opened before InChild, which may take the right to write them away.
    if ((!how.OutputFile.empty() && !std::freopen(how.OutputFile.c_str(), "w", stdout)) ||
        (!how.ErrorFile.empty() && !std::freopen(how.ErrorFile.c_str(), "w", stderr)))
        _exit(125);
    if (how.InChild)
        how.InChild();
    if (chdir(how.Folder.c_str()) != 0)
        _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", how.ConfigFolder.c_str(), 1);
    setenv("XDG_DATA_HOME", how.DataFolder.c_str(), 1);
    unsetenv("DISPLAY");
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
}

int WaitForProgram(pid_t child) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(child, &status, WNOHANG) != 0; })) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace glyphtrace
