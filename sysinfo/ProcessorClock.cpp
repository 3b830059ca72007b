// The processor clock: the time-stamp counter's rate, measured against the performance counter.
#include "SystemInfoUnit.h"

#include "OsError.h"
#include "PerformanceCounter.h"

#include <x86intrin.h>

namespace glyphtrace {

namespace {

__extension__ using TWideProduct = unsigned __int128;

} // namespace

TProcessorClock::TProcessorClock(TClockSources sources) : sources_(std::move(sources)) {}

double TProcessorClock::Hz() {
    if (measured_)
        return rate_;
    const auto read = [this](std::int64_t& count) {
        if (!sources_.Counter(count))
            RaiseLastOsError();
    };
    std::int64_t frequency = 0;
    if (!sources_.Frequency(frequency))
        RaiseLastOsError();
    std::int64_t now = 0;
    read(now);
    // Half a second of busy waiting lets the processor reach its working clock.
    const std::int64_t warmEnd = now + frequency / 2;
    while (now < warmEnd)
        read(now);
    std::int64_t start = 0;
    read(start);
    const std::uint64_t ticksBefore = sources_.TimeStamp();
    std::int64_t end = start;
    while (end < start + frequency / 4)
        read(end);
    const std::uint64_t ticksAfter = sources_.TimeStamp();
    // Wider than 64 bits: with a 10^9 counter a pause of a few seconds would wrap it.
    const TWideProduct product =
        static_cast<TWideProduct>(ticksAfter - ticksBefore) * static_cast<std::uint64_t>(frequency);
    rate_ = static_cast<double>(product) / static_cast<double>(end - start);
    measured_ = true;
    return rate_;
}

std::uint64_t ReadTimeStamp() { return __rdtsc(); }

double ProcessorClockHz() {
    static TProcessorClock clock({&QueryPerformanceCounter, &QueryPerformanceFrequency, &ReadTimeStamp});
    return clock.Hz();
}

} // namespace glyphtrace
