#include "LocaleFormats.h"
#include "ReportRows.h"
#include "ResultsCsv.h"
#include "TempFolder.h"
#include "TextRows.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

TEST(ResultsCsv, FieldsAreQuotedOnlyWhereTheyMustBe) {
    const std::pair<const char*, const char*> cases[] = {
        {"Glyphtrace_QRV_SSE2_7_a", "Glyphtrace_QRV_SSE2_7_a"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" padded ", "\" padded \""},
        {"tab\tinside", "tab\tinside"},
        // What a spreadsheet would run as a formula shows as text; numbers stay numbers.
        {"=cmd|' /C calc'!A0_X_Pas_1_a", "\"'=cmd|' /C calc'!A0_X_Pas_1_a\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"+1+1", "\"'+1+1\""},
        {"-2+3", "\"'-2+3\""},
        {"=a,b", "\"'=a,b\""},
        {"\tx", "\"'\tx\""},
        {"-5", "-5"},
        {"-0.25", "-0.25"},
        {"a=b", "a=b"},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(CsvField(text), field) << text;
}

TEST(ResultsCsv, AHeaderAndOneLinePerRowOfEveryKind) {
    const std::vector<std::string> rows = {
        "Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80",
        "Glyphtrace_TMW_Pas_11_b\tFailed\t9999\t9999\t9999",
        "Glyphtrace_RSK_IA32_2_c\t4\tPassed",
        "Glyphtrace_RSK_IA32_2_c\t4\tFailed",
        "Glyphtrace_RSK_IA32_2_d\tA",
        "a note, \"quoted\"",
    };
    const std::vector<std::string> expected = {
        "Kind,Name,Alignment,SubBench1,SubBench2,Bench,Verdict",
        "benchmark,Glyphtrace_QRV_SSE2_7_a,C,31,49,80,",
        "failed,Glyphtrace_TMW_Pas_11_b,,,,,Failed",
        "validation,Glyphtrace_RSK_IA32_2_c,4,,,,Passed",
        "validation,Glyphtrace_RSK_IA32_2_c,4,,,,Failed",
        "alignment,Glyphtrace_RSK_IA32_2_d,A,,,,",
        "other,\"a note, \"\"quoted\"\"\",,,,,",
    };
    EXPECT_EQ(ResultsCsvLines(RowsOfText(rows)), expected);
    EXPECT_EQ(ResultsCsvLines({}), std::vector<std::string>{expected[0]}) << "an empty view gives the header";
}

TEST(ResultsCsv, WrittenWithCrLfThroughATemporaryFile) {
    TempFolder work;
    work.Write("results.csv", "old");
    WriteResultsCsv(work.Path() + "/results.csv", RowsOfText({"Glyphtrace_RSK_IA32_2_d\tA"}));
    EXPECT_EQ(work.Read("results.csv"),
              "Kind,Name,Alignment,SubBench1,SubBench2,Bench,Verdict\r\nalignment,Glyphtrace_RSK_IA32_2_d,A,,,,\r\n");
    EXPECT_EQ(work.Names(), std::vector<std::string>{"results.csv"});
    EXPECT_THROW(WriteResultsCsv(work.Path() + "/missing/results.csv", {}), std::runtime_error);
}

// Qt sets the process's locale from the environment; a German user's rows carry commas, the CSV points.
TEST(ResultsCsv, NumbersHaveADecimalPointInAGermanLocale) {
    if (!GermanLocaleFolder())
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8: " << GermanLocaleFailure();
    const TScopedEnvironment path("LOCPATH", *GermanLocaleFolder());
    const TScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    const std::string separator = UserDecimalSeparator();
    const std::vector<TReportRow> rows = {
        BenchmarkReportRow("Glyphtrace_QRV_SSE2_7_a", 'C', 1.25e9, 50000, 1.25e9 + 50000, separator, "spec")};
    const std::vector<std::string> lines = ResultsCsvLines(rows);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(separator, ",");
    ASSERT_NE(rows[0].Text.find("1,25005000E+09"), std::string::npos) << rows[0].Text;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "benchmark,Glyphtrace_QRV_SSE2_7_a,C,1250000000,50000,1250050000,");
}

} // namespace
