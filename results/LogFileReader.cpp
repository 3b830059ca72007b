#include "LogFileReader.h"

#include "CopyFamily.h"
#include "FilePaths.h"
#include "ImportRefusal.h"
#include "LocaleFormats.h"
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace glyphtrace {

namespace {

constexpr std::string_view kRunning = "] Running \"";
constexpr std::string_view kVersion = " version ";
constexpr std::string_view kSettings = " with compiler settings: \"";
constexpr std::string_view kOs = "OS: \"";
constexpr std::string_view kCpu = "\". CPU :\"";
constexpr std::string_view kFailedScore = "9999";

// A line as it was written, and where.
struct TLogLine {
    std::string_view Text;
    int Number;
};

std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::string quoted = "\"";
    quoted.append(text.substr(0, kShown)).append(text.size() > kShown ? "...\"" : "\"");
    return quoted;
}

std::vector<std::string_view> Fields(std::string_view row) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        fields.push_back(row.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

bool IsAlignmentDigit(std::string_view field) {
    return field.size() == 1 && std::string_view("0123456789ABCDEF").find(field[0]) != std::string_view::npos;
}

class TLogReader {
public:
    TLogReader(const std::string& fileName, const std::string& content) : fileName_(fileName), content_(content) {}

    std::vector<TResultRun> Read() {
        CheckIsText();
        FileNameParts();
        SplitLines();
        std::vector<TResultRun> runs;
        std::size_t at = 0;
        while (at < lines_.size()) {
            if (lines_[at].Text.empty()) {
                ++at; // blank lines between blocks carry nothing
                continue;
            }
            runs.push_back(Block(at));
        }
        if (runs.empty())
            Refuse(0, "holds no block of a result log");
        return runs;
    }

private:
    [[noreturn]] void Refuse(int line, const std::string& what) const { throw EImportRefused(fileName_, line, what); }

    // Glyphtrace_<version>_Benchmark_<identity>.txt or ..._Validation_...
    void FileNameParts() {
        const std::string name = ExtractFileName(fileName_);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::size_t kindAt = name.find('_', std::string_view("Glyphtrace_").size());
        constexpr std::array<std::pair<std::string_view, TRunSource>, 2> kinds{
            std::pair{std::string_view("_Benchmark_"), TRunSource::BenchmarkLog},
            std::pair{std::string_view("_Validation_"), TRunSource::ValidationLog}};
        if (name.starts_with("Glyphtrace_") && lower.ends_with(".txt") && kindAt != std::string::npos)
            for (const auto& [infix, source] : kinds)
                if (name.compare(kindAt, infix.size(), infix) == 0 && name.size() > kindAt + infix.size() + 4) {
                    source_ = source;
                    identity_ = Utf8Text(name.substr(kindAt + infix.size(), name.size() - kindAt - infix.size() - 4));
                    return;
                }
        Refuse(0, "is named like no result log (Glyphtrace_<version>_Benchmark_<processor>.txt or "
                  "..._Validation_...), so the processor it was measured on is unknown");
    }

    void CheckIsText() const {
        int line = 1;
        for (const char c : content_) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n')
                ++line;
            else if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F)
                Refuse(line, "is not text: it holds the byte " + std::to_string(byte) + " that no log line holds");
        }
    }

    void SplitLines() {
        text_ = Utf8Text(content_);
        const std::string_view text = text_;
        int number = 1;
        for (std::size_t start = 0; start < text.size(); ++number) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos)
                end = text.size();
            lines_.push_back({text.substr(start, end - start), number});
            lastLineEnded_ = end < text.size();
            start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    }

    static bool IsFirstHeaderLine(std::string_view line) {
        return line.starts_with('[') && line.find(kRunning) != std::string_view::npos;
    }

    TResultRun Block(std::size_t& at) {
        TResultRun run;
        run.Source = source_;
        run.ProcessorIdentity = identity_;
        run.FileName = fileName_;
        run.FirstLine = lines_[at].Number;
        FirstHeader(lines_[at++], run);
        if (at == lines_.size())
            Refuse(run.FirstLine, "the block is cut short after its first line");
        SecondHeader(lines_[at++], run);
        for (;; ++at) {
            if (at == lines_.size())
                Refuse(lines_.back().Number, "the block of line " + std::to_string(run.FirstLine) +
                                                 " is cut short: it ends without its empty line");
            const TLogLine& line = lines_[at];
            if (line.Text.empty())
                break;
            if (at + 1 == lines_.size() && !lastLineEnded_)
                Refuse(line.Number, "the block of line " + std::to_string(run.FirstLine) +
                                        " is cut short in the middle of this line");
            if (IsFirstHeaderLine(line.Text))
                Refuse(line.Number, "a block starts before the block of line " + std::to_string(run.FirstLine) +
                                        " has ended: that one is cut short");
            run.Rows.push_back(Row(line));
        }
        if (run.Rows.empty())
            Refuse(run.FirstLine, "the block holds no rows: its empty line follows its two header lines");
        ++at;
        return run;
    }

    void FirstHeader(const TLogLine& line, TResultRun& run) const {
        const std::string_view text = line.Text;
        const std::size_t running = text.find(kRunning);
        const std::size_t nameEnd =
            running == std::string_view::npos ? running : text.find('"', running + kRunning.size());
        const std::string_view kind = source_ == TRunSource::BenchmarkLog ? "\" benchmark" : "\" validation";
        const std::size_t version = nameEnd == std::string_view::npos ? nameEnd : nameEnd + kind.size();
        const std::size_t settings = version == std::string_view::npos ? version : text.find(kSettings, version);
        if (!text.starts_with('[') || settings == std::string_view::npos ||
            text.compare(nameEnd, kind.size(), kind) != 0 || text.compare(version, kVersion.size(), kVersion) != 0 ||
            !text.ends_with("\".") || settings + kSettings.size() > text.size() - 2)
            Refuse(line.Number, "is not the first line of a " +
                                    std::string(source_ == TRunSource::BenchmarkLog ? "benchmark" : "validation") +
                                    " log's block (\"[date time] Running \"program\" ... version ... with compiler "
                                    "settings: \"...\".\"): " +
                                    Quoted(text));
        run.Date = std::string(text.substr(1, running - 1));
        run.ProgramName = std::string(text.substr(running + kRunning.size(), nameEnd - running - kRunning.size()));
        const std::size_t versionStart = version + kVersion.size();
        run.ProgramVersion = std::string(text.substr(versionStart, settings - versionStart));
        const std::size_t settingsStart = settings + kSettings.size();
        run.BuildSettings = std::string(text.substr(settingsStart, text.size() - 2 - settingsStart));
    }

    void SecondHeader(const TLogLine& line, TResultRun& run) const {
        const std::string_view text = line.Text;
        const std::size_t cpu = text.find(kCpu, kOs.size());
        if (!text.starts_with(kOs) || cpu == std::string_view::npos || !text.ends_with("\".") ||
            cpu + kCpu.size() > text.size() - 2)
            Refuse(line.Number,
                   "is not the second line of a block (\"OS: \"...\". CPU :\"... / ...\".\"): " + Quoted(text));
        run.OsDescription = std::string(text.substr(kOs.size(), cpu - kOs.size()));
        const std::size_t processor = cpu + kCpu.size();
        run.ProcessorDescription = std::string(text.substr(processor, text.size() - 2 - processor));
    }

    // The three scores, read with a point as decimal mark or, failing that, with a comma.
    std::optional<std::array<double, 3>> Scores(const std::vector<std::string_view>& fields) const {
        for (const std::string_view separator : {".", ","}) {
            std::array<double, 3> scores{};
            bool all = true;
            for (std::size_t i = 0; i < 3 && all; ++i) {
                const auto number = TextToNumber(fields[2 + i], separator);
                all = number.has_value();
                scores[i] = number.value_or(0);
            }
            if (all)
                return scores;
        }
        return std::nullopt;
    }

    TResultRow Row(const TLogLine& line) const {
        const std::vector<std::string_view> fields = Fields(line.Text);
        if (fields.size() != 2 && fields.size() != 3 && fields.size() != 5)
            Refuse(line.Number, "a row of " + std::to_string(fields.size()) +
                                    (fields.size() == 1 ? " field" : " fields") +
                                    " (a result row has 2, 3 or 5, separated by tabs): " + Quoted(line.Text));
        TResultRow row;
        row.Name = std::string(fields[0]);
        const std::optional<std::string> family = CopyFamily(row.Name);
        if (!family)
            Refuse(line.Number, Quoted(row.Name) + " is no candidate name (Glyphtrace_AUTHOR_TAG_NUMBER_COPY)");
        row.Family = *family;
        const std::string_view second = fields[1];
        if (fields.size() == 5 && second == "Failed") {
            if (!std::all_of(fields.begin() + 2, fields.end(), [](std::string_view f) { return f == kFailedScore; }))
                Refuse(line.Number, "a failed row's scores read other than 9999: " + Quoted(line.Text));
            row.Kind = TRowKind::FailedBenchmark;
            row.Verdict = "Failed";
            return row;
        }
        if (!IsAlignmentDigit(second))
            Refuse(line.Number,
                   "a row of no known kind: its second field " + Quoted(second) + " is " +
                       (fields.size() == 5 ? "neither \"Failed\" nor an alignment digit" : "no alignment digit"));
        row.AlignmentDigit = std::string(second);
        if (fields.size() == 2) {
            row.Kind = TRowKind::Alignment;
        } else if (fields.size() == 3) {
            if (fields[2] != "Passed" && fields[2] != "Failed")
                Refuse(line.Number, "a row of no known kind: a validation row ends in \"Passed\" or \"Failed\", not " +
                                        Quoted(fields[2]));
            row.Kind = TRowKind::Validation;
            row.Verdict = std::string(fields[2]);
        } else {
            const auto scores = Scores(fields);
            if (!scores) {
                constexpr std::array<const char*, 3> kScoreNames{"SubBench1", "SubBench2", "Bench"};
                for (std::size_t i = 0; i < kScoreNames.size(); ++i)
                    if (!TextToNumber(fields[2 + i], ".") && !TextToNumber(fields[2 + i], ","))
                        Refuse(line.Number, std::string("the ") + kScoreNames[i] + " score " + Quoted(fields[2 + i]) +
                                                " is not a number");
                Refuse(line.Number, "the scores are written with two different decimal marks: " + Quoted(line.Text));
            }
            row.Kind = TRowKind::Benchmark;
            row.SubBench1 = (*scores)[0];
            row.SubBench2 = (*scores)[1];
            row.Bench = (*scores)[2];
        }
        return row;
    }

    const std::string& fileName_;
    const std::string& content_;
    std::string text_;
    std::vector<TLogLine> lines_;
    bool lastLineEnded_ = true;
    TRunSource source_ = TRunSource::BenchmarkLog;
    std::string identity_;
};

} // namespace

std::vector<TResultRun> ReadLogRuns(const std::string& fileName, const std::string& content) {
    return TLogReader(fileName, content).Read();
}

} // namespace glyphtrace
