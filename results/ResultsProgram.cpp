#include "ResultsProgram.h"

#include "ComparisonFormats.h"
#include "CountText.h"
#include "ImportRefusal.h"
#include "OutputFile.h"
#include "RankingFormats.h"
#include "ResultsCommandLine.h"
#include "ResultsImport.h"
#include "RunCopy.h"
#include "RunManagement.h"
#include "StoredRuns.h"
#include "SystemInfoUnit.h"

namespace glyphtrace {

namespace {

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

void Write(const TCommandLine& line, const std::string& text, std::ostream& out) {
    if (line.Output)
        ReplaceOutputFile(*line.Output, text, line.Database);
    else
        out << text;
}

int Rank(const TCommandLine& line, std::ostream& out) {
    TResultsDatabase database(line.Database, TDatabaseAccess::Read);
    const std::vector<TRanking> rankings = RankStoredRuns(database, {line.Selection, line.Grouping, line.EveryVersion});
    if (rankings.empty()) {
        out << (SelectRuns(database, line.Selection).empty() ? NothingStored(line.Selection)
                                                             : "No benchmark run is chosen: the runs chosen are "
                                                               "validation runs.\n");
        return kResultsSuccess;
    }
    Write(line,
          line.Format == "csv"    ? RankingCsv(rankings)
          : line.Format == "json" ? RankingJson(rankings)
          : line.Format == "html" ? RankingHtml(rankings)
                                  : RankingText(rankings, line.FamiliesOnly),
          out);
    return kResultsSuccess;
}

int Compare(const TCommandLine& line, std::ostream& out) {
    TResultsDatabase database(line.Database, TDatabaseAccess::Read);
    const TComparison comparison =
        CompareSides(database, line.Sides[0], line.SideTexts[0], line.Sides[1], line.SideTexts[1]);
    Write(line,
          line.Format == "csv"    ? ComparisonCsv(comparison)
          : line.Format == "json" ? ComparisonJson(comparison)
          : line.Format == "html" ? ComparisonHtml(comparison)
                                  : ComparisonText(comparison),
          out);
    return kResultsSuccess;
}

int Manage(const TCommandLine& line, std::ostream& out) {
    TResultsDatabase database(line.Database, TDatabaseAccess::Read);
    if (line.Command == "merge-processors") {
        const int moved = MergeProcessors(database, line.Names[0], line.Names[1]);
        out << line.Names[0] << ": " << Counted(moved, "run", "runs") << " now of processor " << line.Names[1] << "\n";
        return kResultsSuccess;
    }
    const TRunChange change = line.Command == "delete"    ? TRunChange::Delete
                              : line.Command == "exclude" ? TRunChange::Exclude
                                                          : TRunChange::Include;
    const int changed = ChangeRuns(database, line.Selection, change);
    out << Counted(changed, "run", "runs") << " "
        << (change == TRunChange::Delete    ? "deleted"
            : change == TRunChange::Exclude ? "excluded"
                                            : "included")
        << "\n";
    return kResultsSuccess;
}

// push and pull: this store and the other, each run in a transaction of its own.
int Copy(const TCommandLine& line, std::ostream& out) {
    const bool push = line.Command == "push";
    // The store named first: what is wrong with it is said whatever this one holds.
    TResultsDatabase other(line.Store, push ? TDatabaseAccess::Write : TDatabaseAccess::Read);
    TResultsDatabase here(line.Database, push ? TDatabaseAccess::Read : TDatabaseAccess::Write);
    const TCopyCount count = push ? CopyRuns(here, other, line.Selection) : CopyRuns(other, here, line.Selection);
    out << line.Store << ": " << Counted(count.Copied, "run", "runs") << (push ? " pushed (" : " pulled (")
        << Counted(count.Rows, "row", "rows") << "), " << count.Known << (push ? " already there" : " already here")
        << "\n";
    return kResultsSuccess;
}

} // namespace

int RunResultsProgram(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    TCommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const EUsage& usage) {
        err << "glyphtrace-results: " << usage.what() << "\n" << kResultsUsage;
        return kResultsCommandFailed;
    }
    if (line.Help) {
        out << kResultsUsage;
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
        if (line.Command == "compare")
            return Compare(line, out);
        if (line.Command == "push" || line.Command == "pull")
            return Copy(line, out);
        if (line.Command == "init") {
            out << InitResultsStore(line.Database);
            return kResultsSuccess;
        }
        if (line.Command == "machines" || line.Command == "runs") {
            TResultsDatabase database(line.Database, TDatabaseAccess::Read);
            out << (line.Command == "machines" ? MachinesText(database) : RunsText(database, line.Selection));
            return kResultsSuccess;
        }
        return Manage(line, out);
    } catch (const std::exception& error) {
        err << "glyphtrace-results: " << error.what() << "\n";
        return kResultsCommandFailed;
    }
}

} // namespace glyphtrace
