#include "BenchmarkProgress.h"

#include <cmath>

namespace glyphtrace {

namespace {

std::string WithTimeLeft(std::string text, std::string_view timeLeft) {
    if (!timeLeft.empty())
        text.append(", ").append(timeLeft);
    return text;
}

} // namespace

std::string TimeLeftText(double elapsedSeconds, int done, int total) {
    if (done <= 0 || done >= total)
        return {};
    const long long seconds = std::llround(elapsedSeconds / done * (total - done));
    std::string text = "about ";
    if (seconds >= 3600)
        text += std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
    else if (seconds >= 60)
        text += std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    else
        text += std::to_string(seconds) + " s";
    return text + " left";
}

std::string BenchmarkAllStatusText(int number, int total, std::string_view name, std::string_view timeLeft) {
    return WithTimeLeft("Benchmark All: " + std::to_string(number) + " of " + std::to_string(total) + ", " +
                            std::string(name),
                        timeLeft);
}

std::string BenchmarkAllProgressLine(int number, int total, std::string_view row, std::string_view timeLeft) {
    return WithTimeLeft(std::to_string(number) + " of " + std::to_string(total) + ": " + std::string(row), timeLeft);
}

} // namespace glyphtrace
