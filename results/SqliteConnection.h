#pragma once
// The SQLite driver of the results store: a thin owner of a connection and its prepared statements.

#include "StoreConnection.h"

#include <sqlite3.h>

namespace glyphtrace {

// Create: opens the file or creates it; Existing: opens it for reading and writing, never creates it;
// ReadOnly: never creates, never writes.
enum class TSqliteOpening { Create, Existing, ReadOnly };

class TSqliteConnection final : public TStoreConnection {
public:
    TSqliteConnection(const std::string& path, TSqliteOpening opening);
    ~TSqliteConnection() override;

    sqlite3* Handle() const { return handle_; }
    std::unique_ptr<TStatementDriver> Prepare(const char* sql) override;
    void Execute(const char* sql) override;
    [[noreturn]] void Fail(std::string_view what) const override;
    void Begin() override;
    void Commit() override;
    void RollBack() noexcept override;
    void CheckForeignKeys(bool check) override;
    void CommitsWait(bool /*wait*/) override {}
    std::unique_ptr<TStoreConnection> OpenReader() const override;
    std::size_t RowsPerInsert() const override { return 1; } // a prepared statement per row is SQLite's fastest
    bool ReadsArrays() const override { return false; }
    bool ReadsTableBlocks() const override { return false; }
    std::size_t RunsPerCopy() const override { return 256; } // each commit waits for the disk
    const std::string& Name() const override { return path_; }

private:
    sqlite3* handle_ = nullptr;
    std::string path_;
};

} // namespace glyphtrace
