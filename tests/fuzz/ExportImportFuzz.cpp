// Any bytes as a JSON export: refused, or imported into a fresh results database and read back.

#include "ExportFileReader.h"
#include "ImportRefusal.h"
#include "StoreAndReadBack.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    glyphtrace::TResultRun run;
    try {
        run = glyphtrace::ReadExportRun("Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M9.json", content);
    } catch (const glyphtrace::EImportRefused&) {
        return 0;
    }
    glyphtrace::StoreAndReadBack({run});
    return 0;
}
