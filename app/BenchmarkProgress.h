#pragma once
// What Benchmark All and Validate All show of their progress: the copy in hand, its count and
// an estimate of the time left from the copies done so far.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// "about 3 min 20 s left" when done of total copies took elapsedSeconds; empty
// before the first copy is done and after the last.
std::string TimeLeftText(double elapsedSeconds, int done, int total);
double SecondsSince(std::chrono::steady_clock::time_point start);

// ", processor 5" when the measurements are pinned there; empty when they run anywhere.
std::string ProcessorText(std::optional<unsigned> processor);
// What a command's end says of where its copies ran: ", processor 5", ", processors 2, 5, 14"
// (ascending), or empty when they ran anywhere.
std::string ProcessorsText(const std::set<unsigned>& used);

// "Benchmark All: 3 of 124, name, processor 5, about 3 min 20 s left" (processor and estimate only when there are).
std::string BenchmarkAllStatusText(int number, int total, std::string_view name, std::optional<unsigned> processor,
                                   std::string_view timeLeft);

// ", visit 2" for a copy's second or later visit of a relative Benchmark All; empty for its first.
std::string VisitText(int visit);

// What the status line adds while it shows a copy whose runs were unsteady.
inline constexpr const char* kUnsteadyStatusMark = " - unsteady: its runs spread over 5 %";

// "3 of 124: row, processor 5, about 3 min 20 s left", once the copy's row is there (the processor
// when it was pinned); "…, measured 2 times" when it was measured again; "… (unsteady)" when the runs
// of the row's measurement were unsteady.
std::string BenchmarkAllProgressLine(int number, int total, std::string_view row, std::optional<unsigned> processor,
                                     int attempts, bool unsteady, std::string_view timeLeft);

// "Validate All: 3 of 124, name, about 1 min 20 s left"; the status lines of its cases follow it.
std::string ValidateAllStatusText(int number, int total, std::string_view name, std::string_view timeLeft);

// "3 of 124: row, about 1 min 20 s left", once the copy's row is there.
std::string ValidateAllProgressLine(int number, int total, std::string_view row, std::string_view timeLeft);

// ", 4 copies unsteady: a, b, c, ..." naming the first three; empty when there are none.
std::string UnsteadySummary(const std::vector<std::string>& unsteadyCopies);

} // namespace glyphtrace
