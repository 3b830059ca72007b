// Export Results and the JSON of switch J: the view's rows as JSON or CSV.

#include "MainUnit.h"

#include "BrennlarCPUID.h"
#include "ExportFiles.h"
#include "FilePaths.h"
#include "LocaleFormats.h"
#include "ModuleFileName.h"
#include "OsFacts.h"
#include "ResultFileNames.h"
#include "ResultsCsv.h"
#include "SubBenchmarks.h"
#include "SystemInfoUnit.h"

#include <ctime>

namespace glyphtrace {

namespace {

// The caches that processor detection found, in Google Benchmark's terms; an unknown size is left out.
std::vector<TCacheSize> DetectedCaches(const ProcessorFacts& facts) {
    // The 64-bit constant makes each product 64-bit as well. A 32 KB cache becomes 32768 bytes,
    // and a size of 0 KB stays 0, which the loop below takes as unknown.
    constexpr std::uint64_t kKilobyte = 1024;
    const TCacheSize caches[] = {{"Data", 1, facts.DataCacheKB * kKilobyte},
                                 {"Instruction", 1, facts.CodeCacheKB * kKilobyte},
                                 {"Unified", 2, facts.Level2CacheKB * kKilobyte},
                                 {"Unified", 3, facts.Level3CacheKB * kKilobyte}};
    std::vector<TCacheSize> found;
    for (const TCacheSize& cache : caches)
        if (cache.SizeBytes > 0)
            found.push_back(cache);
    return found;
}

} // namespace

TExportContext TMainForm::ExportContext() const {
    TExportContext context;
    context.Date = Iso8601Text(std::time(nullptr));
    context.HostName = ReadOsFacts().HostName;
    context.Executable = ProgramFileName();
    context.NumCpus = SystemProcessorCount();
    context.MhzPerCpu = ProcessorClockHz() / 1e6;
    context.Caches = DetectedCaches(DetectedProcessor);
#ifdef NDEBUG
    context.BuildType = "release";
#else
    context.BuildType = "debug";
#endif
    context.ProgramVersion = ProgramVersionText();
    context.BuildSettings = BuildSettingsText();
    context.ProcessorDescription = ProcessorDescription();
    context.OsDescription = OsDescription();
    context.Extensions = ExtensionsText();
    context.ProcessorIdentity = ProcessorIdentity();
    const TProcessorResolution& placement = BenchmarkSession.Settings.Placement;
    context.PinnedProcessor = placement.Processor;
    context.Placement = placement.Processor                                         ? "pinned"
                        : LastBenchmarkCommand.Method == TBenchmarkMethod::Relative ? "fastest per stretch"
                        : placement.Auto                                            ? "fastest per copy"
                                                                                    : "anywhere";
    context.ProcessorsUsed.assign(BenchmarkSession.ProcessorsUsed.begin(), BenchmarkSession.ProcessorsUsed.end());
    context.SubBench1CallsPerRepetition = kSubBench1CallsPerRun;
    context.SubBench2CallsPerRepetition = kSubBench2CallsPerRun;
    context.Repetitions = BenchRuns;
    context.BenchmarkMethod = BenchmarkMethodName(LastBenchmarkCommand.Method);
    context.ReferenceSubBench1 = LastBenchmarkCommand.Reference.SubBench1;
    context.ReferenceSubBench2 = LastBenchmarkCommand.Reference.SubBench2;
    context.ReferenceCalibrationDate = LastBenchmarkCommand.CalibrationDate;
    return context;
}

void TMainForm::ExportSpeedButtonClick() {
    // Where the logs go first, then where the user last saved or opened a file.
    TSaveDialogOptions options{kExportDialogFilter, CurrentFolder(), ChangeFileExt(ResultsFileName, kJsonExtension)};
    options.NameFollowsFilter = true;
    options.StartsInRecentFolder = true;
    const auto chosen = toolkit_.RunSaveDialog(options);
    if (!chosen)
        return;
    const std::optional<TExportFormat> format = ExportFormatOf(*chosen);
    if (!format) {
        toolkit_.ShowMessageBox("Export Results", "Nothing was exported: \"" + ExtractFileName(*chosen) +
                                                      "\" ends neither in .json nor in .csv.");
        return;
    }
    // The rows' numbers, not their texts: the files are the same in every locale.
    if (*format == TExportFormat::Csv)
        WriteResultsCsv(*chosen, ReportRichEdit.Rows());
    else
        WriteResultsJson(*chosen, ExportContext(), ReportRichEdit.Rows());
    StatusBar1.SimpleText = "Exported to " + ExtractFileName(*chosen);
}

void TMainForm::WriteResultsJsonBeside(const std::string& logFileName) {
    WriteResultsJson(ChangeFileExt(logFileName, kJsonExtension), ExportContext(), ReportRichEdit.Rows());
}

} // namespace glyphtrace
