#include "ResultsDatabase.h"

#include "InputFile.h"
#include "UserFolders.h"
#include "WriteTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace glyphtrace {

namespace {

// Copies and processors are stored once and referred to by number, which keeps a row small:
// 10 000 runs of 124 rows fit in a few tens of megabytes.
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
    imported_at TEXT NOT NULL
);
CREATE INDEX runs_by_machine ON runs (machine_id);
-- kind: 0 benchmark, 1 failed benchmark, 2 validation, 3 alignment, 4 other.
CREATE TABLE results (
    run_id INTEGER NOT NULL REFERENCES runs (id),
    position INTEGER NOT NULL,
    candidate_id INTEGER NOT NULL REFERENCES candidates (id),
    kind INTEGER NOT NULL,
    alignment_digit TEXT NOT NULL,
    sub_bench1 REAL,
    sub_bench2 REAL,
    bench REAL,
    verdict TEXT NOT NULL,
    PRIMARY KEY (run_id, position)
) WITHOUT ROWID;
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

} // namespace

std::string DefaultResultsDatabasePath() { return DataHomeFolder() + "/GlyphtraceBV/results.sqlite"; }

std::int64_t StoredRowKind(TRowKind kind) { return static_cast<std::int64_t>(kind); }

TResultsDatabase::TResultsDatabase(const std::string& path, TDatabaseAccess access)
    : connection_(CheckedPath(path, access), Opening(path, access)) {
    CheckOrCreateLayout(access);
}

void TResultsDatabase::CheckOrCreateLayout(TDatabaseAccess access) {
    // Under the write lock, so that two first imports do not both lay the tables out.
    std::optional<TWriteTransaction> transaction;
    if (access == TDatabaseAccess::Write)
        transaction.emplace(connection_);
    TSqliteStatement applicationId(connection_, "PRAGMA application_id");
    TSqliteStatement userVersion(connection_, "PRAGMA user_version");
    TSqliteStatement tables(connection_, "SELECT count(*) FROM sqlite_schema");
    applicationId.Step();
    userVersion.Step();
    tables.Step();
    const std::int64_t id = applicationId.Integer(0);
    const std::int64_t version = userVersion.Integer(0);
    const std::int64_t tableCount = tables.Integer(0);
    applicationId.Reset();
    userVersion.Reset();
    tables.Reset();
    if (id == 0 && version == 0 && tableCount == 0) {
        if (access == TDatabaseAccess::Read)
            connection_.Fail("is empty: it holds no runs yet");
        connection_.Execute(kLayout);
        connection_.Execute(("PRAGMA application_id = " + std::to_string(kResultsApplicationId)).c_str());
        connection_.Execute(("PRAGMA user_version = " + std::to_string(kResultsSchemaVersion)).c_str());
        transaction->Commit();
        return;
    }
    if (id != kResultsApplicationId)
        connection_.Fail("is no results database of glyphtrace-results (another program's SQLite file); "
                         "it is left as it is");
    if (version != kResultsSchemaVersion)
        connection_.Fail("holds layout version " + std::to_string(version) + ", " +
                         (version < kResultsSchemaVersion ? "older" : "newer") + " than version " +
                         std::to_string(kResultsSchemaVersion) +
                         " that this glyphtrace-results reads; it is left as it is");
    if (transaction)
        transaction->Commit();
}

TWriteTransaction::TWriteTransaction(TSqliteConnection& connection) : connection_(connection) {
    connection_.Execute("BEGIN IMMEDIATE");
}

TWriteTransaction::~TWriteTransaction() {
    if (!open_)
        return;
    sqlite3_exec(connection_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A write that failed while the transaction's pages went to the file (a full disk) leaves SQLite
    // unable to roll back: it keeps the journal for the next reader to play back, and the file as
    // large as it grew. A read plays it back now, so that the space is given back at once.
    sqlite3_exec(connection_.Handle(), "PRAGMA user_version", nullptr, nullptr, nullptr);
}

void TWriteTransaction::Commit() {
    connection_.Execute("COMMIT");
    open_ = false;
}

} // namespace glyphtrace
