// The program's main block with every built-in copy, as GlyphtraceBV has them, but with the
// watchdog counting a call's own running as in the tests: a short stored limit cuts the endless
// copies and never a correct one that other work on the machine slowed down.

#include "CallWatchdog.h"
#include "ProgramMain.h"

using namespace glyphtrace;

int main(int argc, char** argv) {
    call_watchdog_detail::SetRegionClock(call_watchdog_detail::TRegionClock::ThreadProcessorTime);
    return GlyphtraceMain(argc, argv);
}
