// Validate All and Benchmark All adding their run to the results library when the box is ticked.

#include "FormFixture.h"
#include "ResultsImport.h"
#include "TextFiles.h"

#include <sqlite3.h>

#include <string>

using namespace glyphtrace;

namespace {

class ResultsLibraryRunTest : public FormFixture {
protected:
    std::unique_ptr<TMainForm> TickedForm() {
        KeepFirstEntries(1);
        auto form = StartForm();
        form->ResultsLibraryPath = library;
        form->AddToResultsLibraryCheckBox.Checked = true;
        return form;
    }

    // The first column of the first row the query gives, as text; empty when none.
    std::string Stored(const char* query) const {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(library.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, query, -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return value;
    }
    long long StoredRows() const { return std::stoll(Stored("SELECT count(*) FROM results")); }

    const std::string library = work.Path() + "/library/results.sqlite";
};

TEST_F(ResultsLibraryRunTest, ATickedValidateAllAddsTheBlockItLoggedSoImportingTheLogAddsNothing) {
    auto form = TickedForm();
    form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed, added to the results library " + library);

    TResultsDatabase database(library, TDatabaseAccess::Write);
    const TImportCount count = ImportResultFile(database, form->ValidationFileName);
    EXPECT_EQ(count.RunsAdded, 0);
    EXPECT_EQ(count.RunsKnown, 1);
}

TEST_F(ResultsLibraryRunTest, BenchmarkAllAddsItsBlock) {
    auto form = TickedForm();
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    EXPECT_EQ(StoredRows(), 1);
}

TEST_F(ResultsLibraryRunTest, ARelativeBenchmarkAllIsStoredAsARelativeRunFromItsOwnLog) {
    auto form = TickedForm();
    form->BenchmarkSession.Settings.Method = TBenchmarkMethod::Relative;
    form->BenchmarkSession.RelativePlan = kSmallRelativePlan;
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    EXPECT_EQ(Stored("SELECT method FROM runs"), "relative");
    TResultsDatabase database(library, TDatabaseAccess::Write);
    EXPECT_EQ(ImportResultFile(database, form->RelativeBenchmarkFileName).RunsKnown, 1);
}

TEST_F(ResultsLibraryRunTest, UntickedNothingIsAdded) {
    auto form = TickedForm();
    form->AddToResultsLibraryCheckBox.Checked = false;
    form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    EXPECT_FALSE(FileExists(library));
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed");
}

TEST_F(ResultsLibraryRunTest, ALibraryThatRefusesTheRunIsReportedAndTheLogKeepsTheBlock) {
    auto form = TickedForm();
    work.Write("not-a-database", std::string(4096, 'x'));
    form->ResultsLibraryPath = work.Path() + "/not-a-database";
    form->HandleEvent([&] { form->ValidateAllButtonClick(); });
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_EQ(toolkit.Errors[0], "The run is in " + form->ValidationFileName +
                                     " but was not added to the results library: " + work.Path() +
                                     "/not-a-database: file is not a database");
    EXPECT_EQ(ReadTextLines(form->ValidationFileName).size(), 4u);
    EXPECT_EQ(form->StatusBar1.SimpleText, "Validate All Completed") << "no word of an addition that failed";
}

} // namespace
