#include "RunSelection.h"

#include "CandidateNames.h"
#include "FilePaths.h"

#include <fnmatch.h>

#include <algorithm>
#include <iterator>
#include <regex>

namespace glyphtrace {

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& text) {
    return patterns.empty() || std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
               return fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
           });
}

bool CopySelected(const TRunSelection& selection, const std::string& copyName) {
    if (selection.Families.empty() && selection.Authors.empty() && selection.Tags.empty())
        return true;
    const std::optional<TCandidateNameParts> parts = CandidateNameParts(copyName);
    return parts && MatchesAny(selection.Families, parts->Family) && MatchesAny(selection.Authors, parts->Author) &&
           MatchesAny(selection.Tags, parts->Tag);
}

std::vector<TSelectedRun> StoredRunList(TResultsDatabase& database, bool withExcluded) {
    TStatement runs(database.Connection(), R"sql(
        SELECT r.id, m.identity, r.source, r.method, r.program_version, r.run_date, r.file_name, r.first_line,
               r.excluded
        FROM runs r JOIN machines m ON m.id = r.machine_id
        WHERE ?1 = 1 OR r.excluded = 0
        ORDER BY r.run_date, r.id)sql");
    runs.Bind(1, std::int64_t{withExcluded});
    std::vector<TSelectedRun> list;
    while (runs.Step())
        list.push_back({runs.Integer(0), runs.Text(1), runs.Text(2), runs.Text(3), runs.Text(4), runs.Text(5),
                        runs.Text(6), static_cast<int>(runs.Integer(7)), runs.Integer(8) != 0});
    return list;
}

bool RunChosen(const TSelectedRun& run, const TRunSelection& selection) {
    if ((run.Excluded && !selection.WithExcluded) || (selection.Method && run.Method != *selection.Method) ||
        (selection.Version && run.Version != *selection.Version))
        return false;
    if ((selection.Since || selection.Until) && run.Date.empty())
        return false;
    if ((selection.Since && run.Date < *selection.Since) ||
        (selection.Until && run.Date.substr(0, selection.Until->size()) > *selection.Until))
        return false;
    if (!selection.RunIds.empty() &&
        std::find(selection.RunIds.begin(), selection.RunIds.end(), run.Id) == selection.RunIds.end())
        return false;
    return MatchesAny(selection.Processors, run.Processor) &&
           (selection.Files.empty() || MatchesAny(selection.Files, run.File) ||
            MatchesAny(selection.Files, ExtractFileName(run.File)));
}

std::vector<TSelectedRun> ChooseRuns(const std::vector<TSelectedRun>& runs, const TRunSelection& selection) {
    std::vector<TSelectedRun> chosen;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(chosen),
                 [&](const TSelectedRun& run) { return RunChosen(run, selection); });
    if (selection.Last && static_cast<std::size_t>(*selection.Last) < chosen.size())
        chosen.erase(chosen.begin(), chosen.end() - *selection.Last);
    return chosen;
}

std::vector<TSelectedRun> SelectRuns(TResultsDatabase& database, const TRunSelection& selection) {
    return ChooseRuns(StoredRunList(database, selection.WithExcluded), selection);
}

int CompareVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        const auto part = [](const std::string& text, std::size_t& at) {
            const std::size_t end = std::min(text.find('.', at), text.size());
            std::string piece = text.substr(std::min(at, text.size()), end - std::min(at, text.size()));
            at = end + 1;
            return piece;
        };
        const std::string left = part(a, i);
        const std::string right = part(b, j);
        const bool numbers = !left.empty() && !right.empty() &&
                             left.find_first_not_of("0123456789") == std::string::npos &&
                             right.find_first_not_of("0123456789") == std::string::npos;
        if (numbers) {
            const std::string l = left.substr(std::min(left.find_first_not_of('0'), left.size() - 1));
            const std::string r = right.substr(std::min(right.find_first_not_of('0'), right.size() - 1));
            if (l.size() != r.size())
                return l.size() < r.size() ? -1 : 1;
            if (l != r)
                return l < r ? -1 : 1;
        } else if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    return 0;
}

std::string TargetClass(const std::string& identity) {
    static const std::regex kMachinePart(R"(_[^_]+_F\d+_M\d+$)");
    return std::regex_replace(identity, kMachinePart, "");
}

std::string RunPlace(const TSelectedRun& run) {
    std::string place = std::string("run #") + std::to_string(run.Id) + " [" + run.Date + "] " + run.File;
    if (run.FirstLine > 0)
        place.append(1, ':').append(std::to_string(run.FirstLine));
    return place;
}

} // namespace glyphtrace
