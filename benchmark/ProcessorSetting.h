#pragma once
// The stored choice of processor for the timed blocks: none (the thread runs
// wherever the system puts it), one processor by number, or "auto".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// The processor to pin to, none, or "auto" (chosen afresh before each measurement), and why
// none when the value cannot be used.
struct TProcessorResolution {
    std::optional<unsigned> Processor;
    bool Auto = false;
    std::string Problem; // empty unless the value is unusable
};

// value: the stored text (empty for none). allowed: the processors the process may use, ascending.
// configuredCount: the machine's processors.
TProcessorResolution ResolveProcessor(std::string_view value, const std::vector<unsigned>& allowed,
                                      unsigned configuredCount);

} // namespace glyphtrace
