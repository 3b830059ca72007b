#pragma once
// The platform counter, adding up and keeping the longest of the spans between each pair of
// readings: the timed blocks.

#include "IntervalTiming.h"

#include <algorithm>
#include <cstdint>

namespace glyphtrace {

class BlockTimingCounter : public TCounter {
public:
    bool QueryFrequency(std::int64_t& frequency) override { return PerformanceCounter().QueryFrequency(frequency); }
    bool QueryCounter(std::int64_t& count) override {
        if (!PerformanceCounter().QueryCounter(count))
            return false;
        if (started_) {
            TimedTicks += count - start_;
            LongestTicks = std::max(LongestTicks, count - start_);
        }
        start_ = count;
        started_ = !started_;
        return true;
    }
    std::int64_t TimedTicks = 0;
    std::int64_t LongestTicks = 0;

private:
    std::int64_t start_ = 0;
    bool started_ = false;
};

} // namespace glyphtrace
