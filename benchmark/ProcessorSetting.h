#pragma once
// The stored choice of processor for the timed blocks: none (the thread runs
// wherever the system puts it), one processor by number, or "auto".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// The processor to pin to, none, and why not when the value cannot be used.
struct TProcessorResolution {
    std::optional<unsigned> Processor;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text (empty for none). allowed: the processors the process may use, ascending.
// configuredCount: the machine's processors. chooseAuto: picks one of `allowed`, asked only for "auto".
TProcessorResolution ResolveProcessor(std::string_view value, const std::vector<unsigned>& allowed,
                                      unsigned configuredCount, const std::function<unsigned()>& chooseAuto);

} // namespace glyphtrace
