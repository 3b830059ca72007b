#pragma once
// What Benchmark All shows of its progress: the copy in hand, its count and
// an estimate of the time left from the copies measured so far.

#include <string>
#include <string_view>

namespace glyphtrace {

// "about 3 min 20 s left" when done of total copies took elapsedSeconds; empty
// before the first copy is done and after the last.
std::string TimeLeftText(double elapsedSeconds, int done, int total);

// "Benchmark All: 3 of 124, name, about 3 min 20 s left" (the estimate only when there is one).
std::string BenchmarkAllStatusText(int number, int total, std::string_view name, std::string_view timeLeft);

// "3 of 124: row, about 3 min 20 s left", once the copy's row is there.
std::string BenchmarkAllProgressLine(int number, int total, std::string_view row, std::string_view timeLeft);

} // namespace glyphtrace
