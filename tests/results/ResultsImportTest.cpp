// Reading logs and exports into runs, and storing them: damaged files refused whole, a run stored once.

#include "FileSizeLimit.h"
#include "HeapUse.h"
#include "ImportRefusal.h"
#include "LogFileReader.h"
#include "Ranking.h"
#include "ResultsImport.h"
#include "ResultsJson.h"
#include "StoredRuns.h"
#include "TempFolder.h"
#include "TextRows.h"
#include "UserFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace glyphtrace;

namespace {

// The importer takes two things from such a name: the kind of log, and the processor's identity,
// which is the text between "Benchmark_" and ".txt".
const std::string kBenchmarkLog = "Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M85.txt";
const std::string kHeader1 =
    "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version 1.0.4 with compiler settings: \"R- Q- O+\".";
const std::string kHeader2 = "OS: \"Debian GNU/Linux 12 (bookworm)\". CPU :\"Intel Core / GenuineIntel MMX SSE SSE2\".";

std::string Block(const std::vector<std::string>& rows, const std::string& header1 = kHeader1) {
    std::string block = header1 + "\r\n" + kHeader2 + "\r\n";
    for (const std::string& row : rows)
        block += row + "\r\n";
    return block + "\r\n";
}

const std::string kGoodBlock =
    Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200", "Glyphtrace_RSK_Pas_1_b\tFailed\t9999\t9999\t9999"});

// Asks the file over a connection of its own, so the answer does not depend on the class under
// test. It returns -1 where the query gives no row, for example because the table does not exist,
// so a 0 means that the table is there and empty. The table's name is joined into the text because
// SQL parameters cannot stand for names.
long long Count(const std::string& database, const char* table) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, ("SELECT count(*) FROM " + std::string(table)).c_str(), -1, &statement, nullptr);
    const long long count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return count;
}

// An export of one validation row, with the texts that tell runs apart as given.
std::string ValidationExport(const std::string& identity, const std::string& version, const std::string& digit,
                             const std::string& verdict) {
    const nlohmann::json context{{"program", "Glyphtrace B & V"},
                                 {"export_format", 1},
                                 {"processor_identity", identity},
                                 {"program_version", version}};
    const nlohmann::json entry{{"name", "Glyphtrace_QRV_SSE2_7_a/Validation"},
                               {"row_kind", "validation"},
                               {"repetition_index", 0},
                               {"alignment_digit", digit},
                               {"verdict", verdict}};
    return nlohmann::json{{"context", context}, {"benchmarks", {entry}}}.dump();
}

TEST(ResultsImport, ReadsEveryBlockOfABenchmarkLogWithItsHeaderAndTheProcessorOfItsName) {
    TempFolder folder;
    // The same candidate with other scores, and a date in another form: the hour has one digit and
    // a PM follows after a blank. The reader must take everything between the brackets as the
    // date.
    const std::string second = Block({"Glyphtrace_QRV_SSE2_7_a\t0\t81\t119\t200"},
                                     "[12/23/26 4:05:06 PM] Running \"GlyphtraceBV\" benchmark version 1.0.4 with "
                                     "compiler settings: \"R- Q- O+\".");
    folder.Write(kBenchmarkLog, kGoodBlock + second);
    const auto runs = ReadResultFile(folder.Path() + "/" + kBenchmarkLog);
    ASSERT_EQ(runs.size(), 2u);
    const TResultRun& run = runs[0];
    EXPECT_EQ(run.Source, TRunSource::BenchmarkLog);
    EXPECT_EQ(run.ProcessorIdentity, "Blended_SSE2_Intel_F6_M85");
    EXPECT_EQ(run.Date, "12/22/26 04:05:06");
    EXPECT_EQ(run.ProgramName, "GlyphtraceBV");
    EXPECT_EQ(run.ProgramVersion, "1.0.4");
    EXPECT_EQ(run.BuildSettings, "R- Q- O+");
    EXPECT_EQ(run.OsDescription, "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(run.ProcessorDescription, "Intel Core / GenuineIntel MMX SSE SSE2");
    EXPECT_EQ(run.FirstLine, 1);
    ASSERT_EQ(run.Rows.size(), 2u);
    EXPECT_EQ(run.Rows[0].Kind, TRowKind::Benchmark);
    EXPECT_EQ(run.Rows[0].Family, "Glyphtrace_QRV_SSE2_7");
    EXPECT_EQ(run.Rows[0].Bench, 200);
    // The word "Failed" in the second field, where other rows have their alignment digit, makes
    // this a failed row.
    EXPECT_EQ(run.Rows[1].Kind, TRowKind::FailedBenchmark);
    // Bench is an optional, and here it has to be empty. Taken as a number, the 9999 would enter
    // the medians of the ranking.
    EXPECT_FALSE(run.Rows[1].Bench) << "9999 is no score";
    EXPECT_EQ(runs[1].Date, "12/23/26 4:05:06 PM") << "a time with a blank in it";
    EXPECT_EQ(runs[1].FirstLine, 6);
}

// A loaded candidate's copy part may hold underscores: the family is the name up to the fourth.
TEST(ResultsImport, AFamilyIsTheNameUpToItsFourthUnderscore) {
    TempFolder folder;
    // The copy parts are "a", "odd_b" and nothing at all. Cutting at the last underscore would
    // turn the second name into the family "Glyphtrace_XMP_AVX2_1_odd".
    folder.Write(kBenchmarkLog, Block({"Glyphtrace_XMP_AVX2_1_a\t0\t1\t2\t3", "Glyphtrace_XMP_AVX2_1_odd_b\t4\t1\t2\t3",
                                       "Glyphtrace_XMP_AVX2_1_\t8\t1\t2\t3"}));
    const auto runs = ReadResultFile(folder.Path() + "/" + kBenchmarkLog);
    ASSERT_EQ(runs.size(), 1u);
    for (const TResultRow& row : runs[0].Rows)
        EXPECT_EQ(row.Family, "Glyphtrace_XMP_AVX2_1") << row.Name;
}

TEST(ResultsImport, ReadsAValidationLogsRowsAndTheLatin1TextsAsUtf8) {
    TempFolder folder;
    const std::string name = "Glyphtrace_1.0.4_Validation_Athlon.txt";
    // The number of fields decides the kind of row: five for a benchmark, three for a validation,
    // two for an alignment. The byte E9 is an e with an acute accent in Latin-1 and is no valid
    // UTF-8 in this place.
    folder.Write(name, "[22.12.26 04:05:06] Running \"GlyphtraceBV\" validation version 1.0.4 with compiler "
                       "settings: \"R- Q- O+\".\r\nOS: \"Debian\". CPU :\"Caf\xE9 / AMD\".\r\n"
                       "Glyphtrace_QRV_SSE2_7_a\t0\tPassed\r\nGlyphtrace_RSK_Pas_1_b\t4\tFailed\r\n"
                       "Glyphtrace_RSK_Pas_1_c\t8\r\n\r\n");
    const auto runs = ReadResultFile(folder.Path() + "/" + name);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Source, TRunSource::ValidationLog);
    EXPECT_EQ(runs[0].ProcessorIdentity, "Athlon");
    // The one byte E9 has become the two bytes C3 A9, the same letter in UTF-8.
    EXPECT_EQ(runs[0].ProcessorDescription, "Caf\xC3\xA9 / AMD");
    ASSERT_EQ(runs[0].Rows.size(), 3u);
    // A failed validation keeps the kind Validation and says "Failed" in its verdict, unlike a
    // failed benchmark, which has a kind of its own.
    EXPECT_EQ(runs[0].Rows[1].Kind, TRowKind::Validation);
    EXPECT_EQ(runs[0].Rows[1].Verdict, "Failed");
    EXPECT_EQ(runs[0].Rows[2].Kind, TRowKind::Alignment);
}

// The program writes its logs in the Windows code page 1252, whose 0x80-0x9F are printable characters.
TEST(ResultsImport, ALogsBytesReadAsWindows1252) {
    TempFolder folder;
    const std::string name = "Glyphtrace_1.0.4_Validation_Athlon.txt";
    folder.Write(name, "[22.12.26 04:05:06] Running \"GlyphtraceBV\" validation version 1.0.4 with compiler "
                       "settings: \"R- Q- O+\".\r\nOS: \"Debian\". CPU :\"\x80 \x99 \x9F \xE9 / AMD\".\r\n"
                       "Glyphtrace_QRV_SSE2_7_a\t0\tPassed\r\n\r\n");
    const auto runs = ReadResultFile(folder.Path() + "/" + name);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].ProcessorDescription, "\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8 \xC3\xA9 / AMD");
}

// What an editor or a lost last byte does to a log leaves its blocks whole.
TEST(ResultsImport, ALogWithAByteOrderMarkOrWithoutItsLastEmptyLineKeepsItsBlocks) {
    const std::string second = Block({"Glyphtrace_QRV_SSE2_7_a\t0\t81\t119\t200"});
    const std::vector<std::pair<const char*, std::string>> cases{
        {"byte order mark", "\xEF\xBB\xBF" + kGoodBlock + second},
        {"last empty line lost", kGoodBlock + second.substr(0, second.size() - 2)},
        {"last empty line lost, LF only", kGoodBlock +
                                              "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version "
                                              "1.0.4 with compiler settings: \"R- Q- O+\".\n" +
                                              kHeader2 + "\nGlyphtrace_QRV_SSE2_7_a\t0\t81\t119\t200\n"},
    };
    for (const auto& [what, content] : cases) {
        const auto runs = ReadLogRuns(kBenchmarkLog, content);
        ASSERT_EQ(runs.size(), 2u) << what;
        EXPECT_EQ(runs[0].FirstLine, 1) << what;
        EXPECT_EQ(runs[0].Date, "12/22/26 04:05:06") << what;
        EXPECT_EQ(runs[1].FirstLine, 6) << what;
        EXPECT_EQ(runs[1].Rows.size(), 1u) << what;
    }
}

// The relative method's own log, its header line, or an export's context make a run relative.
TEST(ResultsImport, EachRunKnowsItsMethodFromTheLogsNameItsHeaderOrTheExportsContext) {
    const std::string relativeHeader = "[12/22/26 04:05:06] Running \"GlyphtraceBV\" relative benchmark version 1.0.5 "
                                       "with compiler settings: \"R- Q- O+\".";
    const std::string relativeLog = "Glyphtrace_1.0.5_RelativeBenchmark_Blended_SSE2_Intel_F6_M85.txt";
    const std::vector<std::tuple<std::string, std::string, std::string>> logs{
        {kBenchmarkLog, kGoodBlock, "spec"},
        {relativeLog, Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200"}, relativeHeader), "relative"},
        {relativeLog, kGoodBlock, "relative"},
        {kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200"}, relativeHeader), "relative"},
    };
    for (const auto& [name, content, method] : logs) {
        const auto runs = ReadLogRuns(name, content);
        ASSERT_EQ(runs.size(), 1u) << name;
        EXPECT_EQ(runs[0].Method, method) << name << "\n" << content;
        EXPECT_EQ(runs[0].ProcessorIdentity, "Blended_SSE2_Intel_F6_M85");
        EXPECT_EQ(runs[0].Source, TRunSource::BenchmarkLog);
    }
    EXPECT_EQ(
        ReadLogRuns(relativeLog, Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200"}, relativeHeader))[0].ProgramVersion,
        "1.0.5");

    TempFolder folder;
    for (const std::string method : {"spec", "relative"}) {
        const nlohmann::json context{{"program", "Glyphtrace B & V"},
                                     {"export_format", 1},
                                     {"processor_identity", "P"},
                                     {"benchmark_method", method}};
        nlohmann::json entries = nlohmann::json::array();
        for (const std::string half : {"SubBench1", "SubBench2"})
            entries.push_back({{"name", "Glyphtrace_QRV_SSE2_7_a/" + half},
                               {"row_kind", "benchmark"},
                               {"repetition_index", 0},
                               {"bench", 200},
                               {"score", 100},
                               {"bench_low", 190},
                               {"bench_high", 215},
                               {"benchmark_method", method}});
        folder.Write(method + ".json", nlohmann::json{{"context", context}, {"benchmarks", entries}}.dump());
        const auto runs = ReadResultFile(folder.Path() + "/" + method + ".json");
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Method, method);
        ASSERT_TRUE(runs[0].Rows[0].BenchInterval);
        EXPECT_EQ(runs[0].Rows[0].BenchInterval->Low, 190);
        EXPECT_EQ(runs[0].Rows[0].BenchInterval->High, 215);
    }
    EXPECT_EQ(ReadResultFile(folder.Path() + "/" + "spec.json")[0].Method, "spec");
    folder.Write("none.json", ValidationExport("P", "1.0.4", "0", "Passed"));
    EXPECT_EQ(ReadResultFile(folder.Path() + "/none.json")[0].Method, "spec") << "no key: the ten-run method";
}

// A log read in pieces, as a file is, of a size that splits CR LF pairs and UTF-8 characters.
class TPieces final : public TChunkSource {
public:
    TPieces(std::string_view content, std::size_t size) : content_(content), size_(size) {}
    std::string_view Next() override {
        const std::string_view piece = content_.substr(at_, size_);
        at_ += piece.size();
        return piece;
    }
    void Rewind() override { at_ = 0; }

private:
    std::string_view content_;
    std::size_t size_;
    std::size_t at_ = 0;
};

TEST(ResultsImport, ALogInPiecesOfAnySizeReadsAsAWholeOne) {
    const std::string utf8 = kGoodBlock + "\n\n" + Block({"Glyphtrace_QRV_SSE2_7_a\t0\t81\t119\t200"}) +
                             "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version 1.0.4 with compiler "
                             "settings: \"R- Q- O+\".\rOS: \"Caf\xC3\xA9\". CPU "
                             ":\"\xE2\x82\xAC\".\rGlyphtrace_RSK_Pas_1_b\t4\t1,5\t2\t3\r\r";
    std::string latin1 = utf8;
    latin1.replace(latin1.find("Caf\xC3\xA9"), 5, "Caf\xE9");
    for (const std::string& content : {utf8, latin1}) {
        const std::vector<TResultRun> whole = ReadLogRuns(kBenchmarkLog, content);
        ASSERT_EQ(whole.size(), 3u);
        EXPECT_EQ(whole[2].OsDescription, "Caf\xC3\xA9");
        for (std::size_t size = 1; size < 8; ++size) {
            TPieces pieces(content, size);
            std::vector<TResultRun> runs;
            ReadLogRuns(kBenchmarkLog, pieces, [&](TResultRun&& run) { runs.push_back(std::move(run)); });
            ASSERT_EQ(runs.size(), whole.size()) << size;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(RunContentKey(runs[i]), RunContentKey(whole[i])) << size;
                EXPECT_EQ(runs[i].FirstLine, whole[i].FirstLine) << size;
                EXPECT_EQ(runs[i].Date, whole[i].Date) << size;
                EXPECT_EQ(runs[i].OsDescription, whole[i].OsDescription) << size;
                EXPECT_EQ(runs[i].ProcessorDescription, whole[i].ProcessorDescription) << size;
            }
        }
    }
    // A line cut short is found at the end, whatever the piece it ends in.
    const std::string cut = utf8.substr(0, utf8.size() - 3);
    for (std::size_t size = 1; size < 8; ++size) {
        TPieces pieces(cut, size);
        try {
            ReadLogRuns(kBenchmarkLog, pieces, [](TResultRun&&) {});
            ADD_FAILURE() << size << ": read";
        } catch (const EImportRefused& refusal) {
            EXPECT_EQ(std::string(refusal.what()),
                      kBenchmarkLog + ": line 14: the block of line 12 is cut short in the middle of this line")
                << size;
        }
    }
}

// Scores in exponent form are written with the writer's decimal mark.
TEST(ResultsImport, ScoresWithACommaAsDecimalMarkReadAsWithAPoint) {
    TempFolder folder;
    folder.Write(kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_a\t0\t1,5E+08\t2,25E+08\t3,75E+08",
                                       "Glyphtrace_QRV_SSE2_7_b\t4\t1.5E+08\t2.25E+08\t3.75E+08"}));
    const auto runs = ReadResultFile(folder.Path() + "/" + kBenchmarkLog);
    ASSERT_EQ(runs.size(), 1u);
    for (const TResultRow& row : runs[0].Rows) {
        EXPECT_EQ(row.SubBench1, 1.5e8) << row.Name;
        EXPECT_EQ(row.SubBench2, 2.25e8) << row.Name;
        EXPECT_EQ(row.Bench, 3.75e8) << row.Name;
    }
}

// A file the import refuses, and the refusal's text after "<path>: ".
struct TRefusalCase {
    const char* What;
    std::string FileName;
    std::string Content;
    std::string Refusal;
};

// One line, after the file's path (which may hold a line break of its own).
void ExpectRefused(TResultsDatabase& results, const std::string& path, const TRefusalCase& test) {
    try {
        ImportResultFile(results, path);
        ADD_FAILURE() << test.What << ": imported";
    } catch (const EImportRefused& refusal) {
        const std::string message = refusal.what();
        EXPECT_TRUE(message.starts_with(path + ": " + test.Refusal)) << test.What << ": " << message;
        EXPECT_EQ(message.find('\n', path.size()), std::string::npos) << test.What << ": one line";
    }
}

TEST(ResultsImport, ADamagedFileIsRefusedWithItsLineAndNothingOfItIsStored) {
    const std::string good = "Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200";
    const std::vector<TRefusalCase> cases{
        {"cut in a row", kBenchmarkLog, kGoodBlock + kHeader1 + "\r\n" + kHeader2 + "\r\nGlyphtrace_QRV_SSE2_7_a\t0\t8",
         "line 8: the block of line 6 is cut short in the middle of this line"},
        {"cut after the first line", kBenchmarkLog, kGoodBlock + kHeader1,
         "line 6: the block is cut short after its first line"},
        {"a block inside a block", kBenchmarkLog, kHeader1 + "\r\n" + kHeader2 + "\r\n" + good + "\r\n" + kGoodBlock,
         "line 4: a block starts before the block of line 1 has ended: that one is cut short"},
        {"wrong column count", kBenchmarkLog, Block({good, "Glyphtrace_QRV_SSE2_7_b\t4\t80\t120"}),
         "line 4: a row of 4 fields (a result row has 2, 3 or 5, separated by tabs): "
         "\"Glyphtrace_QRV_SSE2_7_b\t4\t80\t120\""},
        // The text shown stops before a character it would cut, so that the line stays UTF-8.
        {"a long row cut in the message", kBenchmarkLog, Block({std::string(59, 'x') + "\xC3\xA9\t4\t80\t120"}),
         "line 3: a row of 4 fields (a result row has 2, 3 or 5, separated by tabs): \"" + std::string(59, 'x') +
             "...\""},
        {"unknown row kind", kBenchmarkLog, Block({good, "Glyphtrace_QRV_SSE2_7_b\tPassed\t1\t2\t3"}),
         "line 4: a row of no known kind: its second field \"Passed\" is neither \"Failed\" nor an alignment digit"},
        {"unknown verdict", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_b\t4\tMaybe"}),
         "line 3: a row of no known kind: a validation row ends in \"Passed\" or \"Failed\", not \"Maybe\""},
        {"not a number", kBenchmarkLog, Block({good, "Glyphtrace_QRV_SSE2_7_b\t4\t80\tfast\t200"}),
         "line 4: the SubBench2 score \"fast\" is not a number"},
        {"two decimal marks", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_b\t4\t1,5E+09\t2.5E+09\t4E+09"}),
         "line 3: the scores are written with two different decimal marks: "
         "\"Glyphtrace_QRV_SSE2_7_b\t4\t1,5E+09\t2.5E+09\t4E+09\""},
        // The export reader's number checks: a score no measurement gives, and a Bench that is no sum.
        {"a Bench of zero", kBenchmarkLog, Block({good, "Glyphtrace_QRV_SSE2_7_b\t4\t0\t0\t0"}),
         "line 4: the SubBench1 score 0 is none that a measurement gives: a score lies from 0.001 to 1000000000"},
        {"a negative Bench", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_b\t4\t20\t30\t-50"}),
         "line 3: the Bench score -50 is none that a measurement gives: a score lies from 0.001 to 1000000000"},
        {"a Bench that is no sum", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_b\t4\t80\t120\t150"}),
         "line 3: the Bench score 150 is not SubBench1 + SubBench2 (80 + 120)"},
        {"failed row with a score", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_b\tFailed\t9999\t12\t9999"}),
         "line 3: a failed row's scores read other than 9999: \"Glyphtrace_QRV_SSE2_7_b\tFailed\t9999\t12\t9999\""},
        {"no candidate name", kBenchmarkLog, Block({"QRV_SSE2\t0\t80\t120\t200"}),
         "line 3: \"QRV_SSE2\" is no candidate name (Glyphtrace_AUTHOR_TAG_NUMBER_COPY)"},
        {"no variant number", kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_x_a\t0\t80\t120\t200"}),
         "line 3: \"Glyphtrace_QRV_SSE2_x_a\" is no candidate name (Glyphtrace_AUTHOR_TAG_NUMBER_COPY)"},
        {"not text", kBenchmarkLog,
         kGoodBlock + std::string("\x7F"
                                  "ELF\x02\x01\x01\0\0\0",
                                  10),
         "line 6: is not text: it holds the byte 127 that no log line holds"},
        {"header of the other log", kBenchmarkLog,
         Block({good}, "[12/22/26 04:05:06] Running \"GlyphtraceBV\" validation version 1.0.4 with compiler "
                       "settings: \"R- Q- O+\"."),
         "line 1: is not the first line of a benchmark log's block"},
        {"first line without its settings", kBenchmarkLog,
         Block({good}, "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version 1.0.4 with compiler "
                       "settings: \"."),
         "line 1: is not the first line of a benchmark log's block"},
        {"second line without its processor", kBenchmarkLog, kHeader1 + "\r\nOS: \". CPU :\".\r\n" + good + "\r\n\r\n",
         "line 2: is not the second line of a block"},
        {"second header missing", kBenchmarkLog, kHeader1 + "\r\n" + good + "\r\n\r\n",
         "line 2: is not the second line of a block"},
        {"empty", kBenchmarkLog, "\r\n\r\n", "holds no block of a result log"},
        {"a line too long", kBenchmarkLog,
         kGoodBlock + Block({good}, "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version 1.0.4 with "
                                    "compiler settings: \"" +
                                        std::string(64 << 10, 'O') + "\"."),
         "line 6: is longer than 64 KiB, which no line of a result log is"},
        {"a block too long", kBenchmarkLog, kGoodBlock + Block(std::vector<std::string>(60'000, good)),
         "line 6: the block is longer than 2 MiB, which no block of a result log is"},
        {"block without rows", kBenchmarkLog, kGoodBlock + kHeader1 + "\r\n" + kHeader2 + "\r\n\r\n",
         "line 6: the block holds no rows: its empty line follows its two header lines"},
        {"export without rows", "export.json",
         "{\"context\": {\"program\": \"Glyphtrace B & V\", \"export_format\": 1, \"processor_identity\": "
         "\"P\"}, \"benchmarks\": []}",
         "holds no result rows: its \"benchmarks\" list has none"},
        {"not text under another name", "picture.png", std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         "line 2: is not text: it holds the byte 26 that no log line holds"},
        {"a folder", "Glyphtrace_1.0.4_Benchmark_X.txt/", "", "is a folder, not a file"},
        {"name of no log", "results.txt", kGoodBlock,
         "is named like no result log (Glyphtrace_<version>_Benchmark_<processor>.txt, ..._RelativeBenchmark_... or "
         "..._Validation_...), so the processor it was measured on is unknown"},
        {"unknown method", "method.json",
         "{\"context\": {\"program\": \"Glyphtrace B & V\", \"export_format\": 1, \"processor_identity\": \"P\", "
         "\"benchmark_method\": \"guess\"}, \"benchmarks\": []}",
         "names the benchmark method \"guess\" in its context, neither \"spec\" nor \"relative\""},
        {"cut export", "export.json", "{\"context\": {\"program\": \"Glyphtrace B & V\", ",
         "is truncated: its JSON ends before it is complete"},
        {"another program's JSON", "other.json", "{\"context\": {}, \"benchmarks\": []}",
         "is not an export of Glyphtrace B & V: its context names no such program"},
        {"a surrogate in an export's text", "export.json",
         "{\"context\": {\"program\": \"Glyphtrace B & V\", \"export_format\": 1, \"processor_identity\": "
         "\"X\xED\xA0\x80\"}, \"benchmarks\": []}",
         "is not JSON"},
    };
    for (const TRefusalCase& test : cases) {
        TempFolder folder;
        if (test.FileName.ends_with("/"))
            ASSERT_EQ(mkdir((folder.Path() + "/" + test.FileName).c_str(), 0755), 0);
        else
            folder.Write(test.FileName, test.Content);
        const std::string path = folder.Path() + "/" + test.FileName;
        const std::string database = folder.Path() + "/results.sqlite";
        TResultsDatabase results(database, TDatabaseAccess::Write);
        ExpectRefused(results, path, test);
        EXPECT_EQ(Count(database, "runs"), 0) << test.What;
        EXPECT_EQ(Count(database, "results"), 0) << test.What;
    }
}

TEST(ResultsImport, TheSameRunTwiceAddsNothingUnderAnyNameOrAsTheExportBesideItsBlock) {
    TempFolder folder;
    folder.Write(kBenchmarkLog, kGoodBlock);
    folder.Write("Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M85 (copy).txt", kGoodBlock);
    const std::string database = folder.Path() + "/results.sqlite";
    TResultsDatabase results(database, TDatabaseAccess::Write);

    const TImportCount first = ImportResultFile(results, folder.Path() + "/" + kBenchmarkLog);
    EXPECT_EQ(first.RunsAdded, 1);
    EXPECT_EQ(first.RowsAdded, 2);
    const TImportCount again = ImportResultFile(results, folder.Path() + "/" + kBenchmarkLog);
    EXPECT_EQ(again.RunsAdded, 0);
    EXPECT_EQ(again.RunsKnown, 1);

    // The export of the same rows, as switch J writes it beside the log.
    TExportContext context;
    context.ProgramVersion = "1.0.4";
    context.ProcessorIdentity = "Blended_SSE2_Intel_F6_M85";
    context.Date = "2026-12-22T04:05:06+00:00";
    WriteResultsJson(
        folder.Path() + "/export.json", context,
        RowsOfText({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200", "Glyphtrace_RSK_Pas_1_b\tFailed\t9999\t9999\t9999"}));
    EXPECT_EQ(ImportResultFile(results, folder.Path() + "/export.json").RunsKnown, 1);

    // A browser's or a file manager's copy of the log is the same processor: its copy mark is no part of it.
    for (const std::string copy : {" (1)", "(2)", " - Copy", " - Copy (3)"}) {
        const std::string name = "Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M85" + copy + ".txt";
        folder.Write(name, kGoodBlock);
        EXPECT_EQ(ReadResultFile(folder.Path() + "/" + name)[0].ProcessorIdentity, "Blended_SSE2_Intel_F6_M85");
        EXPECT_EQ(ImportResultFile(results, folder.Path() + "/" + name).RunsKnown, 1) << copy;
    }

    // Another processor's identity in the name makes it another run.
    folder.Write("Glyphtrace_1.0.4_Benchmark_Other.txt", kGoodBlock);
    EXPECT_EQ(ImportResultFile(results, folder.Path() + "/Glyphtrace_1.0.4_Benchmark_Other.txt").RunsAdded, 1);
    EXPECT_EQ(Count(database, "runs"), 2);
    EXPECT_EQ(Count(database, "results"), 4);
    EXPECT_EQ(Count(database, "machines"), 2);
}

// The content key joins these texts with newlines and tabs: one holding such a character could
// make two runs one ("P\n1.0.4" and "X" against "P" and "1.0.4\nX").
TEST(ResultsImport, ARunWhoseKeyedTextsHoldAControlCharacterIsRefusedNamingTheFile) {
    const std::vector<TRefusalCase> cases{
        {"identity", "a.json", ValidationExport("P\n1.0.4", "X", "0", "Passed"),
         "the processor identity holds the control character 10"},
        {"version", "b.json", ValidationExport("P", "1.0.4\nX", "0", "Passed"),
         "the program version holds the control character 10"},
        {"alignment digit", "c.json", ValidationExport("P", "1.0.4", "\t", "Passed"),
         "row 1: its alignment digit holds the control character 9"},
        {"verdict", "d.json", ValidationExport("P", "1.0.4", "0", "Passed\x1F"),
         "row 1: its verdict holds the control character 31"},
        {"identity of a log's name", "Glyphtrace_1.0.4_Benchmark_P\x01Q.txt", kGoodBlock,
         "line 1: the processor identity holds the control character 1"},
        {"version of a log's block", kBenchmarkLog,
         kGoodBlock + Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200"},
                            "[12/22/26 04:05:06] Running \"GlyphtraceBV\" benchmark version 1.0.4\tX with compiler "
                            "settings: \"R- Q- O+\"."),
         "line 6: the program version holds the control character 9"},
    };
    TempFolder folder;
    const std::string database = folder.Path() + "/results.sqlite";
    TResultsDatabase results(database, TDatabaseAccess::Write);
    for (const TRefusalCase& test : cases) {
        folder.Write(test.FileName, test.Content);
        const std::string path = folder.Path() + "/" + test.FileName;
        ExpectRefused(results, path, test);
    }
    EXPECT_EQ(Count(database, "runs"), 0);
}

// Databases of earlier versions hold keys of this very text: a run imported again must be known.
TEST(ResultsImport, TheContentKeyIsTheTextThatEarlierVersionsStored) {
    TResultRun run;
    run.ProcessorIdentity = "Blended_SSE2_Intel_F6_M85";
    run.ProgramVersion = "1.0.4";
    run.Rows = {{TRowKind::Benchmark, "Glyphtrace_QRV_SSE2_7_a", "Glyphtrace_QRV_SSE2_7", "0", 80.5, 120, 200.25, ""},
                {TRowKind::Validation, "Glyphtrace_QRV_SSE2_7_b", "Glyphtrace_QRV_SSE2_7", "4", {}, {}, {}, "Passed"}};
    EXPECT_EQ(RunContentKey(run),
              "Blended_SSE2_Intel_F6_M85\n1.0.4\nbenchmark\tGlyphtrace_QRV_SSE2_7_a\t0\t\t80.5\t120\t"
              "200.25\nvalidation\tGlyphtrace_QRV_SSE2_7_b\t4\tPassed\t-\t-\t-");
}

TEST(ResultsImport, AnExportIsOneRunWithTheProcessorOfItsContextAndToleratesFieldsItDoesNotKnow) {
    TempFolder folder;
    TExportContext context;
    context.ProgramVersion = "1.0.4";
    context.ProcessorIdentity = "SSE3_Intel";
    context.HostName = "bench-7";
    WriteResultsJson(folder.Path() + "/a.json", context,
                     RowsOfText({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200", "Glyphtrace_QRV_SSE2_7_b\t4\tPassed"}));
    // A later version adds context fields: they are passed over.
    std::string text = folder.Read("a.json");
    const std::size_t contextAt = text.find("\"context\": {");
    ASSERT_NE(contextAt, std::string::npos);
    text.insert(contextAt + 12, "\"relative_method\": {\"constant\": 3.5, \"method\": \"ratio\"}, \"iterations\": 7, ");
    folder.Write("b.json", text);
    folder.Write("bom.json", "\xEF\xBB\xBF" + text); // as an editor may save it
    ASSERT_EQ(ReadResultFile(folder.Path() + "/bom.json").size(), 1u);

    const auto runs = ReadResultFile(folder.Path() + "/b.json");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Source, TRunSource::Export);
    EXPECT_EQ(runs[0].ProcessorIdentity, "SSE3_Intel");
    EXPECT_EQ(runs[0].HostName, "bench-7");
    ASSERT_EQ(runs[0].Rows.size(), 2u);
    EXPECT_EQ(runs[0].Rows[0].Bench, 200);
    EXPECT_EQ(runs[0].Rows[0].SubBench1, 80);
    EXPECT_EQ(runs[0].Rows[1].Kind, TRowKind::Validation);
    EXPECT_EQ(runs[0].Rows[1].Verdict, "Passed");
}

// A database this version cannot read is left byte for byte as it was.
TEST(ResultsImport, ADatabaseOfAnotherLayoutOrProgramIsRefusedUntouched) {
    struct TCase {
        const char* What;
        const char* Sql; // run on a fresh SQLite file; empty for a file that is no database
        std::string Refusal;
    };
    const std::vector<TCase> cases{
        {"older layout",
         "PRAGMA application_id = 1195529810; PRAGMA user_version = 0; CREATE TABLE runs (id INTEGER PRIMARY KEY);",
         "holds layout version 0, older than version 3 that this glyphtrace-results reads; it is left as it is"},
        {"newer layout",
         "PRAGMA application_id = 1195529810; PRAGMA user_version = 4; CREATE TABLE runs (id INTEGER PRIMARY KEY);",
         "holds layout version 4, newer than version 3 that this glyphtrace-results reads; it is left as it is"},
        {"another program's", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');",
         "is no results database of glyphtrace-results (another program's SQLite file); it is left as it is"},
        {"no database", nullptr, "file is not a database"},
    };
    for (const TCase& test : cases) {
        TempFolder folder;
        const std::string path = folder.Path() + "/results.sqlite";
        if (test.Sql) {
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(handle, test.Sql, nullptr, nullptr, nullptr), SQLITE_OK) << test.What;
            sqlite3_close(handle);
        } else {
            folder.Write("results.sqlite", std::string(4096, 'x'));
        }
        const std::string before = folder.Read("results.sqlite");
        for (const TDatabaseAccess access : {TDatabaseAccess::Write, TDatabaseAccess::Read}) {
            try {
                TResultsDatabase database(path, access);
                ADD_FAILURE() << test.What << ": opened";
            } catch (const EResultsDatabase& refusal) {
                EXPECT_EQ(std::string(refusal.what()), path + ": " + test.Refusal) << test.What;
            }
        }
        EXPECT_EQ(folder.Read("results.sqlite"), before) << test.What;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"results.sqlite"}) << test.What << ": no journal left";
    }
}

// Another SQLite client (the sqlite3 shell, which leaves foreign keys off) deletes a run, or an earlier
// version's database already holds rows of a run that is gone.
TEST(ResultsImport, ARunDeletedByAnotherClientTakesItsRowsAlongAndOrphansNeverFailARank) {
    TempFolder folder;
    folder.Write(kBenchmarkLog, kGoodBlock + Block({"Glyphtrace_QRV_SSE2_7_a\t0\t81\t119\t200"}));
    const std::string database = folder.Path() + "/results.sqlite";
    {
        TResultsDatabase results(database, TDatabaseAccess::Write);
        ImportResultFile(results, folder.Path() + "/" + kBenchmarkLog);
    }
    const auto execute = [&](const char* sql) {
        sqlite3* handle = nullptr;
        sqlite3_open(database.c_str(), &handle);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
    };
    execute("DELETE FROM runs WHERE id = 1");
    EXPECT_EQ(Count(database, "results"), 1) << "the rows of the second run only";
    EXPECT_EQ(Count(database, "failed_results"), 0) << "the first run's failed row";
    // Orphans made behind the database's back: a row of no run, a row of no copy.
    execute(
        "INSERT INTO results (run_id, position, candidate_id, kind, alignment_digit, sub_bench1, sub_bench2, bench, "
        "verdict) VALUES (77, 0, 1, 0, '0', 1, 1, 2, ''), (2, 5, 99, 0, '0', 1, 1, 2, '')");
    TResultsDatabase results(database, TDatabaseAccess::Read);
    const std::vector<TRanking> rankings = RankStoredRuns(results, {});
    ASSERT_EQ(rankings.size(), 1u);
    const TRanking& ranking = rankings[0];
    ASSERT_EQ(ranking.Processors.size(), 1u);
    EXPECT_EQ(ranking.Processors[0].Runs, 1);
    ASSERT_EQ(ranking.Processors[0].Copies.size(), 1u);
    EXPECT_EQ(ranking.Processors[0].Copies[0].BenchRows, 1);
}

// A database of layout 1, as the first version laid it out and filled it, orphan rows and all.
constexpr const char* kLayout1Database = R"sql(
PRAGMA application_id = 1195529810; PRAGMA user_version = 1;
CREATE TABLE machines (id INTEGER PRIMARY KEY, identity TEXT NOT NULL UNIQUE);
CREATE TABLE candidates (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, family TEXT NOT NULL);
CREATE TABLE runs (id INTEGER PRIMARY KEY, content_key BLOB NOT NULL UNIQUE,
    machine_id INTEGER NOT NULL REFERENCES machines (id), source TEXT NOT NULL, run_date TEXT NOT NULL,
    program_name TEXT NOT NULL, program_version TEXT NOT NULL, build_settings TEXT NOT NULL,
    os_description TEXT NOT NULL, processor_description TEXT NOT NULL, host_name TEXT NOT NULL,
    file_name TEXT NOT NULL, first_line INTEGER NOT NULL, imported_at TEXT NOT NULL);
CREATE INDEX runs_by_machine ON runs (machine_id);
CREATE TABLE results (run_id INTEGER NOT NULL REFERENCES runs (id), position INTEGER NOT NULL,
    candidate_id INTEGER NOT NULL REFERENCES candidates (id), kind INTEGER NOT NULL,
    alignment_digit TEXT NOT NULL, sub_bench1 REAL, sub_bench2 REAL, bench REAL, verdict TEXT NOT NULL,
    PRIMARY KEY (run_id, position)) WITHOUT ROWID;
INSERT INTO machines VALUES (1, 'A');
INSERT INTO candidates VALUES (1, 'Glyphtrace_QRV_SSE2_7_a', 'Glyphtrace_QRV_SSE2_7');
INSERT INTO runs VALUES (1, x'01', 1, 'benchmark log', '22.12.26 04:05:06', 'GlyphtraceBV', '1.0.4', '', '', '',
    '', 'Glyphtrace_1.0.4_Benchmark_A.txt', 6, '2026-12-30T10:00:00+00:00');
INSERT INTO runs VALUES (2, x'02', 1, 'export', '2026-12-23T04:05:06+01:00', '', '1.0.4', '', '', '', '', 'a.json',
    0, '2026-12-30T10:00:00+00:00');
INSERT INTO results VALUES (1, 0, 1, 0, '0', 80, 120, 200, ''), (2, 0, 1, 0, '0', 81, 120, 201, ''),
    (3, 0, 1, 0, '0', 1, 1, 2, ''), (1, 1, 1, 1, '', NULL, NULL, NULL, 'Failed');
)sql";

// Opened by this version, for reading or writing, it keeps every run in the new layout; only where it
// may not be written is it left as it is.
TEST(ResultsImport, ADatabaseOfLayout1IsBroughtUpToDateAndKeepsEveryRun) {
    for (const TDatabaseAccess access : {TDatabaseAccess::Read, TDatabaseAccess::Write}) {
        TempFolder folder;
        const std::string path = folder.Path() + "/results.sqlite";
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(handle, kLayout1Database, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(handle);
        sqlite3_close(handle);
        {
            TResultsDatabase database(path, access);
            EXPECT_EQ(RunsText(database, {}),
                      "#1  A  benchmark log (spec)  [2026-12-22T04:05:06]  version 1.0.4  2 rows  "
                      "Glyphtrace_1.0.4_Benchmark_A.txt:6\n"
                      "#2  A  export (spec)  [2026-12-23T04:05:06+01:00]  version 1.0.4  1 row  a.json\n");
        }
        EXPECT_EQ(Count(path, "results"), 3) << "the orphan row goes";
        EXPECT_EQ(Count(path, "failed_results"), 1) << "the failed row marks";
        TResultsDatabase again(path, TDatabaseAccess::Write);
        again.Connection().Execute("DELETE FROM runs WHERE id = 1");
        EXPECT_EQ(Count(path, "results"), 1) << "the cascade";
        EXPECT_EQ(Count(path, "failed_results"), 0);
    }
}

// A run records who stored it; a database of layout 2, which did not, keeps every run with no one named.
TEST(ResultsImport, ARunRecordsWhoStoredItAndLayout2IsBroughtUpToDate) {
    TempFolder folder;
    const std::string path = folder.Path() + "/results.sqlite";
    folder.Write(kBenchmarkLog, Block({"Glyphtrace_QRV_SSE2_7_a\t0\t80\t120\t200"}));
    std::string listed;
    {
        TResultsDatabase database(path, TDatabaseAccess::Write);
        ImportResultFile(database, folder.Path() + "/" + kBenchmarkLog);
        TStatement who(database.Connection(), "SELECT submitted_by FROM runs");
        ASSERT_TRUE(who.Step());
        EXPECT_EQ(who.Text(0), UserName());
        who.Reset();
        listed = RunsText(database, {});
        database.Connection().Execute("ALTER TABLE runs DROP COLUMN submitted_by; PRAGMA user_version = 2");
    }
    TResultsDatabase database(path, TDatabaseAccess::Read);
    EXPECT_EQ(RunsText(database, {}), listed);
    TStatement who(database.Connection(), "SELECT submitted_by FROM runs");
    ASSERT_TRUE(who.Step());
    EXPECT_EQ(who.Text(0), "");
    who.Reset();
    TStatement version(database.Connection(), "PRAGMA user_version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Integer(0), 3);
    version.Reset();
}

// `blocks` blocks of 124 rows each, no two alike.
std::string ManyBlocks(int blocks) {
    std::string log;
    for (int block = 0; block < blocks; ++block) {
        std::vector<std::string> rows;
        for (int copy = 0; copy < 124; ++copy)
            rows.push_back("Glyphtrace_QRV_SSE2_" + std::to_string(copy / 4) + "_" + "abcd"[copy % 4] + "\t0\t" +
                           std::to_string(block + 1) + "\t" + std::to_string(copy + 1) + "\t" +
                           std::to_string(block + copy + 2));
        log += Block(rows);
    }
    return log;
}

std::uintmax_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text.append(piece);
    return text;
}

// The export of the damaged-file cases with `rest` after its empty list.
std::string ExportWith(const std::string& rest) {
    return "{\"context\": {\"program\": \"Glyphtrace B & V\", \"export_format\": 1, \"processor_identity\": \"P\"}, "
           "\"benchmarks\": []" +
           rest + "}";
}

// A log is read a block at a time, so its size does not matter; an export is read whole, and what
// the reader does not use is not kept. The files are those that took many times their size.
TEST(ResultsImport, TheMemoryAnImportTakesIsABlocksOrForAnExportLittleMoreThanTheFile) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct TCase {
        const char* What;
        std::string FileName;
        std::string Content;
        std::size_t MostHeapBytes;
    };
    const std::vector<TCase> cases{
        {"log of empty lines", kBenchmarkLog, std::string(4 * kMiB, '\n'), kMiB},
        {"log of many blocks", kBenchmarkLog, ManyBlocks(1500), kMiB},
        {"arrays in arrays under an unknown key", "nested.json",
         ExportWith(", \"unknown\": " + std::string(2 * kMiB, '[') + std::string(2 * kMiB, ']')), 6 * kMiB},
        {"numbers under an unknown key", "numbers.json",
         ExportWith(", \"unknown\": [" + Repeated("0,", 2 * kMiB) + "0]"), 6 * kMiB},
    };
    for (const TCase& test : cases) {
        TempFolder folder;
        folder.Write(test.FileName, test.Content);
        TResultsDatabase results(folder.Path() + "/results.sqlite", TDatabaseAccess::Write);
        const THeapPeak peak;
        try {
            ImportResultFile(results, folder.Path() + "/" + test.FileName);
        } catch (const EImportRefused&) {}
        EXPECT_LT(peak.Bytes(), test.MostHeapBytes) << test.What << ", " << test.Content.size() << " bytes";
    }
}

// An import killed in the middle of its transaction leaves its journal behind, hot: the database
// file holds some of the transaction's pages, and only playing the journal back makes it whole.
TEST(ResultsImport, AReaderReadsWhatWasCommittedBeforeAnImportWasKilled) {
    TempFolder folder;
    folder.Write(kBenchmarkLog, kGoodBlock);
    const std::string database = folder.Path() + "/results.sqlite";
    {
        TResultsDatabase results(database, TDatabaseAccess::Write);
        ImportResultFile(results, folder.Path() + "/" + kBenchmarkLog);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* handle = nullptr;
        sqlite3_open(database.c_str(), &handle);
        // A small cache, so that the transaction's pages go to the file before it ends.
        sqlite3_exec(handle,
                     "PRAGMA cache_size = 4; BEGIN IMMEDIATE; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                     "FROM n WHERE i < 2000) INSERT INTO machines (identity) SELECT printf('%.500c%d', 'x', i) FROM n;",
                     nullptr, nullptr, nullptr);
        _exit(0); // killed: no commit, no rollback
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_GT(FileSize(database + "-journal"), 0u) << "the killed import's journal";

    TResultsDatabase results(database, TDatabaseAccess::Read);
    EXPECT_EQ(MachinesText(results).substr(0, 30), "Blended_SSE2_Intel_F6_M85: 1 r");
    EXPECT_EQ(Count(database, "machines"), 1);
}

// A full disk, as the file-size limit makes one, reached while the transaction's pages go to the file
// (more than the cache holds): the failed import gives the space back.
TEST(ResultsImport, AnImportThatFillsTheDiskIsRolledBackAndLeavesTheDatabaseAsItWas) {
    TempFolder folder;
    folder.Write(kBenchmarkLog, kGoodBlock);
    folder.Write("Glyphtrace_1.0.4_Benchmark_Large.txt", ManyBlocks(1000));
    const std::string database = folder.Path() + "/results.sqlite";
    TResultsDatabase results(database, TDatabaseAccess::Write);
    ImportResultFile(results, folder.Path() + "/" + kBenchmarkLog);
    const std::uintmax_t size = FileSize(database);
    {
        FileSizeLimit limit(size + (64 << 10));
        EXPECT_THROW(ImportResultFile(results, folder.Path() + "/Glyphtrace_1.0.4_Benchmark_Large.txt"),
                     EResultsDatabase);
        EXPECT_EQ(FileSize(database), size);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Glyphtrace_1.0.4_Benchmark_Blended_SSE2_Intel_F6_M85.txt",
                                                            "Glyphtrace_1.0.4_Benchmark_Large.txt", "results.sqlite"}))
            << "no journal left";
    }
    EXPECT_EQ(Count(database, "runs"), 1);
    folder.Write("Glyphtrace_1.0.4_Benchmark_Other.txt", kGoodBlock);
    EXPECT_EQ(ImportResultFile(results, folder.Path() + "/Glyphtrace_1.0.4_Benchmark_Other.txt").RunsAdded, 1);
}

// Opening a FIFO would wait for a writer, and a device is no file to keep runs in. The test holds the
// FIFO open itself, so that a reader that did open it would not wait.
TEST(ResultsImport, ADatabasePathThatIsNoRegularFileIsRefusedWithWhatItIs) {
    TempFolder folder;
    const std::string fifo = folder.Path() + "/fifo.sqlite";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(mkdir((folder.Path() + "/folder.sqlite").c_str(), 0755), 0);
    struct TCase {
        std::string Path;
        TDatabaseAccess Access;
        const char* Problem;
    };
    std::vector<TCase> cases{
        {fifo, TDatabaseAccess::Read, "It is a FIFO"},
        {fifo, TDatabaseAccess::Write, "It is a FIFO"},
        {folder.Path() + "/folder.sqlite", TDatabaseAccess::Read, "It is a folder"},
        {folder.Path() + "/folder.sqlite", TDatabaseAccess::Write, "It is a folder"},
    };
    std::vector<std::string> names{"fifo.sqlite", "folder.sqlite"};
    if (geteuid() == 0) {
        // A device node of the test's own, and another user's link in a shared folder to an empty file,
        // which SQLite would take for an empty database and lay its tables out in.
        ASSERT_EQ(mknod((folder.Path() + "/null.sqlite").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        ASSERT_EQ(mkdir((folder.Path() + "/shared").c_str(), 01777), 0);
        ASSERT_EQ(chmod((folder.Path() + "/shared").c_str(), 01777), 0);
        folder.Write("victim.sqlite", "");
        const std::string link = folder.Path() + "/shared/r.sqlite";
        ASSERT_EQ(symlink((folder.Path() + "/victim.sqlite").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        for (const TDatabaseAccess access : {TDatabaseAccess::Read, TDatabaseAccess::Write}) {
            cases.push_back({folder.Path() + "/null.sqlite", access, "It is a device"});
            cases.push_back({link, access, "It is a link owned by another user, in a folder that everybody may write"});
        }
        names = {"fifo.sqlite", "folder.sqlite", "null.sqlite", "shared", "victim.sqlite"};
    }
    for (const TCase& test : cases) {
        try {
            TResultsDatabase database(test.Path, test.Access);
            ADD_FAILURE() << test.Path << ": opened";
        } catch (const EResultsDatabase& refusal) {
            EXPECT_EQ(std::string(refusal.what()),
                      test.Path + ": cannot be opened as a results database. " + test.Problem);
        }
    }
    close(held);
    EXPECT_EQ(folder.Names(), names);
    if (geteuid() == 0) {
        EXPECT_EQ(folder.Read("victim.sqlite"), "");
    }
}

TEST(ResultsImport, ReadingNeedsTheDatabaseAndWritingMakesItAndItsFolder) {
    TempFolder folder;
    // Neither of the two folders in this path exists yet.
    const std::string path = folder.Path() + "/data/GlyphtraceBV/results.sqlite";
    EXPECT_THROW(TResultsDatabase(path, TDatabaseAccess::Read), EResultsDatabase);
    // The refused attempt to read must leave nothing behind.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    { TResultsDatabase database(path, TDatabaseAccess::Write); }
    // 0 and not -1: opening for writing has already made the tables, before any run is stored.
    EXPECT_EQ(Count(path, "runs"), 0);
    EXPECT_NO_THROW(TResultsDatabase(path, TDatabaseAccess::Read));
}

} // namespace
