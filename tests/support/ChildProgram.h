#pragma once
// Starts one of the project's programs as a child process, the way a user without a display would,
// and waits for it; for the tests that run the real programs.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace glyphtrace {

struct TChildProgram {
    std::string Folder;            // its current folder
    std::string ConfigFolder;      // XDG_CONFIG_HOME
    std::string DataFolder;        // XDG_DATA_HOME: no candidate libraries or results of the user's
    std::string OutputFile;        // standard output goes there; empty keeps the test's own
    std::string ErrorFile;         // standard error, likewise
    std::function<void()> InChild; // last, just before it starts (as another user, under a limit)
};

// Runs `program` with `arguments` on Qt's offscreen platform; the child's process id. It ends with
// 125 when its output cannot be opened, 126 when it cannot enter its folder, 127 when it cannot start.
pid_t StartProgram(const char* program, const std::vector<std::string>& arguments, const TChildProgram& how);

// The exit status, 128 and the signal for a program a signal ended, or -1 for one still running
// after kHangBound (then killed).
int WaitForProgram(pid_t child);

} // namespace glyphtrace
