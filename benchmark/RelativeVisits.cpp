#include "RelativeVisits.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace glyphtrace {

namespace {

double BenchOf(const TRelativeFigures& figures, double weight1, double weight2) {
    return figures.SubBench1Ratio * weight1 + figures.SubBench2Ratio * weight2;
}

TScoreInterval WidenedAbout(const TScoreInterval& interval, double centre, double factor) {
    return {centre - (centre - interval.Low) * factor, centre + (interval.High - centre) * factor};
}

} // namespace

TVisitFigures TCopyVisits::Figures(const TVisitRule& rule, double fraction, double weight1, double weight2,
                                   std::uint64_t seed) const {
    TRelativeFigures figures = RelativeFigures(visits_, fraction, weight1, weight2, seed);
    const double n = static_cast<double>(visits_.size());
    const double factor = visits_.size() > 1 ? std::sqrt(2 * n / (n - 1)) : std::sqrt(2.0);
    figures.SubBench1 = WidenedAbout(figures.SubBench1, figures.SubBench1Ratio, factor);
    figures.SubBench2 = WidenedAbout(figures.SubBench2, figures.SubBench2Ratio, factor);
    figures.Bench = WidenedAbout(figures.Bench, BenchOf(figures, weight1, weight2), factor);
    return {figures, WantsAnotherVisit(rule, fraction, weight1, weight2, seed)};
}

bool TCopyVisits::WantsAnotherVisit(const TVisitRule& rule, double fraction, double weight1, double weight2,
                                    std::uint64_t seed) const {
    const int visits = Count();
    if (visits >= rule.MostVisits)
        return false;
    if (visits < 2)
        return true;
    std::vector<double> benches;
    for (const TRelativeVisit& visit : visits_)
        benches.push_back(PercentileRatio(visit.SubBench1, fraction) * weight1 +
                          PercentileRatio(visit.SubBench2, fraction) * weight2);
    const auto [lowest, highest] = std::ranges::minmax(benches);
    const double close = rule.CloseAgreement * (highest + lowest) / 2;
    if (visits == 2)
        return highest - lowest > close;
    if (visits < rule.UsualVisits)
        return true;
    for (std::size_t v = ownWidths_.size(); v < visits_.size(); ++v) {
        const TRelativeFigures alone = RelativeFigures(std::span(&visits_[v], 1), fraction, weight1, weight2, seed);
        ownWidths_.push_back(alone.Bench.High - alone.Bench.Low);
    }
    // Moments that disagree beyond what each visit's own stretches allow: one more moment tells more.
    return highest - lowest > std::max(*std::ranges::max_element(ownWidths_), close);
}

} // namespace glyphtrace
