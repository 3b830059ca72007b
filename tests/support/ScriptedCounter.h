#pragma once
// A counter whose readings the test writes down in advance.

#include "IntervalTiming.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphtrace {

class ScriptedCounter : public TCounter {
public:
    // Readings that give each repetition the difference `timings[r]`.
    static std::vector<std::int64_t> ReadingsFor(const std::vector<std::int64_t>& timings) {
        std::vector<std::int64_t> readings;
        std::int64_t now = 1000;
        for (const std::int64_t timing : timings) {
            readings.push_back(now);
            readings.push_back(now + timing);
            now += timing + 7;
        }
        return readings;
    }

    bool QueryFrequency(std::int64_t& frequency) override {
        if (!Frequency)
            return false;
        frequency = *Frequency;
        return true;
    }
    bool QueryCounter(std::int64_t& count) override {
        if (Reads == FailingRead || Reads >= Readings.size())
            return false;
        count = Readings[Reads++];
        return true;
    }

    std::optional<std::int64_t> Frequency = 1000;
    std::vector<std::int64_t> Readings;
    std::size_t Reads = 0;
    std::optional<std::size_t> FailingRead; // the 0-based reading that fails
};

} // namespace glyphtrace
