// Validate All and Benchmark All adding their run to the results library when the box is ticked.

#include "FormFixture.h"
#include "PostgresTestServer.h"
#include "ResultsImport.h"
#include "TextFiles.h"

#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

using namespace glyphtrace;

namespace {

class ResultsLibraryRunTest : public FormFixture {
protected:
    std::unique_ptr<TMainForm> TickedForm() {
        // The registry is cut before StartForm so that the form lists one candidate, and each All
        // command adds one row.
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

    // With [Results] Database= naming the store, a ticked Validate All adds its run to `boxStore` and
    // switch L to `switchStore` (each empty before), and neither to the default library.
    void ExpectTheSettingNamesTheStore(const std::string& boxStore, const std::string& switchStore) {
        KeepFirstEntries(1);
        setenv("XDG_DATA_HOME", (work.Path() + "/data").c_str(), 1); // where the default library would go
        for (const bool unattended : {false, true}) {
            const std::string& store = unattended ? switchStore : boxStore;
            work.Write("config/GlyphtraceBV.Ini", "[Results]\r\nDatabase=" + store + "\r\n");
            auto form = StartForm(unattended ? std::vector<std::string>{"/V", "/L"} : std::vector<std::string>{});
            EXPECT_EQ(form->ResultsLibraryPath, store);
            std::ostringstream standardError;
            form->StandardError = &standardError;
            if (unattended) {
                form->HandleEvent([&] { form->UnattendedRunMessage(); });
            } else {
                form->AddToResultsLibraryCheckBox.Checked = true;
                form->HandleEvent([&] { form->ValidateAllButtonClick(); });
            }
            ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
            EXPECT_EQ(standardError.str().find("not added"), std::string::npos) << standardError.str();
            TResultsDatabase database(store, TDatabaseAccess::Read);
            TStatement runs(database.Connection(), "SELECT count(*) FROM runs");
            runs.Step();
            EXPECT_EQ(runs.Integer(0), 1) << (unattended ? "switch L" : "the box");
            runs.Reset();
            EXPECT_FALSE(FileExists(DefaultResultsDatabasePath())) << "not the default";
            DeleteFile(form->ValidationFileName);
        }
        unsetenv("XDG_DATA_HOME");
    }

    // Built from the base class's work folder, which exists before this member is initialised.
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

namespace {

// [Results] Database= names the store that a ticked run and switch L add to: an SQLite file, or a
// PostgreSQL server's store by its connection URI.
TEST_F(ResultsLibraryRunTest, TheSettingNamesTheStoreThatTickedRunsAndSwitchLAddTo) {
    ExpectTheSettingNamesTheStore(work.Path() + "/box.sqlite", work.Path() + "/switch.sqlite");
}

TEST_F(ResultsLibraryRunTest, TheSettingNamesAStoreOnAServerByItsUri) {
    const TPostgresTestServer* server = TPostgresTestServer::Get();
    if (server == nullptr && TPostgresTestServer::Problem().starts_with("PostgreSQL server programs missing"))
        GTEST_SKIP() << TPostgresTestServer::Problem();
    ASSERT_NE(server, nullptr) << TPostgresTestServer::Problem();
    std::vector<std::string> stores;
    for (int store = 0; store < 2; ++store) {
        stores.push_back(server->Uri(server->NewDatabase()));
        InitResultsStore(stores.back());
    }
    ExpectTheSettingNamesTheStore(stores[0], stores[1]);
}

} // namespace
