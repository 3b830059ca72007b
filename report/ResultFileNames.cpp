#include "ResultFileNames.h"

namespace glyphtrace {

std::string ProcessorIdentity(BuildTarget target, const ProcessorFacts& facts) {
    std::string identity(TargetName(target));
    // Relies on the order of BuildTarget: values from kFirstSpecificTarget on return the bare
    // target name, lower ones get vendor, family and model appended.
    if (target >= kFirstSpecificTarget)
        return identity;
    return identity + "_" + std::string(VendorName(facts.Vendor)) + "_F" + std::to_string(facts.Family) + "_M" +
           std::to_string(facts.Model);
}

std::string ProcessorIdentity() { return ProcessorIdentity(DetectedTarget, DetectedProcessor); }

std::string ResultFileName(TResultFile file, std::string_view programVersion, std::string_view processorIdentity) {
    const char* kind = file == TResultFile::Validation          ? "Validation"
                       : file == TResultFile::Benchmark         ? "Benchmark"
                       : file == TResultFile::RelativeBenchmark ? "RelativeBenchmark"
                                                                : "Results";
    return "Glyphtrace_" + std::string(programVersion) + "_" + kind + "_" + std::string(processorIdentity) + ".txt";
}

} // namespace glyphtrace
