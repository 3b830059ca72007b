#include "ExportFileReader.h"

#include "CandidateNames.h"
#include "ImportRefusal.h"
#include "ResultsJson.h"

#include <algorithm>

namespace glyphtrace {

namespace {

// The export reader's message names the file in quotes first; the refusal names it its own way.
std::string WithoutFileName(const std::string& message, const std::string& fileName) {
    const std::string prefix = "\"" + fileName + "\" ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

} // namespace

TResultRun ReadExportRun(const std::string& fileName, const std::string& content) {
    TResultsExport results;
    try {
        results = ReadResultsExportText(fileName, content);
    } catch (const std::runtime_error& error) {
        throw EImportRefused(fileName, 0, WithoutFileName(error.what(), fileName));
    }
    if (results.BenchmarkMethod != kSpecMethod && results.BenchmarkMethod != kRelativeMethod)
        throw EImportRefused(fileName, 0,
                             "names the benchmark method \"" + results.BenchmarkMethod +
                                 "\" in its context, neither \"spec\" nor \"relative\"");
    if (results.ProcessorIdentity.empty())
        throw EImportRefused(fileName, 0, "names no processor identity in its context");
    TResultRun run;
    run.Source = TRunSource::Export;
    run.ProcessorIdentity = results.ProcessorIdentity;
    run.Date = results.Date;
    run.ProgramVersion = results.ProgramVersion;
    run.Method = results.BenchmarkMethod;
    run.ProcessorDescription = results.ProcessorDescription;
    run.HostName = results.HostName;
    run.FileName = fileName;
    run.Rows.reserve(static_cast<std::size_t>(
        std::count_if(results.Scores.begin(), results.Scores.end(),
                      [](const TExportedScore& score) { return RowKindNamed(score.Kind) != TRowKind::Other; })));
    for (std::size_t i = 0; i < results.Scores.size(); ++i) {
        TExportedScore& score = results.Scores[i];
        const std::optional<TRowKind> kind = RowKindNamed(score.Kind);
        if (kind == TRowKind::Other)
            continue; // a view row that is no result
        const std::optional<TCandidateNameParts> name = CandidateNameParts(score.Name);
        if (!name)
            throw EImportRefused(fileName, 0,
                                 "row " + std::to_string(i + 1) + " (\"" + score.Name + "\") is no candidate name");
        run.Rows.push_back({*kind, std::move(score.Name), name->Family, std::move(score.AlignmentDigit),
                            score.SubBench1, score.SubBench2, score.Bench, std::move(score.Verdict),
                            score.BenchInterval});
    }
    if (run.Rows.empty())
        throw EImportRefused(fileName, 0, "holds no result rows: its \"benchmarks\" list has none");
    return run;
}

} // namespace glyphtrace
