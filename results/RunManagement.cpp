#include "RunManagement.h"

namespace glyphtrace {

int ChangeRuns(TResultsDatabase& database, const TRunSelection& selection, TRunChange change) {
    TWriteTransaction transaction(database.Connection());
    const char* sql = change == TRunChange::Delete    ? "DELETE FROM runs WHERE id = ?1"
                      : change == TRunChange::Exclude ? "UPDATE runs SET excluded = 1 WHERE id = ?1"
                                                      : "UPDATE runs SET excluded = 0 WHERE id = ?1";
    TStatement statement(database.Connection(), sql);
    int changed = 0;
    for (const TSelectedRun& run : SelectRuns(database, selection)) {
        if (change != TRunChange::Delete && run.Excluded == (change == TRunChange::Exclude))
            continue;
        statement.Bind(1, run.Id);
        statement.Run();
        ++changed;
    }
    transaction.Commit();
    return changed;
}

int MergeProcessors(TResultsDatabase& database, const std::string& from, const std::string& into) {
    TStoreConnection& connection = database.Connection();
    TWriteTransaction transaction(connection);
    const auto idOf = [&](const std::string& identity) -> std::optional<std::int64_t> {
        TStatement select(connection, "SELECT id FROM machines WHERE identity = ?1");
        select.Bind(1, std::string_view(identity));
        if (!select.Step())
            return std::nullopt;
        const std::int64_t id = select.Integer(0);
        select.Reset();
        return id;
    };
    const std::optional<std::int64_t> source = idOf(from);
    if (!source)
        connection.Fail("holds no run of processor " + from);
    TStatement count(connection, "SELECT count(*) FROM runs WHERE machine_id = ?1");
    count.Bind(1, *source);
    count.Step();
    const auto moved = static_cast<int>(count.Integer(0));
    count.Reset();
    if (const std::optional<std::int64_t> target = idOf(into); !target) {
        TStatement rename(connection, "UPDATE machines SET identity = ?1 WHERE id = ?2");
        rename.Bind(1, std::string_view(into));
        rename.Bind(2, *source);
        rename.Run();
    } else if (*target != *source) {
        TStatement move(connection, "UPDATE runs SET machine_id = ?1 WHERE machine_id = ?2");
        move.Bind(1, *target);
        move.Bind(2, *source);
        move.Run();
        TStatement remove(connection, "DELETE FROM machines WHERE id = ?1");
        remove.Bind(1, *source);
        remove.Run();
    }
    transaction.Commit();
    return moved;
}

} // namespace glyphtrace
