#pragma once
// The results library's database: one SQLite file. Opening checks that it is this program's, in the
// layout this version reads; a fresh file gets that layout. Anything else is refused untouched.

#include "ResultRun.h"
#include "SqliteStatement.h"

#include <string>

namespace glyphtrace {

// Marks the file as this program's (SQLite's application_id), and the layout it holds (user_version).
inline constexpr std::int32_t kResultsApplicationId = 0x47425652; // "GBVR"
inline constexpr int kResultsSchemaVersion = 2;

// $XDG_DATA_HOME/GlyphtraceBV/results.sqlite (default ~/.local/share/...).
std::string DefaultResultsDatabasePath();

// Row kinds as stored: the order of TRowKind.
std::int64_t StoredRowKind(TRowKind kind);

enum class TDatabaseAccess { Read, Write };

class TResultsDatabase {
public:
    // Write access creates the file, and its folder, when missing; read access needs the file, and
    // plays back the journal that a killed import left where the file and its folder may be written.
    // A path that is there but is no regular file is refused.
    TResultsDatabase(const std::string& path, TDatabaseAccess access);

    TSqliteConnection& Connection() { return connection_; }
    const std::string& Path() const { return path_; }

private:
    void CheckOrCreateLayout(TDatabaseAccess access);
    void MigrateFromVersion1();

    std::string path_;
    TSqliteConnection connection_;
};

// Foreign keys left unchecked while it lives; made before a transaction begins, as SQLite takes the
// change only outside one. An import's rows refer to the run it has just stored and to copies it has
// looked up or stored, and checking each of them again would cost an eighth of the import's time.
class TUncheckedForeignKeys {
public:
    explicit TUncheckedForeignKeys(TSqliteConnection& connection);
    TUncheckedForeignKeys(const TUncheckedForeignKeys&) = delete;
    TUncheckedForeignKeys& operator=(const TUncheckedForeignKeys&) = delete;
    ~TUncheckedForeignKeys();

private:
    TSqliteConnection& connection_;
};

// A transaction that takes the write lock at once (so two imports queue instead of failing) and
// is rolled back unless committed.
class TWriteTransaction {
public:
    explicit TWriteTransaction(TSqliteConnection& connection);
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    ~TWriteTransaction();
    void Commit();

private:
    TSqliteConnection& connection_;
    bool open_ = true;
};

} // namespace glyphtrace
