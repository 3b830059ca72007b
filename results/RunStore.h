#pragma once
// Stores runs one at a time, each once (known by its content), inside the write transaction that the
// caller holds.

#include "ResultRun.h"
#include "StoreConnection.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace glyphtrace {

struct TImportCount {
    int RunsAdded = 0;
    int RunsKnown = 0; // already stored, added nothing
    long long RowsAdded = 0;
};

// A run as a store holds it, to be copied to another store as it is: what it is known by (which a merge
// of processors does not change), its texts and dates as stored, who stored it and when.
struct TStoredRun {
    std::string ContentKey; // the digest's bytes
    TResultRun Run;         // its Date is the date as written
    std::string RunDate;    // ISO 8601, or empty
    std::string ImportedAt;
    std::string SubmittedBy;
};

class TRunStore {
public:
    explicit TRunStore(TStoreConnection& connection);

    // Raises EImportRefused for a run whose content key cannot be made.
    void Store(const TResultRun& run);
    // Stores a run of another store unless a run of its key is there, which the caller has looked for;
    // whether it did. A server puts its own submitter and time on it.
    bool Copy(const TStoredRun& run);
    const TImportCount& Count() const { return count_; }

private:
    // The ids of processors or copies, looked up once and added when new. Two writers adding the same one
    // at once both end up with the one id.
    class TIdCache {
    public:
        TIdCache(TStoreConnection& connection, const char* select, const char* insert);
        const std::int64_t* Known(const std::string& key) const;
        std::int64_t Id(const std::string& key, const std::string& extra = {});

    private:
        std::optional<std::int64_t> Select(const std::string& key);

        TStatement select_;
        TStatement insert_;
        std::unordered_map<std::string, std::int64_t> ids_;
    };

    bool Add(const TStoredRun& run, bool lookUp);
    void AddRows(std::int64_t runId, const std::vector<TResultRow>& rows, const std::vector<std::int64_t>& copies);
    TStatement& RowInsert(std::size_t rows);

    TStoreConnection& connection_;
    TIdCache machines_;
    TIdCache candidates_;
    TStatement known_;
    TStatement addRun_;
    TStatement addFailedRow_;
    std::map<std::size_t, TStatement> rowInserts_; // by the rows each takes
    const std::string importedAt_;
    const std::string submittedBy_;
    TImportCount count_;
};

} // namespace glyphtrace
