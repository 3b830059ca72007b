#pragma once
// The PostgreSQL driver of the results store, over libpq: a connection named by a libpq connection URI
// and its prepared statements. Every value goes to the server as a parameter, never inside the SQL.

#include "StoreConnection.h"

#include <libpq-fe.h>

namespace glyphtrace {

// What libpq said, on one line.
std::string OneLine(std::string_view message);

class TPostgresConnection final : public TStoreConnection {
public:
    // Refuses a URI that holds a password (libpq's password file and PGPASSWORD are the places for one),
    // and gives up after connect_timeout seconds: the URI's, PGCONNECT_TIMEOUT's, else kConnectSeconds.
    explicit TPostgresConnection(const std::string& uri);
    ~TPostgresConnection() override;

    PGconn* Handle() const { return handle_; }
    std::unique_ptr<TStatementDriver> Prepare(const char* sql) override;
    void Execute(const char* sql) override;
    [[noreturn]] void Fail(std::string_view what) const override;
    // The server's message of a failed result (or the connection's, where it has none).
    [[noreturn]] void Fail(const PGresult* result) const;
    void Begin() override;
    void Commit() override;
    void RollBack() noexcept override;
    void CheckForeignKeys(bool /*check*/) override {}
    void CommitsWait(bool wait) override;
    std::unique_ptr<TStoreConnection> OpenReader() const override;
    // A round trip per row would cost more than the row; 11 parameters a row stay far below libpq's 65535.
    std::size_t RowsPerInsert() const override { return 512; }
    bool ReadsArrays() const override { return true; }
    bool ReadsTableBlocks() const override { return true; }
    std::size_t RunsPerCopy() const override { return 1; } // commits need not wait (CommitsWait)
    const std::string& Name() const override { return uri_; }

    // A fresh name for a prepared statement of this connection.
    std::string StatementName() { return "glyphtrace_" + std::to_string(++statements_); }

    static constexpr const char* kConnectSeconds = "10";

private:
    std::string uri_;
    PGconn* handle_ = nullptr;
    unsigned long statements_ = 0;
};

} // namespace glyphtrace
