// Any bytes as a result log: refused, or imported into a fresh results database and read back.

#include "ImportRefusal.h"
#include "LogFileReader.h"
#include "StoreAndReadBack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kBenchmarkLog = "Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M9.txt";
const std::string kValidationLog = "Glyphtrace_1.0.4_Validation_Blended_SSE2_Intel_F6_M9.txt";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    // The log's kind is in its name and in every block's first line; under the other kind's name every
    // block would be refused, so the name follows the content.
    const std::string& fileName =
        content.find("\" validation version ") != std::string::npos ? kValidationLog : kBenchmarkLog;
    std::vector<glyphtrace::TResultRun> runs;
    try {
        runs = glyphtrace::ReadLogRuns(fileName, content);
    } catch (const glyphtrace::EImportRefused&) {
        return 0;
    }
    glyphtrace::StoreAndReadBack(runs);
    return 0;
}
