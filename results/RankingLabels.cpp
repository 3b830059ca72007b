#include "RankingFormats.h"

#include "ExactEquality.h"

#include <cmath>
#include <cstdio>

namespace glyphtrace {

std::string ScoreLabel(const std::optional<double>& score) {
    if (!score)
        return {};
    char text[48];
    // A median of an even number of whole scores may end in .5; whole scores stay whole.
    std::snprintf(text, sizeof text, ExactlyEqual(*score, std::floor(*score)) ? "%.0f" : "%.1f", *score);
    return text;
}

std::string RatioLabel(const std::optional<double>& ratio) {
    if (!ratio)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", *ratio);
    return text;
}

std::string RankLabel(const std::optional<int>& rank) { return rank ? std::to_string(*rank) : "-"; }

} // namespace glyphtrace
