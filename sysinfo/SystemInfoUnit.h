#pragma once
// The texts that say on which machine, operating system and build a result
// was obtained. Each is built on demand; only the clock rate is remembered.
// One header for all; the parts live in ProcessorClock.cpp, ProcessorTopology.cpp,
// ProcessorNames.cpp and SystemTexts.cpp, the machine's probes in SystemInfoUnit.cpp.

#include "BrennlarCPUID.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace glyphtrace {

struct ProcessorTopology {
    std::uint32_t LogicalCount = 0; // processors the operating system reports
    std::uint32_t ThreadsPerCore = 1;
    std::uint32_t CoresPerPackage = 1;
    bool operator==(const ProcessorTopology&) const = default;
};

struct VersionNumbers {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Release = 0;
    std::uint32_t Build = 0;
    bool operator==(const VersionNumbers&) const = default;
};

// What the description texts ask of the machine; tests substitute recordings.
struct TSystemProbes {
    TIdentificationQuery Query;
    std::function<double()> ClockHz;
    std::function<std::uint32_t()> LogicalCount;
    std::function<bool(const ProcessorTopology&)> AnyOddApicId;
    std::function<std::string()> DecimalSeparator;
};
const TSystemProbes& MachineSystemProbes();

// The performance counter and the time-stamp counter that the clock measurement reads.
struct TClockSources {
    std::function<bool(std::int64_t&)> Counter;
    std::function<bool(std::int64_t&)> Frequency;
    std::function<std::uint64_t()> TimeStamp;
};

// Measures the time-stamp counter's rate once, then keeps returning it.
class TProcessorClock {
public:
    explicit TProcessorClock(TClockSources sources);
    // Ticks per second. Raises EOsError when the counter or its frequency cannot be read.
    double Hz();

private:
    TClockSources sources_;
    bool measured_ = false;
    double rate_ = 0;
};

std::uint64_t ReadTimeStamp();
// The process's clock: the first call busy-waits about 0.75 s, later calls return at once.
double ProcessorClockHz();

// A name for an Intel or AMD family and model (effective values), or "".
std::string ProcessorName(std::string_view vendorSignature, unsigned family, unsigned model);

ProcessorTopology ReadTopologyAmd(const TSystemProbes& probes = MachineSystemProbes());
ProcessorTopology ReadTopologyOther(const TSystemProbes& probes = MachineSystemProbes());
// Runs one thread pinned to each logical processor, each reading its initial
// APIC identifier; true when any identifier is odd. Raises EOsError when a
// thread cannot be created or pinned, or when they do not all end within 1000 ms.
bool AnyOddApicId(const ProcessorTopology& topology);

std::string ProcessorDescription(const TSystemProbes& probes = MachineSystemProbes());
std::string OsDescription();
std::string ExtensionsText(const ProcessorFacts& facts = DetectedProcessor);
std::string CompilerText();
std::string BuildSettingsText();
// The version record of `fileName`: "Major.Minor.Release.Build" of its file
// (or product) version, "No version info" when the file has none, "" when
// the record is unreadable.
std::string FileVersionText(const std::string& fileName, bool productVersion, VersionNumbers& numbers);
// "Major.Minor.Release" of the running program, "0.0.0" without a version record.
std::string ProgramVersionText();

} // namespace glyphtrace
