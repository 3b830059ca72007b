#include "RunCopy.h"

#include "RunStore.h"

#include <unordered_set>

namespace glyphtrace {

namespace {

TRunSource SourceOf(const std::string& name) {
    for (const TRunSource source : {TRunSource::BenchmarkLog, TRunSource::ValidationLog, TRunSource::Export})
        if (RunSourceName(source) == name)
            return source;
    return TRunSource::Export;
}

// A run of `from` as stored, with its rows of a known copy in their order.
class TStoredRunReader {
public:
    explicit TStoredRunReader(TStoreConnection& from)
        : header_(from, "SELECT r.content_key, m.identity, r.source, r.run_date, r.program_name, r.program_version, "
                        "r.build_settings, r.os_description, r.processor_description, r.host_name, r.file_name, "
                        "r.first_line, r.imported_at, r.method, r.date_written, r.submitted_by FROM runs r JOIN "
                        "machines m ON m.id = r.machine_id WHERE r.id = ?1"),
          rows_(from, "SELECT c.name, c.family, x.kind, x.alignment_digit, x.sub_bench1, x.sub_bench2, x.bench, "
                      "x.verdict, x.bench_low, x.bench_high FROM results x JOIN candidates c ON c.id = x.candidate_id "
                      "WHERE x.run_id = ?1 ORDER BY x.position") {}

    std::optional<TStoredRun> Read(std::int64_t id) {
        header_.Bind(1, id);
        if (!header_.Step())
            return std::nullopt; // deleted meanwhile
        TStoredRun stored;
        stored.ContentKey = header_.Blob(0);
        TResultRun& run = stored.Run;
        run.ProcessorIdentity = header_.Text(1);
        run.Source = SourceOf(header_.Text(2));
        stored.RunDate = header_.Text(3);
        run.ProgramName = header_.Text(4);
        run.ProgramVersion = header_.Text(5);
        run.BuildSettings = header_.Text(6);
        run.OsDescription = header_.Text(7);
        run.ProcessorDescription = header_.Text(8);
        run.HostName = header_.Text(9);
        run.FileName = header_.Text(10);
        run.FirstLine = static_cast<int>(header_.Integer(11));
        stored.ImportedAt = header_.Text(12);
        run.Method = header_.Text(13);
        run.Date = header_.Text(14);
        stored.SubmittedBy = header_.Text(15);
        header_.Reset();
        rows_.Bind(1, id);
        const auto score = [&](int column) {
            return rows_.IsNull(column) ? std::nullopt : std::optional<double>(rows_.Real(column));
        };
        while (rows_.Step()) {
            TResultRow row;
            row.Name = rows_.Text(0);
            row.Family = rows_.Text(1);
            row.Kind = static_cast<TRowKind>(rows_.Integer(2));
            row.AlignmentDigit = rows_.Text(3);
            row.SubBench1 = score(4);
            row.SubBench2 = score(5);
            row.Bench = score(6);
            row.Verdict = rows_.Text(7);
            if (!rows_.IsNull(8) && !rows_.IsNull(9))
                row.BenchInterval = TScoreInterval{rows_.Real(8), rows_.Real(9)};
            run.Rows.push_back(std::move(row));
        }
        return stored;
    }

private:
    TStatement header_;
    TStatement rows_;
};

std::unordered_set<std::string> StoredKeys(TStoreConnection& connection) {
    std::unordered_set<std::string> keys;
    TStatement select(connection, "SELECT content_key FROM runs");
    while (select.Step())
        keys.insert(select.Blob(0));
    return keys;
}

} // namespace

TCopyCount CopyRuns(TResultsDatabase& from, TResultsDatabase& to, const TRunSelection& selection) {
    TCopyCount count;
    // What the target holds already is passed over without reading its rows; a run that another writer
    // adds meanwhile is found by its key as it is stored.
    std::vector<std::int64_t> missing;
    {
        const std::unordered_set<std::string> known = StoredKeys(to.Connection());
        TStatement key(from.Connection(), "SELECT content_key FROM runs WHERE id = ?1");
        for (const TSelectedRun& run : SelectRuns(from, selection)) {
            key.Bind(1, run.Id);
            if (!key.Step())
                continue; // deleted meanwhile
            if (known.contains(key.Blob(0)))
                ++count.Known;
            else
                missing.push_back(run.Id);
            key.Reset();
        }
    }
    TStoredRunReader reader(from.Connection());
    TStoreConnection& target = to.Connection();
    const TUncheckedForeignKeys unchecked(target);
    // A server's commit a run: waiting for its disk each time would take most of the time, so only the
    // last one waits, and then every one before it is on the disk too. A file's commits always wait, so
    // a few hundred runs go in each.
    target.CommitsWait(false);
    TRunStore store(target);
    const std::size_t perCommit = target.RunsPerCopy();
    for (std::size_t first = 0; first < missing.size(); first += perCommit) {
        const std::size_t end = std::min(missing.size(), first + perCommit);
        if (end == missing.size())
            target.CommitsWait(true);
        TWriteTransaction transaction(target);
        const TImportCount before = store.Count();
        for (std::size_t i = first; i < end; ++i)
            if (const std::optional<TStoredRun> stored = reader.Read(missing[i]))
                store.Copy(*stored);
        transaction.Commit();
        count.Copied += store.Count().RunsAdded - before.RunsAdded;
        count.Known += store.Count().RunsKnown - before.RunsKnown;
        count.Rows += store.Count().RowsAdded - before.RowsAdded;
    }
    target.CommitsWait(true);
    return count;
}

} // namespace glyphtrace
