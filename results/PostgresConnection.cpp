#include "PostgresConnection.h"

#include "ResultsDatabase.h"

#include <endian.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glyphtrace {

std::string OneLine(std::string_view message) {
    std::string line;
    for (const char c : message) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

namespace {

// The URI's own settings, read as libpq reads them; raises EResultsDatabase for one libpq cannot read
// or one that holds a password (which would then sit in the shell's history and the process list).
bool GivesConnectTimeout(const std::string& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    if (options == nullptr) {
        const std::string message = error ? OneLine(error) : "out of memory";
        PQfreemem(error);
        throw EResultsDatabase(uri + ": is no connection URI libpq reads: " + message);
    }
    bool password = false;
    bool timeout = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (option->val == nullptr || *option->val == '\0')
            continue;
        password = password || std::strcmp(option->keyword, "password") == 0;
        timeout = timeout || std::strcmp(option->keyword, "connect_timeout") == 0;
    }
    PQconninfoFree(options);
    if (password) // the URI is not repeated: it holds the password
        throw EResultsDatabase(std::string("the store's connection URI holds a password, which glyphtrace-results "
                                           "never takes on its command line or in ") +
                               kResultsStoreVariable +
                               ": put it in ~/.pgpass (or the file PGPASSFILE names), or in PGPASSWORD");
    return timeout;
}

// The server's types of the columns that the query layer reads (pg_type's numbers), which come in their
// binary forms: no number is printed by the server and read back here.
constexpr Oid kBoolType = 16;
constexpr Oid kInt8Type = 20;
constexpr Oid kInt2Type = 21;
constexpr Oid kInt4Type = 23;
constexpr Oid kFloat4Type = 700;
constexpr Oid kFloat8Type = 701;

template <typename T>
T BigEndian(const char* bytes) {
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (sizeof(T) == 2)
        return static_cast<T>(be16toh(static_cast<std::uint16_t>(value)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<T>(be32toh(static_cast<std::uint32_t>(value)));
    else
        return static_cast<T>(be64toh(static_cast<std::uint64_t>(value)));
}

// A number in its type's binary form; NaN for a type of no number.
double Number(Oid type, const char* value) {
    switch (type) {
    case kFloat8Type: return std::bit_cast<double>(BigEndian<std::uint64_t>(value));
    case kFloat4Type: return std::bit_cast<float>(BigEndian<std::uint32_t>(value));
    case kInt8Type: return static_cast<double>(BigEndian<std::int64_t>(value));
    case kInt4Type: return BigEndian<std::int32_t>(value);
    case kInt2Type: return BigEndian<std::int16_t>(value);
    case kBoolType: return value[0] != 0 ? 1 : 0;
    default: break;
    }
    return std::nan("");
}

class TPostgresStatement final : public TStatementDriver {
public:
    TPostgresStatement(TPostgresConnection& connection, const char* sql)
        : connection_(connection), name_(connection.StatementName()) {
        // ?N becomes $N; the query layer's SQL holds no question mark otherwise.
        std::string text;
        int parameters = 0;
        for (const char* at = sql; *at != '\0'; ++at) {
            if (*at != '?') {
                text += *at;
                continue;
            }
            int number = 0;
            const char* end = std::from_chars(at + 1, at + std::strlen(at), number).ptr;
            text += '$';
            text.append(at + 1, end);
            parameters = std::max(parameters, number);
            at = end - 1;
        }
        values_.resize(static_cast<std::size_t>(parameters));
        lengths_.resize(values_.size());
        formats_.resize(values_.size());
        nulls_.resize(values_.size(), true);
        PGresult* prepared = PQprepare(connection_.Handle(), name_.c_str(), text.c_str(), parameters, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            const TResultGuard guard{prepared};
            connection_.Fail(prepared);
        }
        PQclear(prepared);
    }
    TPostgresStatement(const TPostgresStatement&) = delete;
    TPostgresStatement& operator=(const TPostgresStatement&) = delete;
    ~TPostgresStatement() override {
        Reset();
        // Within a failed transaction the server takes nothing but its end; the name then lasts as long as
        // the connection, and is never used again.
        if (PQstatus(connection_.Handle()) == CONNECTION_OK &&
            PQtransactionStatus(connection_.Handle()) != PQTRANS_INERROR)
            PQclear(PQexec(connection_.Handle(), ("DEALLOCATE " + name_).c_str()));
    }

    void Bind(int index, std::int64_t value) override {
        char text[24];
        Set(index, std::string(text, std::to_chars(text, text + sizeof text, value).ptr), 0);
    }
    void Bind(int index, std::string_view text) override { Set(index, std::string(text), 0); }
    void Bind(int index, const std::optional<double>& value) override {
        if (!value) {
            nulls_.at(Slot(index)) = true;
            return;
        }
        char text[32]; // the shortest text that reads back as the same double
        Set(index, std::string(text, std::to_chars(text, text + sizeof text, *value).ptr), 0);
    }
    void BindBlob(int index, const void* data, std::size_t size) override {
        Set(index, std::string(static_cast<const char*>(data), size), 1);
    }

    bool Step() override {
        if (result_ == nullptr) {
            std::vector<const char*> values(values_.size());
            for (std::size_t i = 0; i < values_.size(); ++i)
                values[i] = nulls_[i] ? nullptr : values_[i].c_str();
            result_ = PQexecPrepared(connection_.Handle(), name_.c_str(), static_cast<int>(values.size()),
                                     values.data(), lengths_.data(), formats_.data(), 1);
            const ExecStatusType status = PQresultStatus(result_);
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                const TResultGuard guard{result_};
                result_ = nullptr;
                connection_.Fail(guard.Result);
            }
            rows_ = PQntuples(result_);
            row_ = 0;
        } else {
            ++row_;
        }
        if (row_ < rows_)
            return true;
        Reset();
        return false;
    }
    void Reset() override {
        PQclear(result_);
        result_ = nullptr;
    }

    std::int64_t Integer(int column) const override {
        const char* value = PQgetvalue(result_, row_, column);
        switch (PQftype(result_, column)) {
        case kBoolType: return value[0] != 0 ? 1 : 0;
        case kInt2Type: return BigEndian<std::int16_t>(value);
        case kInt4Type: return BigEndian<std::int32_t>(value);
        case kInt8Type: return BigEndian<std::int64_t>(value);
        case kFloat4Type:
        case kFloat8Type: return static_cast<std::int64_t>(Real(column));
        default: connection_.Fail("column " + std::to_string(column) + " holds no number");
        }
    }
    double Real(int column) const override {
        const Oid type = PQftype(result_, column);
        if (type == kFloat8Type || type == kFloat4Type)
            return Number(type, PQgetvalue(result_, row_, column));
        return static_cast<double>(Integer(column));
    }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) == 1; }
    // Text and bytea alike come as their bytes.
    std::string Text(int column) const override {
        return {PQgetvalue(result_, row_, column), static_cast<std::size_t>(PQgetlength(result_, row_, column))};
    }
    std::string Blob(int column) const override { return Text(column); }
    // The binary form of a one-dimensional array: dimensions, a null flag, the element type, the size and
    // lower bound, then each element's length (-1 for NULL) and bytes.
    std::vector<std::optional<double>> Numbers(int column) const override {
        const char* at = PQgetvalue(result_, row_, column);
        const char* const end = at + PQgetlength(result_, row_, column);
        std::vector<std::optional<double>> numbers;
        if (end - at >= 4 && BigEndian<std::int32_t>(at) == 0)
            return numbers; // empty
        if (end - at < 20 || BigEndian<std::int32_t>(at) != 1)
            connection_.Fail("column " + std::to_string(column) + " holds no list of numbers");
        const auto type = static_cast<Oid>(BigEndian<std::uint32_t>(at + 8));
        const auto count = static_cast<std::size_t>(std::max(BigEndian<std::int32_t>(at + 12), 0));
        at += 20;
        numbers.reserve(count);
        while (numbers.size() < count && end - at >= 4) {
            const auto length = BigEndian<std::int32_t>(at);
            at += 4;
            if (length < 0) {
                numbers.emplace_back();
            } else if (end - at >= length) {
                numbers.emplace_back(Number(type, at));
                at += length;
            } else {
                break;
            }
        }
        if (numbers.size() != count)
            connection_.Fail("column " + std::to_string(column) + " holds a list cut short");
        return numbers;
    }

private:
    struct TResultGuard {
        explicit TResultGuard(const PGresult* result) : Result(result) {}
        TResultGuard(const TResultGuard&) = delete;
        TResultGuard& operator=(const TResultGuard&) = delete;
        ~TResultGuard() { PQclear(const_cast<PGresult*>(Result)); }
        const PGresult* Result;
    };

    std::size_t Slot(int index) const {
        if (index < 1 || static_cast<std::size_t>(index) > values_.size())
            connection_.Fail("parameter " + std::to_string(index) + " is none of the statement's");
        return static_cast<std::size_t>(index - 1);
    }
    void Set(int index, std::string value, int format) {
        const std::size_t slot = Slot(index);
        values_[slot] = std::move(value);
        lengths_[slot] = static_cast<int>(values_[slot].size());
        formats_[slot] = format;
        nulls_[slot] = false;
    }

    TPostgresConnection& connection_;
    std::string name_;
    std::vector<std::string> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_; // 0 text, 1 binary
    std::vector<bool> nulls_;
    PGresult* result_ = nullptr;
    int rows_ = 0;
    int row_ = 0;
};

} // namespace

TPostgresConnection::TPostgresConnection(const std::string& uri) : uri_(uri) {
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    // Before the URI, which so overrides it; the encoding after it, as every text here is UTF-8.
    if (!GivesConnectTimeout(uri) && std::getenv("PGCONNECT_TIMEOUT") == nullptr) {
        keywords.push_back("connect_timeout");
        values.push_back(kConnectSeconds);
    }
    for (const auto& [keyword, value] : {std::pair{"fallback_application_name", "glyphtrace-results"},
                                         std::pair{"dbname", uri.c_str()}, std::pair{"client_encoding", "UTF8"}}) {
        keywords.push_back(keyword);
        values.push_back(value);
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    handle_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (handle_ == nullptr)
        throw EResultsDatabase(uri + ": cannot connect: out of memory");
    if (PQstatus(handle_) != CONNECTION_OK) {
        const std::string message = OneLine(PQerrorMessage(handle_));
        PQfinish(handle_);
        handle_ = nullptr;
        throw EResultsDatabase(uri + ": cannot connect: " + message);
    }
    // The server's notices (such as "relation already exists, skipping") are not the user's business.
    PQsetNoticeProcessor(
        handle_, [](void*, const char*) {}, nullptr);
}

TPostgresConnection::~TPostgresConnection() { PQfinish(handle_); }

std::unique_ptr<TStatementDriver> TPostgresConnection::Prepare(const char* sql) {
    return std::make_unique<TPostgresStatement>(*this, sql);
}

void TPostgresConnection::Execute(const char* sql) {
    PGresult* result = PQexec(handle_, sql);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) != nullptr
                                        ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                                        : OneLine(PQerrorMessage(handle_));
        PQclear(result);
        Fail(message);
    }
    PQclear(result);
}

void TPostgresConnection::Fail(std::string_view what) const { throw EResultsDatabase(uri_ + ": " + std::string(what)); }

void TPostgresConnection::Fail(const PGresult* result) const {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    Fail(primary ? std::string(primary) : OneLine(PQerrorMessage(handle_)));
}

void TPostgresConnection::Begin() { Execute("BEGIN"); }

void TPostgresConnection::Commit() { Execute("COMMIT"); }

void TPostgresConnection::RollBack() noexcept {
    if (PQstatus(handle_) == CONNECTION_OK)
        PQclear(PQexec(handle_, "ROLLBACK"));
}

void TPostgresConnection::CommitsWait(bool wait) {
    Execute(wait ? "SET synchronous_commit = on" : "SET synchronous_commit = off");
}

std::unique_ptr<TStoreConnection> TPostgresConnection::OpenReader() const {
    return std::make_unique<TPostgresConnection>(uri_);
}

} // namespace glyphtrace
