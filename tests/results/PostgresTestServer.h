#pragma once
// A real PostgreSQL server for the tests of the server store: made with initdb in a fresh folder under
// /tmp, listening on a Unix socket there only, run as an unprivileged user (the server refuses root).
// A guard process stops it and removes the folder when the test program ends, however it ends.

#include <string>

namespace glyphtrace {

class TPostgresTestServer {
public:
    // The server of this test program, started on first use; null when the server's programs are
    // missing (Problem() then says so in one line) or it could not start (Problem() says why). A test's
    // server writes nothing to the disk for sure (fsync off); a durable one, for measures, does as a
    // server does by default. The first call decides.
    static const TPostgresTestServer* Get(bool durable = false);
    static const std::string& Problem();

    const std::string& SocketFolder() const { return folder_; }
    // postgresql:///<database>?host=<socket folder>&user=<user>
    std::string Uri(const std::string& database, const std::string& user = "postgres") const;
    // A fresh, empty database's name.
    std::string NewDatabase() const;
    // Runs `sql` in `database` as the server's superuser; raises std::runtime_error with the server's
    // message. The first value of the last result, or empty.
    std::string Sql(const std::string& database, const std::string& sql) const;

    // A role that logs in with a password (the server asks it for one; every other role is trusted).
    static constexpr const char* kPasswordRole = "glyphtrace_password_user";

private:
    friend class TPostgresTestServerStarter;
    std::string folder_;
};

} // namespace glyphtrace
