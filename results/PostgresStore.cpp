#include "PostgresStore.h"

#include "PostgresConnection.h"
#include "ResultsDatabase.h"

namespace glyphtrace {

// The SQLite layout's tables and columns in PostgreSQL's types. Text columns compare as bytes (COLLATE
// "C"), so that every list comes out in the order the SQLite file gives. A row's copy is not checked
// against the candidates (no command deletes one, and a row of no copy counts nowhere): the check locks
// a candidate for every row stored, which took a good part of a push's time. The trigger puts the
// submitting role and the server's time on each run, whatever the client sends.
const char* const kPostgresLayout = R"sql(
CREATE TABLE glyphtrace_layout (
    application TEXT NOT NULL,
    version INTEGER NOT NULL
);
CREATE TABLE machines (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    identity TEXT COLLATE "C" NOT NULL UNIQUE
);
CREATE TABLE candidates (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    name TEXT COLLATE "C" NOT NULL UNIQUE,
    family TEXT COLLATE "C" NOT NULL
);
CREATE TABLE runs (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    content_key BYTEA NOT NULL UNIQUE,
    machine_id BIGINT NOT NULL REFERENCES machines (id),
    source TEXT COLLATE "C" NOT NULL,
    run_date TEXT COLLATE "C" NOT NULL,
    program_name TEXT COLLATE "C" NOT NULL,
    program_version TEXT COLLATE "C" NOT NULL,
    build_settings TEXT COLLATE "C" NOT NULL,
    os_description TEXT COLLATE "C" NOT NULL,
    processor_description TEXT COLLATE "C" NOT NULL,
    host_name TEXT COLLATE "C" NOT NULL,
    file_name TEXT COLLATE "C" NOT NULL,
    first_line INTEGER NOT NULL,
    imported_at TEXT COLLATE "C" NOT NULL,
    method TEXT COLLATE "C" NOT NULL DEFAULT 'spec',
    date_written TEXT COLLATE "C" NOT NULL DEFAULT '',
    excluded INTEGER NOT NULL DEFAULT 0,
    submitted_by TEXT COLLATE "C" NOT NULL DEFAULT ''
);
CREATE INDEX runs_by_machine ON runs (machine_id);
CREATE INDEX runs_by_date ON runs (run_date, id);
CREATE TABLE results (
    run_id BIGINT NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    candidate_id BIGINT NOT NULL,
    kind INTEGER NOT NULL,
    alignment_digit TEXT COLLATE "C" NOT NULL,
    sub_bench1 DOUBLE PRECISION,
    sub_bench2 DOUBLE PRECISION,
    bench DOUBLE PRECISION,
    verdict TEXT COLLATE "C" NOT NULL,
    bench_low DOUBLE PRECISION,
    bench_high DOUBLE PRECISION,
    PRIMARY KEY (run_id, position)
);
CREATE TABLE failed_results (
    run_id BIGINT NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    candidate_id BIGINT NOT NULL,
    kind INTEGER NOT NULL,
    PRIMARY KEY (run_id, position)
);
CREATE FUNCTION glyphtrace_run_submitted() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.submitted_by := session_user;
    NEW.imported_at := to_char(now(), 'YYYY-MM-DD"T"HH24:MI:SSOF');
    RETURN NEW;
END
$$;
CREATE TRIGGER runs_submitted BEFORE INSERT ON runs FOR EACH ROW EXECUTE FUNCTION glyphtrace_run_submitted();
)sql";

// Roles belong to the whole server, so another store on it may have made them already.
const char* const kPostgresRoles = R"sql(
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'glyphtrace_submitter') THEN
        CREATE ROLE glyphtrace_submitter NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'glyphtrace_curator') THEN
        CREATE ROLE glyphtrace_curator NOLOGIN;
    END IF;
END
$$;
GRANT USAGE ON SCHEMA public TO glyphtrace_submitter;
GRANT SELECT ON glyphtrace_layout, machines, candidates, runs, results, failed_results TO glyphtrace_submitter;
GRANT INSERT ON machines, candidates, runs, results, failed_results TO glyphtrace_submitter;
GRANT glyphtrace_submitter TO glyphtrace_curator;
GRANT DELETE ON runs, results, failed_results, machines TO glyphtrace_curator;
GRANT UPDATE (excluded, machine_id) ON runs TO glyphtrace_curator;
GRANT UPDATE (identity) ON machines TO glyphtrace_curator;
)sql";

namespace {

enum class TServerLayout { Empty, Ours, Other };

// Whether the database (its schema in the search path) is empty, this program's of this version, or
// something else; raises EResultsDatabase for another version of this program's.
TServerLayout ReadServerLayout(TStoreConnection& connection) {
    TStatement tables(connection, "SELECT to_regclass('glyphtrace_layout') IS NOT NULL, (SELECT count(*) FROM "
                                  "pg_catalog.pg_tables WHERE schemaname = current_schema())");
    tables.Step();
    const bool marked = tables.Integer(0) != 0;
    const std::int64_t count = tables.Integer(1);
    tables.Reset();
    if (!marked)
        return count == 0 ? TServerLayout::Empty : TServerLayout::Other;
    TStatement layout(connection, "SELECT application, version FROM glyphtrace_layout");
    if (!layout.Step() || layout.Text(0) != "glyphtrace-results")
        return TServerLayout::Other;
    const std::int64_t version = layout.Integer(1);
    layout.Reset();
    if (version != kResultsSchemaVersion)
        connection.Fail("holds layout version " + std::to_string(version) + ", " +
                        (version < kResultsSchemaVersion ? "older" : "newer") + " than version " +
                        std::to_string(kResultsSchemaVersion) +
                        " that this glyphtrace-results reads; it is left as it is");
    return TServerLayout::Ours;
}

[[noreturn]] void RefuseOther(const TStoreConnection& connection) {
    throw EResultsDatabase(connection.Name() +
                           ": is no results database of glyphtrace-results (it holds another program's tables); it is "
                           "left as it is");
}

} // namespace

std::unique_ptr<TStoreConnection> OpenPostgresStore(const std::string& uri) {
    auto connection = std::make_unique<TPostgresConnection>(uri);
    switch (ReadServerLayout(*connection)) {
    case TServerLayout::Empty:
        throw EResultsDatabase(uri + ": holds no results library yet: lay one out with glyphtrace-results --db "
                                     "URI init");
    case TServerLayout::Other: RefuseOther(*connection);
    case TServerLayout::Ours: break;
    }
    return connection;
}

std::string InitPostgresStore(const std::string& uri) {
    TPostgresConnection connection(uri);
    TWriteTransaction transaction(connection);
    switch (ReadServerLayout(connection)) {
    case TServerLayout::Other: RefuseOther(connection);
    case TServerLayout::Ours:
        return uri + ": holds a results library of layout version " + std::to_string(kResultsSchemaVersion) +
               " already; left as it is\n";
    case TServerLayout::Empty: break;
    }
    connection.Execute(kPostgresLayout);
    TStatement mark(connection,
                    "INSERT INTO glyphtrace_layout (application, version) VALUES ('glyphtrace-results', ?1)");
    mark.Bind(1, std::int64_t{kResultsSchemaVersion});
    mark.Run();
    connection.Execute(kPostgresRoles);
    transaction.Commit();
    return uri + ": a results library of layout version " + std::to_string(kResultsSchemaVersion) +
           " laid out; grant " + kSubmitterRole + " to those who add runs and " + kCuratorRole +
           " to those who may also delete and exclude them\n";
}

} // namespace glyphtrace
