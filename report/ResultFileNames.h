#pragma once
// The processor identity and the names of the result files, which carry
// no directory.

#include "BrennlarCPUID.h"

#include <string>
#include <string_view>

namespace glyphtrace {

// "Target_Vendor_F<family>_M<model>" for a generic target (family and model
// in decimal, the vendor name unchanged), the target name alone otherwise.
std::string ProcessorIdentity(BuildTarget target, const ProcessorFacts& facts);
std::string ProcessorIdentity();

// RelativeBenchmark: the log of the relative method's Benchmark All, kept apart from the ten-run
// method's so that no reader takes one method's block for the other's.
enum class TResultFile { Validation, Benchmark, RelativeBenchmark, Results };

// "Glyphtrace_<version>_<Validation|Benchmark|RelativeBenchmark|Results>_<identity>.txt".
std::string ResultFileName(TResultFile file, std::string_view programVersion, std::string_view processorIdentity);

} // namespace glyphtrace
