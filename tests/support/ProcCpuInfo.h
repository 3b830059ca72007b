#pragma once
// What the operating system reports about the first processor in /proc/cpuinfo.

#include <set>
#include <string>

struct TProcCpuInfo {
    std::string VendorId;
    unsigned Family = 0;
    unsigned Model = 0;
    std::set<std::string> Flags;
};

TProcCpuInfo ReadProcCpuInfo();
