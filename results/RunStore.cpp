#include "RunStore.h"

#include "LocaleFormats.h"
#include "ResultsDatabase.h"
#include "RunDate.h"
#include "Sha256.h"

#include <ctime>

namespace glyphtrace {

namespace {

// A log of many blocks names the same copies again and again; one of made-up names could name a new
// one on every row, so the cache starts afresh before it takes more memory than a block.
constexpr std::size_t kMaxCachedIds = 4096;

} // namespace

TRunStore::TIdCache::TIdCache(TSqliteConnection& connection, const char* select, const char* insert)
    : connection_(connection), select_(connection, select), insert_(connection, insert) {}

std::int64_t TRunStore::TIdCache::Id(const std::string& key, const std::string& extra) {
    if (const auto known = ids_.find(key); known != ids_.end())
        return known->second;
    select_.Bind(1, key);
    std::int64_t id = 0;
    if (select_.Step()) {
        id = select_.Integer(0);
        select_.Reset();
    } else {
        insert_.Bind(1, key);
        if (!extra.empty())
            insert_.Bind(2, extra);
        insert_.Run();
        id = sqlite3_last_insert_rowid(connection_.Handle());
    }
    if (ids_.size() == kMaxCachedIds)
        ids_.clear();
    return ids_[key] = id;
}

TRunStore::TRunStore(TSqliteConnection& connection)
    : connection_(connection), machines_(connection, "SELECT id FROM machines WHERE identity = ?1",
                                         "INSERT INTO machines (identity) VALUES (?1)"),
      candidates_(connection, "SELECT id FROM candidates WHERE name = ?1",
                  "INSERT INTO candidates (name, family) VALUES (?1, ?2)"),
      known_(connection, "SELECT 1 FROM runs WHERE content_key = ?1"),
      addRun_(connection, "INSERT INTO runs (content_key, machine_id, source, run_date, program_name, "
                          "program_version, build_settings, os_description, processor_description, host_name, "
                          "file_name, first_line, imported_at, method, date_written) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                          "?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"),
      addRow_(connection, "INSERT INTO results (run_id, position, candidate_id, kind, alignment_digit, "
                          "sub_bench1, sub_bench2, bench, verdict, bench_low, bench_high) VALUES (?1, ?2, ?3, ?4, ?5, "
                          "?6, ?7, ?8, ?9, ?10, ?11)"),
      addFailedRow_(connection, "INSERT INTO failed_results (run_id, position, candidate_id, kind) VALUES (?1, ?2, "
                                "?3, ?4)"),
      importedAt_(Iso8601Text(std::time(nullptr))) {}

void TRunStore::Store(const TResultRun& run) {
    const TSha256Digest key = Sha256(RunContentKey(run));
    known_.BindBlob(1, key.data(), key.size());
    if (known_.Step()) {
        known_.Reset();
        ++count_.RunsKnown;
        return;
    }
    addRun_.BindBlob(1, key.data(), key.size());
    addRun_.Bind(2, machines_.Id(run.ProcessorIdentity));
    addRun_.Bind(3, RunSourceName(run.Source));
    addRun_.Bind(4, IsoRunDate(run.Date));
    addRun_.Bind(5, std::string_view(run.ProgramName));
    addRun_.Bind(6, std::string_view(run.ProgramVersion));
    addRun_.Bind(7, std::string_view(run.BuildSettings));
    addRun_.Bind(8, std::string_view(run.OsDescription));
    addRun_.Bind(9, std::string_view(run.ProcessorDescription));
    addRun_.Bind(10, std::string_view(run.HostName));
    addRun_.Bind(11, std::string_view(run.FileName));
    addRun_.Bind(12, std::int64_t{run.FirstLine});
    addRun_.Bind(13, std::string_view(importedAt_));
    addRun_.Bind(14, std::string_view(run.Method));
    addRun_.Bind(15, std::string_view(run.Date));
    addRun_.Run();
    const std::int64_t runId = sqlite3_last_insert_rowid(connection_.Handle());
    for (std::size_t position = 0; position < run.Rows.size(); ++position) {
        const TResultRow& row = run.Rows[position];
        addRow_.Bind(1, runId);
        addRow_.Bind(2, static_cast<std::int64_t>(position));
        const std::int64_t candidate = candidates_.Id(row.Name, row.Family);
        addRow_.Bind(3, candidate);
        addRow_.Bind(4, StoredRowKind(row.Kind));
        addRow_.Bind(5, std::string_view(row.AlignmentDigit));
        addRow_.Bind(6, row.SubBench1);
        addRow_.Bind(7, row.SubBench2);
        addRow_.Bind(8, row.Bench);
        addRow_.Bind(9, std::string_view(row.Verdict));
        const auto end = [&](double TScoreInterval::*side) {
            return row.BenchInterval ? std::optional<double>((*row.BenchInterval).*side) : std::nullopt;
        };
        addRow_.Bind(10, end(&TScoreInterval::Low));
        addRow_.Bind(11, end(&TScoreInterval::High));
        addRow_.Run();
        if (row.Kind == TRowKind::FailedBenchmark || (row.Kind == TRowKind::Validation && row.Verdict == "Failed")) {
            addFailedRow_.Bind(1, runId);
            addFailedRow_.Bind(2, static_cast<std::int64_t>(position));
            addFailedRow_.Bind(3, candidate);
            addFailedRow_.Bind(4, StoredRowKind(row.Kind));
            addFailedRow_.Run();
        }
    }
    ++count_.RunsAdded;
    count_.RowsAdded += static_cast<long long>(run.Rows.size());
}

} // namespace glyphtrace
