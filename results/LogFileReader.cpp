#include "LogFileReader.h"

#include "CandidateNames.h"
#include "FilePaths.h"
#include "ImportRefusal.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "ResultsJsonFormat.h"
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <regex>
#include <utility>

namespace glyphtrace {

namespace {

constexpr std::string_view kRunning = "] Running \"";
constexpr std::string_view kVersion = " version ";
constexpr std::string_view kRelativeKind = "\" relative benchmark";
constexpr std::string_view kSettings = " with compiler settings: \"";
constexpr std::string_view kOs = "OS: \"";
constexpr std::string_view kCpu = "\". CPU :\"";
constexpr std::string_view kFailedScore = "9999";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line as it was written, and where.
struct TLogLine {
    // A view into the reader's text_, valid only while that string lives unchanged.
    std::string_view Text;
    int Number;
};

// Cut at a character's start, so that the message stays UTF-8.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    std::size_t shown = std::min(kShown, text.size());
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80)
        --shown;
    std::string quoted = "\"";
    quoted.append(text.substr(0, shown)).append(shown < text.size() ? "...\"" : "\"");
    return quoted;
}

std::vector<std::string_view> Fields(std::string_view row) {
    std::vector<std::string_view> fields;
    // Empty fields are kept, so n tabs give n + 1 fields: "a", tab, tab, "b" gives three, the
    // middle one empty. Row depends on this, because it tells row kinds apart by the number of
    // fields.
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        fields.push_back(row.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

bool IsAlignmentDigit(std::string_view field) {
    // Capital letters only: "a" is no digit here.
    return field.size() == 1 && std::string_view("0123456789ABCDEF").find(field[0]) != std::string_view::npos;
}

// Far above what the program writes: its longest lines, the headers, hold a few hundred bytes, and a
// block holds one program run's report, 124 rows of some 50 bytes for each command it ran.
constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;
constexpr std::size_t kMaxBlockBytes = std::size_t{2} << 20;

// Refuses the bytes that no log line holds, counting lines as the message names them, and finds out
// whether the text is UTF-8.
class TTextCheck {
public:
    TTextCheck(const std::string& fileName, int firstLine) : fileName_(fileName), line_(firstLine) {}

    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\n')
                ++line_;
            else if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F)
                throw EImportRefused(fileName_, line_,
                                     "is not text: it holds the byte " + std::to_string(byte) +
                                         " that no log line holds");
        }
        utf8_.Add(bytes);
    }
    bool IsUtf8() const { return utf8_.IsUtf8(); }

private:
    const std::string& fileName_;
    int line_;
    TUtf8Check utf8_;
};

// What a browser or a file manager adds to the name of a second copy: " (1)", "(1)", " - Copy",
// " - Copy (2)", " copy", " copy 2". No identity ends so: it ends in its model number or its target's name.
std::string WithoutCopyMark(const std::string& identity) {
    static const std::regex kCopyMark(R"((?: ?\(\d+\)| - Copy(?: \(\d+\))?| copy(?: \d+)?)$)");
    return std::regex_replace(identity, kCopyMark, "");
}

class TLogReader {
public:
    TLogReader(const std::string& fileName, const TRunSink& take, int firstLine)
        : fileName_(fileName), take_(take), lineNumber_(firstLine), firstLine_(firstLine) {}

    void Read(TChunkSource& source) {
        TTextCheck check(fileName_, firstLine_);
        for (std::string_view chunk = source.Next(); !chunk.empty(); chunk = source.Next())
            check.Add(chunk);
        isUtf8_ = check.IsUtf8();
        FileNameParts();
        source.Rewind();
        // Checked again as it is read, in case the file changed in between.
        TTextCheck again(fileName_, firstLine_);
        for (std::string_view chunk = source.Next(); !chunk.empty(); chunk = source.Next()) {
            again.Add(chunk);
            AddText(chunk);
        }
        if (!line_.empty())
            EndLine(false);
        EndOfText();
    }

private:
    // Where the reader is: between blocks (blank lines carry nothing there), after a block's first
    // line, or among its rows.
    enum class TPlace { BetweenBlocks, AfterFirstHeader, InRows };

    // Throws in every case, so the code after a failed check may rely on the condition having
    // held.
    [[noreturn]] void Refuse(int line, const std::string& what) const { throw EImportRefused(fileName_, line, what); }

    // Glyphtrace_<version>_Benchmark_<identity>.txt, ..._RelativeBenchmark_... or ..._Validation_...
    void FileNameParts() {
        const std::string name = ExtractFileName(fileName_);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::size_t kindAt = name.find('_', std::string_view("Glyphtrace_").size());
        struct TLogName {
            std::string_view Infix;
            TRunSource Source;
            const char* Method;
        };
        constexpr std::array<TLogName, 3> kinds{
            TLogName{"_Benchmark_", TRunSource::BenchmarkLog, kSpecMethod},
            TLogName{"_RelativeBenchmark_", TRunSource::BenchmarkLog, kRelativeMethod},
            TLogName{"_Validation_", TRunSource::ValidationLog, kSpecMethod}};
        if (name.starts_with("Glyphtrace_") && lower.ends_with(".txt") && kindAt != std::string::npos)
            for (const auto& [infix, source, method] : kinds)
                if (name.compare(kindAt, infix.size(), infix) == 0 && name.size() > kindAt + infix.size() + 4) {
                    source_ = source;
                    method_ = method;
                    identity_ = WithoutCopyMark(
                        Utf8Text(name.substr(kindAt + infix.size(), name.size() - kindAt - infix.size() - 4)));
                    return;
                }
        Refuse(0, "is named like no result log (Glyphtrace_<version>_Benchmark_<processor>.txt, "
                  "..._RelativeBenchmark_... or ..._Validation_...), so the processor it was measured on is unknown");
    }

    // Lines end in CR LF, LF or CR; a CR LF may be split between two pieces.
    void AddText(std::string_view text) {
        std::size_t start = 0;
        if (lineFeedMayFollow_ && text.front() == '\n')
            start = 1;
        lineFeedMayFollow_ = false;
        while (start < text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                AppendToLine(text.substr(start));
                return;
            }
            AppendToLine(text.substr(start, end - start));
            if (text[end] == '\r') {
                if (end + 1 == text.size())
                    lineFeedMayFollow_ = true;
                else if (text[end + 1] == '\n')
                    ++end;
            }
            start = end + 1;
            EndLine(true);
        }
    }

    void AppendToLine(std::string_view part) {
        if (line_.size() + part.size() > kMaxLineBytes)
            Refuse(lineNumber_,
                   "is longer than " + std::to_string(kMaxLineBytes >> 10) + " KiB, which no line of a result log is");
        line_.append(part);
    }

    // A line that is the file's last without its end can only be a block cut short.
    void EndLine(bool ended) {
        // An editor may have saved the log with a UTF-8 byte order mark in front.
        if (lineNumber_ == firstLine_ && std::string_view(line_).starts_with(kByteOrderMark))
            line_.erase(0, kByteOrderMark.size());
        // Where the whole file is UTF-8 each line is; checked all the same, as the file may have changed.
        const std::string text = isUtf8_ ? Utf8Text(line_) : Windows1252ToUtf8(line_);
        Line({text, lineNumber_}, ended);
        lastLineNumber_ = lineNumber_++;
        line_.clear();
    }

    void Line(const TLogLine& line, bool ended) {
        switch (place_) {
        case TPlace::BetweenBlocks:
            if (line.Text.empty())
                return;
            run_ = TResultRun{};
            run_.Source = source_;
            run_.ProcessorIdentity = identity_;
            run_.FileName = fileName_;
            run_.FirstLine = line.Number;
            blockBytes_ = line.Text.size();
            FirstHeader(line, run_);
            place_ = TPlace::AfterFirstHeader;
            return;
        case TPlace::AfterFirstHeader:
            blockBytes_ += line.Text.size();
            SecondHeader(line, run_);
            place_ = TPlace::InRows;
            return;
        case TPlace::InRows: break;
        }
        if (line.Text.empty()) {
            if (run_.Rows.empty())
                Refuse(run_.FirstLine, "the block holds no rows: its empty line follows its two header lines");
            take_(std::move(run_));
            ++blocksRead_;
            place_ = TPlace::BetweenBlocks;
            return;
        }
        if (!ended)
            Refuse(line.Number,
                   "the block of line " + std::to_string(run_.FirstLine) + " is cut short in the middle of this line");
        if (IsFirstHeaderLine(line.Text))
            Refuse(line.Number, "a block starts before the block of line " + std::to_string(run_.FirstLine) +
                                    " has ended: that one is cut short");
        blockBytes_ += line.Text.size();
        if (blockBytes_ > kMaxBlockBytes)
            Refuse(run_.FirstLine, "the block is longer than " + std::to_string(kMaxBlockBytes >> 20) +
                                       " MiB, which no block of a result log is");
        run_.Rows.push_back(Row(line));
    }

    void EndOfText() {
        if (place_ == TPlace::AfterFirstHeader)
            Refuse(run_.FirstLine, "the block is cut short after its first line");
        if (place_ == TPlace::InRows) {
            if (run_.Rows.empty())
                Refuse(lastLineNumber_, "the block of line " + std::to_string(run_.FirstLine) +
                                            " is cut short after its two header lines");
            // Only the last empty line was lost (an editor, a copy): every row ended with its line break.
            take_(std::move(run_));
            ++blocksRead_;
        }
        if (blocksRead_ == 0)
            Refuse(0, "holds no block of a result log");
    }

    static bool IsFirstHeaderLine(std::string_view line) {
        return line.starts_with('[') && line.find(kRunning) != std::string_view::npos;
    }

    // A relative block says so in its first line; a ten-run block does not, and in a log of earlier
    // versions it cannot be told from a relative one: the log's name decides then.
    void FirstHeader(const TLogLine& line, TResultRun& run) const {
        const std::string_view text = line.Text;
        const std::size_t running = text.find(kRunning);
        const std::size_t nameEnd =
            running == std::string_view::npos ? running : text.find('"', running + kRunning.size());
        const bool relative = source_ == TRunSource::BenchmarkLog && nameEnd != std::string_view::npos &&
                              text.compare(nameEnd, kRelativeKind.size(), kRelativeKind) == 0;
        const std::string_view kind = relative                              ? kRelativeKind
                                      : source_ == TRunSource::BenchmarkLog ? "\" benchmark"
                                                                            : "\" validation";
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
        run.Method = relative ? kRelativeMethod : method_;
        run.Date = std::string(text.substr(1, running - 1));
        run.ProgramName = std::string(text.substr(running + kRunning.size(), nameEnd - running - kRunning.size()));
        const std::size_t versionStart = version + kVersion.size();
        run.ProgramVersion = std::string(text.substr(versionStart, settings - versionStart));
        const std::size_t settingsStart = settings + kSettings.size();
        run.BuildSettings = std::string(text.substr(settingsStart, text.size() - 2 - settingsStart));
    }

    void SecondHeader(const TLogLine& line, TResultRun& run) const {
        const std::string_view text = line.Text;
        // The search starts right behind the opening marker, so an empty system description is
        // still accepted.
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
        // One mark must fit all three scores. "1.5", "2,5", "3.5" fails with the point at the
        // second score and with the comma too, so the result is empty.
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

    // As the export's reader holds its scores: a zero, a negative or an unheard-of score, or a Bench that
    // is not the sum of its parts, would rank nonsense. The parts are whole, each rounded on its own.
    void CheckScores(const TLogLine& line, const std::array<double, 3>& scores) const {
        constexpr std::array<const char*, 3> kScoreNames{"SubBench1", "SubBench2", "Bench"};
        for (std::size_t i = 0; i < scores.size(); ++i)
            if (!(scores[i] >= kLowestScore && scores[i] <= kHighestScore))
                Refuse(line.Number, std::string("the ") + kScoreNames[i] + " score " + ScoreText(scores[i], ".") +
                                        " is none that a measurement gives: a score lies from 0.001 to 1000000000");
        const double sum = scores[0] + scores[1];
        if (std::fabs(sum - scores[2]) > 1.5 + 1e-8 * scores[2])
            Refuse(line.Number, "the Bench score " + ScoreText(scores[2], ".") + " is not SubBench1 + SubBench2 (" +
                                    ScoreText(scores[0], ".") + " + " + ScoreText(scores[1], ".") + ")");
    }

    TResultRow Row(const TLogLine& line) const {
        const std::vector<std::string_view> fields = Fields(line.Text);
        if (fields.size() != 2 && fields.size() != 3 && fields.size() != 5)
            Refuse(line.Number, "a row of " + std::to_string(fields.size()) +
                                    (fields.size() == 1 ? " field" : " fields") +
                                    " (a result row has 2, 3 or 5, separated by tabs): " + Quoted(line.Text));
        TResultRow row;
        row.Name = std::string(fields[0]);
        const std::optional<TCandidateNameParts> name = CandidateNameParts(row.Name);
        if (!name)
            Refuse(line.Number, Quoted(row.Name) + " is no candidate name (Glyphtrace_AUTHOR_TAG_NUMBER_COPY)");
        row.Family = name->Family;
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
            CheckScores(line, *scores);
            row.Kind = TRowKind::Benchmark;
            row.SubBench1 = (*scores)[0];
            row.SubBench2 = (*scores)[1];
            row.Bench = (*scores)[2];
        }
        return row;
    }

    const std::string& fileName_;
    const TRunSink& take_;
    bool isUtf8_ = true;
    TRunSource source_ = TRunSource::BenchmarkLog;
    const char* method_ = kSpecMethod; // as the log's name says
    std::string identity_;
    std::string line_; // read so far
    int lineNumber_;
    const int firstLine_;
    int lastLineNumber_ = 0;
    bool lineFeedMayFollow_ = false; // the piece before ended in a CR
    TPlace place_ = TPlace::BetweenBlocks;
    TResultRun run_; // the block being read
    std::size_t blockBytes_ = 0;
    int blocksRead_ = 0;
};

} // namespace

void ReadLogRuns(const std::string& fileName, TChunkSource& source, const TRunSink& take) {
    TLogReader(fileName, take, 1).Read(source);
}

std::vector<TResultRun> ReadLogRuns(const std::string& fileName, const std::string& content, int firstLine) {
    class TContent final : public TChunkSource {
    public:
        explicit TContent(std::string_view content) : whole_(content), content_(content) {}
        std::string_view Next() override { return std::exchange(content_, std::string_view()); }
        void Rewind() override { content_ = whole_; }

    private:
        const std::string_view whole_;
        std::string_view content_;
    };
    TContent chunks(content);
    std::vector<TResultRun> runs;
    TLogReader(
        fileName, [&](TResultRun&& run) { runs.push_back(std::move(run)); }, firstLine)
        .Read(chunks);
    return runs;
}

} // namespace glyphtrace
