#pragma once
// A thin owner of an SQLite connection and its prepared statements; every failure is an
// EResultsDatabase with SQLite's own message.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glyphtrace {

class EResultsDatabase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Create: opens the file or creates it; Existing: opens it for reading and writing, never creates it;
// ReadOnly: never creates, never writes.
enum class TSqliteOpening { Create, Existing, ReadOnly };

class TSqliteConnection {
public:
    TSqliteConnection(const std::string& path, TSqliteOpening opening);
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;
    ~TSqliteConnection();

    sqlite3* Handle() const { return handle_; }
    void Execute(const char* sql);
    [[noreturn]] void Fail(std::string_view what) const;

private:
    sqlite3* handle_ = nullptr;
    std::string path_;
};

class TSqliteStatement {
public:
    TSqliteStatement(TSqliteConnection& connection, const char* sql);
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;
    ~TSqliteStatement();

    // Parameters count from 1, as SQLite's do; an empty optional binds NULL.
    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view text);
    void Bind(int index, const std::optional<double>& value);
    void BindNull(int index);
    void BindBlob(int index, const void* data, std::size_t size);

    // True while a row is there to read; after the last one the statement is reset for the next use.
    bool Step();
    // Runs a statement that returns no row, then resets it.
    void Run();
    // Ends a statement whose rows were not all read.
    void Reset();

    // Columns count from 0.
    std::int64_t Integer(int column) const;
    double Real(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;

private:
    void Check(int code) const;

    TSqliteConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace glyphtrace
