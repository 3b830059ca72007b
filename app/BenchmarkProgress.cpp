#include "BenchmarkProgress.h"

#include <cmath>

namespace glyphtrace {

namespace {

std::string WithTimeLeft(std::string text, std::string_view timeLeft) {
    if (!timeLeft.empty())
        text.append(", ").append(timeLeft);
    return text;
}

std::string CountText(int number, int total) { return std::to_string(number) + " of " + std::to_string(total); }

} // namespace

std::string TimeLeftText(double elapsedSeconds, int done, int total) {
    // Also keeps the division below from meeting a zero count.
    if (done <= 0 || done >= total)
        return {};
    // Takes the mean time per finished copy for each one left: 60 s for 3 of 13 gives 20 s each,
    // so 200 s for the other 10, shown as "about 3 min 20 s left".
    const long long seconds = std::llround(elapsedSeconds / done * (total - done));
    std::string text = "about ";
    // Rounding came before the choice of unit, so 59.6 s reads "1 min 0 s" and not "60 s". From an
    // hour up the seconds are dropped: 3700 gives "1 h 1 min".
    if (seconds >= 3600)
        text += std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
    else if (seconds >= 60)
        text += std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    else
        text += std::to_string(seconds) + " s";
    return text + " left";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    // A steady clock does not jump when the system time is set during a run.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ProcessorText(std::optional<unsigned> processor) {
    // Goes through a set of one so that the wording stays the same as in the summaries.
    return processor ? ProcessorsText({*processor}) : std::string();
}

std::string ProcessorsText(const std::set<unsigned>& used) {
    if (used.empty())
        return {};
    std::string text = used.size() == 1 ? ", processor " : ", processors ";
    // A set holds no value twice, so only the first number equals *begin() and goes without a
    // comma.
    for (const unsigned processor : used)
        text += (processor == *used.begin() ? "" : ", ") + std::to_string(processor);
    return text;
}

std::string BenchmarkAllStatusText(int number, int total, std::string_view name, std::optional<unsigned> processor,
                                   std::string_view timeLeft) {
    return WithTimeLeft(
        "Benchmark All: " + CountText(number, total) + ", " + std::string(name) + ProcessorText(processor), timeLeft);
}

std::string VisitText(int visit) { return visit > 1 ? ", visit " + std::to_string(visit) : std::string(); }

std::string BenchmarkAllProgressLine(int number, int total, std::string_view row, std::optional<unsigned> processor,
                                     int attempts, bool unsteady, std::string_view timeLeft) {
    return WithTimeLeft(CountText(number, total) + ": " + std::string(row) + ProcessorText(processor) +
                            (attempts > 1 ? ", measured " + std::to_string(attempts) + " times" : "") +
                            (unsteady ? " (unsteady)" : ""),
                        timeLeft);
}

std::string ValidateAllStatusText(int number, int total, std::string_view name, std::string_view timeLeft) {
    return WithTimeLeft("Validate All: " + CountText(number, total) + ", " + std::string(name), timeLeft);
}

std::string ValidateAllProgressLine(int number, int total, std::string_view row, std::string_view timeLeft) {
    return WithTimeLeft(CountText(number, total) + ": " + std::string(row), timeLeft);
}

std::string UnsteadySummary(const std::vector<std::string>& unsteadyCopies) {
    constexpr std::size_t kNamed = 3;
    if (unsteadyCopies.empty())
        return {};
    std::string text = ", " + std::to_string(unsteadyCopies.size()) +
                       (unsteadyCopies.size() == 1 ? " copy unsteady: " : " copies unsteady: ");
    for (std::size_t i = 0; i < unsteadyCopies.size() && i < kNamed; ++i)
        text += (i > 0 ? ", " : "") + unsteadyCopies[i];
    // Exactly three names end without the dots; a fourth copy is counted but not named.
    if (unsteadyCopies.size() > kNamed)
        text += ", ...";
    return text;
}

} // namespace glyphtrace
