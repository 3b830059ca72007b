#include "ResultsCommandLine.h"

#include "ResultRun.h"
#include "ResultsDatabase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace glyphtrace {

const char* const kResultsUsage =
    "Usage: glyphtrace-results [--db STORE] COMMAND [OPTION...]\n"
    "       glyphtrace-results --help | -h | --version\n"
    "Commands:\n"
    "  import FILE...        store benchmark and validation logs and JSON exports of GlyphtraceBV\n"
    "  machines              the processors stored, with their runs\n"
    "  runs [CHOICE...]      the runs stored, oldest first\n"
    "  rank [CHOICE...] [--every-version] [--by processor|class] [--families-only]\n"
    "       [--format text|csv|json|html] [--output FILE]\n"
    "                        the families ranked per processor (or target class) and across them; each\n"
    "                        method on its own, from its newest version unless --version or\n"
    "                        --every-version says otherwise\n"
    "  compare SIDE SIDE [--family P] [--author P] [--tag P] [--format text|csv|json|html] [--output FILE]\n"
    "                        the second side against the first, per copy and family: ratio, spread and\n"
    "                        verdict; a SIDE is KEY=VALUE[,KEY=VALUE...] of run, processor, file,\n"
    "                        method, version, since, until, last\n"
    "  exclude CHOICE...     leave runs out of every table, keeping them stored\n"
    "  include CHOICE...     take excluded runs in again\n"
    "  delete CHOICE...      delete runs and their rows\n"
    "  merge-processors FROM INTO\n"
    "                        make the runs of processor FROM runs of processor INTO\n"
    "  init                  lay out a store (on a server: its tables and the roles glyphtrace_submitter\n"
    "                        and glyphtrace_curator)\n"
    "  push STORE [CHOICE...]\n"
    "                        copy runs of this store to STORE, each run once and whole\n"
    "  pull STORE [CHOICE...]\n"
    "                        copy runs of STORE to this store, each run once and whole\n"
    "CHOICE (each may be given again: a run is taken when any of the patterns matches):\n"
    "  --processor P  --family P  --author P  --tag P  --file P  (shell patterns: * ? [...])\n"
    "  --run N  --method spec|relative  --version V  --since DATE  --until DATE  --date DATE  --last N\n"
    "  DATE is ISO 8601 or a start of it (2026-12, 2026-12-22, 2026-12-22T04:05)\n"
    "A STORE is an SQLite file's path or a PostgreSQL connection URI (postgresql://...; a password goes in\n"
    "~/.pgpass, PGPASSFILE's file or PGPASSWORD, never in the URI). Without --db the store is\n"
    "$GLYPHTRACE_RESULTS_DB, else $XDG_DATA_HOME/GlyphtraceBV/results.sqlite.\n";

namespace {

constexpr std::array kCommands{"import", "machines",         "runs", "rank", "compare", "exclude", "include",
                               "delete", "merge-processors", "init", "push", "pull"};

bool ChoosesRuns(const std::string& command) {
    return command == "runs" || command == "rank" || command == "exclude" || command == "include" ||
           command == "delete" || command == "push" || command == "pull";
}

int PositiveNumber(const std::string& option, const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1)
        throw EUsage(option + " takes a whole number above 0, not \"" + text + "\"");
    return number;
}

std::string Method(const std::string& text) {
    if (text != kSpecMethod && text != kRelativeMethod)
        throw EUsage("the method is spec or relative, not \"" + text + "\"");
    return text;
}

// A date option's value: digits, dashes, colons, a T and an offset, as ISO 8601 has them.
std::string Date(const std::string& option, const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789-:T+Z") != std::string::npos || !std::isdigit(text[0]))
        throw EUsage(option + " takes an ISO 8601 date such as 2026-12-22, not \"" + text + "\"");
    return text;
}

constexpr std::array<std::string_view, 9> kRunOptions{"processor", "file",  "run",  "method", "version",
                                                      "since",     "until", "date", "last"};
constexpr std::array<std::string_view, 3> kCopyOptions{"family", "author", "tag"};

bool IsOneOf(const auto& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Sets what a run choice option says; false for another option.
bool RunChoice(TRunSelection& selection, const std::string& option, const std::string& value) {
    if (option == "processor")
        selection.Processors.push_back(value);
    else if (option == "file")
        selection.Files.push_back(value);
    else if (option == "run")
        selection.RunIds.push_back(PositiveNumber("--run", value));
    else if (option == "method")
        selection.Method = Method(value);
    else if (option == "version")
        selection.Version = value;
    else if (option == "since")
        selection.Since = Date("--since", value);
    else if (option == "until")
        selection.Until = Date("--until", value);
    else if (option == "date")
        selection.Since = selection.Until = Date("--date", value);
    else if (option == "last")
        selection.Last = PositiveNumber("--last", value);
    else
        return false;
    return true;
}

void CopyChoice(TRunSelection& selection, const std::string& option, const std::string& value) {
    (option == "family"   ? selection.Families
     : option == "author" ? selection.Authors
                          : selection.Tags)
        .push_back(value);
}

bool ChoosesAnyRun(const TRunSelection& selection) {
    return !selection.Processors.empty() || !selection.Files.empty() || !selection.RunIds.empty() || selection.Method ||
           selection.Version || selection.Since || selection.Until || selection.Last;
}

} // namespace

TRunSelection ParseSide(const std::string& side) {
    TRunSelection selection;
    std::size_t start = 0;
    while (start <= side.size()) {
        const std::size_t comma = std::min(side.find(',', start), side.size());
        const std::string pair = side.substr(start, comma - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos || !RunChoice(selection, pair.substr(0, equals), pair.substr(equals + 1)))
            throw EUsage("a compare side is KEY=VALUE[,KEY=VALUE...] of run, processor, file, method, version, "
                         "since, until, last; not \"" +
                         pair + "\"");
        start = comma + 1;
    }
    return selection;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    line.Database = DefaultResultsStore();
    bool databaseGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> std::string {
            if (i + 1 == arguments.size())
                throw EUsage(argument + " needs a value");
            return arguments[++i];
        };
        const std::string option = argument.starts_with("--") ? argument.substr(2) : std::string();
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
        } else if (line.Command.empty()) {
            if (std::find(kCommands.begin(), kCommands.end(), argument) == kCommands.end())
                throw EUsage("no command \"" + argument + "\"");
            line.Command = argument;
        } else if (ChoosesRuns(line.Command) && IsOneOf(kRunOptions, option)) {
            RunChoice(line.Selection, option, value());
        } else if ((ChoosesRuns(line.Command) || line.Command == "compare") && IsOneOf(kCopyOptions, option)) {
            CopyChoice(line.Selection, option, value());
        } else if ((line.Command == "rank" || line.Command == "compare") && argument == "--format") {
            line.Format = value();
            if (line.Format != "text" && line.Format != "csv" && line.Format != "json" && line.Format != "html")
                throw EUsage("--format takes text, csv, json or html, not \"" + line.Format + "\"");
        } else if ((line.Command == "rank" || line.Command == "compare") && argument == "--output") {
            line.Output = value();
        } else if (line.Command == "rank" && argument == "--every-version") {
            line.EveryVersion = true;
        } else if (line.Command == "rank" && argument == "--families-only") {
            line.FamiliesOnly = true;
        } else if (line.Command == "rank" && argument == "--by") {
            const std::string by = value();
            if (by != "processor" && by != "class")
                throw EUsage("--by takes processor or class, not \"" + by + "\"");
            line.Grouping = by == "class" ? TGrouping::TargetClass : TGrouping::Processor;
        } else if (line.Command == "import" && !argument.starts_with("--")) {
            line.Files.push_back(argument);
        } else if (line.Command == "compare" && !argument.starts_with("--") && line.Sides.size() < 2) {
            line.Sides.push_back(ParseSide(argument));
            line.SideTexts.push_back(argument);
        } else if (line.Command == "merge-processors" && !argument.starts_with("--") && line.Names.size() < 2) {
            line.Names.push_back(argument);
        } else if ((line.Command == "push" || line.Command == "pull") && !argument.starts_with("--") &&
                   line.Store.empty()) {
            line.Store = argument;
        } else {
            throw EUsage("\"" + argument + "\" does not belong to " + line.Command);
        }
    }
    if (line.Command.empty())
        throw EUsage("no command given");
    if (line.Command == "import" && line.Files.empty())
        throw EUsage("import needs at least one file");
    if (line.Command == "compare" && line.Sides.size() != 2)
        throw EUsage("compare needs two sides, such as version=1.0.3 version=1.0.4");
    if ((line.Command == "push" || line.Command == "pull") && line.Store.empty())
        throw EUsage(line.Command + " needs the store to copy " + (line.Command == "push" ? "to" : "from") +
                     ", such as postgresql://host/results");
    if (line.Command == "merge-processors" && line.Names.size() != 2)
        throw EUsage("merge-processors needs the processor to merge and the one to merge it into");
    if ((line.Command == "exclude" || line.Command == "include" || line.Command == "delete") &&
        !ChoosesAnyRun(line.Selection))
        throw EUsage(line.Command + " needs a choice of runs: --run, --file, --date, --since, --until, --version, "
                                    "--method, --processor or --last");
    if (line.Command == "include")
        line.Selection.WithExcluded = true;
    if (databaseGiven && line.Database.empty())
        throw EUsage("--db needs a path or a connection URI");
    for (TRunSelection& side : line.Sides) {
        side.Families = line.Selection.Families;
        side.Authors = line.Selection.Authors;
        side.Tags = line.Selection.Tags;
    }
    return line;
}

} // namespace glyphtrace
