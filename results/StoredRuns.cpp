#include "StoredRuns.h"

#include "CountText.h"

#include <unordered_map>

namespace glyphtrace {

std::string MachinesText(TResultsDatabase& database) {
    TStatement machines(database.Connection(), R"sql(
        SELECT m.id, m.identity, count(*), sum(CASE WHEN r.source = 'benchmark log' THEN 1 ELSE 0 END),
               sum(CASE WHEN r.source = 'validation log' THEN 1 ELSE 0 END),
               sum(CASE WHEN r.source = 'export' THEN 1 ELSE 0 END),
               (SELECT count(*) FROM results x JOIN runs y ON x.run_id = y.id WHERE y.machine_id = m.id)
        FROM machines m JOIN runs r ON r.machine_id = m.id
        GROUP BY m.id ORDER BY m.identity)sql");
    // The processor texts differ between a log ("processor / extensions") and an export (processor).
    TStatement descriptions(database.Connection(), "SELECT DISTINCT processor_description FROM runs "
                                                   "WHERE machine_id = ?1 ORDER BY 1");
    std::string text;
    while (machines.Step()) {
        text.append(machines.Text(1)).append(": ").append(Counted(machines.Integer(2), "run", "runs")).append(" (");
        text.append(Counted(machines.Integer(3), "benchmark log block", "benchmark log blocks")).append(", ");
        text.append(Counted(machines.Integer(4), "validation log block", "validation log blocks")).append(", ");
        text.append(Counted(machines.Integer(5), "export", "exports")).append("), ");
        text.append(Counted(machines.Integer(6), "row", "rows")).append("\n");
        descriptions.Bind(1, machines.Integer(0));
        while (descriptions.Step())
            text.append("    ").append(descriptions.Text(0)).append("\n");
    }
    return text.empty() ? NothingStored({}) : text;
}

namespace {

// The rows of each run: a few runs one by one, many in one pass over every row (a server answers each
// query a round trip later).
std::unordered_map<std::int64_t, std::int64_t> RowCounts(TResultsDatabase& database,
                                                         const std::vector<TSelectedRun>& runs) {
    constexpr std::size_t kMostRunsOneByOne = 64;
    std::unordered_map<std::int64_t, std::int64_t> counts;
    if (runs.size() <= kMostRunsOneByOne) {
        TStatement rows(database.Connection(), "SELECT count(*) FROM results WHERE run_id = ?1");
        for (const TSelectedRun& run : runs) {
            rows.Bind(1, run.Id);
            rows.Step();
            counts.emplace(run.Id, rows.Integer(0));
            rows.Reset();
        }
        return counts;
    }
    TStatement rows(database.Connection(), "SELECT run_id, count(*) FROM results GROUP BY run_id");
    while (rows.Step())
        counts.emplace(rows.Integer(0), rows.Integer(1));
    return counts;
}

} // namespace

std::string RunsText(TResultsDatabase& database, const TRunSelection& selection) {
    // Excluded runs are listed too, marked: this is where one finds them again.
    TRunSelection withExcluded = selection;
    withExcluded.WithExcluded = true;
    const std::vector<TSelectedRun> runs = SelectRuns(database, withExcluded);
    const std::unordered_map<std::int64_t, std::int64_t> rowCounts = RowCounts(database, runs);
    std::string text;
    for (const TSelectedRun& run : runs) {
        const auto counted = rowCounts.find(run.Id);
        const std::int64_t count = counted == rowCounts.end() ? 0 : counted->second;
        text.append("#").append(std::to_string(run.Id)).append("  ").append(run.Processor).append("  ");
        text.append(run.Source);
        if (run.Source != RunSourceName(TRunSource::ValidationLog))
            text.append(" (").append(run.Method).append(")");
        text.append("  [").append(run.Date).append("]  version ").append(run.Version);
        text.append("  ").append(Counted(count, "row", "rows")).append("  ").append(run.File);
        if (run.FirstLine > 0)
            text.append(":").append(std::to_string(run.FirstLine));
        if (run.Excluded)
            text.append("  excluded");
        text.append("\n");
    }
    return text.empty() ? NothingStored(selection) : text;
}

std::string NothingStored(const TRunSelection& selection) {
    const bool onlyProcessors = selection.Files.empty() && selection.RunIds.empty() && !selection.Method &&
                                !selection.Version && !selection.Since && !selection.Until && !selection.Last;
    if (selection.Processors.empty() && onlyProcessors)
        return "No runs stored.\n";
    if (selection.Processors.size() == 1 && onlyProcessors)
        return "No runs of processor " + selection.Processors.front() + " stored.\n";
    return "No stored run is chosen.\n";
}

} // namespace glyphtrace
