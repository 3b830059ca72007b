#pragma once
// What the system says about itself: the distribution's name and the kernel's
// uname fields.

#include <cstdint>
#include <string>

namespace glyphtrace {

struct TOsFacts {
    std::string PrettyName;    // PRETTY_NAME of os-release, "" when there is none
    std::string SystemName;    // uname: "Linux"
    std::string KernelRelease; // uname: "6.1.0-18-amd64"
    std::string KernelVersion; // uname: "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
    std::string HostName;      // uname: the node name
};

// Raises EOsError when uname fails.
TOsFacts ReadOsFacts();

// The logical processors that the system has online, whatever this process's
// affinity allows. Raises EOsError when the system cannot tell.
std::uint32_t SystemProcessorCount();

// PRETTY_NAME from os-release text: the value with its quotes and escapes removed.
std::string PrettyNameOf(const std::string& osReleaseText);

} // namespace glyphtrace
