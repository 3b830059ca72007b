#include "ResultsJson.h"
#include "TempFolder.h"
#include "TextRows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace glyphtrace;
using nlohmann::json;

namespace {

// Returns a fresh context on each call, so a test can change its copy without touching another
// test. The values are chosen so that a wrong conversion or a mixed-up field shows in the output.
TExportContext SampleContext() {
    TExportContext context;
    context.Date = "2026-12-22T10:11:12+01:00";
    context.HostName = "bench-host";
    context.Executable = "/opt/glyphtrace/GlyphtraceBV";
    context.NumCpus = 8;
    // The fraction matters: the export holds 2446, the rounded value, where cutting off the
    // decimals would give 2445.
    context.MhzPerCpu = 2445.6;
    context.Caches = {{"Data", 1, 32768}, {"Unified", 2, 524288}};
    context.BuildType = "release";
    context.ProgramVersion = "1.0.4";
    context.BuildSettings = "R- Q- O+";
    // The single byte E9 is not valid UTF-8 on its own, and JSON text must be UTF-8. The tests
    // expect it back as the two bytes C3 A9, while the comma in 2445,6 stays as it is.
    context.ProcessorDescription = "Caf\xE9 CPU (GenuineIntel, type 0), 2445,6 MHz"; // Latin-1
    context.OsDescription = "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) #1 SMP";
    context.Extensions = "Intel MMX SSE SSE2 SSE3";
    context.ProcessorIdentity = "Blended_SSE2_Intel_F6_M15";
    context.PinnedProcessor = 3;
    // Not the benchmark's figures: the export writes whatever its caller measured with.
    context.SubBench1CallsPerRepetition = 2250;
    // Differs from the SubBench1 count so that the "iterations" of an entry tell which of the two
    // was used.
    context.SubBench2CallsPerRepetition = 1584;
    // Larger than the number of times a row occurs in kMixedRows, which shows that "repetitions"
    // comes from the context and is not counted from the rows.
    context.Repetitions = 7;
    return context;
}

// A measured row run twice, a failed row, a validation row and an alignment row.
const std::vector<std::string> kMixedRows = {
    "Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80",
    "Glyphtrace_QRV_SSE2_7_a\tC\t33\t49\t82",
    "Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999",
    "Glyphtrace_RSK_IA32_2_c\t4\tPassed",
    "Glyphtrace_RSK_IA32_2_d\tA",
};

TEST(ResultsJson, ContextHoldsGoogleBenchmarksKeysAndThisProgramsOwn) {
    const json context = json::parse(ResultsJsonText(SampleContext(), {}))["context"];
    EXPECT_EQ(context["date"], "2026-12-22T10:11:12+01:00");
    EXPECT_EQ(context["host_name"], "bench-host");
    EXPECT_EQ(context["executable"], "/opt/glyphtrace/GlyphtraceBV");
    EXPECT_EQ(context["num_cpus"], 8);
    EXPECT_EQ(context["mhz_per_cpu"], 2446);
    EXPECT_EQ(context["caches"], json::parse(R"([{"type": "Data", "level": 1, "size": 32768},
                                                 {"type": "Unified", "level": 2, "size": 524288}])"));
    EXPECT_EQ(context["library_build_type"], "release");
    EXPECT_EQ(context["program"], "Glyphtrace B & V");
    EXPECT_EQ(context["export_format"], 1);
    EXPECT_EQ(context["program_version"], "1.0.4");
    EXPECT_EQ(context["build_settings"], "R- Q- O+");
    EXPECT_EQ(context["processor_description"], "Caf\xC3\xA9 CPU (GenuineIntel, type 0), 2445,6 MHz");
    EXPECT_EQ(context["os_description"], "Debian GNU/Linux 12 (bookworm) (Linux.6.1.0) #1 SMP");
    EXPECT_EQ(context["extensions"], "Intel MMX SSE SSE2 SSE3");
    EXPECT_EQ(context["processor_identity"], "Blended_SSE2_Intel_F6_M15");
    EXPECT_EQ(context["benchmark_processor_pinned"], true);
    EXPECT_EQ(context["benchmark_processor"], 3);

    TExportContext unpinned = SampleContext();
    unpinned.PinnedProcessor.reset();
    const json other = json::parse(ResultsJsonText(unpinned, {}))["context"];
    EXPECT_EQ(other["benchmark_processor_pinned"], false);
    EXPECT_TRUE(other["benchmark_processor"].is_null());
}

TEST(ResultsJson, EveryRowBecomesEntriesWithEveryField) {
    const json entries = json::parse(ResultsJsonText(SampleContext(), RowsOfText(kMixedRows)))["benchmarks"];
    struct TExpected {
        const char* Name;
        int Family, Instance, Repetition;
        long long Iterations;
        double Milliseconds;
        const char* Error; // "" for a measured entry
        const char* Kind;
        const char* Row;
    };
    const TExpected expected[] = {
        {"Glyphtrace_QRV_SSE2_7_a/SubBench1", 0, 0, 0, 2250, 31, "", "benchmark", kMixedRows[0].c_str()},
        {"Glyphtrace_QRV_SSE2_7_a/SubBench2", 0, 1, 0, 1584, 49 / 0.98, "", "benchmark", kMixedRows[0].c_str()},
        {"Glyphtrace_QRV_SSE2_7_a/SubBench1", 0, 0, 1, 2250, 33, "", "benchmark", kMixedRows[1].c_str()},
        {"Glyphtrace_QRV_SSE2_7_a/SubBench2", 0, 1, 1, 1584, 49 / 0.98, "", "benchmark", kMixedRows[1].c_str()},
        {"Glyphtrace_TMW_Pas_11_b/SubBench1", 1, 0, 0, 0, 0,
         "Failed row: the measurement raised an error, there is no score", "failed", kMixedRows[2].c_str()},
        {"Glyphtrace_TMW_Pas_11_b/SubBench2", 1, 1, 0, 0, 0,
         "Failed row: the measurement raised an error, there is no score", "failed", kMixedRows[2].c_str()},
        {"Glyphtrace_RSK_IA32_2_c/Validation", 2, 2, 0, 0, 0, "Validation row: Passed, not a measurement", "validation",
         kMixedRows[3].c_str()},
        {"Glyphtrace_RSK_IA32_2_d/AlignCheck", 3, 3, 0, 0, 0, "Alignment row: not a measurement", "alignment",
         kMixedRows[4].c_str()},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json& entry = entries[i];
        const TExpected& e = expected[i];
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(entry["name"], e.Name);
        EXPECT_EQ(entry["run_name"], e.Name);
        EXPECT_EQ(entry["family_index"], e.Family);
        EXPECT_EQ(entry["per_family_instance_index"], e.Instance);
        EXPECT_EQ(entry["run_type"], "iteration");
        EXPECT_EQ(entry["repetitions"], 7);
        EXPECT_EQ(entry["repetition_index"], e.Repetition);
        EXPECT_EQ(entry["threads"], 1);
        EXPECT_EQ(entry["iterations"], e.Iterations);
        EXPECT_DOUBLE_EQ(entry["real_time"].get<double>(), e.Milliseconds);
        EXPECT_DOUBLE_EQ(entry["cpu_time"].get<double>(), e.Milliseconds);
        EXPECT_EQ(entry["time_unit"], "ms");
        EXPECT_EQ(entry.contains("error_occurred"), *e.Error != '\0');
        if (*e.Error) {
            EXPECT_EQ(entry["error_occurred"], true);
            EXPECT_EQ(entry["error_message"], e.Error);
            EXPECT_FALSE(entry.contains("score")) << "an unmeasured row has no score, not 9999";
            EXPECT_FALSE(entry.contains("bench"));
        }
        EXPECT_EQ(entry["row_kind"], e.Kind);
        EXPECT_EQ(entry["row"], e.Row);
    }
    // The candidate's parts, its digit and its scores.
    const json& first = entries[1];
    EXPECT_EQ(first["alignment_digit"], "C");
    EXPECT_EQ(first["family"], "Glyphtrace_QRV_SSE2_7");
    EXPECT_EQ(first["author"], "QRV");
    EXPECT_EQ(first["tag"], "SSE2");
    EXPECT_EQ(first["variant"], 7);
    EXPECT_EQ(first["copy"], "a");
    EXPECT_EQ(first["score"], 49);
    EXPECT_EQ(first["bench"], 80);
    EXPECT_EQ(entries[2]["score"], 33);
    EXPECT_EQ(entries[2]["bench"], 82);
    EXPECT_FALSE(entries[4].contains("alignment_digit")) << "a failed row has no digit";
    EXPECT_EQ(entries[4]["family"], "Glyphtrace_TMW_Pas_11");
    EXPECT_EQ(entries[4]["verdict"], "Failed");
    EXPECT_EQ(entries[6]["verdict"], "Passed");
    EXPECT_EQ(entries[6]["alignment_digit"], "4");
    EXPECT_EQ(entries[7]["alignment_digit"], "A");
    EXPECT_FALSE(entries[7].contains("verdict"));
}

TEST(ResultsJson, AnEmptyViewGivesAnEmptyListAndARowOfNoKindStaysVisible) {
    EXPECT_EQ(json::parse(ResultsJsonText(SampleContext(), {}))["benchmarks"], json::array());
    const json entries = json::parse(ResultsJsonText(SampleContext(), RowsOfText({"a note", "x\t1.5"})))["benchmarks"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["name"], "a note/Row");
    EXPECT_EQ(entries[0]["error_message"], "Not a result row");
    EXPECT_EQ(entries[1]["name"], "x\t1.5/Row");
    EXPECT_FALSE(entries[1].contains("family"));
}

TEST(ResultsJson, WrittenThenReadBack) {
    TempFolder work;
    const std::string file = work.Path() + "/results.json";
    work.Write("results.json", "the old file");
    WriteResultsJson(file, SampleContext(), RowsOfText(kMixedRows));
    EXPECT_EQ(work.Names(), std::vector<std::string>{"results.json"}) << "no temporary file stays behind";

    const TResultsExport results = ReadResultsExport(file);
    EXPECT_EQ(results.FileName, file);
    EXPECT_EQ(results.Date, "2026-12-22T10:11:12+01:00");
    EXPECT_EQ(results.HostName, "bench-host");
    EXPECT_EQ(results.ProgramVersion, "1.0.4");
    EXPECT_EQ(results.ProcessorDescription, "Caf\xC3\xA9 CPU (GenuineIntel, type 0), 2445,6 MHz");
    EXPECT_EQ(results.ProcessorIdentity, "Blended_SSE2_Intel_F6_M15");
    EXPECT_EQ(results.PinnedProcessor, 3u);
    struct TExpected {
        const char* Name;
        const char* Kind;
        std::optional<double> SubBench1, SubBench2, Bench;
        const char* Digit;
        const char* Verdict;
        int Repetition;
    };
    const TExpected expected[] = {
        {"Glyphtrace_QRV_SSE2_7_a", "benchmark", 31, 49, 80, "C", "", 0},
        {"Glyphtrace_QRV_SSE2_7_a", "benchmark", 33, 49, 82, "C", "", 1},
        {"Glyphtrace_TMW_Pas_11_b", "failed", {}, {}, {}, "", "Failed", 0},
        {"Glyphtrace_RSK_IA32_2_c", "validation", {}, {}, {}, "4", "Passed", 0},
        {"Glyphtrace_RSK_IA32_2_d", "alignment", {}, {}, {}, "A", "", 0},
    };
    ASSERT_EQ(results.Scores.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TExportedScore& score = results.Scores[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(score.Name, expected[i].Name);
        EXPECT_EQ(score.Kind, expected[i].Kind);
        EXPECT_EQ(score.SubBench1, expected[i].SubBench1);
        EXPECT_EQ(score.SubBench2, expected[i].SubBench2);
        EXPECT_EQ(score.Bench, expected[i].Bench);
        EXPECT_EQ(score.AlignmentDigit, expected[i].Digit);
        EXPECT_EQ(score.Verdict, expected[i].Verdict);
        EXPECT_EQ(score.Repetition, expected[i].Repetition);
    }
}

TEST(ResultsJson, AFailedWriteKeepsTheOldFile) {
    TempFolder work;
    EXPECT_THROW(
        WriteResultsJson(work.Path() + "/no such folder/results.json", SampleContext(), RowsOfText(kMixedRows)),
        std::runtime_error);
    EXPECT_TRUE(work.Names().empty());
}

// Files that are not an export this program can compare; each message names the file and the fault.
TEST(ResultsJson, TheReaderSaysWhichFileIsWrongAndHow) {
    TempFolder work;
    const std::string good = ResultsJsonText(SampleContext(), RowsOfText(kMixedRows));
    json duplicated = json::parse(good);
    duplicated["benchmarks"].push_back(duplicated["benchmarks"][0]);
    json halfRow = json::parse(good);
    halfRow["benchmarks"].erase(1);
    json unnamed = json::parse(good);
    unnamed["benchmarks"][3].erase("name");
    json misnamed = json::parse(good);
    misnamed["benchmarks"][6]["name"] = "Glyphtrace_RSK_IA32_2_c/SubBench1";
    json unscored = json::parse(good);
    unscored["benchmarks"][0].erase("score");
    json disagreeing = json::parse(good);
    disagreeing["benchmarks"][1]["bench"] = 81;
    json newer = json::parse(good);
    newer["context"]["export_format"] = 2;
    // Numbers no measurement gives, and one no double holds.
    const auto withBench = [&](double bench) {
        json changed = json::parse(good);
        changed["benchmarks"][0]["bench"] = bench;
        return changed.dump();
    };
    json unheardOfScore = json::parse(good);
    unheardOfScore["benchmarks"][1]["score"] = 1e10;
    json processor = json::parse(good);
    processor["context"]["benchmark_processor"] = 1e12;
    std::string overflowing = withBench(123456);
    overflowing.replace(overflowing.find("123456"), 6, "1e400");
    // Deeper than the reader goes, and more entries than it takes.
    std::string deep = good;
    deep.insert(deep.rfind('}'), ", \"unknown\": " + std::string(64, '[') + std::string(64, ']'));
    json crowded = json::parse(good);
    crowded["benchmarks"] = json::array();
    for (int i = 0; i <= 100'000; ++i)
        crowded["benchmarks"].push_back(
            {{"name", "Glyphtrace_QRV_SSE2_7_a/Row"}, {"row_kind", "other"}, {"repetition_index", i}});
    // What Google Benchmark itself writes: the right layout, but not this program's export.
    const std::string foreign = R"({"context": {"date": "2026-12-22T09:21:57+00:00", "num_cpus": 15},
        "benchmarks": [{"name": "BM_Copy/8", "run_type": "iteration", "iterations": 10, "real_time": 1.5,
                        "cpu_time": 1.5, "time_unit": "ns"}]})";
    struct TCase {
        const char* File;
        std::string Content;
        const char* Fault;
    };
    const TCase cases[] = {
        {"empty.json", "", "is empty"},
        {"truncated.json", good.substr(0, good.size() / 2), "is truncated"},
        {"text.json", "Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80\r\n", "is not JSON"},
        {"list.json", "[1, 2]", "is not a benchmark results file"},
        {"foreign.json", foreign, "is not an export of Glyphtrace B & V"},
        {"newer.json", newer.dump(), "another format"},
        {"duplicated.json", duplicated.dump(), "holds \"Glyphtrace_QRV_SSE2_7_a/SubBench1\" twice (repetition 0)"},
        {"half.json", halfRow.dump(), "only one of the SubBench1 and SubBench2 entries of \"Glyphtrace_QRV_SSE2_7_a\""},
        {"unnamed.json", unnamed.dump(), "entry 4 has no name"},
        {"misnamed.json", misnamed.dump(), "is not named after its row"},
        {"unscored.json", unscored.dump(), "has no number \"score\""},
        {"disagreeing.json", disagreeing.dump(), "another Bench score"},
        {"huge.json", withBench(1e64),
         "entry 1 (\"Glyphtrace_QRV_SSE2_7_a/SubBench1\") has the \"bench\" 1e+64, which no measurement gives: a "
         "score lies from 0.001 to 1000000000"},
        {"tiny.json", withBench(5e-324), "has the \"bench\" 5e-324, which no measurement gives"},
        {"zero.json", withBench(0), "has the \"bench\" 0.0, which no measurement gives"},
        {"negative.json", withBench(-80), "has the \"bench\" -80.0, which no measurement gives"},
        {"unheard-of.json", unheardOfScore.dump(),
         "entry 2 (\"Glyphtrace_QRV_SSE2_7_a/SubBench2\") has the \"score\" 10000000000.0"},
        {"overflowing.json", overflowing,
         "entry 1 holds what no export of this program holds: number overflow parsing '1e400'"},
        {"deep.json", deep, "nests its arrays and objects deeper than 64 levels, which no export of this program does"},
        {"crowded.json", crowded.dump(), "holds more than 100000 entries, more than any export of this program"},
        {"processor.json", processor.dump(),
         "names no processor in its context: \"benchmark_processor\" is 1000000000000.0"},
    };
    for (const TCase& c : cases) {
        work.Write(c.File, c.Content);
        const std::string path = work.Path() + "/" + c.File;
        try {
            ReadResultsExport(path);
            ADD_FAILURE() << c.File << " was read";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("\"" + path + "\" ")) << message;
            EXPECT_NE(message.find(c.Fault), std::string::npos) << message;
        }
    }
    // Files that are not read at all: none, a folder, one larger than any export (sparse: it takes no disk).
    ASSERT_EQ(mkdir((work.Path() + "/folder.json").c_str(), 0755), 0);
    const std::string large = work.Path() + "/large.json";
    work.Write("large.json", "");
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(kMaxExportBytes) + 1), 0);
    const std::pair<const char*, const char*> unread[] = {{"missing.json", "No such file or directory"},
                                                          {"folder.json", "It is a folder"},
                                                          {"large.json", "It holds more than 256 MiB"}};
    for (const auto& [file, reason] : unread) {
        const std::string path = work.Path() + "/" + file;
        try {
            ReadResultsExport(path);
            ADD_FAILURE() << file << " was read";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "\"" + path + "\" cannot be read: " + reason);
        }
    }
}

// They are not kept, so that they take no memory; the values that are used are read as before.
TEST(ResultsJson, TheReaderPassesOverWhatItDoesNotUseUpToItsNestingLimit) {
    const std::string good = ResultsJsonText(SampleContext(), RowsOfText(kMixedRows));
    json added = json::parse(good);
    added["unknown"] = json::parse(std::string(63, '[') + std::string(63, ']'));
    added["context"]["relative_method"] = {{"constant", {1, 2, 3}}};
    added["context"]["processor_identity"] = {{"nested", "no text"}};
    added["benchmarks"][0]["counters"] = {{"calls", {4, 5}}};
    const TResultsExport plain = ReadResultsExportText("good.json", good);
    const TResultsExport read = ReadResultsExportText("added.json", added.dump());
    EXPECT_EQ(read.ProcessorIdentity, "") << "a value of a used key that is no text";
    EXPECT_EQ(read.ProgramVersion, plain.ProgramVersion);
    ASSERT_EQ(read.Scores.size(), plain.Scores.size());
    for (std::size_t i = 0; i < read.Scores.size(); ++i) {
        EXPECT_EQ(read.Scores[i].Name, plain.Scores[i].Name);
        EXPECT_EQ(read.Scores[i].Bench, plain.Scores[i].Bench);
        EXPECT_EQ(read.Scores[i].SubBench1, plain.Scores[i].SubBench1);
        EXPECT_EQ(read.Scores[i].Verdict, plain.Scores[i].Verdict);
    }
}

// The entries are taken as the parser finishes each one, also before the context that names the program.
TEST(ResultsJson, TheReaderTakesEntriesInEitherOrderOfContextAndList) {
    json document = json::parse(ResultsJsonText(SampleContext(), RowsOfText(kMixedRows)));
    const std::string listFirst =
        R"({"benchmarks": )" + document["benchmarks"].dump() + R"(, "context": )" + document["context"].dump() + "}";
    const TResultsExport results = ReadResultsExportText("list-first.json", listFirst);
    EXPECT_EQ(results.Scores.size(), 5u);
    EXPECT_EQ(results.HostName, "bench-host");
}

} // namespace

namespace {

TEST(ResultsJson, ARelativeRunRecordsItsMethodAndReferenceAndEachRowsIntervalsAndRankGroup) {
    TExportContext context = SampleContext();
    EXPECT_EQ(json::parse(ResultsJsonText(context, {}))["context"]["benchmark_method"], "spec");
    EXPECT_FALSE(json::parse(ResultsJsonText(context, {}))["context"].contains("reference_subbench1"));

    context.BenchmarkMethod = "relative";
    context.ReferenceSubBench1 = 162;
    context.ReferenceSubBench2 = 304.5;
    std::vector<TReportRow> rows =
        RowsOfText({"Glyphtrace_QRV_SSE2_7_a\tC\t98\t147\t245", "Glyphtrace_QRV_SSE2_10_b\t4\t99\t147\t246",
                    "Glyphtrace_RSK_Pas_1_a\t8\t210\t400\t610", "Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999"});
    rows[0].Uncertainty = TRowUncertainty{{97, 99}, {146, 148.96}, {243, 247}, 245.2, {}};
    rows[1].Uncertainty = TRowUncertainty{{98, 100}, {146, 148}, {245, 248}, 246.1, {}};
    rows[2].Uncertainty = TRowUncertainty{{205, 215}, {395, 405}, {600, 620}, 610, {}};
    const json uncalibrated = json::parse(ResultsJsonText(context, rows));
    EXPECT_EQ(uncalibrated["context"]["benchmark_method"], "relative");
    EXPECT_EQ(ReadResultsExportText("relative.json", uncalibrated.dump()).BenchmarkMethod, "relative")
        << "read back, for a comparison to tell methods apart";
    EXPECT_EQ(uncalibrated["context"]["reference_subbench1"], 162);
    EXPECT_EQ(uncalibrated["context"]["reference_subbench2"], 304.5);
    EXPECT_EQ(uncalibrated["context"]["reference_calibrated"], false);
    EXPECT_TRUE(uncalibrated["context"]["reference_calibration_date"].is_null());

    context.ReferenceCalibrationDate = "2026-12-25T05:00:00+00:00";
    const json document = json::parse(ResultsJsonText(context, rows));
    EXPECT_EQ(document["context"]["reference_calibrated"], true);
    EXPECT_EQ(document["context"]["reference_calibration_date"], "2026-12-25T05:00:00+00:00");
    const json& entries = document["benchmarks"];
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0]["real_time_low"], 97);
    EXPECT_EQ(entries[0]["real_time_high"], 99);
    EXPECT_NEAR(entries[1]["real_time_high"].get<double>(), 152.0, 1e-9); // SubBench2's score over 0.98
    for (const int i : {0, 1}) {
        EXPECT_EQ(entries[i]["bench_low"], 243);
        EXPECT_EQ(entries[i]["bench_high"], 247);
        EXPECT_EQ(entries[i]["rank_group"], 1);
    }
    EXPECT_EQ(entries[2]["rank_group"], 1); // overlaps the first row's interval
    EXPECT_EQ(entries[4]["rank_group"], 2);
    EXPECT_FALSE(entries[6].contains("rank_group")); // a failed row has no interval
    EXPECT_FALSE(entries[6].contains("bench_low"));

    TempFolder work;
    work.Write("relative.json", document.dump());
    const TResultsExport results = ReadResultsExport(work.Path() + "/relative.json");
    ASSERT_TRUE(results.Scores[2].BenchInterval);
    EXPECT_EQ(results.Scores[2].BenchInterval->Low, 600);
    EXPECT_EQ(results.Scores[2].BenchInterval->High, 620);
    EXPECT_FALSE(results.Scores[3].BenchInterval);

    json halfInterval = document;
    halfInterval["benchmarks"][0].erase("bench_high");
    work.Write("half.json", halfInterval.dump());
    EXPECT_THROW(ReadResultsExport(work.Path() + "/half.json"), std::runtime_error);
}

// Bench Test measures each copy three times; with whole-number scores two of its rows may read the
// same, yet each measurement has an interval of its own.
TEST(ResultsJson, TwoRowsThatReadTheSameKeepTheirOwnIntervals) {
    TExportContext context = SampleContext();
    context.BenchmarkMethod = "relative";
    std::vector<TReportRow> rows =
        RowsOfText({"Glyphtrace_QRV_SSE2_7_a\tC\t98\t147\t245", "Glyphtrace_QRV_SSE2_7_a\tC\t98\t147\t245"});
    rows[0].Uncertainty = TRowUncertainty{{97, 99}, {146, 148}, {243, 247}, 245.2, {}};
    rows[1].Uncertainty = TRowUncertainty{{90, 106}, {140, 154}, {230, 260}, 244.9, {}};
    const json entries = json::parse(ResultsJsonText(context, rows))["benchmarks"];
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["bench_low"], 243);
    EXPECT_EQ(entries[0]["real_time_high"], 99);
    EXPECT_EQ(entries[2]["bench_low"], 230);
    EXPECT_EQ(entries[2]["real_time_high"], 106);
}

} // namespace
