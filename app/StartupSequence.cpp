#include "StartupSequence.h"

#include "BrennlarCPUID.h"
#include "CandidateUnits.h"
#include "FunctionRegistry.h"

namespace glyphtrace {

void InitialiseUnits() {
    BrennlarCPUIDInitialization(); // first: nothing may register before the processor is known
    GlyphtraceQRVUnitInitialization();
    GlyphtraceTMWUnitInitialization();
    GlyphtraceRSKUnitInitialization();
}

void FinaliseUnits() {
    FunctionEntries.clear();
    CurrentFunction = nullptr;
    GlyphtraceQRVUnitFinalization();
}

} // namespace glyphtrace
