#include "ProcessorSetting.h"

#include "TextScanning.h"

#include <algorithm>

namespace glyphtrace {

namespace {

bool IsAuto(std::string_view value) {
    constexpr std::string_view kAuto = "auto";
    return std::ranges::equal(value, kAuto, [](char a, char b) { return (a | 0x20) == b; });
}

std::string Unpinned(const std::string& problem) {
    return "Benchmark Processor " + problem + "; the benchmarks run on any processor";
}

} // namespace

TProcessorResolution ResolveProcessor(std::string_view value, const std::vector<unsigned>& allowed,
                                      unsigned configuredCount) {
    if (value.empty())
        return {};
    if (IsAuto(value))
        return {std::nullopt, true, {}};
    std::string quoted = "\"";
    quoted.append(value).append("\"");
    const std::optional<std::int32_t> number = DecimalNumber(value);
    if (!number || *number < 0)
        return {std::nullopt, false, Unpinned(quoted + " is neither a processor number nor \"auto\"")};
    // The negative values are gone by now, so the cast cannot wrap.
    const auto processor = static_cast<unsigned>(*number);
    if (processor >= configuredCount)
        return {
            std::nullopt, false,
            Unpinned(quoted + " is not a processor of this machine (it has " + std::to_string(configuredCount) + ")")};
    // The binary search relies on allowed being ascending. With 8 processors and allowed {0, 2},
    // "9" fails the test above and "1" fails here.
    if (!std::ranges::binary_search(allowed, processor))
        return {std::nullopt, false, Unpinned(quoted + " is not a processor this program may use")};
    return {processor, false, {}};
}

} // namespace glyphtrace
