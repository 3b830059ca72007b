#include "ResultsDatabase.h"

#include "InputFile.h"
#include "PostgresStore.h"
#include "RunDate.h"
#include "SqliteConnection.h"
#include "UserFolders.h"
#include "WriteTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace glyphtrace {

namespace {

// Copies and processors are stored once and referred to by number, which keeps a row small:
// 10 000 runs of 124 rows fit in a few tens of megabytes. A run's date is ISO 8601 (as written in
// date_written); method is "spec" or "relative"; an excluded run stays stored but counts nowhere;
// submitted_by names who stored it (the user here, the role on a server), imported_at when.
constexpr const char* kLayout = R"sql(
CREATE TABLE machines (
    id INTEGER PRIMARY KEY,
    identity TEXT NOT NULL UNIQUE
);
CREATE TABLE candidates (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    family TEXT NOT NULL
);
CREATE TABLE runs (
    id INTEGER PRIMARY KEY,
    content_key BLOB NOT NULL UNIQUE,
    machine_id INTEGER NOT NULL REFERENCES machines (id),
    source TEXT NOT NULL,
    run_date TEXT NOT NULL,
    program_name TEXT NOT NULL,
    program_version TEXT NOT NULL,
    build_settings TEXT NOT NULL,
    os_description TEXT NOT NULL,
    processor_description TEXT NOT NULL,
    host_name TEXT NOT NULL,
    file_name TEXT NOT NULL,
    first_line INTEGER NOT NULL,
    imported_at TEXT NOT NULL,
    method TEXT NOT NULL DEFAULT 'spec',
    date_written TEXT NOT NULL DEFAULT '',
    excluded INTEGER NOT NULL DEFAULT 0,
    submitted_by TEXT NOT NULL DEFAULT ''
);
CREATE INDEX runs_by_machine ON runs (machine_id);
CREATE INDEX runs_by_date ON runs (run_date, id);
)sql";

// kind: 0 benchmark, 1 failed benchmark, 2 validation, 3 alignment, 4 other. bench_low and bench_high:
// the 95 % interval of a relative row's Bench.
constexpr const char* kResultsTable = R"sql(
CREATE TABLE results (
    run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    candidate_id INTEGER NOT NULL REFERENCES candidates (id),
    kind INTEGER NOT NULL,
    alignment_digit TEXT NOT NULL,
    sub_bench1 REAL,
    sub_bench2 REAL,
    bench REAL,
    verdict TEXT NOT NULL,
    bench_low REAL,
    bench_high REAL,
    PRIMARY KEY (run_id, position)
) WITHOUT ROWID;
-- The failed benchmark rows and "Failed" validation rows again, which mark families: found without
-- reading every row, and at an import's cost of the few rows that fail (an index would cost every row).
CREATE TABLE failed_results (
    run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    candidate_id INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    PRIMARY KEY (run_id, position)
) WITHOUT ROWID;
)sql";

// The cascade works where a client turns foreign keys on, as this program does; the sqlite3 shell and
// most other clients leave them off, and a run deleted there would leave its rows behind.
constexpr const char* kRunDeleteTrigger = R"sql(
CREATE TRIGGER runs_delete_results AFTER DELETE ON runs BEGIN
    DELETE FROM results WHERE run_id = old.id;
    DELETE FROM failed_results WHERE run_id = old.id;
END;
)sql";

// Layout 1 lacked the method, the date as written, the exclusion, the intervals, the cascade and the
// trigger; its dates are made ISO 8601 by the migration's caller. Rows of runs that are gone go.
constexpr const char* kFromVersion1 = R"sql(
ALTER TABLE runs ADD COLUMN method TEXT NOT NULL DEFAULT 'spec';
ALTER TABLE runs ADD COLUMN date_written TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN excluded INTEGER NOT NULL DEFAULT 0;
UPDATE runs SET date_written = run_date;
ALTER TABLE results RENAME TO results_version1;
CREATE INDEX runs_by_date ON runs (run_date, id);
)sql";
constexpr const char* kFromVersion2 = "ALTER TABLE runs ADD COLUMN submitted_by TEXT NOT NULL DEFAULT ''";
constexpr const char* kFromVersion1Rows = R"sql(
INSERT INTO results (run_id, position, candidate_id, kind, alignment_digit, sub_bench1, sub_bench2, bench, verdict)
    SELECT run_id, position, candidate_id, kind, alignment_digit, sub_bench1, sub_bench2, bench, verdict
    FROM results_version1
    WHERE run_id IN (SELECT id FROM runs) AND candidate_id IN (SELECT id FROM candidates);
DROP TABLE results_version1;
INSERT INTO failed_results (run_id, position, candidate_id, kind)
    SELECT run_id, position, candidate_id, kind FROM results WHERE kind = 1 OR (kind = 2 AND verdict = 'Failed');
)sql";

std::string CheckedPath(const std::string& path, TDatabaseAccess access) {
    // SQLite would open a FIFO and wait for a writer, and take a device for a file. A reader may write
    // too (below), so neither follows a link that another user planted in a shared folder.
    const TWriteTarget target = WriteTargetOf(path);
    if (!target.Problem.empty())
        throw EResultsDatabase(path + ": cannot be opened as a results database. " + target.Problem);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw EResultsDatabase(path + ": cannot be opened as a results database. " +
                               NotRegularFileProblem(info.st_mode));
    std::error_code error;
    if (access == TDatabaseAccess::Read) {
        if (!std::filesystem::exists(path, error))
            throw EResultsDatabase(path + ": no results database there (import runs into it first)");
        return path;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
        throw EResultsDatabase(path + ": its folder cannot be made: " + error.message());
    return path;
}

// A reader opens the file for writing where it may: only such a connection can play back the journal
// that a killed or failed import left beside it (a hot journal), and until that is done a read-only
// one refuses to read. Besides that playback a reader writes nothing. Where the file or its folder
// (which the journal is removed from) may not be written, read-only is all there is.
TSqliteOpening Opening(const std::string& path, TDatabaseAccess access) {
    if (access == TDatabaseAccess::Write)
        return TSqliteOpening::Create;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const bool writable =
        ::access(path.c_str(), W_OK) == 0 && ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
    return writable ? TSqliteOpening::Existing : TSqliteOpening::ReadOnly;
}

struct TLayout {
    std::int64_t ApplicationId = 0;
    std::int64_t Version = 0;
    std::int64_t Entries = 0; // tables, indexes, triggers
};

TLayout ReadLayout(TSqliteConnection& connection) {
    TLayout layout;
    // The schema first: preparing its query reads the file, and says so when it is no database.
    for (const auto& [sql, value] : {std::pair{"SELECT count(*) FROM sqlite_schema", &layout.Entries},
                                     std::pair{"PRAGMA application_id", &layout.ApplicationId},
                                     std::pair{"PRAGMA user_version", &layout.Version}}) {
        TStatement statement(connection, sql);
        statement.Step();
        *value = statement.Integer(0);
        statement.Reset();
    }
    return layout;
}

void SetVersion(TSqliteConnection& connection) {
    connection.Execute(("PRAGMA user_version = " + std::to_string(kResultsSchemaVersion)).c_str());
}

void MigrateFromVersion1(TSqliteConnection& connection) {
    connection.Execute(kFromVersion1);
    connection.Execute(kResultsTable);
    connection.Execute(kFromVersion1Rows);
    connection.Execute(kRunDeleteTrigger);
    TStatement dates(connection, "SELECT id, date_written FROM runs");
    TStatement update(connection, "UPDATE runs SET run_date = ?1 WHERE id = ?2");
    while (dates.Step()) {
        update.Bind(1, IsoRunDate(dates.Text(1)));
        update.Bind(2, dates.Integer(0));
        update.Run();
    }
}

void CheckOrCreateLayout(TSqliteConnection& connection, TDatabaseAccess access) {
    // Under the write lock, so that two first imports do not both lay the tables out.
    std::optional<TWriteTransaction> transaction;
    if (access == TDatabaseAccess::Write)
        transaction.emplace(connection);
    TLayout layout = ReadLayout(connection);
    if (layout.ApplicationId == 0 && layout.Version == 0 && layout.Entries == 0) {
        if (access == TDatabaseAccess::Read)
            connection.Fail("is empty: it holds no runs yet");
        connection.Execute(kLayout);
        connection.Execute(kResultsTable);
        connection.Execute(kRunDeleteTrigger);
        connection.Execute(("PRAGMA application_id = " + std::to_string(kResultsApplicationId)).c_str());
        SetVersion(connection);
        transaction->Commit();
        return;
    }
    if (layout.ApplicationId != kResultsApplicationId)
        connection.Fail("is no results database of glyphtrace-results (another program's SQLite file); "
                        "it is left as it is");
    if (layout.Version >= 1 && layout.Version < kResultsSchemaVersion) {
        // A reader brings it up to date too, where it may write: the runs stay, in the new layout.
        if (!transaction) {
            if (sqlite3_db_readonly(connection.Handle(), "main") == 1)
                connection.Fail("holds layout version " + std::to_string(layout.Version) +
                                ", which this glyphtrace-results brings up to date only where it may write the "
                                "file; it is left as it is");
            transaction.emplace(connection);
            layout = ReadLayout(connection); // another program may have done it meanwhile
        }
        if (layout.Version == 1) {
            MigrateFromVersion1(connection);
            layout.Version = 2;
        }
        if (layout.Version == 2) {
            connection.Execute(kFromVersion2);
            SetVersion(connection);
            layout.Version = kResultsSchemaVersion;
        }
    }
    if (layout.Version != kResultsSchemaVersion)
        connection.Fail("holds layout version " + std::to_string(layout.Version) + ", " +
                        (layout.Version < kResultsSchemaVersion ? "older" : "newer") + " than version " +
                        std::to_string(kResultsSchemaVersion) +
                        " that this glyphtrace-results reads; it is left as it is");
    if (transaction)
        transaction->Commit();
}

} // namespace

std::string DefaultResultsDatabasePath() { return DataHomeFolder() + "/GlyphtraceBV/results.sqlite"; }

std::string DefaultResultsStore() {
    const char* store = std::getenv(kResultsStoreVariable);
    return store && *store ? std::string(store) : DefaultResultsDatabasePath();
}

bool IsServerStore(const std::string& name) {
    return name.starts_with("postgresql://") || name.starts_with("postgres://");
}

// The enumerator's number is what the kind column holds, so reordering TRowKind would change the
// meaning of rows already stored.
std::int64_t StoredRowKind(TRowKind kind) { return static_cast<std::int64_t>(kind); }

TResultsDatabase::TResultsDatabase(const std::string& name, TDatabaseAccess access) : path_(name) {
    if (IsServerStore(name)) {
        connection_ = OpenPostgresStore(name);
        return;
    }
    auto connection = std::make_unique<TSqliteConnection>(CheckedPath(name, access), Opening(name, access));
    CheckOrCreateLayout(*connection, access);
    // Outside any transaction, where SQLite takes it.
    connection->Execute("PRAGMA foreign_keys = ON");
    connection_ = std::move(connection);
}

std::string InitResultsStore(const std::string& name) {
    if (IsServerStore(name))
        return InitPostgresStore(name);
    const TResultsDatabase database(name, TDatabaseAccess::Write);
    return name + ": a results library of layout version " + std::to_string(kResultsSchemaVersion) + "\n";
}

} // namespace glyphtrace
