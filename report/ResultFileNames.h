#pragma once
// The processor identity and the names of the three result files, which
// carry no directory.

#include "BrennlarCPUID.h"

#include <string>
#include <string_view>

namespace glyphtrace {

// "Target_Vendor_F<family>_M<model>" for a generic target (family and model
// in decimal, the vendor name unchanged), the target name alone otherwise.
std::string ProcessorIdentity(BuildTarget target, const ProcessorFacts& facts);
std::string ProcessorIdentity();

enum class TResultFile { Validation, Benchmark, Results };

// "Glyphtrace_<version>_<Validation|Benchmark|Results>_<identity>.txt".
std::string ResultFileName(TResultFile file, std::string_view programVersion, std::string_view processorIdentity);

} // namespace glyphtrace
