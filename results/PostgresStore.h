#pragma once
// The results library on a PostgreSQL server: the same tables as the SQLite file (text compared byte by
// byte, as SQLite does), laid out once by `init` together with two roles that users are granted:
// kSubmitterRole may add runs, kCuratorRole may also delete and exclude them and merge processors. A run
// records the role that stored it and when, as the server says.

#include "StoreConnection.h"

#include <memory>
#include <string>

namespace glyphtrace {

inline constexpr const char* kSubmitterRole = "glyphtrace_submitter";
inline constexpr const char* kCuratorRole = "glyphtrace_curator";

// What `init` runs, in one transaction, where the database holds no table yet (the README shows it).
extern const char* const kPostgresLayout;
extern const char* const kPostgresRoles;

// Connects and checks that the database holds this program's layout of this version; refuses any other
// database untouched.
std::unique_ptr<TStoreConnection> OpenPostgresStore(const std::string& uri);

// Lays out an empty database and makes the roles (those already there are granted again); a database
// laid out already is left as it is. What was done, for the user.
std::string InitPostgresStore(const std::string& uri);

} // namespace glyphtrace
