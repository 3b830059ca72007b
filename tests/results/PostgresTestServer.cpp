#include "PostgresTestServer.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace glyphtrace {

namespace {

constexpr const char* kUnprivilegedUser = "nobody";

// The newest pg_ctl of Debian's server packages.
std::string ServerPrograms() {
    std::string found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string bin = entry.path().string() + "/bin";
        if (std::filesystem::exists(bin + "/pg_ctl") && std::filesystem::exists(bin + "/initdb") &&
            (found.empty() || std::stoi(entry.path().filename().string()) > std::stoi(found.substr(20))))
            found = bin;
    }
    return found; // "/usr/lib/postgresql/<n>/bin"
}

// Runs the program as the server's user, its output into `log`; its exit status.
int RunAsServerUser(std::vector<std::string> arguments, const std::string& log) {
    if (geteuid() == 0)
        arguments.insert(arguments.begin(), {"runuser", "-u", kUnprivilegedUser, "--"});
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A process that waits for the end of the test program (the pipe's last writer going away, whatever
// ends it) and then stops the server at once and removes its folder. It leaves the program's process
// group, so that a signal to the whole group does not end it first.
void StartGuard(const std::string& folder, const std::string& programs) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the server's guard");
    const pid_t guard = fork();
    if (guard == 0) {
        setsid();
        dup2(ends[0], 0);
        const char* script = R"sh(cat >/dev/null
if [ -n "$3" ]; then runuser -u "$3" -- "$2/pg_ctl" -D "$1/data" -m immediate stop >/dev/null 2>&1
else "$2/pg_ctl" -D "$1/data" -m immediate stop >/dev/null 2>&1; fi
rm -rf -- "$1")sh";
        execl("/bin/sh", "sh", "-c", script, "sh", folder.c_str(), programs.c_str(),
              geteuid() == 0 ? kUnprivilegedUser : "", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[0]); // the write end stays open, unseen by children, until this program ends
}

std::string LogTail(const std::string& path) {
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

struct TStart {
    std::unique_ptr<TPostgresTestServer> Server;
    std::string Problem;
};

} // namespace

class TPostgresTestServerStarter {
public:
    static TStart Start(bool durable) {
        TStart start;
        const std::string programs = ServerPrograms();
        if (programs.empty()) {
            start.Problem = "PostgreSQL server programs missing (Debian's postgresql-15, "
                            "/usr/lib/postgresql/*/bin): the tests of the server store are skipped";
            return start;
        }
        char folderName[] = "/tmp/glyphtrace-pg-XXXXXX";
        if (mkdtemp(folderName) == nullptr) {
            start.Problem = "no folder for the test server";
            return start;
        }
        const std::string folder = folderName;
        if (geteuid() == 0) {
            const passwd* user = getpwnam(kUnprivilegedUser);
            if (user == nullptr || chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
                start.Problem = std::string("the test server's folder cannot be given to ") + kUnprivilegedUser;
                return start;
            }
        }
        StartGuard(folder, programs);
        // The logs that this program writes are not the server user's to write; the server's own is.
        const std::string log = folder + "/server.log";
        if (RunAsServerUser({programs + "/initdb", "-D", folder + "/data", "-U", "postgres", "-A", "trust", "-E",
                             "UTF8", "--locale=C.UTF-8", "--no-sync"},
                            folder + "/initdb.log") != 0) {
            start.Problem = "initdb failed: " + LogTail(folder + "/initdb.log");
            return start;
        }
        {
            std::ofstream conf(folder + "/data/postgresql.conf", std::ios::app);
            conf << "listen_addresses = ''\nunix_socket_directories = '" << folder << "'\nmax_connections = 100\n"
                 << (durable ? "" : "fsync = off\n");
            std::ofstream hba(folder + "/data/pg_hba.conf", std::ios::trunc);
            hba << "local all " << TPostgresTestServer::kPasswordRole << " scram-sha-256\nlocal all all trust\n";
        }
        if (RunAsServerUser({programs + "/pg_ctl", "-D", folder + "/data", "-l", log, "-w", "-t", "60", "start"},
                            folder + "/pg_ctl.log") != 0) {
            start.Problem = "the test server did not start: " + LogTail(folder + "/pg_ctl.log") + LogTail(log);
            return start;
        }
        start.Server = std::make_unique<TPostgresTestServer>();
        start.Server->folder_ = folder;
        return start;
    }
};

namespace {

const TStart& Started(bool durable = false) {
    static const TStart start = TPostgresTestServerStarter::Start(durable);
    return start;
}

} // namespace

const TPostgresTestServer* TPostgresTestServer::Get(bool durable) { return Started(durable).Server.get(); }

const std::string& TPostgresTestServer::Problem() { return Started().Problem; }

std::string TPostgresTestServer::Uri(const std::string& database, const std::string& user) const {
    return "postgresql:///" + database + "?host=" + folder_ + "&user=" + user;
}

std::string TPostgresTestServer::NewDatabase() const {
    static std::atomic<int> next = 0;
    const std::string name = "store" + std::to_string(++next);
    Sql("postgres", "CREATE DATABASE " + name);
    return name;
}

std::string TPostgresTestServer::Sql(const std::string& database, const std::string& sql) const {
    const std::string conninfo = "host=" + folder_ + " user=postgres dbname=" + database;
    PGconn* connection = PQconnectdb(conninfo.c_str());
    const std::unique_ptr<PGconn, void (*)(PGconn*)> owner(connection, PQfinish);
    if (PQstatus(connection) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    PGresult* result = PQexec(connection, sql.c_str());
    const std::unique_ptr<PGresult, void (*)(PGresult*)> held(result, PQclear);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQresultErrorMessage(result));
    return PQntuples(result) > 0 && PQnfields(result) > 0 ? PQgetvalue(result, 0, 0) : "";
}

} // namespace glyphtrace
