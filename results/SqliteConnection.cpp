#include "SqliteConnection.h"

namespace glyphtrace {

namespace {

class TSqliteStatement final : public TStatementDriver {
public:
    TSqliteStatement(const TSqliteConnection& connection, const char* sql) : connection_(connection) {
        Check(sqlite3_prepare_v2(connection.Handle(), sql, -1, &statement_, nullptr));
    }
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;
    ~TSqliteStatement() override { sqlite3_finalize(statement_); }

    void Bind(int index, std::int64_t value) override { Check(sqlite3_bind_int64(statement_, index, value)); }
    void Bind(int index, std::string_view text) override {
        Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void Bind(int index, const std::optional<double>& value) override {
        Check(value ? sqlite3_bind_double(statement_, index, *value) : sqlite3_bind_null(statement_, index));
    }
    void BindBlob(int index, const void* data, std::size_t size) override {
        Check(sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT));
    }

    bool Step() override {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW)
            return true;
        sqlite3_reset(statement_);
        if (code != SQLITE_DONE)
            connection_.Fail(sqlite3_errstr(code) + std::string(": ") + sqlite3_errmsg(connection_.Handle()));
        return false;
    }
    void Reset() override { sqlite3_reset(statement_); }

    std::int64_t Integer(int column) const override { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const override { return sqlite3_column_double(statement_, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string Text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    std::string Blob(int column) const override {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

    std::vector<std::optional<double>> Numbers(int /*column*/) const override {
        connection_.Fail("SQLite has no arrays");
    }

private:
    void Check(int code) const {
        if (code != SQLITE_OK)
            connection_.Fail(sqlite3_errmsg(connection_.Handle()));
    }

    const TSqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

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

TSqliteConnection::~TSqliteConnection() { sqlite3_close(handle_); }

std::unique_ptr<TStatementDriver> TSqliteConnection::Prepare(const char* sql) {
    return std::make_unique<TSqliteStatement>(*this, sql);
}

void TSqliteConnection::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(handle_);
        sqlite3_free(message);
        Fail(text);
    }
}

void TSqliteConnection::Fail(std::string_view what) const { throw EResultsDatabase(path_ + ": " + std::string(what)); }

void TSqliteConnection::Begin() { Execute("BEGIN IMMEDIATE"); }

void TSqliteConnection::Commit() { Execute("COMMIT"); }

void TSqliteConnection::RollBack() noexcept {
    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    // A write that failed while the transaction's pages went to the file (a full disk) leaves SQLite
    // unable to roll back: it keeps the journal for the next reader to play back, and the file as
    // large as it grew. A read plays it back now, so that the space is given back at once.
    sqlite3_exec(handle_, "PRAGMA user_version", nullptr, nullptr, nullptr);
}

void TSqliteConnection::CheckForeignKeys(bool check) {
    if (check)
        sqlite3_exec(handle_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    else
        Execute("PRAGMA foreign_keys = OFF");
}

std::unique_ptr<TStoreConnection> TSqliteConnection::OpenReader() const {
    auto reader = std::make_unique<TSqliteConnection>(path_, TSqliteOpening::ReadOnly);
    // The file's pages mapped, not copied into each connection's cache.
    reader->Execute("PRAGMA mmap_size = 4294967296");
    return reader;
}

} // namespace glyphtrace
