#include "ProcCpuInfo.h"

#include <fstream>
#include <sstream>

namespace glyphtrace {

TProcCpuInfo ReadProcCpuInfo() {
    TProcCpuInfo info;
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    bool first = true;
    while (std::getline(file, line)) {
        if (line.empty()) { // a blank line ends each processor's block
            first = false;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
        if (key == "initial apicid")
            info.InitialApicIds.push_back(static_cast<unsigned>(std::stoul(value)));
        if (!first)
            continue;
        if (key == "vendor_id")
            info.VendorId = value;
        else if (key == "cpu family")
            info.Family = static_cast<unsigned>(std::stoul(value));
        else if (key == "model")
            info.Model = static_cast<unsigned>(std::stoul(value));
        else if (key == "flags") {
            std::istringstream flags(value);
            for (std::string flag; flags >> flag;)
                info.Flags.insert(flag);
        }
    }
    return info;
}

} // namespace glyphtrace
