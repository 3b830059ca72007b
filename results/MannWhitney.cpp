#include "MannWhitney.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace glyphtrace {

namespace {

constexpr std::size_t kMostExact = 30;

// How many of the arrangements of n a's and m b's have U (pairs with the a above the b) at most u,
// over all arrangements.
double ExactCumulative(std::size_t n, std::size_t m, double u) {
    // ways[j][k]: arrangements of i a's and j b's with U = k, built up over i.
    std::vector<std::vector<double>> ways(m + 1, std::vector<double>(n * m + 1, 0.0));
    for (std::size_t j = 0; j <= m; ++j)
        ways[j][0] = 1;
    for (std::size_t i = 1; i <= n; ++i) {
        std::vector<std::vector<double>> next(m + 1, std::vector<double>(n * m + 1, 0.0));
        next[0][0] = 1;
        for (std::size_t j = 1; j <= m; ++j)
            for (std::size_t k = 0; k <= n * m; ++k)
                // The last of the i + j is a b (U unchanged) or an a above all j b's (U + j).
                next[j][k] = next[j - 1][k] + (k >= j ? ways[j][k - j] : 0.0);
        ways = std::move(next);
    }
    double below = 0;
    double all = 0;
    for (std::size_t k = 0; k <= n * m; ++k) {
        all += ways[m][k];
        if (static_cast<double>(k) <= u)
            below += ways[m][k];
    }
    return below / all;
}

} // namespace

double MannWhitneyPValue(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || b.empty())
        return 1;
    // Ranks of the pooled values, ties sharing their mean rank.
    std::vector<std::pair<double, bool>> pooled;
    pooled.reserve(a.size() + b.size());
    for (const double value : a)
        pooled.emplace_back(value, true);
    for (const double value : b)
        pooled.emplace_back(value, false);
    std::sort(pooled.begin(), pooled.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    double rankSumA = 0;
    double tieTerm = 0; // the sum of t^3 - t over the groups of t tied values
    bool tied = false;
    for (std::size_t start = 0; start < pooled.size();) {
        std::size_t end = start;
        while (end < pooled.size() && !(pooled[start].first < pooled[end].first))
            ++end;
        const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2;
        for (std::size_t i = start; i < end; ++i)
            if (pooled[i].second)
                rankSumA += rank;
        const auto group = static_cast<double>(end - start);
        tieTerm += group * group * group - group;
        tied = tied || end - start > 1;
        start = end;
    }
    const auto n = static_cast<double>(a.size());
    const auto m = static_cast<double>(b.size());
    const double u = rankSumA - n * (n + 1) / 2;
    const double lower = std::min(u, n * m - u);
    if (!tied && a.size() <= kMostExact && b.size() <= kMostExact)
        return std::min(1.0, 2 * ExactCumulative(a.size(), b.size(), lower));
    const double total = n + m;
    const double variance = n * m / 12 * ((total + 1) - tieTerm / (total * (total - 1)));
    if (variance <= 0)
        return 1;
    const double z = (n * m / 2 - lower - 0.5) / std::sqrt(variance);
    return std::min(1.0, std::erfc(std::max(z, 0.0) / std::sqrt(2.0)));
}

} // namespace glyphtrace
