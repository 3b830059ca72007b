#pragma once
// Which stored runs a command takes, and which of their copies: by processor, method, program version,
// date, run number, file, and by family, author or tag. Patterns are the shell's (*, ?, [...]); an
// option given again adds its pattern, and a run or copy is taken when any pattern of each option
// given matches.

#include "ResultsDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphtrace {

struct TRunSelection {
    std::vector<std::string> Processors;
    std::vector<std::string> Files; // the file as stored, or its name alone
    std::vector<std::int64_t> RunIds;
    std::optional<std::string> Method;
    std::optional<std::string> Version;
    // ISO 8601 dates or times, compared with the runs' as text: "2026-12" is all of December up to.
    std::optional<std::string> Since;
    std::optional<std::string> Until;
    std::optional<int> Last; // the newest so many of the runs the rest chooses
    bool WithExcluded = false;
    std::vector<std::string> Families;
    std::vector<std::string> Authors;
    std::vector<std::string> Tags;
};

struct TSelectedRun {
    std::int64_t Id = 0;
    std::string Processor;
    std::string Source;
    std::string Method;
    std::string Version;
    std::string Date; // ISO 8601; empty where the log's date could not be read
    std::string File;
    int FirstLine = 0;
    bool Excluded = false;
};

// Oldest first (by date, then by number); runs of no processor, which another client may have left,
// are none.
std::vector<TSelectedRun> SelectRuns(TResultsDatabase& database, const TRunSelection& selection);
// The same in two steps: every stored run (with the excluded ones or without), then those chosen.
std::vector<TSelectedRun> StoredRunList(TResultsDatabase& database, bool withExcluded);
std::vector<TSelectedRun> ChooseRuns(const std::vector<TSelectedRun>& runs, const TRunSelection& selection);

// Whether a pattern of the list matches; an empty list matches everything.
bool MatchesAny(const std::vector<std::string>& patterns, const std::string& text);
// Whether the copy's family, author and tag are chosen.
bool CopySelected(const TRunSelection& selection, const std::string& copyName);

// Versions compared part by part, numbers as numbers ("1.0.10" after "1.0.9"): below, equal or above 0.
int CompareVersions(const std::string& a, const std::string& b);

// The build-target class of a processor identity: the identity without its "_<vendor>_F<n>_M<n>"
// (a specific target's identity is its class already).
std::string TargetClass(const std::string& identity);

// "run #5 [2026-12-22T04:05:06] Glyphtrace_..._Benchmark_X.txt:7": where a run came from.
std::string RunPlace(const TSelectedRun& run);

} // namespace glyphtrace
