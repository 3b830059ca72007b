/*
 * Turns one results file into runs and stores those whose content the database does not hold yet.
 * The file is read whole, its first visible character picks the export or the log reader, and the
 * resulting runs go through a single write transaction. Each run is reduced to a SHA-256 key that
 * decides whether it is new; its processor and candidates are then resolved to ids before the rows
 * that refer to them are inserted. An exception anywhere before the commit leaves the database as
 * it was.
 */
#include "ResultsImport.h"

#include "ExportFileReader.h"
#include "ImportRefusal.h"
#include "LocaleFormats.h"
#include "LogFileReader.h"
#include "Sha256.h"
#include "WholeFileRead.h"

#include <cerrno>
#include <ctime>
#include <unordered_map>

namespace glyphtrace {

namespace {

// Far above a log of ten thousand blocks of every copy (about 60 MiB); an export is capped lower by its reader.
constexpr std::size_t kMaxResultFileBytes = std::size_t{1024} << 20;

std::string FileContent(const std::string& fileName) {
    TWholeFile file = ReadWholeFile(fileName, kMaxResultFileBytes);
    if (file.Error == EISDIR)
        throw EImportRefused(fileName, 0, "is a folder, not a file");
    if (file.Error != 0)
        throw EImportRefused(fileName, 0, "cannot be read: " + file.Problem);
    return std::move(file.Content);
}

// The ids of processors and copies, looked up once per import and added when new.
class TIdCache {
public:
    // `select` takes the key as ?1 and yields the id in column 0; `insert` takes the key as ?1
    // and, where the table needs it, a second text as ?2.
    TIdCache(TSqliteConnection& connection, const char* select, const char* insert)
        : connection_(connection), select_(connection, select), insert_(connection, insert) {}

    // Looks in the map first, then in the table, and inserts only when both miss. A log that names
    // the same candidate in a hundred blocks so costs one SELECT and at most one INSERT.
    std::int64_t Id(const std::string& key, const std::string& extra = {}) {
        if (const auto known = ids_.find(key); known != ids_.end())
            return known->second;
        select_.Bind(1, key);
        std::int64_t id = 0;
        if (select_.Step()) {
            id = select_.Integer(0);
            // A statement left on a row refuses new bindings, so it is reset by hand. In the other
            // branch Step has already reset it.
            select_.Reset();
        } else {
            insert_.Bind(1, key);
            if (!extra.empty())
                insert_.Bind(2, extra);
            insert_.Run();
            id = sqlite3_last_insert_rowid(connection_.Handle());
        }
        return ids_[key] = id;
    }

private:
    TSqliteConnection& connection_;
    TSqliteStatement select_;
    TSqliteStatement insert_;
    std::unordered_map<std::string, std::int64_t> ids_;
};

} // namespace

std::vector<TResultRun> ReadResultFile(const std::string& fileName) {
    const std::string content = FileContent(fileName);
    const std::size_t first = content.find_first_not_of(" \t\r\n");
    // Leading blanks and line ends are skipped before the test. An empty or blank file gives npos
    // and goes to the log reader.
    if (first != std::string::npos && content[first] == '{')
        return {ReadExportRun(fileName, content)};
    return ReadLogRuns(fileName, content);
}

TImportCount StoreRuns(TResultsDatabase& database, const std::vector<TResultRun>& runs) {
    TSqliteConnection& connection = database.Connection();
    // The lock is taken before the first lookup, so no other import can add the same run or name
    // between a lookup and its insert. Being declared first, the transaction also outlives the
    // statements below.
    TWriteTransaction transaction(connection);
    TIdCache machines(connection, "SELECT id FROM machines WHERE identity = ?1",
                      "INSERT INTO machines (identity) VALUES (?1)");
    TIdCache candidates(connection, "SELECT id FROM candidates WHERE name = ?1",
                        "INSERT INTO candidates (name, family) VALUES (?1, ?2)");
    TSqliteStatement known(connection, "SELECT 1 FROM runs WHERE content_key = ?1");
    TSqliteStatement addRun(connection,
                            "INSERT INTO runs (content_key, machine_id, source, run_date, program_name, "
                            "program_version, build_settings, os_description, processor_description, host_name, "
                            "file_name, first_line, imported_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                            "?11, ?12, ?13)");
    TSqliteStatement addRow(connection, "INSERT INTO results (run_id, position, candidate_id, kind, alignment_digit, "
                                        "sub_bench1, sub_bench2, bench, verdict) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                                        "?8, ?9)");
    const std::string importedAt = Iso8601Text(std::time(nullptr));
    TImportCount count;
    for (const TResultRun& run : runs) {
        const TSha256Digest key = Sha256(RunContentKey(run));
        known.BindBlob(1, key.data(), key.size());
        // The lookup sees this transaction's own inserts, so a block repeated within one file is
        // stored once: two equal runs give RunsAdded 1 and RunsKnown 1. Skipping here also keeps a
        // known run from adding a processor or candidates.
        if (known.Step()) {
            known.Reset();
            ++count.RunsKnown;
            continue;
        }
        addRun.BindBlob(1, key.data(), key.size());
        addRun.Bind(2, machines.Id(run.ProcessorIdentity));
        addRun.Bind(3, RunSourceName(run.Source));
        addRun.Bind(4, std::string_view(run.Date));
        addRun.Bind(5, std::string_view(run.ProgramName));
        addRun.Bind(6, std::string_view(run.ProgramVersion));
        addRun.Bind(7, std::string_view(run.BuildSettings));
        addRun.Bind(8, std::string_view(run.OsDescription));
        addRun.Bind(9, std::string_view(run.ProcessorDescription));
        addRun.Bind(10, std::string_view(run.HostName));
        addRun.Bind(11, std::string_view(run.FileName));
        addRun.Bind(12, std::int64_t{run.FirstLine});
        addRun.Bind(13, std::string_view(importedAt));
        addRun.Run();
        // Must be read before the rows are stored: candidates.Id may insert a candidate, which
        // changes the connection's last row id. The machine insert above came before addRun.Run
        // and does no harm.
        const std::int64_t runId = sqlite3_last_insert_rowid(connection.Handle());
        for (std::size_t position = 0; position < run.Rows.size(); ++position) {
            const TResultRow& row = run.Rows[position];
            addRow.Bind(1, runId);
            // The index in run.Rows is stored as the position and, with the run's id, forms the
            // primary key, so the order of the rows can be restored.
            addRow.Bind(2, static_cast<std::int64_t>(position));
            addRow.Bind(3, candidates.Id(row.Name, row.Family));
            addRow.Bind(4, StoredRowKind(row.Kind));
            addRow.Bind(5, std::string_view(row.AlignmentDigit));
            // The three figures are optional; a missing one is stored as NULL, not as zero.
            addRow.Bind(6, row.SubBench1);
            addRow.Bind(7, row.SubBench2);
            addRow.Bind(8, row.Bench);
            addRow.Bind(9, std::string_view(row.Verdict));
            addRow.Run();
        }
        ++count.RunsAdded;
        // Counts rows of added runs only: a file with one known and one new run of 124 rows each
        // reports 124.
        count.RowsAdded += static_cast<long long>(run.Rows.size());
    }
    transaction.Commit();
    return count;
}

TImportCount ImportResultFile(TResultsDatabase& database, const std::string& fileName) {
    return StoreRuns(database, ReadResultFile(fileName));
}

} // namespace glyphtrace
