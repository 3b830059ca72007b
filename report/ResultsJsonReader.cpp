// Reading an export back, for comparing two of them.

#include "ReportRowFields.h"
#include "ResultsJson.h"
#include "ResultsJsonFormat.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace glyphtrace {

namespace {

using TJson = nlohmann::json;

class TExportReader {
public:
    explicit TExportReader(const std::string& fileName) : fileName_(fileName) {}

    TResultsExport Read() {
        const TJson document = Parse(Content());
        if (!document.is_object() || !document.contains("context") || !document["context"].is_object() ||
            !document.contains("benchmarks") || !document["benchmarks"].is_array())
            Fail("is not a benchmark results file: it lacks the \"context\" object or the \"benchmarks\" list");
        const TJson& context = document["context"];
        if (Text(context, "program") != kExportProgramMarker)
            Fail("is not an export of " + std::string(kExportProgramMarker) + ": its context names no such program");
        if (!context.contains("export_format") || context["export_format"] != kExportFormat)
            Fail("is an export in another format than " + std::to_string(kExportFormat) + ", the one read here");
        TResultsExport results;
        results.FileName = fileName_;
        results.Date = Text(context, "date");
        results.HostName = Text(context, "host_name");
        results.ProgramVersion = Text(context, "program_version");
        results.ProcessorDescription = Text(context, "processor_description");
        results.ProcessorIdentity = Text(context, "processor_identity");
        if (const auto pinned = context.find("benchmark_processor");
            pinned != context.end() && pinned->is_number_unsigned())
            results.PinnedProcessor = pinned->get<unsigned>();
        const TJson& entries = document["benchmarks"];
        for (std::size_t i = 0; i < entries.size(); ++i)
            Entry(i, entries[i], results.Scores);
        for (const auto& [key, index] : rows_)
            if (HasTwoHalves(std::get<1>(key)) && halves_[key] == 1)
                Fail("holds only one of the SubBench1 and SubBench2 entries of \"" + results.Scores[index].Name +
                     "\" (repetition " + std::to_string(results.Scores[index].Repetition) + ")");
        return results;
    }

private:
    // The row an entry belongs to: its name, kind and repetition.
    using TRowKey = std::tuple<std::string, std::string, int>;

    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error("\"" + fileName_ + "\" " + what); }

    std::string Content() const {
        std::ifstream file(fileName_, std::ios::binary);
        if (!file)
            Fail("cannot be read: " + std::string(std::strerror(errno)));
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TJson Parse(const std::string& content) const {
        if (content.find_first_not_of(" \t\r\n") == std::string::npos)
            Fail("is empty");
        try {
            return TJson::parse(content);
        } catch (const TJson::parse_error& error) {
            const std::string detail = error.what();
            const std::size_t start = detail.find("] ");
            const std::string message = start == std::string::npos ? detail : detail.substr(start + 2);
            if (error.byte >= content.size())
                Fail("is truncated: its JSON ends before it is complete (" + message + ")");
            Fail("is not JSON (" + message + ")");
        }
    }

    static std::string Text(const TJson& object, const char* key) {
        const auto value = object.find(key);
        return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
    }

    [[noreturn]] void FailEntry(std::size_t index, const std::string& name, const std::string& what) const {
        Fail("is not an export of this program: entry " + std::to_string(index + 1) +
             (name.empty() ? std::string() : " (\"" + name + "\")") + " " + what);
    }

    double Number(std::size_t index, const TJson& entry, const std::string& name, const char* key) const {
        const auto value = entry.find(key);
        if (value == entry.end() || !value->is_number())
            FailEntry(index, name, "has no number \"" + std::string(key) + "\"");
        return value->get<double>();
    }

    static std::optional<TRowKind> KindNamed(const std::string& text) {
        for (const TRowKind kind : {TRowKind::Benchmark, TRowKind::FailedBenchmark, TRowKind::Validation,
                                    TRowKind::Alignment, TRowKind::Other})
            if (RowKindName(kind) == text)
                return kind;
        return std::nullopt;
    }

    static bool HasTwoHalves(const std::string& kind) {
        return kind == RowKindName(TRowKind::Benchmark) || kind == RowKindName(TRowKind::FailedBenchmark);
    }

    static bool SuffixFits(TRowKind kind, std::string_view suffix) {
        switch (kind) {
        case TRowKind::Benchmark:
        case TRowKind::FailedBenchmark: return suffix == kSubBench1Entry.Suffix || suffix == kSubBench2Entry.Suffix;
        case TRowKind::Validation: return suffix == kValidationEntry.Suffix;
        case TRowKind::Alignment: return suffix == kAlignmentEntry.Suffix;
        case TRowKind::Other: break;
        }
        return suffix == kOtherRowEntry.Suffix;
    }

    void Entry(std::size_t index, const TJson& entry, std::vector<TExportedScore>& scores) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            FailEntry(index, {}, "has no name");
        const std::string name = entry["name"];
        const std::optional<TRowKind> kind = KindNamed(Text(entry, "row_kind"));
        if (!kind)
            FailEntry(index, name, "has no row kind of this program");
        const auto repetition = entry.find("repetition_index");
        if (repetition == entry.end() || !repetition->is_number_integer() || repetition->get<long long>() < 0 ||
            repetition->get<long long>() > std::numeric_limits<int>::max())
            FailEntry(index, name, "has no repetition index");
        const std::size_t slash = name.rfind('/');
        if (slash == std::string::npos || !SuffixFits(*kind, std::string_view(name).substr(slash + 1)))
            FailEntry(index, name, "is not named after its row and the part of it it holds");
        const int repeated = repetition->get<int>();
        if (!entryNames_.emplace(name, repeated).second)
            Fail("holds \"" + name + "\" twice (repetition " + std::to_string(repeated) + ")");

        const std::string rowName = name.substr(0, slash);
        const TRowKey key{rowName, Text(entry, "row_kind"), repeated};
        auto [row, added] = rows_.try_emplace(key, scores.size());
        if (added) {
            TExportedScore score;
            score.Name = rowName;
            score.Kind = Text(entry, "row_kind");
            score.AlignmentDigit = Text(entry, "alignment_digit");
            score.Verdict = Text(entry, "verdict");
            score.Repetition = repeated;
            scores.push_back(std::move(score));
        }
        ++halves_[key];
        if (*kind != TRowKind::Benchmark)
            return;
        TExportedScore& score = scores[row->second];
        const double bench = Number(index, entry, name, "bench");
        if (score.Bench && *score.Bench != bench)
            FailEntry(index, name, "has another Bench score than its row's other entry");
        score.Bench = bench;
        const bool first = std::string_view(name).substr(slash + 1) == kSubBench1Entry.Suffix;
        (first ? score.SubBench1 : score.SubBench2) = Number(index, entry, name, "score");
        // Only relative rows have an interval; where there is one, both of its ends are numbers.
        if (entry.contains("bench_low") || entry.contains("bench_high"))
            score.BenchInterval =
                TScoreInterval{Number(index, entry, name, "bench_low"), Number(index, entry, name, "bench_high")};
    }

    const std::string fileName_;
    std::set<std::pair<std::string, int>> entryNames_;
    std::map<TRowKey, std::size_t> rows_;
    std::map<TRowKey, int> halves_;
};

} // namespace

TResultsExport ReadResultsExport(const std::string& fileName) { return TExportReader(fileName).Read(); }

} // namespace glyphtrace
