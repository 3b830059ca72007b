#include "StoredRuns.h"

#include "CountText.h"

namespace glyphtrace {

std::string MachinesText(TResultsDatabase& database) {
    TSqliteStatement machines(database.Connection(), R"sql(
        SELECT m.id, m.identity, count(*), sum(r.source = 'benchmark log'), sum(r.source = 'validation log'),
               sum(r.source = 'export'),
               (SELECT count(*) FROM results x JOIN runs y ON x.run_id = y.id WHERE y.machine_id = m.id)
        FROM machines m JOIN runs r ON r.machine_id = m.id
        GROUP BY m.id ORDER BY m.identity)sql");
    // The processor texts differ between a log ("processor / extensions") and an export (processor).
    TSqliteStatement descriptions(database.Connection(), "SELECT DISTINCT processor_description FROM runs "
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
    return text.empty() ? NothingStored(std::nullopt) : text;
}

std::string RunsText(TResultsDatabase& database, const std::optional<std::string>& processor) {
    TSqliteStatement runs(database.Connection(), R"sql(
        SELECT r.id, m.identity, r.source, r.run_date, r.program_version,
               (SELECT count(*) FROM results x WHERE x.run_id = r.id), r.file_name, r.first_line
        FROM runs r JOIN machines m ON m.id = r.machine_id
        WHERE ?1 IS NULL OR m.identity = ?1
        ORDER BY m.identity, r.id)sql");
    if (processor)
        runs.Bind(1, std::string_view(*processor));
    else
        runs.BindNull(1);
    std::string text;
    while (runs.Step()) {
        text.append("#").append(std::to_string(runs.Integer(0))).append("  ").append(runs.Text(1)).append("  ");
        text.append(runs.Text(2)).append("  [").append(runs.Text(3)).append("]  version ").append(runs.Text(4));
        text.append("  ").append(Counted(runs.Integer(5), "row", "rows")).append("  ").append(runs.Text(6));
        if (runs.Integer(7) > 0)
            text.append(":").append(std::to_string(runs.Integer(7)));
        text.append("\n");
    }
    return text.empty() ? NothingStored(processor) : text;
}

std::string NothingStored(const std::optional<std::string>& processor) {
    return processor ? "No runs of processor " + *processor + " stored.\n" : "No runs stored.\n";
}

} // namespace glyphtrace
