#pragma once
// What the operating system reports in /proc/cpuinfo: the first processor's
// identification, and every processor's initial APIC identifier.

#include <set>
#include <string>
#include <vector>

namespace glyphtrace {

struct TProcCpuInfo {
    std::string VendorId;
    unsigned Family = 0;
    unsigned Model = 0;
    std::set<std::string> Flags;
    std::vector<unsigned> InitialApicIds;
};

TProcCpuInfo ReadProcCpuInfo();

} // namespace glyphtrace
