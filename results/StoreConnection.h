#pragma once
// One query layer over two drivers: a connection to a results store (an SQLite file or a PostgreSQL
// database) and its prepared statements. The query layer writes its SQL once, with parameters ?1, ?2...
// in the subset both databases read; a driver turns that into its own form. Every failure is an
// EResultsDatabase with the database's own message.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

class EResultsDatabase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStatementDriver {
public:
    virtual ~TStatementDriver() = default;
    virtual void Bind(int index, std::int64_t value) = 0;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual void Bind(int index, const std::optional<double>& value) = 0;
    virtual void BindBlob(int index, const void* data, std::size_t size) = 0;
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    virtual std::int64_t Integer(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual std::string Blob(int column) const = 0;
    // An array's elements as numbers (NULL as none), where the driver reads arrays (ReadsArrays).
    virtual std::vector<std::optional<double>> Numbers(int column) const = 0;
};

class TStoreConnection {
public:
    TStoreConnection() = default;
    TStoreConnection(const TStoreConnection&) = delete;
    TStoreConnection& operator=(const TStoreConnection&) = delete;
    virtual ~TStoreConnection() = default;

    virtual std::unique_ptr<TStatementDriver> Prepare(const char* sql) = 0;
    // Statements without parameters, one or several.
    virtual void Execute(const char* sql) = 0;
    [[noreturn]] virtual void Fail(std::string_view what) const = 0;

    // A write transaction: SQLite's takes the write lock at once, so that two writers queue.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void RollBack() noexcept = 0;
    // Where the driver can leave foreign keys unchecked for a while (SQLite); a no-op elsewhere.
    virtual void CheckForeignKeys(bool check) = 0;
    // Whether a commit waits until the server has the transaction on its disk (it does by default). One
    // that does not is still whole or not there at all after a crash of the server, and once a commit
    // that waits is done, so is every commit before it. SQLite's commits always wait.
    virtual void CommitsWait(bool wait) = 0;

    // Another connection to the same store, for reading alongside this one.
    virtual std::unique_ptr<TStoreConnection> OpenReader() const = 0;
    // How many result rows one INSERT takes: a round trip to a server costs more than a row.
    virtual std::size_t RowsPerInsert() const = 0;
    // Whether the database gathers rows into arrays (array_agg): a server then hands a run's rows over as a
    // few values instead of a message a row.
    virtual bool ReadsArrays() const = 0;
    // Whether the database reads a table by ranges of its blocks (PostgreSQL's ctid): where most of a
    // table's rows are wanted, a walk through its blocks costs far less a row than one through an index.
    virtual bool ReadsTableBlocks() const = 0;
    // How many runs a copy between stores commits at once: each run whole either way.
    virtual std::size_t RunsPerCopy() const = 0;
    // The file's path or the server's connection URI, as the messages name the store.
    virtual const std::string& Name() const = 0;
};

// A statement of the query layer, prepared on either driver. Parameters count from 1, columns from 0.
class TStatement {
public:
    TStatement(TStoreConnection& connection, const char* sql) : driver_(connection.Prepare(sql)) {}

    void Bind(int index, std::int64_t value) { driver_->Bind(index, value); }
    void Bind(int index, std::string_view text) { driver_->Bind(index, text); }
    // An empty optional binds NULL.
    void Bind(int index, const std::optional<double>& value) { driver_->Bind(index, value); }
    void BindBlob(int index, const void* data, std::size_t size) { driver_->BindBlob(index, data, size); }

    // True while a row is there to read; after the last one the statement is reset for the next use.
    bool Step() { return driver_->Step(); }
    // Runs a statement, reading past any rows it returns, then resets it.
    void Run() {
        while (Step()) {}
    }
    // Ends a statement whose rows were not all read.
    void Reset() { driver_->Reset(); }

    std::int64_t Integer(int column) const { return driver_->Integer(column); }
    double Real(int column) const { return driver_->Real(column); }
    bool IsNull(int column) const { return driver_->IsNull(column); }
    std::string Text(int column) const { return driver_->Text(column); }
    std::string Blob(int column) const { return driver_->Blob(column); }
    std::vector<std::optional<double>> Numbers(int column) const { return driver_->Numbers(column); }

private:
    std::unique_ptr<TStatementDriver> driver_;
};

// A write transaction rolled back unless committed.
class TWriteTransaction {
public:
    explicit TWriteTransaction(TStoreConnection& connection) : connection_(connection) { connection_.Begin(); }
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;
    ~TWriteTransaction() {
        if (open_)
            connection_.RollBack();
    }
    void Commit() {
        connection_.Commit();
        open_ = false;
    }

private:
    TStoreConnection& connection_;
    bool open_ = true;
};

// Foreign keys left unchecked while it lives, where the driver can; made before a transaction begins,
// as SQLite takes the change only outside one. An import's rows refer to the run it has just stored and
// to copies it has looked up or stored, and checking each of them again would cost an eighth of an SQLite
// import's time.
class TUncheckedForeignKeys {
public:
    explicit TUncheckedForeignKeys(TStoreConnection& connection) : connection_(connection) {
        connection_.CheckForeignKeys(false);
    }
    TUncheckedForeignKeys(const TUncheckedForeignKeys&) = delete;
    TUncheckedForeignKeys& operator=(const TUncheckedForeignKeys&) = delete;
    ~TUncheckedForeignKeys() { connection_.CheckForeignKeys(true); }

private:
    TStoreConnection& connection_;
};

} // namespace glyphtrace
