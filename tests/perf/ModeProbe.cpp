// Which of a process, a processor and the build chooses the speed of a copy whose scores take one of
// two values: each copy's and the reference's ten-run SubBench1 and SubBench2 (the fastest of ten runs)
// on each of the first processors in turn. Run by hand, several times, each its own process:
// glyphtrace_mode_probe [processors] [copy ...] (default 6 processors, the copies named below). A mode
// that follows the processor shows in the same columns in every process; one that follows the process
// shows in every column of some processes; one that follows where the build put the copy's code shows
// in every process of one build, and in other copies in another build. A second table times each copy
// on the first processor where the build put it and from its first eight places of the relative method
// (MovedRoutines.h: the same alignment, the four positions in a 64-byte line twice): a mode that
// follows the copy's place shows in some of those columns and not in others. A third table times
// each copy where the build put it with the stack begun at eight places in its page (steps of 528
// bytes), as the process's start may have put it: a mode that follows the stack's place shows there.

#include "MovedRoutines.h"
#include "PerfProcess.h"
#include "ShiftedStack.h"
#include "ThreadAffinity.h"
#include "TimingReference.h"
#include "WindowlessForm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphtrace;

int main(int argc, char** argv) {
    char folder[] = "/tmp/glyphtrace-mode-probe-XXXXXX";
    if (!StartPerfProcess(folder, 0))
        return 1;
    const std::size_t processorCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 6;
    std::vector<std::string> names(argv + std::min(argc, 2), argv + argc);
    if (names.empty())
        names = {"Glyphtrace_QRV_Pas_10_a", "Glyphtrace_TMW_Pas_12_d", "Glyphtrace_QRV_SSE2_7_a"};
    TWindowlessForm windowless;
    TMainForm& form = windowless.Form;
    std::vector<std::pair<std::string, TGlyphtraceFunction>> routines{{"reference", &GlyphtraceTimingReference}};
    for (const std::string& name : names)
        for (const TFunctionEntry& entry : FunctionEntries)
            if (entry.Name == name)
                routines.emplace_back(name.substr(std::string("Glyphtrace_").size()), entry.Address);
    std::vector<unsigned> processors = CallingThreadProcessors();
    processors.resize(std::min(processors.size(), processorCount));
    std::printf("%-16s", "SubBench1/2 on");
    for (const unsigned processor : processors)
        std::printf(" %11u", processor);
    std::printf("\n");
    for (const auto& [name, routine] : routines) {
        std::printf("%-16s", name.c_str());
        for (const unsigned processor : processors) {
            const TPinnedCallingThread pinned(processor);
            std::printf(" %5.0f/%5.0f", form.Benchmark.SubBench1(routine), form.Benchmark.SubBench2(routine));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    constexpr std::size_t kPlacesProbed = 8;
    std::printf("\n%-16s %11s", "SubBench1/2 at", "the build's");
    for (std::size_t place = 0; place < kPlacesProbed; ++place)
        std::printf(" %11s", ("place " + std::to_string(place)).c_str());
    std::printf("\n");
    const TPinnedCallingThread pinned(processors.front());
    for (const auto& [name, routine] : routines) {
        std::printf("%-16s %5.0f/%5.0f", name.c_str(), form.Benchmark.SubBench1(routine),
                    form.Benchmark.SubBench2(routine));
        for (std::size_t place = 0; place < kPlacesProbed; ++place) {
            const TGlyphtraceFunction moved = TMovedRoutines::OfThisProcess().PlaceFunction(routine, place);
            std::printf(" %5.0f/%5.0f", form.Benchmark.SubBench1(moved), form.Benchmark.SubBench2(moved));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    constexpr std::size_t kStackOffsets = 8;
    constexpr std::size_t kStackStep = 528;
    std::printf("\n%-16s", "SubBench1/2 stack");
    for (std::size_t k = 0; k < kStackOffsets; ++k)
        std::printf(" %11zu", k * kStackStep);
    std::printf("\n");
    for (const auto& [name, routine] : routines) {
        std::printf("%-16s", name.c_str());
        for (std::size_t k = 0; k < kStackOffsets; ++k) {
            ShiftedStack(k * kStackStep, [&] {
                std::printf(" %5.0f/%5.0f", form.Benchmark.SubBench1(routine), form.Benchmark.SubBench2(routine));
            });
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
