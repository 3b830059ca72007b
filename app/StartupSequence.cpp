#include "StartupSequence.h"

#include "CandidateUnits.h"
#include "FunctionRegistry.h"

void InitialiseUnits() {
    GlyphtraceQRVUnitInitialization();
    GlyphtraceTMWUnitInitialization();
    GlyphtraceRSKUnitInitialization();
}

void FinaliseUnits() {
    FunctionEntries.clear();
    CurrentFunction = nullptr;
    GlyphtraceQRVUnitFinalization();
}
