// The program's main block with only a few fast built-in copies registered (and any loaded
// library's), so that an unattended Benchmark All or Validate All over it takes seconds. The copies
// are taken out before the libraries load, so a library's row named like one of them joins too.
// As in the tests, the watchdog counts a call's own running, so that a short stored limit cuts the
// endless copies and never a correct one that other work on the machine slowed down.

#include "CallWatchdog.h"
#include "FewCopies.h"
#include "FunctionRegistry.h"
#include "ProgramMain.h"

#include <algorithm>

using namespace glyphtrace;

int main(int argc, char** argv) {
    call_watchdog_detail::SetRegionClock(call_watchdog_detail::TRegionClock::ThreadProcessorTime);
    return GlyphtraceMain(argc, argv, [] {
        std::erase_if(FunctionEntries, [](const TFunctionEntry& entry) {
            return std::find(std::begin(kFewCopies), std::end(kFewCopies), entry.Name) == std::end(kFewCopies);
        });
    });
}
