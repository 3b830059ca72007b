// The processor topology: logical processors, threads per core and cores per package.
#include "SystemInfoUnit.h"

#include "PinnedThreads.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace glyphtrace {

namespace {

constexpr std::uint32_t kAddressSizeLeaf = 0x8000'0008;
constexpr unsigned kMultiThreadingBit = 28;
constexpr auto kApicProbeTimeout = std::chrono::milliseconds(1000);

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

} // namespace glyphtrace
