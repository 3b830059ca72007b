#pragma once
// The results library's database: one SQLite file, or a PostgreSQL database named by a connection URI
// (postgresql://...). Opening checks that it is this program's, in the layout this version reads; a
// fresh file gets that layout, a server's store gets it from `init`. Anything else is refused untouched.

#include "ResultRun.h"
#include "StoreConnection.h"

#include <memory>
#include <string>

namespace glyphtrace {

// Marks the file as this program's (SQLite's application_id), and the layout it holds (user_version).
inline constexpr std::int32_t kResultsApplicationId = 0x47425652; // "GBVR"
inline constexpr int kResultsSchemaVersion = 3;

// $XDG_DATA_HOME/GlyphtraceBV/results.sqlite (default ~/.local/share/...).
std::string DefaultResultsDatabasePath();
// The store glyphtrace-results uses without --db: $GLYPHTRACE_RESULTS_DB where set, else the default.
inline constexpr const char* kResultsStoreVariable = "GLYPHTRACE_RESULTS_DB";
std::string DefaultResultsStore();
// Whether `name` is a PostgreSQL connection URI rather than a file's path.
bool IsServerStore(const std::string& name);

// Row kinds as stored: the order of TRowKind.
std::int64_t StoredRowKind(TRowKind kind);

enum class TDatabaseAccess { Read, Write };

class TResultsDatabase {
public:
    // Write access creates the file, and its folder, when missing; read access needs the file, and
    // plays back the journal that a killed import left where the file and its folder may be written.
    // A path that is there but is no regular file is refused. A server's store must have been laid out
    // by `init`; either access only checks its layout.
    TResultsDatabase(const std::string& name, TDatabaseAccess access);

    TStoreConnection& Connection() { return *connection_; }
    // The file's path or the server's URI.
    const std::string& Path() const { return path_; }
    bool OnServer() const { return IsServerStore(path_); }

private:
    std::string path_;
    std::unique_ptr<TStoreConnection> connection_;
};

// Lays a store out: a file as any write does; a server's database with its tables and the two roles
// (see PostgresStore.h). What was done, for the user.
std::string InitResultsStore(const std::string& name);

} // namespace glyphtrace
