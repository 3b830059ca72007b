#include "SystemInfoUnit.h"

#include "LocaleFormats.h"
#include "ModuleFileName.h"
#include "OSError.h"
#include "OsFacts.h"
#include "PerformanceCounter.h"
#include "PinnedThreads.h"
#include "VersionRecord.h"

#include <x86intrin.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {

constexpr std::uint32_t kFirstBrandLeaf = 0x8000'0002;
constexpr std::uint32_t kLastBrandLeaf = 0x8000'0004;
constexpr std::uint32_t kAddressSizeLeaf = 0x8000'0008;
constexpr unsigned kMultiThreadingBit = 28;
constexpr auto kApicProbeTimeout = std::chrono::milliseconds(1000);
constexpr const char* kNoVersionInfo = "No version info";
__extension__ using TWideProduct = unsigned __int128;

template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

std::string UpToFirstZero(std::string text) {
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// The brand text of leaves 8000_0002h to 8000_0004h: cut at the first zero
// byte, leading control characters and blanks removed, trailing ones kept.
std::string BrandString(const TIdentificationQuery& query) {
    std::string brand;
    for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
        const TCpuidResult result = query(leaf);
        for (const std::uint32_t reg : {result.Eax, result.Ebx, result.Ecx, result.Edx})
            for (unsigned byte = 0; byte < 4; ++byte)
                brand += static_cast<char>(Bits(reg, byte * 8, 8));
    }
    brand = UpToFirstZero(std::move(brand));
    const auto printable = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(brand.begin(), brand.end(), printable);
    return std::string(first, brand.end());
}

struct TProcessorNameEntry {
    std::string_view Vendor;
    unsigned Family;
    std::initializer_list<unsigned> Models;
    std::string_view Name;
};

const TProcessorNameEntry kProcessorNames[] = {
    {"GenuineIntel", 4, {0, 1}, "Intel 486 DX"},
    {"GenuineIntel", 4, {2}, "Intel 486 SX"},
    {"GenuineIntel", 4, {3}, "Intel 486 DX/2"},
    {"GenuineIntel", 4, {4}, "Intel 486 SL"},
    {"GenuineIntel", 4, {5}, "Intel 486 SX/2"},
    {"GenuineIntel", 4, {7}, "Intel 486 DX/2-WB"},
    {"GenuineIntel", 4, {8}, "Intel 486 DX/4"},
    {"GenuineIntel", 4, {9}, "Intel 486 DX/4-WB"},
    {"GenuineIntel", 5, {0, 1, 2}, "Intel Pentium"},
    {"GenuineIntel", 5, {4}, "Intel Pentium MMX"},
    {"GenuineIntel", 5, {7}, "Intel Mobile Pentium"},
    {"GenuineIntel", 5, {8}, "Intel Mobile Pentium MMX"},
    {"GenuineIntel", 6, {1}, "Intel Pentium Pro"},
    {"GenuineIntel", 6, {3}, "Intel Pentium II [Klamath]"},
    {"GenuineIntel", 6, {5}, "Intel Pentium II [Deschutes]"},
    {"GenuineIntel", 6, {6}, "Intel Celeron [Mendocino]"},
    {"GenuineIntel", 6, {7}, "Intel Pentium III [Katmai]"},
    {"GenuineIntel", 6, {8}, "Intel Pentium III [Coppermine]"},
    {"GenuineIntel", 6, {9}, "Intel Pentium M [Banias]"},
    {"GenuineIntel", 6, {10}, "Intel Pentium III Xeon"},
    {"GenuineIntel", 6, {11}, "Intel Pentium III"},
    {"GenuineIntel", 6, {13}, "Intel Pentium M [Dothan]"},
    {"GenuineIntel", 15, {0, 1}, "Pentium 4 [Willamette]"},
    {"GenuineIntel", 15, {2}, "Pentium 4 [Northwood]"},
    {"GenuineIntel", 15, {3, 4}, "Pentium 4 [Prescott]"},
    {"AuthenticAMD", 4, {3}, "AMD 486 DX/2"},
    {"AuthenticAMD", 4, {7}, "AMD 486 DX/2-WB"},
    {"AuthenticAMD", 4, {8}, "AMD 486 DX/4"},
    {"AuthenticAMD", 4, {9}, "AMD 486 DX/4-WB"},
    {"AuthenticAMD", 4, {14}, "AMD Am5x86-WT"},
    {"AuthenticAMD", 4, {15}, "AMD Am5x86-WB"},
    {"AuthenticAMD", 5, {0}, "AMD K5/SSA5"},
    {"AuthenticAMD", 5, {1, 2, 3}, "AMD K5"},
    {"AuthenticAMD", 5, {6, 7}, "AMD K6"},
    {"AuthenticAMD", 5, {8}, "AMD K6-2"},
    {"AuthenticAMD", 5, {9}, "AMD K6-3"},
    {"AuthenticAMD", 5, {13}, "AMD K6-2+ / K6-III+"},
    {"AuthenticAMD", 6, {0, 1, 2}, "AMD Athlon"},
    {"AuthenticAMD", 6, {3}, "AMD Duron"},
    {"AuthenticAMD", 6, {4}, "AMD Athlon [Thunderbird]"},
    {"AuthenticAMD", 6, {6}, "AMD Athlon [Palamino]"},
    {"AuthenticAMD", 6, {7}, "AMD Duron [Morgan]"},
    {"AuthenticAMD", 6, {8}, "AMD Athlon [Thoroughbred]"},
    {"AuthenticAMD", 6, {10}, "AMD Athlon [Barton]"},
    {"AuthenticAMD", 15, {4}, "AMD Athlon 64"},
    {"AuthenticAMD", 15, {5}, "AMD Athlon 64 FX / Opteron"},
};

ProcessorTopology StartTopology(const TSystemProbes& probes) {
    ProcessorTopology topology;
    topology.LogicalCount = probes.LogicalCount();
    return topology;
}

// Logical processors per package share a core only when some initial APIC
// identifier is odd; otherwise the count is only the package's address space.
void ConfirmThreadsPerCore(ProcessorTopology& topology, const TSystemProbes& probes) {
    if (topology.ThreadsPerCore > 1 && !probes.AnyOddApicId(topology))
        topology.ThreadsPerCore = 1;
}

std::string CountSuffix(const ProcessorTopology& topology) {
    std::string suffix;
    if (topology.LogicalCount <= 1)
        return suffix;
    if (topology.ThreadsPerCore > 1)
        suffix += Format(", %u logical CPUs", topology.LogicalCount);
    if (topology.CoresPerPackage > 1)
        suffix += Format(", %u CPU cores", topology.LogicalCount / topology.ThreadsPerCore);
    const std::uint32_t perPackage = topology.ThreadsPerCore * topology.CoresPerPackage;
    suffix += Format(", %u physical CPUs", topology.LogicalCount / perPackage);
    return suffix;
}

// The leading numbers of a kernel release such as "6.1.0-18-amd64": major, minor, build.
std::array<int, 3> ReleaseNumbers(std::string_view release) {
    std::array<int, 3> numbers{};
    const char* at = release.data();
    const char* const end = release.data() + release.size();
    for (std::size_t i = 0; i < numbers.size() && at < end; ++i) {
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc())
            break;
        at = next;
        if (at == end || *at != '.')
            break;
        ++at;
    }
    return numbers;
}

// The counts as leaves 4 and 1 give them.
ProcessorTopology ReadLeafTopologyOther(const TSystemProbes& probes) {
    ProcessorTopology topology = StartTopology(probes);
    const std::uint32_t highestLeaf = probes.Query(0).Eax;
    if (highestLeaf >= 4) {
        // Deterministic cache parameters, sub-leaf 0: EAX 31..26 is the core identifiers per package less one,
        // valid only when the sub-leaf describes a cache (type in bits 4..0 not 0).
        const TCpuidResult leaf4 = probes.Query(4);
        if (Bits(leaf4.Eax, 0, 5) != 0)
            topology.CoresPerPackage = Bits(leaf4.Eax, 26, 6) + 1;
    }
    if (highestLeaf == 0)
        return topology;
    const TCpuidResult leaf1 = probes.Query(1);
    if (!(leaf1.Edx >> kMultiThreadingBit & 1u))
        return topology;
    // Leaf 1 counts logical processors per package; per core is that shared among the cores.
    topology.ThreadsPerCore = Bits(leaf1.Ebx, 16, 8) / topology.CoresPerPackage;
    if (topology.ThreadsPerCore == 0) {
        topology.ThreadsPerCore = 1;
        return topology;
    }
    ConfirmThreadsPerCore(topology, probes);
    return topology;
}

} // namespace

const TSystemProbes& MachineSystemProbes() {
    static const TSystemProbes probes{
        &ExecuteCpuid,
        &ProcessorClockHz,
        &SystemProcessorCount,
        &AnyOddApicId,
        &UserDecimalSeparator,
    };
    return probes;
}

TProcessorClock::TProcessorClock(TClockSources sources) : sources_(std::move(sources)) {}

double TProcessorClock::Hz() {
    if (measured_)
        return rate_;
    const auto read = [this](std::int64_t& count) {
        if (!sources_.Counter(count))
            RaiseLastOSError();
    };
    std::int64_t frequency = 0;
    if (!sources_.Frequency(frequency))
        RaiseLastOSError();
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

std::string ProcessorName(std::string_view vendorSignature, unsigned family, unsigned model) {
    for (const TProcessorNameEntry& entry : kProcessorNames)
        if (entry.Vendor == vendorSignature && entry.Family == family &&
            std::find(entry.Models.begin(), entry.Models.end(), model) != entry.Models.end())
            return std::string(entry.Name);
    return {};
}

ProcessorTopology ReadTopologyAmd(const TSystemProbes& probes) {
    ProcessorTopology topology = StartTopology(probes);
    if (probes.Query(0).Eax == 0)
        return topology;
    const TCpuidResult leaf1 = probes.Query(1);
    const std::uint32_t perPackage = Bits(leaf1.Ebx, 16, 8);
    if (!(leaf1.Edx >> kMultiThreadingBit & 1u) || perPackage == 0)
        return topology;
    if (probes.Query(kHighestExtendedLeaf).Eax < kAddressSizeLeaf)
        return topology;
    topology.CoresPerPackage = Bits(probes.Query(kAddressSizeLeaf).Ecx, 0, 8) + 1;
    // More cores than leaf 1 counts logical processors would give 0; the counts divide by it.
    topology.ThreadsPerCore = std::max(perPackage / topology.CoresPerPackage, 1u);
    ConfirmThreadsPerCore(topology, probes);
    return topology;
}

ProcessorTopology ReadTopologyOther(const TSystemProbes& probes) {
    ProcessorTopology topology = ReadLeafTopologyOther(probes);
    // Leaf 4 counts core identifiers, a power of two that may exceed the cores
    // present; a package never has more cores than the system has processors for.
    topology.CoresPerPackage =
        std::min(topology.CoresPerPackage, std::max(topology.LogicalCount / topology.ThreadsPerCore, 1u));
    return topology;
}

bool AnyOddApicId(const ProcessorTopology& topology) {
    const std::vector<unsigned> available = LogicalProcessors();
    if (topology.LogicalCount == 0 || available.empty())
        return false;
    // The system may have more processors than this process may run on: the threads take turns on those it may.
    std::vector<unsigned> processors(topology.LogicalCount);
    for (std::size_t i = 0; i < processors.size(); ++i)
        processors[i] = available[i % available.size()];
    // Shared with every thread: one that outlives a failed wait still owns its slot.
    const auto slots = std::make_shared<std::vector<std::uint32_t>>(processors.size(), 0);
    RunPinnedThreads(
        processors, [slots](std::size_t i) { (*slots)[i] = ExecuteCpuid(1).Ebx >> 24; }, kApicProbeTimeout);
    return std::any_of(slots->begin(), slots->end(), [](std::uint32_t id) { return (id & 1u) != 0; });
}

std::string ProcessorDescription(const TSystemProbes& probes) {
    const TCpuidResult leaf0 = probes.Query(0);
    const std::uint32_t highestLeaf = leaf0.Eax;
    const std::string vendorSignature = VendorSignatureOf(leaf0);
    const double megahertz = probes.ClockHz() / 1'000'000;
    std::string description;
    if (highestLeaf >= 1) {
        const std::uint32_t signature = probes.Query(1).Eax;
        const unsigned type = Bits(signature, 12, 2);
        unsigned family = Bits(signature, 8, 4);
        unsigned model = Bits(signature, 4, 4);
        const unsigned stepping = Bits(signature, 0, 4);
        const std::string shownSignature = UpToFirstZero(vendorSignature);
        if (family == 15) {
            family = 15 + 16 * Bits(signature, 20, 8);
            model = model + 16 * Bits(signature, 16, 4);
            description = Format("%s, type %.1X, family %.3X, model %.2X, stepping %.1X", shownSignature.c_str(), type,
                                 family, model, stepping);
        } else {
            description = Format("%s, type %.1X, family %.1X, model %.1X, stepping %.1X", shownSignature.c_str(), type,
                                 family, model, stepping);
        }
        // A brand string always leads, even an empty one; a table name only when there is one.
        if (probes.Query(kHighestExtendedLeaf).Eax >= kLastBrandLeaf)
            description = BrandString(probes.Query) + " (" + description + ")";
        else if (const std::string name = ProcessorName(vendorSignature, family, model); !name.empty())
            description = name + " (" + description + ")";
    }
    const ProcessorTopology topology =
        vendorSignature == "AuthenticAMD" ? ReadTopologyAmd(probes) : ReadTopologyOther(probes);
    return description + ", " + FixedOneDecimal(megahertz, probes.DecimalSeparator()) + " MHz" + CountSuffix(topology);
}

std::string OsDescription() {
    const TOsFacts facts = ReadOsFacts();
    const std::array<int, 3> numbers = ReleaseNumbers(facts.KernelRelease);
    return facts.PrettyName + " (" + facts.SystemName + "." + Format("%d.%d.%d", numbers[0], numbers[1], numbers[2]) +
           ") " + facts.KernelVersion;
}

std::string ExtensionsText(const ProcessorFacts& facts) {
    std::string text(VendorName(facts.Vendor));
    for (const auto& [flag, name] : {std::pair{Extension::MMX, " MMX"}, std::pair{Extension::SSE, " SSE"},
                                     std::pair{Extension::SSE2, " SSE2"}, std::pair{Extension::SSE3, " SSE3"}})
        if (facts.Extensions.Has(flag))
            text += name;
    return text;
}

#define GLYPHTRACE_TEXT(x) #x
#define GLYPHTRACE_VERSION_TEXT(major, minor, patch) \
    GLYPHTRACE_TEXT(major) "." GLYPHTRACE_TEXT(minor) "." GLYPHTRACE_TEXT(patch)

std::string CompilerText() {
#if defined(__clang__)
    return "Clang" GLYPHTRACE_VERSION_TEXT(__clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC" GLYPHTRACE_VERSION_TEXT(__GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
#error "CompilerText knows GCC and Clang only"
#endif
}

std::string BuildSettingsText() { return std::string("R-") + " Q-" + " O+"; }

std::string FileVersionText(const std::string& fileName, bool productVersion, VersionNumbers& numbers) {
    numbers = {};
    const TVersionRecordLookup lookup = ReadVersionRecord(fileName);
    if (lookup.Status == TVersionRecordStatus::Missing)
        return kNoVersionInfo;
    if (lookup.Status == TVersionRecordStatus::Malformed)
        return {};
    const TVersionRecord& record = lookup.Record;
    const std::uint32_t mostSignificant = productVersion ? record.ProductVersionMS : record.FileVersionMS;
    const std::uint32_t leastSignificant = productVersion ? record.ProductVersionLS : record.FileVersionLS;
    numbers = {mostSignificant >> 16, mostSignificant & 0xFFFF, leastSignificant >> 16, leastSignificant & 0xFFFF};
    return Format("%u.%u.%u.%u", numbers.Major, numbers.Minor, numbers.Release, numbers.Build);
}

std::string ProgramVersionText() {
    VersionNumbers numbers;
    FileVersionText(ProgramFileName(), false, numbers);
    return Format("%u.%u.%u", numbers.Major, numbers.Minor, numbers.Release);
}
