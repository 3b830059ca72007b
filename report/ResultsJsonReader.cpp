// Reading an export back, for comparing two of them.

#include "ExactEquality.h"
#include "ReportRowFields.h"
#include "ResultsJson.h"
#include "ResultsJsonFormat.h"
#include "WholeFileRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace glyphtrace {

namespace {

using TJson = nlohmann::json;

// Far above the processors of any machine Linux runs on.
constexpr std::uint64_t kHighestProcessorNumber = 65535;

// Deeper than any export of this program nests (an entry in the list in the file's object); a deeper
// file would take the parser's memory level by level.
constexpr int kMaxNesting = 64;

// Far above the entries of an export of one program run's view (two for each benchmark row, as many
// rows as a log block of 2 MiB holds): each takes some hundreds of bytes as a row, several times its
// text in the file.
constexpr std::size_t kMaxEntries = 100'000;

// The keys whose values the reader uses; the values of any other are passed over as they are parsed.
constexpr std::array<std::string_view, 9> kContextKeys{"program",
                                                       "export_format",
                                                       "date",
                                                       "host_name",
                                                       "program_version",
                                                       "processor_description",
                                                       "processor_identity",
                                                       "benchmark_processor",
                                                       "benchmark_method"};
constexpr std::array<std::string_view, 9> kEntryKeys{
    "name", "row_kind", "repetition_index", "alignment_digit", "verdict", "bench", "score", "bench_low", "bench_high"};

// Where the parser is: the top-level key it is under and the entry of the list it reads.
struct TParsePlace {
    enum class TTopKey { Context, Benchmarks, Other };
    TTopKey TopKey = TTopKey::Other;
    bool InList = false; // in the "benchmarks" list
    std::size_t EntriesRead = 0;
    bool InEntry = false;
};

bool IsOneOf(const nlohmann::json& key, const auto& names) {
    const auto& text = key.get_ref<const std::string&>();
    return std::find(names.begin(), names.end(), text) != names.end();
}

class TExportReader {
public:
    explicit TExportReader(const std::string& fileName) : fileName_(fileName) {}

    TResultsExport Read() {
        TWholeFile file = ReadWholeFile(fileName_, kMaxExportBytes);
        if (file.Error != 0)
            Fail("cannot be read: " + file.Problem);
        return ReadText(file.Content);
    }

    // The entries are checked as the parser finishes each one and are not kept as JSON, and values that
    // the reader does not use are passed over, so the memory taken is the text's and the rows',
    // whatever else the file holds. Every value the reader uses is a number or a text.
    TResultsExport ReadText(const std::string& content) {
        if (content.find_first_not_of(" \t\r\n") == std::string::npos)
            Fail("is empty");
        TResultsExport results;
        results.FileName = fileName_;
        TParsePlace place;
        bool contextRead = false;
        using TEvent = TJson::parse_event_t;
        const TJson document = Parse(content, place, [&](int depth, TEvent event, TJson& parsed) {
            const bool starts = event == TEvent::object_start || event == TEvent::array_start;
            if (starts && depth >= kMaxNesting)
                Fail("nests its arrays and objects deeper than " + std::to_string(kMaxNesting) +
                     " levels, which no export of this program does");
            if (depth == 0)
                return event != TEvent::array_start;
            if (depth == 1 && event == TEvent::key) {
                place.TopKey = parsed == "context"      ? TParsePlace::TTopKey::Context
                               : parsed == "benchmarks" ? TParsePlace::TTopKey::Benchmarks
                                                        : TParsePlace::TTopKey::Other;
                place.InList = false;
                return place.TopKey != TParsePlace::TTopKey::Other;
            }
            if (depth == 1 && starts) {
                place.InList = place.TopKey == TParsePlace::TTopKey::Benchmarks && event == TEvent::array_start;
                return place.InList || (place.TopKey == TParsePlace::TTopKey::Context && event == TEvent::object_start);
            }
            if (depth == 1 && event == TEvent::object_end && place.TopKey == TParsePlace::TTopKey::Context) {
                Context(parsed, results); // before the entries, so that another program's file says so first
                contextRead = true;
            } else if (depth == 2 && place.TopKey == TParsePlace::TTopKey::Context) {
                return event == TEvent::key ? IsOneOf(parsed, kContextKeys) : !starts;
            } else if (depth == 2 && place.InList) {
                if (event == TEvent::array_start)
                    FailEntry(place.EntriesRead, {}, "has no name");
                if (event == TEvent::object_start) {
                    if (place.EntriesRead == kMaxEntries)
                        Fail("holds more than " + std::to_string(kMaxEntries) +
                             " entries, more than any export of this program");
                    place.InEntry = true;
                } else {
                    place.InEntry = false;
                    Entry(place.EntriesRead++, parsed, results.Scores);
                    return false;
                }
            } else if (depth == 3 && place.InEntry) {
                return event == TEvent::key ? IsOneOf(parsed, kEntryKeys) : !starts;
            }
            return true;
        });
        if (!document.is_object() || !document.contains("context") || !document["context"].is_object() ||
            !document.contains("benchmarks") || !document["benchmarks"].is_array() || !contextRead)
            Fail("is not a benchmark results file: it lacks the \"context\" object or the \"benchmarks\" list");
        for (const auto& [key, row] : rows_)
            if (HasTwoHalves(std::get<1>(key)) && row.Entries == 1)
                Fail("holds only one of the SubBench1 and SubBench2 entries of \"" + results.Scores[row.Index].Name +
                     "\" (repetition " + std::to_string(results.Scores[row.Index].Repetition) + ")");
        return results;
    }

private:
    // The row an entry belongs to: its name, kind and repetition.
    using TRowKey = std::tuple<std::string, std::string, int>;
    // Where the row is in the scores, and how many of its entries were read.
    struct TRowEntries {
        std::size_t Index;
        int Entries;
    };

    // Throws std::runtime_error, which Parse does not catch, so a failure raised inside the
    // callback reaches the caller with its message unchanged.
    [[noreturn]] void Fail(const std::string& what) const { throw std::runtime_error("\"" + fileName_ + "\" " + what); }

    void Context(const TJson& context, TResultsExport& results) const {
        if (Text(context, "program") != kExportProgramMarker)
            Fail("is not an export of " + std::string(kExportProgramMarker) + ": its context names no such program");
        if (!context.contains("export_format") || context["export_format"] != kExportFormat)
            Fail("is an export in another format than " + std::to_string(kExportFormat) + ", the one read here");
        results.Date = Text(context, "date");
        results.HostName = Text(context, "host_name");
        results.ProgramVersion = Text(context, "program_version");
        results.ProcessorDescription = Text(context, "processor_description");
        results.ProcessorIdentity = Text(context, "processor_identity");
        if (const std::string method = Text(context, "benchmark_method"); !method.empty())
            results.BenchmarkMethod = method;
        if (const auto pinned = context.find("benchmark_processor"); pinned != context.end() && pinned->is_number()) {
            if (!pinned->is_number_unsigned() || pinned->get<std::uint64_t>() > kHighestProcessorNumber)
                Fail("names no processor in its context: \"benchmark_processor\" is " + pinned->dump());
            results.PinnedProcessor = pinned->get<unsigned>();
        }
    }

    TJson Parse(const std::string& content, const TParsePlace& place, const TJson::parser_callback_t& callback) const {
        try {
            return TJson::parse(content, callback);
        } catch (const TJson::parse_error& error) {
            const std::string message = WithoutLibraryTag(error.what());
            // The byte position counts from 1, so one at or past the length means the parser had
            // used up the text.
            if (error.byte >= content.size())
                Fail("is truncated: its JSON ends before it is complete (" + message + ")");
            Fail("is not JSON (" + message + ")");
        } catch (const TJson::exception& error) { // a number no double holds, such as 1e400
            // EntriesRead counts finished entries, so the one being parsed is the next: after two
            // it is entry 3. Outside an entry no number is given.
            Fail((place.InEntry ? "entry " + std::to_string(place.EntriesRead + 1) + " " : std::string()) +
                 "holds what no export of this program holds: " + WithoutLibraryTag(error.what()));
        }
    }

    // The JSON library's message without its "[json.exception...] " tag.
    static std::string WithoutLibraryTag(const std::string& detail) {
        const std::size_t start = detail.find("] ");
        return start == std::string::npos ? detail : detail.substr(start + 2);
    }

    // A missing key and a value of another type both give an empty string, so a caller that needs
    // the text must check it.
    static std::string Text(const TJson& object, const char* key) {
        const auto value = object.find(key);
        return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
    }

    // The index counts from 0 and the message from 1; an empty name leaves out the bracketed part.
    [[noreturn]] void FailEntry(std::size_t index, const std::string& name, const std::string& what) const {
        Fail("is not an export of this program: entry " + std::to_string(index + 1) +
             (name.empty() ? std::string() : " (\"" + name + "\")") + " " + what);
    }

    // A score that a measurement can have: a comparison of a zero, a negative or an unheard-of score would chart
    // nonsense.
    double Score(std::size_t index, const TJson& entry, const std::string& name, const char* key) const {
        // Serves "score", "bench" and both interval ends, so all of them must lie in the same
        // range, its limits included.
        const auto value = entry.find(key);
        if (value == entry.end() || !value->is_number())
            FailEntry(index, name, "has no number \"" + std::string(key) + "\"");
        const double score = value->get<double>();
        if (!std::isfinite(score) || score < kLowestScore || score > kHighestScore)
            Fail("entry " + std::to_string(index + 1) + " (\"" + name + "\") has the \"" + key + "\" " + value->dump() +
                 ", which no measurement gives: a score lies from 0.001 to 1000000000");
        return score;
    }

    // Takes the kind as text because that is how the row keys hold it.
    static bool HasTwoHalves(const std::string& kind) {
        return kind == RowKindName(TRowKind::Benchmark) || kind == RowKindName(TRowKind::FailedBenchmark);
    }

    // Ties the kind to the entry's name, so that a validation row cannot pass as a SubBench1 half.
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
        const std::optional<TRowKind> kind = RowKindNamed(Text(entry, "row_kind"));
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
        auto [row, added] = rows_.try_emplace(key, TRowEntries{scores.size(), 0});
        if (added) {
            TExportedScore score;
            score.Name = rowName;
            score.Kind = Text(entry, "row_kind");
            score.AlignmentDigit = Text(entry, "alignment_digit");
            score.Verdict = Text(entry, "verdict");
            score.Repetition = repeated;
            scores.push_back(std::move(score));
        }
        ++row->second.Entries;
        if (*kind != TRowKind::Benchmark)
            return;
        TExportedScore& score = scores[row->second.Index];
        const double bench = Score(index, entry, name, "bench");
        if (score.Bench && !ExactlyEqual(*score.Bench, bench))
            FailEntry(index, name, "has another Bench score than its row's other entry");
        score.Bench = bench;
        const bool first = std::string_view(name).substr(slash + 1) == kSubBench1Entry.Suffix;
        (first ? score.SubBench1 : score.SubBench2) = Score(index, entry, name, "score");
        // Only relative rows have an interval; where there is one, both of its ends are numbers.
        if (entry.contains("bench_low") || entry.contains("bench_high"))
            score.BenchInterval =
                TScoreInterval{Score(index, entry, name, "bench_low"), Score(index, entry, name, "bench_high")};
    }

    const std::string fileName_;
    std::set<std::pair<std::string, int>> entryNames_;
    std::map<TRowKey, TRowEntries> rows_;
};

} // namespace

// Each call makes its own reader, so nothing carries over between the two exports of a comparison.
TResultsExport ReadResultsExport(const std::string& fileName) { return TExportReader(fileName).Read(); }

TResultsExport ReadResultsExportText(const std::string& fileName, const std::string& content) {
    return TExportReader(fileName).ReadText(content);
}

} // namespace glyphtrace
