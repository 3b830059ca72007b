#include "StoreAndReadBack.h"

#include "ImportRefusal.h"
#include "Ranking.h"
#include "RankingFormats.h"
#include "ResultsImport.h"
#include "StoredRuns.h"
#include "StrictUtf8.h"
#include "TempFolder.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace glyphtrace {

namespace {

// One folder for the whole fuzzing process; each input gets a new database file in it.
const TempFolder& DatabaseFolder() {
    static const TempFolder folder;
    return folder;
}

struct TStoredCounts {
    long long Runs = 0;
    long long Rows = 0;
    bool operator==(const TStoredCounts&) const = default;
};

TStoredCounts StoredCounts(TResultsDatabase& database) {
    const auto count = [&](const char* sql) {
        TStatement statement(database.Connection(), sql);
        statement.Step();
        const long long value = statement.Integer(0);
        statement.Reset();
        return value;
    };
    return {count("SELECT count(*) FROM runs"), count("SELECT count(*) FROM results")};
}

void CheckPrintable(const std::string& text) {
    if (!IsStrictUtf8(text))
        __builtin_trap(); // printed or saved as UTF-8, and it is none
}

void CheckRankings(const std::vector<TRanking>& rankings) {
    CheckPrintable(RankingText(rankings));
    CheckPrintable(RankingCsv(rankings));
    CheckPrintable(RankingHtml(rankings));
    const std::string json = RankingJson(rankings);
    CheckPrintable(json);
    if (!nlohmann::json::accept(json))
        __builtin_trap(); // the JSON ranking does not parse
}

} // namespace

void StoreAndReadBack(const std::vector<TResultRun>& runs) {
    const std::string path = DatabaseFolder().Path() + "/results.sqlite";
    std::filesystem::remove(path);
    TResultsDatabase database(path, TDatabaseAccess::Write);

    TImportCount first;
    try {
        first = StoreRuns(database, runs);
    } catch (const EImportRefused&) {
        // Storing refuses what only it checks (a control character in a text that tells runs apart), and
        // then nothing of the runs is kept.
        if (StoredCounts(database) != TStoredCounts{0, 0})
            __builtin_trap();
        return;
    }
    if (first.RunsAdded + first.RunsKnown != static_cast<int>(runs.size()) || first.RunsAdded == 0)
        __builtin_trap(); // a fresh database took none of the runs, or lost count of some
    const TStoredCounts stored = StoredCounts(database);
    if (stored != TStoredCounts{first.RunsAdded, first.RowsAdded})
        __builtin_trap(); // the import said other than what it stored

    const TImportCount again = StoreRuns(database, runs);
    if (again.RunsAdded != 0 || again.RowsAdded != 0 || again.RunsKnown != static_cast<int>(runs.size()))
        __builtin_trap(); // the same runs again were not all known
    if (StoredCounts(database) != stored)
        __builtin_trap(); // the same runs again changed what is stored

    CheckPrintable(MachinesText(database));
    CheckPrintable(RunsText(database, {}));
    CheckRankings(RankStoredRuns(database, {}));
    const TRunSelection processor{.Processors = {runs.front().ProcessorIdentity}};
    CheckPrintable(RunsText(database, processor));
    CheckRankings(RankStoredRuns(database, {.Selection = processor}));
}

} // namespace glyphtrace
