#include "ResultsProgram.h"

#include "CountText.h"
#include "ImportRefusal.h"
#include "OutputFile.h"
#include "RankingFormats.h"
#include "ResultsImport.h"
#include "StoredRuns.h"
#include "SystemInfoUnit.h"

#include <optional>
#include <stdexcept>

namespace glyphtrace {

namespace {

constexpr const char* kUsage =
    "Usage: glyphtrace-results [--db PATH] COMMAND\n"
    "       glyphtrace-results --help | -h | --version\n"
    "  import FILE...     store benchmark and validation logs and JSON exports of GlyphtraceBV\n"
    "  machines           the processors stored, with their runs\n"
    "  runs [--processor IDENTITY]\n"
    "                     the runs stored\n"
    "  rank [--processor IDENTITY] [--format text|csv|json|html] [--output FILE]\n"
    "                     the candidate families ranked per processor and across processors\n"
    "The default database is $XDG_DATA_HOME/GlyphtraceBV/results.sqlite.\n";

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCommandLine {
    std::string Database = DefaultResultsDatabasePath();
    std::string Command;
    std::vector<std::string> Files;
    std::optional<std::string> Processor;
    std::string Format = "text";
    std::optional<std::string> Output;
    bool Help = false;
    bool Version = false;
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    bool databaseGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> std::string {
            if (i + 1 == arguments.size())
                throw EUsage(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            line.Help = true;
            return line;
        }
        if (argument == "--version" && line.Command.empty()) {
            line.Version = true;
            return line;
        }
        if (argument == "--db") {
            line.Database = value();
            databaseGiven = true;
        } else if (argument == "--processor" && line.Command != "import") {
            line.Processor = value();
        } else if (argument == "--format" && line.Command == "rank") {
            line.Format = value();
            if (line.Format != "text" && line.Format != "csv" && line.Format != "json" && line.Format != "html")
                throw EUsage("--format takes text, csv, json or html, not \"" + line.Format + "\"");
        } else if (argument == "--output" && line.Command == "rank") {
            line.Output = value();
        } else if (line.Command.empty()) {
            if (argument != "import" && argument != "machines" && argument != "runs" && argument != "rank")
                throw EUsage("no command \"" + argument + "\"");
            line.Command = argument;
        } else if (line.Command == "import" && !argument.starts_with("--")) {
            line.Files.push_back(argument);
        } else {
            throw EUsage("\"" + argument + "\" does not belong to " + line.Command);
        }
    }
    if (line.Command.empty())
        throw EUsage("no command given");
    if (line.Command == "import" && line.Files.empty())
        throw EUsage("import needs at least one file");
    if (line.Command == "machines" && line.Processor)
        throw EUsage("machines lists every processor; --processor belongs to runs and rank");
    if (databaseGiven && line.Database.empty())
        throw EUsage("--db needs a path");
    return line;
}

int Import(const TCommandLine& line, std::ostream& out, std::ostream& err) {
    TResultsDatabase database(line.Database, TDatabaseAccess::Write);
    int exitCode = kResultsSuccess;
    for (const std::string& file : line.Files) {
        try {
            const TImportCount count = ImportResultFile(database, file);
            out << file << ": " << Counted(count.RunsAdded, "run", "runs") << " added ("
                << Counted(count.RowsAdded, "row", "rows") << "), " << count.RunsKnown << " already stored\n";
        } catch (const EImportRefused& refusal) {
            err << refusal.what() << "\n";
            exitCode = std::max(exitCode, kResultsFileRefused);
        } catch (const std::exception& failure) { // the database's, or one the file's reading did not foresee
            err << file << ": not stored: " << failure.what() << "\n";
            exitCode = kResultsCommandFailed;
        }
    }
    return exitCode;
}

int Rank(const TCommandLine& line, std::ostream& out) {
    TResultsDatabase database(line.Database, TDatabaseAccess::Read);
    const TRanking ranking = RankStoredRuns(database, line.Processor);
    if (ranking.Processors.empty()) {
        out << NothingStored(line.Processor);
        return kResultsSuccess;
    }
    const std::string text = line.Format == "csv"    ? RankingCsv(ranking)
                             : line.Format == "json" ? RankingJson(ranking)
                             : line.Format == "html" ? RankingHtml(ranking)
                                                     : RankingText(ranking);
    if (line.Output)
        ReplaceOutputFile(*line.Output, text, line.Database);
    else
        out << text;
    return kResultsSuccess;
}

} // namespace

int RunResultsProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    TCommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const EUsage& usage) {
        err << "glyphtrace-results: " << usage.what() << "\n" << kUsage;
        return kResultsCommandFailed;
    }
    if (line.Help) {
        out << kUsage;
        return kResultsSuccess;
    }
    if (line.Version) {
        out << "glyphtrace-results " << ProgramVersionText() << "\n";
        return kResultsSuccess;
    }
    try {
        if (line.Command == "import")
            return Import(line, out, err);
        if (line.Command == "rank")
            return Rank(line, out);
        TResultsDatabase database(line.Database, TDatabaseAccess::Read);
        out << (line.Command == "machines" ? MachinesText(database) : RunsText(database, line.Processor));
        return kResultsSuccess;
    } catch (const std::exception& error) {
        err << "glyphtrace-results: " << error.what() << "\n";
        return kResultsCommandFailed;
    }
}

} // namespace glyphtrace
