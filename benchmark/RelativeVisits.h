#pragma once
// A relative Benchmark All measures each copy in visits at different moments of the run, passes over
// the list, so that a copy's interval holds what changes between moments (a processor's speed, what
// shares its core) and not only what changes within its few seconds. This is the rule for how many
// visits a copy gets, and its figures over them.

#include "RelativeStatistics.h"

#include <cstdint>
#include <vector>

namespace glyphtrace {

// A visit is one measurement of the relative plan (its Stretches are a visit's).
struct TVisitRule {
    // Every copy is visited twice; a third time unless those two agree within CloseAgreement; beyond the
    // third, while its visits' Bench spread wider than the widest of their own intervals and than
    // CloseAgreement, up to MostVisits.
    int UsualVisits;
    int MostVisits;
    double CloseAgreement; // of two visits' Bench, relative to their mean
};

inline constexpr TVisitRule kVisitRule{.UsualVisits = 3, .MostVisits = 5, .CloseAgreement = 0.005};

// The figures of a copy over its visits so far.
struct TVisitFigures {
    // The ratios over every stretch of every visit. The intervals say where another run's figures lie
    // (95 %): the resampled intervals widened about the ratios by sqrt(2 n / (n - 1)) for n visits, since
    // another run's figure carries its own error as well, and resampling n visits shows (n - 1) / n of
    // their variance; one visit alone is widened by sqrt(2).
    TRelativeFigures Figures;
    bool WantsAnotherVisit = false;
};

class TCopyVisits {
public:
    void Add(TRelativeVisit visit) { visits_.push_back(std::move(visit)); }
    int Count() const { return static_cast<int>(visits_.size()); }
    const std::vector<TRelativeVisit>& Visits() const { return visits_; }

    // weight1 and weight2: the reference's scores, which turn the ratios into a Bench.
    TVisitFigures Figures(const TVisitRule& rule, double fraction, double weight1, double weight2,
                          std::uint64_t seed) const;

private:
    bool WantsAnotherVisit(const TVisitRule& rule, double fraction, double weight1, double weight2,
                           std::uint64_t seed) const;

    std::vector<TRelativeVisit> visits_;
    // Each visit's own interval's width, once asked for: the same for every later question, since a
    // command's figures are all asked with the same fraction, weights and seed.
    mutable std::vector<double> ownWidths_;
};

} // namespace glyphtrace
