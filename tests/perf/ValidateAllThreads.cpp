// Validate All over every copy one after the other (Threads=1) and on the default number of
// threads, in one process from the same generator state: both wall times, their ratio, the
// processors, and whether the two runs ended alike. The processor time of each run shows what a
// shared machine left of the ratio: on an idle one the two runs take about the same.
//
//   build/tests/perf/glyphtrace_validate_all_threads [rounds]

#include "PerfProcess.h"
#include "RandomBelow.h"
#include "ThreadAffinity.h"
#include "WindowlessForm.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

double ProcessSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct TRun {
    double Seconds = 0;
    double ProcessorSeconds = 0;
    std::vector<std::string> Rows;
    std::uint32_t GeneratorAfter = 0;
};

TRun ValidateAll(TMainForm& form, unsigned threads, std::uint32_t generatorBefore) {
    form.ClearButtonClick();
    form.ValidationThreads = threads;
    ProcessRandom() = TRandomGenerator(generatorBefore);
    const double processorStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    form.ValidateAllButtonClick();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, ProcessSeconds() - processorStart, form.ReportRichEdit.Lines(), RandomState()};
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
    char folder[] = "/tmp/glyphtrace-validate-threads-XXXXXX";
    if (!StartPerfProcess(folder, 0))
        return 1;
    TWindowlessForm windowless;
    TMainForm& form = windowless.Form;
    const unsigned byDefault = form.ValidationThreads; // no settings file: the default
    const std::uint32_t generatorBefore = RandomState();
    std::printf("%zu copies; %zu processors usable, %u configured; default %u threads\n", FunctionEntries.size(),
                CallingThreadProcessors().size(), ConfiguredProcessorCount(), byDefault);
    std::fflush(stdout);
    bool alike = true;
    for (int round = 1; round <= rounds; ++round) {
        const TRun one = ValidateAll(form, 1, generatorBefore);
        const TRun several = ValidateAll(form, byDefault, generatorBefore);
        const bool same = one.Rows == several.Rows && one.GeneratorAfter == several.GeneratorAfter;
        alike = alike && same;
        std::printf("round %d: Threads=1 %.2f s, Threads=%u %.2f s, ratio %.2f; processor time %.1f s and %.1f s; "
                    "rows and generator %s\n",
                    round, one.Seconds, byDefault, several.Seconds, one.Seconds / several.Seconds, one.ProcessorSeconds,
                    several.ProcessorSeconds, same ? "alike" : "DIFFERENT");
        std::fflush(stdout);
    }
    FinaliseUnits();
    return alike ? 0 : 1;
}
