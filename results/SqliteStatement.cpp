#include "SqliteStatement.h"

namespace glyphtrace {

TSqliteConnection::TSqliteConnection(const std::string& path, TSqliteOpening opening) : path_(path) {
    const int flags = opening == TSqliteOpening::ReadOnly   ? SQLITE_OPEN_READONLY
                      : opening == TSqliteOpening::Existing ? SQLITE_OPEN_READWRITE
                                                            : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(path.c_str(), &handle_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
        sqlite3_close(handle_);
        handle_ = nullptr;
        throw EResultsDatabase(path + ": cannot be opened: " + message);
    }
    sqlite3_extended_result_codes(handle_, 1);
    // Another import may hold the write lock for a while; wait for it instead of failing.
    sqlite3_busy_timeout(handle_, 60'000);
}

// sqlite3_close refuses while statements are still prepared, so they have to be destroyed first.
TSqliteConnection::~TSqliteConnection() { sqlite3_close(handle_); }

void TSqliteConnection::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before Fail throws past this
        // point.
        const std::string text = message ? message : sqlite3_errmsg(handle_);
        sqlite3_free(message);
        Fail(text);
    }
}

void TSqliteConnection::Fail(std::string_view what) const { throw EResultsDatabase(path_ + ": " + std::string(what)); }

// Only the first statement in `sql` is prepared; scripts of several go through Execute.
TSqliteStatement::TSqliteStatement(TSqliteConnection& connection, const char* sql) : connection_(connection) {
    Check(sqlite3_prepare_v2(connection.Handle(), sql, -1, &statement_, nullptr));
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(statement_); }

void TSqliteStatement::Check(int code) const {
    if (code != SQLITE_OK)
        connection_.Fail(sqlite3_errmsg(connection_.Handle()));
}

void TSqliteStatement::Bind(int index, std::int64_t value) { Check(sqlite3_bind_int64(statement_, index, value)); }

void TSqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may be gone before Step.
    // The size is passed along, so no terminating zero is needed.
    Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void TSqliteStatement::Bind(int index, const std::optional<double>& value) {
    Check(value ? sqlite3_bind_double(statement_, index, *value) : sqlite3_bind_null(statement_, index));
}

void TSqliteStatement::BindNull(int index) { Check(sqlite3_bind_null(statement_, index)); }

void TSqliteStatement::BindBlob(int index, const void* data, std::size_t size) {
    Check(sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT));
}

bool TSqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    // Resets after an error as well as after the last row, so the statement can be bound again
    // either way. Bound values survive a reset until they are replaced.
    sqlite3_reset(statement_);
    if (code != SQLITE_DONE)
        connection_.Fail(sqlite3_errstr(code) + std::string(": ") + sqlite3_errmsg(connection_.Handle()));
    return false;
}

void TSqliteStatement::Run() {
    while (Step()) {}
}

void TSqliteStatement::Reset() { sqlite3_reset(statement_); }

std::int64_t TSqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

double TSqliteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

bool TSqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string TSqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The byte count is asked for after the text, since fetching the text may convert the value
    // and change its length. NULL reads as an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

} // namespace glyphtrace
