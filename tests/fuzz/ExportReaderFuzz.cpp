// Any bytes as a JSON export: the reader either reads it or raises its own message naming the file.
// Any other exception (one of the JSON library's) escapes and ends the run as a finding.

#include "ResultsJson.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    try {
        const glyphtrace::TResultsExport results = glyphtrace::ReadResultsExportText("fuzz.json", content);
        for (const glyphtrace::TExportedScore& score : results.Scores)
            if (score.Bench && !(*score.Bench > 0))
                __builtin_trap(); // a score the comparison would divide by
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).rfind("\"fuzz.json\" ", 0) != 0)
            __builtin_trap(); // a message that does not name the file
    }
    return 0;
}
