/*
 * Checks the text that describes a processor and the topology counts that go into it. A
 * TRecordedSystem joins recorded CPUID answers with a fixed clock, processor count, APIC answer
 * and decimal separator, and its Probes feed ProcessorDescription, ReadTopologyOther and
 * ReadTopologyAmd. A topology is written as logical processors in the system, threads per core and
 * cores per package. The last three tests use the real machine and take /proc/cpuinfo as the
 * reference.
 */
#include "SystemInfoUnit.h"

#include "ProcCpuInfo.h"
#include "RecordedProcessor.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <regex>

using namespace glyphtrace;

namespace {

// Probes over a recorded processor: one logical processor, 1733 MHz, "." as separator.
struct TRecordedSystem {
    // Tests go on changing their own `processor` after building a system from it and expect the
    // new answers, so they rely on copies sharing the recorded leaves.
    explicit TRecordedSystem(TRecordedProcessor recorded) : Processor(std::move(recorded)) {}

    // The functions capture `this`: they see members changed after the call, and they must not
    // outlive the system.
    TSystemProbes Probes() {
        return {Processor.Query(), [this] { return ClockHz; }, [this] { return LogicalCount; },
                [this](const ProcessorTopology& topology) {
                    // Counts the calls so that tests can tell whether the APIC identifiers were
                    // consulted. The topology passed in must already carry the logical count.
                    ++ApicProbes;
                    EXPECT_EQ(topology.LogicalCount, LogicalCount);
                    return OddApicId;
                },
                [this] { return Separator; }};
    }
    std::string Description() { return ProcessorDescription(Probes()); }

    TRecordedProcessor Processor;
    double ClockHz = 1'733'000'000;
    std::uint32_t LogicalCount = 1;
    // True means that some processor has an odd APIC identifier, which the topology code takes as
    // proof of a second thread per core.
    bool OddApicId = true;
    std::string Separator = ".";
    int ApicProbes = 0;
};

// The 48 brand bytes of leaves 8000_0002h..8000_0004h, zero-filled.
void SetBrand(TRecordedProcessor& processor, std::string_view brand) {
    char bytes[48] = {};
    // A brand longer than 48 bytes is cut, and one of exactly 48 has no terminating zero.
    std::memcpy(bytes, brand.data(), std::min(brand.size(), sizeof bytes));
    processor.HighestExtendedLeaf(0x8000'0004);
    for (std::uint32_t i = 0; i < 3; ++i) {
        TCpuidResult leaf;
        // Copies 16 bytes over the four registers, so TCpuidResult has to hold EAX, EBX, ECX and
        // EDX in this order without padding.
        std::memcpy(&leaf, bytes + 16 * i, 16);
        processor.Set(0x8000'0002 + i, leaf);
    }
}

// Family 15 is written as two digits of extended family followed by F, so 0010'0F22h gives 01F and
// not the sum 16, and its model gets two digits, as 2B for 0002'0FB1h. Other families show one
// digit each. The type is bits 13..12, which makes it 2 in 2F48h. Where no name is known, the
// vendor leads without parentheses.
TEST(ProcessorDescription, HexDigitWidthsFollowTheFamily) {
    const struct {
        std::string_view Vendor;
        std::uint32_t Signature;
        const char* Expected;
    } cases[] = {
        {"GenuineIntel", 0x0000'06D8,
         "Intel Pentium M [Dothan] (GenuineIntel, type 0, family 6, model D, stepping 8), 1733.0 MHz"},
        {"GenuineIntel", 0x0000'0F29,
         "Pentium 4 [Northwood] (GenuineIntel, type 0, family 00F, model 02, stepping 9), 1733.0 MHz"},
        {"AuthenticAMD", 0x0002'0FB1, "AuthenticAMD, type 0, family 00F, model 2B, stepping 1, 1733.0 MHz"},
        {"AuthenticAMD", 0x0010'0F22, "AuthenticAMD, type 0, family 01F, model 02, stepping 2, 1733.0 MHz"},
        {"AuthenticAMD", 0x0000'2F48,
         "AMD Athlon 64 (AuthenticAMD, type 2, family 00F, model 04, stepping 8), 1733.0 MHz"},
        {"CentaurHauls", 0x0000'06A9, "CentaurHauls, type 0, family 6, model A, stepping 9, 1733.0 MHz"},
    };
    for (const auto& c : cases) {
        TRecordedProcessor processor(1, c.Vendor);
        processor.Leaf1(c.Signature, 0);
        EXPECT_EQ(TRecordedSystem(processor).Description(), c.Expected);
    }
}

TEST(ProcessorDescription, ABrandStringLeadsAndTheNameTableIsNotUsed) {
    TRecordedProcessor processor(1, "GenuineIntel");
    processor.Leaf1(0x0000'06D8, 0);
    // The explicit length carries the bytes after the embedded zero into the leaves, to show that
    // the text ends at the zero. Leading blanks and control characters are dropped, while the two
    // trailing spaces and the byte AEh stay.
    SetBrand(processor, std::string_view("  \x01\tIntel(R) Pentium(R) M \xAE processor  \0junk", 44));
    EXPECT_EQ(
        TRecordedSystem(processor).Description(),
        "Intel(R) Pentium(R) M \xAE processor   (GenuineIntel, type 0, family 6, model D, stepping 8), 1733.0 MHz");

    // An empty brand still counts as a brand: the text starts with a space instead of falling back
    // to the Dothan name.
    SetBrand(processor, "");
    EXPECT_EQ(TRecordedSystem(processor).Description(),
              " (GenuineIntel, type 0, family 6, model D, stepping 8), 1733.0 MHz");
}

TEST(ProcessorDescription, NoStandardLeavesGiveOnlyTheClock) {
    // With 0 as the highest standard leaf there is no signature to describe, and the vendor is
    // left out too. The clock keeps its leading comma and is given to one decimal, 2445.406 MHz
    // becoming 2445,4.
    TRecordedProcessor processor(0, "GenuineIntel");
    TRecordedSystem system(processor);
    system.ClockHz = 2'445'406'000;
    system.Separator = ",";
    EXPECT_EQ(system.Description(), ", 2445,4 MHz");
}

TEST(ProcessorDescription, CountSuffixesFollowTheTopology) {
    // Not AMD: leaf 4's EAX 31..26 gives the cores, leaf 1's EBX 23..16 the logical processors per package.
    const struct {
        std::uint32_t Logical;
        std::uint32_t CoresLessOne;
        std::uint32_t PerPackage;
        const char* Suffix;
    } cases[] = {
        {1, 0, 2, ""},
        {2, 0, 2, ", 2 logical CPUs, 1 physical CPUs"},
        {4, 1, 2, ", 4 CPU cores, 2 physical CPUs"},
        {8, 1, 4, ", 8 logical CPUs, 4 CPU cores, 2 physical CPUs"},
        {2, 0, 0, ", 2 physical CPUs"},
    };
    // In the fourth case there are 1 + 1 = 2 cores per package and 4 / 2 = 2 threads per core, so
    // 8 logical processors make 2 packages and 4 cores. A count equal to the next one is left out:
    // the third case has 4 logical processors on 4 cores and names just the cores.
    for (const auto& c : cases) {
        TRecordedProcessor processor(4, "GenuineIntel");
        processor.Leaf1(0x0000'06E8, leaf1::HTT, 0, c.PerPackage << 16).Set(4, {c.CoresLessOne << 26 | 1, 0, 0, 0});
        TRecordedSystem system(processor);
        system.LogicalCount = c.Logical;
        EXPECT_EQ(system.Description(),
                  std::string("GenuineIntel, type 0, family 6, model E, stepping 8, 1733.0 MHz") + c.Suffix);
    }
}

// Leaf 4 gives 7 + 1 = 8 cores and leaf 1 16 logical processors per package, hence 2 threads per
// core. The steps below then remove one condition after another.
TEST(ReadTopologyOther, DerivesThreadsPerCoreFromLeaves4And1) {
    TRecordedProcessor processor(4, "GenuineIntel");
    processor.Leaf1(0x0000'06E8, leaf1::HTT, 0, 16u << 16).Set(4, {7u << 26 | 1, 0, 0, 0});
    TRecordedSystem system(processor);
    system.LogicalCount = 16;
    EXPECT_EQ(ReadTopologyOther(system.Probes()), (ProcessorTopology{16, 2, 8}));
    EXPECT_EQ(system.ApicProbes, 1);

    system.OddApicId = false; // shared package address space, no second thread per core
    EXPECT_EQ(ReadTopologyOther(system.Probes()), (ProcessorTopology{16, 1, 8}));

    processor.Set(4, {7u << 26, 0, 0, 0}); // sub-leaf 0 describes no cache: no core count there
    EXPECT_EQ(ReadTopologyOther(system.Probes()).CoresPerPackage, 1u);

    processor.Leaf1(0x0000'06E8, 0, 0, 16u << 16); // no multi-threading flag
    EXPECT_EQ(ReadTopologyOther(system.Probes()), (ProcessorTopology{16, 1, 1}));
}

// Leaves 1 and 4 give identifier-space sizes, powers of two: a 6-core, 12-thread
// package reports 16 logical processors and 8 cores.
TEST(ReadTopologyOther, NeverCountsMoreCoresThanTheSystemHasProcessorsForThem) {
    TRecordedProcessor processor(4, "GenuineIntel");
    processor.Leaf1(0x0009'06EA, leaf1::HTT, 0, 16u << 16).Set(4, {7u << 26 | 1, 0, 0, 0});
    TRecordedSystem system(processor);
    system.LogicalCount = 12;
    // The leaves suggest 16 / 8 = 2 threads per core, and 12 processors with 2 threads each leave
    // room for 6 cores, which replaces the reported 8. Without this limit the package count would
    // come out as 12 / 16 = 0.
    EXPECT_EQ(ReadTopologyOther(system.Probes()), (ProcessorTopology{12, 2, 6}));
    EXPECT_EQ(system.Description(), "GenuineIntel, type 0, family 6, model E, stepping A, 1733.0 MHz, 12 logical CPUs, "
                                    "6 CPU cores, 1 physical CPUs");

    processor.Leaf1(0x0009'06EA, 0, 0, 16u << 16); // no multi-threading flag: one thread per core
    system.LogicalCount = 6;
    EXPECT_EQ(ReadTopologyOther(system.Probes()), (ProcessorTopology{6, 1, 6}));
}

TEST(ReadTopologyAmd, CoresFromLeaf80000008hWithoutProbeThreadsWhenEachCoreHasOneThread) {
    TRecordedProcessor processor(1, "AuthenticAMD");
    processor.Leaf1(0x0002'0FB1, leaf1::HTT, leaf1::SSE3, 2u << 16);
    // The low bits of ECX hold the core count less one, so 1 means 2 cores. With 2 logical
    // processors in leaf 1 that is one thread per core, and the APIC identifiers need not be
    // asked.
    processor.HighestExtendedLeaf(0x8000'0008).Set(0x8000'0008, {0, 0, 1, 0});
    TRecordedSystem system(processor);
    system.LogicalCount = 2;
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 2}));
    EXPECT_EQ(system.ApicProbes, 0);
    // Leaf 8000_0008h implies brand leaves; all-zero ones give an empty brand.
    EXPECT_EQ(system.Description(),
              " (AuthenticAMD, type 0, family 00F, model 2B, stepping 1), 1733.0 MHz, 2 CPU cores, "
              "1 physical CPUs");

    // Now 4 / 2 suggests two threads per core, which has to be confirmed by an odd APIC
    // identifier; none is found, so it stays at one.
    processor.Leaf1(0x0002'0FB1, leaf1::HTT, leaf1::SSE3, 4u << 16);
    system.OddApicId = false;
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 2}));
    EXPECT_EQ(system.ApicProbes, 1);

    // More cores than leaf 1 counts logical processors: one thread per core, never zero.
    processor.Leaf1(0x00A0'0F11, leaf1::HTT, leaf1::SSE3, 8u << 16).Set(0x8000'0008, {0, 0, 15, 0});
    // 8 / 16 would round down to 0 threads. Unlike in ReadTopologyOther, the 16 cores are not
    // limited by the 2 processors of the system.
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 16}));
}

// Each step lacks one thing that the core count depends on, and the result falls back to one
// thread and one core. In the first the leaf is recorded, but the highest extended leaf does not
// reach it.
TEST(ReadTopologyAmd, StopsAtTheFirstMissingPiece) {
    TRecordedProcessor processor(1, "AuthenticAMD");
    processor.Leaf1(0x0002'0FB1, leaf1::HTT, 0, 2u << 16).Set(0x8000'0008, {0, 0, 1, 0});
    TRecordedSystem system(processor);
    system.LogicalCount = 2;
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 1})) << "no leaf 8000_0008h";
    processor.HighestExtendedLeaf(0x8000'0008).Leaf1(0x0002'0FB1, leaf1::HTT, 0, 0);
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 1})) << "no count in leaf 1";
    processor.Leaf1(0x0002'0FB1, 0, 0, 2u << 16);
    EXPECT_EQ(ReadTopologyAmd(system.Probes()), (ProcessorTopology{2, 1, 1})) << "no multi-threading flag";
}

// An empty name means that the table has no entry, as for model 12 between known Intel models, or
// that the vendor is neither Intel nor AMD.
TEST(ProcessorName, CoversIntelAndAmdOnly) {
    const struct {
        std::string_view Vendor;
        unsigned Family, Model;
        const char* Name;
    } cases[] = {
        {"GenuineIntel", 4, 1, "Intel 486 DX"},
        {"GenuineIntel", 5, 8, "Intel Mobile Pentium MMX"},
        {"GenuineIntel", 6, 13, "Intel Pentium M [Dothan]"},
        {"GenuineIntel", 6, 12, ""},
        {"GenuineIntel", 15, 4, "Pentium 4 [Prescott]"},
        {"GenuineIntel", 15, 6, ""},
        {"AuthenticAMD", 4, 15, "AMD Am5x86-WB"},
        {"AuthenticAMD", 5, 13, "AMD K6-2+ / K6-III+"},
        {"AuthenticAMD", 6, 10, "AMD Athlon [Barton]"},
        {"AuthenticAMD", 15, 5, "AMD Athlon 64 FX / Opteron"},
        {"AuthenticAMD", 16, 2, ""},
        {"CyrixInstead", 5, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorName(c.Vendor, c.Family, c.Model), c.Name) << c.Vendor << " " << c.Family << " " << c.Model;
}

TEST(ProcessorDescription, OnThisMachineItNamesTheReportedProcessor) {
    const TProcCpuInfo system = ReadProcCpuInfo();
    const std::string description = ProcessorDescription();
    EXPECT_NE(description.find("(" + system.VendorId + ", type "), std::string::npos) << description;
    // The three counts are optional but keep their order. The pattern asks for a point in the
    // clock, so it holds under a locale that uses one.
    const std::regex shape(R"(.*\(\w{12}, type [0-3], family [0-9A-F]+, model [0-9A-F]+, stepping [0-9A-F]\), )"
                           R"(\d+\.\d MHz(, \d+ logical CPUs)?(, \d+ CPU cores)?(, \d+ physical CPUs)?)");
    EXPECT_TRUE(std::regex_match(description, shape)) << description;
}

// The count is the system's, not the share of it that this process may use.
TEST(ProcessorDescription, TheLogicalCountIgnoresTheProcessAffinity) {
    const std::size_t reported = ReadProcCpuInfo().InitialApicIds.size();
    if (reported < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // Pins the process to the processor it is running on; a count taken from the affinity mask
    // would now be 1.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::uint32_t counted = MachineSystemProbes().LogicalCount();
    const std::string description = ProcessorDescription();
    // Restored before the checks, so that a failing one does not leave later tests pinned.
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(counted, reported);
    // A count of 1 divided by several logical processors per package would round down to 0
    // packages.
    EXPECT_EQ(description.find(" 0 physical CPUs"), std::string::npos) << description;
}

TEST(AnyOddApicId, OnThisMachineItAgreesWithTheReportedIdentifiers) {
    const TProcCpuInfo system = ReadProcCpuInfo();
    // An empty list would make `odd` false without having looked at a single identifier.
    ASSERT_FALSE(system.InitialApicIds.empty());
    const bool odd = std::any_of(system.InitialApicIds.begin(), system.InitialApicIds.end(),
                                 [](unsigned id) { return (id & 1u) != 0; });
    ProcessorTopology topology;
    topology.LogicalCount = static_cast<std::uint32_t>(system.InitialApicIds.size());
    EXPECT_EQ(AnyOddApicId(topology), odd);
}

} // namespace
