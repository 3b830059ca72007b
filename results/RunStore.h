#pragma once
// Stores runs one at a time, each once (known by its content), inside the write transaction that the
// caller holds.

#include "ResultRun.h"
#include "SqliteStatement.h"

#include <string>
#include <unordered_map>

namespace glyphtrace {

struct TImportCount {
    int RunsAdded = 0;
    int RunsKnown = 0; // already stored, added nothing
    long long RowsAdded = 0;
};

class TRunStore {
public:
    explicit TRunStore(TSqliteConnection& connection);

    // Raises EImportRefused for a run whose content key cannot be made.
    void Store(const TResultRun& run);
    const TImportCount& Count() const { return count_; }

private:
    // The ids of processors or copies, looked up once and added when new.
    class TIdCache {
    public:
        TIdCache(TSqliteConnection& connection, const char* select, const char* insert);
        std::int64_t Id(const std::string& key, const std::string& extra = {});

    private:
        TSqliteConnection& connection_;
        TSqliteStatement select_;
        TSqliteStatement insert_;
        std::unordered_map<std::string, std::int64_t> ids_;
    };

    TSqliteConnection& connection_;
    TIdCache machines_;
    TIdCache candidates_;
    TSqliteStatement known_;
    TSqliteStatement addRun_;
    TSqliteStatement addRow_;
    TSqliteStatement addFailedRow_;
    const std::string importedAt_;
    TImportCount count_;
};

} // namespace glyphtrace
