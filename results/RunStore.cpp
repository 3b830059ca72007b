#include "RunStore.h"

#include "LocaleFormats.h"
#include "ResultsDatabase.h"
#include "RunDate.h"
#include "Sha256.h"
#include "UserFolders.h"

#include <ctime>

namespace glyphtrace {

namespace {

// A log of many blocks names the same copies again and again; one of made-up names could name a new
// one on every row, so the cache starts afresh before it takes more memory than a block.
constexpr std::size_t kMaxCachedIds = 4096;

constexpr int kRowColumns = 11;

// An INSERT of `rows` result rows, numbered parameters only.
std::string RowInsertSql(std::size_t rows) {
    std::string sql = "INSERT INTO results (run_id, position, candidate_id, kind, alignment_digit, sub_bench1, "
                      "sub_bench2, bench, verdict, bench_low, bench_high) VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
        sql += row == 0 ? "(" : ", (";
        for (int column = 1; column <= kRowColumns; ++column)
            sql.append(column == 1 ? "?" : ", ?").append(std::to_string(row * kRowColumns + column));
        sql += ")";
    }
    return sql;
}

bool MarksFailure(const TResultRow& row) {
    return row.Kind == TRowKind::FailedBenchmark || (row.Kind == TRowKind::Validation && row.Verdict == "Failed");
}

} // namespace

TRunStore::TIdCache::TIdCache(TStoreConnection& connection, const char* select, const char* insert)
    : select_(connection, select), insert_(connection, insert) {}

const std::int64_t* TRunStore::TIdCache::Known(const std::string& key) const {
    const auto known = ids_.find(key);
    return known == ids_.end() ? nullptr : &known->second;
}

std::int64_t TRunStore::TIdCache::Id(const std::string& key, const std::string& extra) {
    if (const std::int64_t* known = Known(key))
        return *known;
    // Looked up first: a server's insert that finds the key there would still use up a number. One that
    // another writer adds meanwhile (and commits) is read after all.
    std::optional<std::int64_t> id = Select(key);
    if (!id) {
        insert_.Bind(1, key);
        if (!extra.empty())
            insert_.Bind(2, extra);
        if (insert_.Step()) {
            id = insert_.Integer(0);
            insert_.Reset();
        } else {
            id = Select(key);
        }
    }
    if (!id)
        throw EResultsDatabase("\"" + key + "\" could neither be added nor found");
    if (ids_.size() == kMaxCachedIds)
        ids_.clear();
    return ids_[key] = *id;
}

std::optional<std::int64_t> TRunStore::TIdCache::Select(const std::string& key) {
    select_.Bind(1, key);
    if (!select_.Step())
        return std::nullopt;
    const std::int64_t id = select_.Integer(0);
    select_.Reset();
    return id;
}

TRunStore::TRunStore(TStoreConnection& connection)
    : connection_(connection),
      machines_(connection, "SELECT id FROM machines WHERE identity = ?1",
                "INSERT INTO machines (identity) VALUES (?1) ON CONFLICT (identity) DO NOTHING RETURNING id"),
      candidates_(connection, "SELECT id FROM candidates WHERE name = ?1",
                  "INSERT INTO candidates (name, family) VALUES (?1, ?2) ON CONFLICT (name) DO NOTHING RETURNING id"),
      known_(connection, "SELECT 1 FROM runs WHERE content_key = ?1"),
      addRun_(connection, "INSERT INTO runs (content_key, machine_id, source, run_date, program_name, "
                          "program_version, build_settings, os_description, processor_description, host_name, "
                          "file_name, first_line, imported_at, method, date_written, submitted_by) VALUES (?1, ?2, "
                          "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) ON CONFLICT (content_key) "
                          "DO NOTHING RETURNING id"),
      addFailedRow_(connection, "INSERT INTO failed_results (run_id, position, candidate_id, kind) VALUES (?1, ?2, "
                                "?3, ?4)"),
      importedAt_(Iso8601Text(std::time(nullptr))), submittedBy_(UserName()) {}

void TRunStore::Store(const TResultRun& run) {
    const TSha256Digest key = Sha256(RunContentKey(run));
    TStoredRun stored{std::string(key.begin(), key.end()), run, IsoRunDate(run.Date), importedAt_, submittedBy_};
    Add(stored, true);
}

bool TRunStore::Copy(const TStoredRun& run) { return Add(run, false); }

bool TRunStore::Add(const TStoredRun& stored, bool lookUp) {
    const TResultRun& run = stored.Run;
    // Looked up first, as an id is; the insert finds a run that another writer added meanwhile.
    if (lookUp) {
        known_.BindBlob(1, stored.ContentKey.data(), stored.ContentKey.size());
        const bool known = known_.Step();
        known_.Reset();
        if (known) {
            ++count_.RunsKnown;
            return false;
        }
    }
    const std::int64_t machine = machines_.Id(run.ProcessorIdentity);
    // New copies are added in name order: two writers adding the same ones then wait for each other in one
    // order, never in a circle.
    std::map<std::string, std::string> newCopies;
    for (const TResultRow& row : run.Rows)
        if (candidates_.Known(row.Name) == nullptr)
            newCopies.emplace(row.Name, row.Family);
    for (const auto& [name, family] : newCopies)
        candidates_.Id(name, family);
    std::vector<std::int64_t> copies;
    copies.reserve(run.Rows.size());
    for (const TResultRow& row : run.Rows)
        copies.push_back(candidates_.Id(row.Name, row.Family));

    addRun_.BindBlob(1, stored.ContentKey.data(), stored.ContentKey.size());
    addRun_.Bind(2, machine);
    addRun_.Bind(3, RunSourceName(run.Source));
    addRun_.Bind(4, std::string_view(stored.RunDate));
    addRun_.Bind(5, std::string_view(run.ProgramName));
    addRun_.Bind(6, std::string_view(run.ProgramVersion));
    addRun_.Bind(7, std::string_view(run.BuildSettings));
    addRun_.Bind(8, std::string_view(run.OsDescription));
    addRun_.Bind(9, std::string_view(run.ProcessorDescription));
    addRun_.Bind(10, std::string_view(run.HostName));
    addRun_.Bind(11, std::string_view(run.FileName));
    addRun_.Bind(12, std::int64_t{run.FirstLine});
    addRun_.Bind(13, std::string_view(stored.ImportedAt));
    addRun_.Bind(14, std::string_view(run.Method));
    addRun_.Bind(15, std::string_view(run.Date));
    addRun_.Bind(16, std::string_view(stored.SubmittedBy));
    if (!addRun_.Step()) { // another writer stored it meanwhile
        ++count_.RunsKnown;
        return false;
    }
    const std::int64_t runId = addRun_.Integer(0);
    addRun_.Reset();
    AddRows(runId, run.Rows, copies);
    ++count_.RunsAdded;
    count_.RowsAdded += static_cast<long long>(run.Rows.size());
    return true;
}

TStatement& TRunStore::RowInsert(std::size_t rows) {
    auto statement = rowInserts_.find(rows);
    if (statement == rowInserts_.end())
        statement = rowInserts_.try_emplace(rows, connection_, RowInsertSql(rows).c_str()).first;
    return statement->second;
}

void TRunStore::AddRows(std::int64_t runId, const std::vector<TResultRow>& rows,
                        const std::vector<std::int64_t>& copies) {
    const std::size_t perInsert = connection_.RowsPerInsert();
    for (std::size_t first = 0; first < rows.size(); first += perInsert) {
        const std::size_t count = std::min(perInsert, rows.size() - first);
        TStatement& insert = RowInsert(count);
        for (std::size_t position = first; position < first + count; ++position) {
            const TResultRow& row = rows[position];
            const int at = static_cast<int>((position - first) * kRowColumns);
            insert.Bind(at + 1, runId);
            insert.Bind(at + 2, static_cast<std::int64_t>(position));
            insert.Bind(at + 3, copies[position]);
            insert.Bind(at + 4, StoredRowKind(row.Kind));
            insert.Bind(at + 5, std::string_view(row.AlignmentDigit));
            insert.Bind(at + 6, row.SubBench1);
            insert.Bind(at + 7, row.SubBench2);
            insert.Bind(at + 8, row.Bench);
            insert.Bind(at + 9, std::string_view(row.Verdict));
            const auto end = [&](double TScoreInterval::*side) {
                return row.BenchInterval ? std::optional<double>((*row.BenchInterval).*side) : std::nullopt;
            };
            insert.Bind(at + 10, end(&TScoreInterval::Low));
            insert.Bind(at + 11, end(&TScoreInterval::High));
        }
        insert.Run();
    }
    for (std::size_t position = 0; position < rows.size(); ++position) {
        if (!MarksFailure(rows[position]))
            continue;
        addFailedRow_.Bind(1, runId);
        addFailedRow_.Bind(2, static_cast<std::int64_t>(position));
        addFailedRow_.Bind(3, copies[position]);
        addFailedRow_.Bind(4, StoredRowKind(rows[position].Kind));
        addFailedRow_.Run();
    }
}

} // namespace glyphtrace
