// Any bytes as a settings file, looked up as the program does at start-up.

#include "ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glyphtrace::TProfile profile(std::string(reinterpret_cast<const char*>(data), size));
    profile.Integer("Settings", "SelectedFunction", 0);
    profile.String("Benchmark", "Processor", "");
    if (const auto value = profile.Value("Watchdog", "CallLimitSeconds"))
        if (!value->empty() && (value->front() == ' ' || value->back() == ' ' || value->back() == '\r'))
            __builtin_trap(); // a value keeps no blank around it
    return 0;
}
