#include "ResultsJson.h"

#include "CandidateNames.h"
#include "Latin1Text.h"
#include "ResultsJsonFormat.h"
#include "TextFiles.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <variant>

namespace glyphtrace {

namespace {

using TJson = nlohmann::ordered_json;

// SubBench1's score is its fastest repetition in milliseconds; SubBench2's is that in seconds times 980,
// that is milliseconds times 0.98, so its time is the score divided by 0.98. Both are rounded scores.
constexpr double kSubBench1MillisecondsPerScore = 1.0;
constexpr double kSubBench2MillisecondsPerScore = 1.0 / 0.98;

TJson ContextJson(const TExportContext& context) {
    TJson caches = TJson::array();
    for (const TCacheSize& cache : context.Caches)
        caches.push_back({{"type", cache.Type}, {"level", cache.Level}, {"size", cache.SizeBytes}});
    TJson pinned = context.PinnedProcessor ? TJson(*context.PinnedProcessor) : TJson(nullptr);
    return {{"date", Latin1ToUtf8(context.Date)},
            {"host_name", Latin1ToUtf8(context.HostName)},
            {"executable", Latin1ToUtf8(context.Executable)},
            {"num_cpus", context.NumCpus},
            {"mhz_per_cpu", std::lround(context.MhzPerCpu)},
            {"caches", caches},
            {"library_build_type", context.BuildType},
            {"program", kExportProgramMarker},
            {"export_format", kExportFormat},
            {"program_version", Latin1ToUtf8(context.ProgramVersion)},
            {"build_settings", Latin1ToUtf8(context.BuildSettings)},
            {"processor_description", Latin1ToUtf8(context.ProcessorDescription)},
            {"os_description", Latin1ToUtf8(context.OsDescription)},
            {"extensions", Latin1ToUtf8(context.Extensions)},
            {"processor_identity", Latin1ToUtf8(context.ProcessorIdentity)},
            {"benchmark_processor_pinned", context.PinnedProcessor.has_value()},
            {"benchmark_processor", pinned},
            {"benchmark_placement", context.Placement},
            {"benchmark_processors_used", context.ProcessorsUsed},
            {"benchmark_method", context.BenchmarkMethod}};
}

// What the relative method's scores rest on: the reference's scores and whether they were calibrated.
void AddReferenceJson(const TExportContext& context, TJson& json) {
    json["reference_subbench1"] = context.ReferenceSubBench1;
    json["reference_subbench2"] = context.ReferenceSubBench2;
    json["reference_calibrated"] = context.ReferenceCalibrationDate.has_value();
    json["reference_calibration_date"] =
        context.ReferenceCalibrationDate ? TJson(Latin1ToUtf8(*context.ReferenceCalibrationDate)) : TJson(nullptr);
}

// A sub-benchmark's part of a benchmark row.
struct TMeasurement {
    double Score;
    double MillisecondsPerScore;
    std::int64_t Calls;
    std::optional<TScoreInterval> Interval; // of Score
};

// A relative row's intervals and rank group.
struct TRowStanding {
    TRowUncertainty Uncertainty;
    int RankGroup;
};

// Numbers the entries: one family per name in the order of the view, and each repeated row of a name
// (Bench Test, Benchmark run twice) the next repetition index.
class TEntryWriter {
public:
    TEntryWriter(TJson& benchmarks, const TExportContext& context) : benchmarks_(benchmarks), context_(context) {}

    void Row(const TReportRow& reportRow, const std::optional<TRowStanding>& standing) {
        const TRowFields& row = reportRow.Fields;
        standing_ = standing;
        const auto interval = [&standing](TScoreInterval TRowUncertainty::*member) {
            return standing ? std::optional<TScoreInterval>((*standing).Uncertainty.*member) : std::nullopt;
        };
        switch (row.Kind) {
        case TRowKind::Benchmark:
            Add(reportRow, kSubBench1Entry,
                TMeasurement{*row.SubBench1, kSubBench1MillisecondsPerScore, context_.SubBench1CallsPerRepetition,
                             interval(&TRowUncertainty::SubBench1)});
            Add(reportRow, kSubBench2Entry,
                TMeasurement{*row.SubBench2, kSubBench2MillisecondsPerScore, context_.SubBench2CallsPerRepetition,
                             interval(&TRowUncertainty::SubBench2)});
            break;
        case TRowKind::FailedBenchmark:
            for (const TEntryKind& kind : {kSubBench1Entry, kSubBench2Entry})
                Add(reportRow, kind, "Failed row: the measurement raised an error, there is no score");
            break;
        case TRowKind::Validation:
            Add(reportRow, kValidationEntry, "Validation row: " + row.Verdict + ", not a measurement");
            break;
        case TRowKind::Alignment: Add(reportRow, kAlignmentEntry, "Alignment row: not a measurement"); break;
        case TRowKind::Other: Add(reportRow, kOtherRowEntry, "Not a result row"); break;
        }
    }

private:
    // A measured entry, or with `outcome` holding the error message one that Google Benchmark would write
    // for a run that stopped with an error: zero iterations and times, which its tools still read.
    void Add(const TReportRow& reportRow, const TEntryKind& kind,
             const std::variant<TMeasurement, std::string>& outcome) {
        const TRowFields& row = reportRow.Fields;
        const std::string name = Latin1ToUtf8(row.Name) + "/" + std::string(kind.Suffix);
        const auto family = families_.try_emplace(row.Name, families_.size()).first->second;
        TJson entry = {{"name", name},
                       {"family_index", family},
                       {"per_family_instance_index", kind.Instance},
                       {"run_name", name},
                       {"run_type", "iteration"},
                       {"repetitions", standing_ ? standing_->Uncertainty.Tally.Visits : context_.Repetitions},
                       {"repetition_index", repetitions_[name]++},
                       {"threads", 1}};
        const auto* measured = std::get_if<TMeasurement>(&outcome);
        if (!measured) {
            entry["error_occurred"] = true;
            entry["error_message"] = Latin1ToUtf8(std::get<std::string>(outcome));
        }
        // No processor time is measured: the fastest repetition's wall time stands for both.
        const double milliseconds = measured ? measured->Score * measured->MillisecondsPerScore : 0.0;
        entry["iterations"] = measured ? measured->Calls : 0;
        entry["real_time"] = milliseconds;
        entry["cpu_time"] = milliseconds;
        entry["time_unit"] = "ms";
        // This program's keys follow; Google Benchmark's tools pass over keys they do not know.
        entry["row_kind"] = RowKindName(row.Kind);
        entry["row"] = Latin1ToUtf8(reportRow.Text);
        if (!row.AlignmentDigit.empty())
            entry["alignment_digit"] = row.AlignmentDigit;
        if (const auto parts = CandidateNameParts(row.Name)) {
            entry["family"] = parts->Family;
            entry["author"] = parts->Author;
            entry["tag"] = parts->Tag;
            entry["variant"] = parts->Variant;
            entry["copy"] = parts->Copy;
        }
        if (!row.Verdict.empty())
            entry["verdict"] = row.Verdict;
        if (!reportRow.Method.empty())
            entry["benchmark_method"] = reportRow.Method;
        if (measured) {
            entry["score"] = measured->Score;
            entry["bench"] = *row.Bench;
        }
        if (measured && measured->Interval && standing_) {
            // A 95 % interval; rows of one rank group cannot be told apart.
            entry["real_time_low"] = measured->Interval->Low * measured->MillisecondsPerScore;
            entry["real_time_high"] = measured->Interval->High * measured->MillisecondsPerScore;
            entry["bench_unrounded"] = standing_->Uncertainty.UnroundedBench;
            entry["bench_low"] = standing_->Uncertainty.Bench.Low;
            entry["bench_high"] = standing_->Uncertainty.Bench.High;
            entry["rank_group"] = standing_->RankGroup;
            const TRelativeTally& tally = standing_->Uncertainty.Tally;
            entry["stretches"] = tally.Stretches;
            entry["code_places"] = tally.CodePlaces;
            entry["block_pairs"] =
                kind.Instance == kSubBench1Entry.Instance ? tally.SubBench1Pairs : tally.SubBench2Pairs;
        }
        benchmarks_.push_back(std::move(entry));
    }

    TJson& benchmarks_;
    const TExportContext& context_;
    std::optional<TRowStanding> standing_; // of the row in hand
    std::map<std::string, std::size_t> families_;
    std::map<std::string, int> repetitions_;
};

} // namespace

std::string ResultsJsonText(const TExportContext& context, const std::vector<TReportRow>& rows) {
    TJson benchmarks = TJson::array();
    TEntryWriter writer(benchmarks, context);
    const std::vector<int> rankGroups = RankGroupsOfRows(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::optional<TRowStanding> standing;
        if (rows[i].Uncertainty)
            standing = TRowStanding{*rows[i].Uncertainty, rankGroups[i]};
        writer.Row(rows[i], standing);
    }
    TJson contextJson = ContextJson(context);
    if (context.BenchmarkMethod == "relative")
        AddReferenceJson(context, contextJson);
    const TJson document = {{"context", contextJson}, {"benchmarks", benchmarks}};
    return document.dump(2) + "\n";
}

void WriteResultsJson(const std::string& fileName, const TExportContext& context, const std::vector<TReportRow>& rows) {
    ReplaceFileContent(fileName, ResultsJsonText(context, rows));
}

} // namespace glyphtrace
