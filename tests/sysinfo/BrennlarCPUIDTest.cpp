/*
 * Feeds recorded CPUID answers to the detection and compares the resulting facts and build target
 * with values worked out by hand. Most tests fill a TRecordedProcessor, pass it through Detect,
 * which wraps it in the probes from ProbesFor, and hand the facts to ClassifyFacts when the target
 * matters. The first constructor argument is the highest standard leaf, so a test of leaf 2 has to
 * pass at least 2. The two MachineProbes tests at the end leave the recordings and run on the real
 * processor, the second comparing the global results with /proc/cpuinfo.
 */
#include "BrennlarCPUID.h"

#include "FaultGuard.h"
#include "ProcCpuInfo.h"
#include "RecordedProcessor.h"
#include "X87Control.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

using namespace glyphtrace;

namespace {

// Builds probes for a machine that has both the identification instruction and an FPU. The query
// has to see leaves changed after this call, because some tests record new answers and detect
// again with the same probes.
TDetectionProbes ProbesFor(const TRecordedProcessor& processor, bool sseFaults = false) {
    return {[] { return true; }, [] { return true; }, processor.Query(),
            [sseFaults] {
                // Stands in for a processor that reports SSE while executing such an instruction
                // raises SIGILL.
                if (sseFaults)
                    throw EProcessorFault(SIGILL, "Invalid instruction");
            }};
}

ProcessorFacts Detect(const TRecordedProcessor& processor, bool sseFaults = false) {
    return DetectProcessorFacts(ProbesFor(processor, sseFaults));
}

// One signature with the values expected from it. Model is the effective model including the
// extended bits, BaseModel the four bits 7..4 alone.
struct TClassificationCase {
    const char* Label;
    std::string_view Signature;
    std::uint32_t Eax;
    std::uint32_t Ecx;
    unsigned Family;
    unsigned Model;
    unsigned BaseModel;
    BuildTarget Target;
};

// In 0002'0FB1h the base family is 15 and the extended family 0, giving 15; the model is 2 * 16 +
// 11 = 43 with base model 11. In 00A0'0F11h the extended family 10 is added to 15, giving 25. For
// Intel the effective model picks the target: 0009'06E9h shares base model 14 with Yonah, but its
// model 9Eh makes it Blended_SSE2. The AMD rows with base models 11 and 3 need SSE3 as well to
// become AMD_64X2.
TEST(DetectProcessor, EffectiveFamilyModelAndTargetFollowTheSignature) {
    const TClassificationCase cases[] = {
        {"Dothan", "GenuineIntel", 0x0000'06D8, 0, 6, 13, 13, BuildTarget::Dothan},
        {"Yonah", "GenuineIntel", 0x0000'06E8, 0, 6, 14, 14, BuildTarget::Yonah},
        {"model 15", "GenuineIntel", 0x0000'06F8, 0, 6, 15, 15, BuildTarget::Blended_SSE2},
        {"Northwood", "GenuineIntel", 0x0000'0F29, 0, 15, 2, 2, BuildTarget::Northwood},
        {"model 4", "GenuineIntel", 0x0000'0F41, 0, 15, 4, 4, BuildTarget::Blended_SSE2},
        {"Presler", "GenuineIntel", 0x0000'0F65, 0, 15, 6, 6, BuildTarget::Presler},
        {"not Presler", "GenuineIntel", 0x0001'0F60, 0, 15, 22, 6, BuildTarget::Blended_SSE2},
        {"current Intel", "GenuineIntel", 0x0009'06E9, 0, 6, 0x9E, 14, BuildTarget::Blended_SSE2},
        {"Broadwell", "GenuineIntel", 0x0003'06D4, 0, 6, 0x3D, 13, BuildTarget::Blended_SSE2},
        {"AMD_64X2", "AuthenticAMD", 0x0002'0FB1, leaf1::SSE3, 15, 43, 11, BuildTarget::AMD_64X2},
        {"AMD_64X2 base 3", "AuthenticAMD", 0x0000'0F32, leaf1::SSE3, 15, 3, 3, BuildTarget::AMD_64X2},
        {"AMD_64 no SSE3", "AuthenticAMD", 0x0002'0FB1, 0, 15, 43, 11, BuildTarget::AMD_64},
        {"AMD_64 base 4", "AuthenticAMD", 0x0000'0F48, leaf1::SSE3, 15, 4, 4, BuildTarget::AMD_64},
        {"extended family", "AuthenticAMD", 0x0010'0F22, leaf1::SSE3, 16, 2, 2, BuildTarget::Blended_SSE2},
        {"Zen 3", "AuthenticAMD", 0x00A0'0F11, leaf1::SSE3, 25, 1, 1, BuildTarget::Blended_SSE2},
        {"other vendor", "CentaurHauls", 0x0000'06D8, 0, 6, 13, 13, BuildTarget::Blended_SSE2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TRecordedProcessor processor(1, c.Signature);
        processor.Leaf1(c.Eax, leaf1::SSE2Era, c.Ecx);
        const ProcessorFacts facts = Detect(processor);
        EXPECT_EQ(facts.Signature, c.Eax);
        EXPECT_EQ(facts.Family, c.Family);
        EXPECT_EQ(facts.Model, c.Model);
        EXPECT_EQ(facts.BaseModel, c.BaseModel);
        EXPECT_EQ(ClassifyFacts(facts), c.Target);
    }
}

// The index is cast straight to the enumeration, so VendorSignatures and ProcessorVendor have to
// keep the same order.
TEST(DetectProcessor, VendorSignaturesAreLookedUpExactly) {
    for (std::size_t value = 1; value < kVendorCount; ++value) {
        TRecordedProcessor processor(0, VendorSignatures[value]);
        EXPECT_EQ(Detect(processor).Vendor, static_cast<ProcessorVendor>(value)) << VendorSignatures[value];
    }
    // A near miss, an all-zero signature: unknown, while the other facts are still read.
    for (const std::string_view signature :
         {std::string_view("GenuineIntei"), std::string_view("\0\0\0\0\0\0\0\0\0\0\0\0", 12)}) {
        // The second signature above is given an explicit length of 12, since a plain literal
        // would end at its first zero byte and yield an empty view.
        TRecordedProcessor processor(1, signature);
        processor.Leaf1(0x0000'06D8, leaf1::SSE2Era);
        const ProcessorFacts facts = Detect(processor);
        EXPECT_EQ(facts.Vendor, ProcessorVendor::Unknown);
        EXPECT_EQ(VendorName(facts.Vendor), "Unknown");
        EXPECT_EQ(facts.Model, 13);
        EXPECT_EQ(ClassifyFacts(facts), BuildTarget::Blended_SSE2);
    }
}

// The registers are listed as EAX, EBX, ECX, EDX. In EDX of leaf 8000'0001h bit 22 is MMXEXT, bit
// 29 LM, bit 30 ThreeDNowExt and bit 31 ThreeDNow. The recording also sets MONITOR and a signature
// below 633h, so that it shows both vendor rules: MONITOR is dropped for AMD while SEP stays.
TEST(DetectProcessor, FeatureFlagsFollowTheirBitsAndVendorRules) {
    TRecordedProcessor amd(1, "AuthenticAMD");
    amd.Leaf1(0x0000'0612, leaf1::SSE2Era | leaf1::TSC | leaf1::CX8 | leaf1::SEP | leaf1::FXSR,
              leaf1::SSE3 | leaf1::MONITOR | leaf1::CX16);
    amd.HighestExtendedLeaf(0x8000'0001).Set(0x8000'0001, {0, 0, 0, 1u << 29 | 1u << 22 | 1u << 30 | 1u << 31});
    const TExtensionSet flags = Detect(amd).Extensions;
    for (Extension flag :
         {Extension::FPU, Extension::TSC, Extension::CX8, Extension::SEP, Extension::CMOV, Extension::MMX,
          Extension::FXSR, Extension::SSE, Extension::SSE2, Extension::SSE3, Extension::CX16, Extension::LM,
          Extension::MMXEXT, Extension::ThreeDNowExt, Extension::ThreeDNow})
        EXPECT_TRUE(flags.Has(flag)) << static_cast<int>(flag);
    EXPECT_FALSE(flags.Has(Extension::MONITOR)) << "MONITOR is an Intel-only flag";

    TRecordedProcessor intel(1, "GenuineIntel");
    // The same MONITOR bit is kept for Intel.
    intel.Leaf1(0x0000'0633, leaf1::SEP, leaf1::MONITOR);
    EXPECT_TRUE(Detect(intel).Extensions.Has(Extension::MONITOR));
}

// The comparison is made on the masked signature: C632h is above 633h as it stands, but becomes
// 0632h without bits 15..14 and so loses SEP. 0F29h is above the limit and keeps it, and AMD is
// exempt even at 0612h.
TEST(DetectProcessor, SepIsClearedBelowIntelSignature633) {
    const struct {
        std::string_view Vendor;
        std::uint32_t Signature;
        bool Sep;
    } cases[] = {
        {"GenuineIntel", 0x0000'0612, false}, {"GenuineIntel", 0x0000'0632, false},
        {"GenuineIntel", 0x0000'0633, true},  {"GenuineIntel", 0x0000'C632, false}, // bits 15..14 are masked off
        {"GenuineIntel", 0x0000'0F29, true},  {"AuthenticAMD", 0x0000'0612, true},
    };
    for (const auto& c : cases) {
        TRecordedProcessor processor(1, c.Vendor);
        processor.Leaf1(c.Signature, leaf1::SEP);
        EXPECT_EQ(Detect(processor).Extensions.Has(Extension::SEP), c.Sep)
            << c.Vendor << " " << std::hex << c.Signature;
    }
}

// A fault in the probe takes SSE, SSE2 and SSE3 away and leaves the older flags, so a processor
// without a rule of its own falls to Blended_MMX.
TEST(DetectProcessor, AFaultingSseInstructionClearsTheSseFlags) {
    TRecordedProcessor intel(1, "GenuineIntel");
    intel.Leaf1(0x0000'0F41, leaf1::SSE2Era, leaf1::SSE3);
    const ProcessorFacts facts = Detect(intel, true);
    for (Extension flag : {Extension::SSE, Extension::SSE2, Extension::SSE3})
        EXPECT_FALSE(facts.Extensions.Has(flag));
    EXPECT_TRUE(facts.Extensions.Has(Extension::MMX));
    EXPECT_EQ(ClassifyFacts(facts), BuildTarget::Blended_MMX);

    TRecordedProcessor dothan(1, "GenuineIntel");
    dothan.Leaf1(0x0000'06D8, leaf1::SSE2Era);
    EXPECT_EQ(ClassifyFacts(Detect(dothan, true)), BuildTarget::Dothan) << "the Intel rules ignore the flags";

    TRecordedProcessor amd(1, "AuthenticAMD");
    // With SSE3 this signature would be AMD_64X2; once the fault has cleared the flag, the rule
    // for AMD_64 holds instead.
    amd.Leaf1(0x0002'0FB1, leaf1::SSE2Era, leaf1::SSE3);
    EXPECT_EQ(ClassifyFacts(Detect(amd, true)), BuildTarget::AMD_64);
}

// On a processor without SSE the probe would execute an instruction that it lacks, so the reported
// flag has to be checked first.
TEST(DetectProcessor, TheSseProbeRunsOnlyWhenSseIsReported) {
    int probes = 0;
    TRecordedProcessor processor(1, "GenuineIntel");
    processor.Leaf1(0x0000'0F41, leaf1::FPU | leaf1::CMOV | leaf1::MMX);
    TDetectionProbes machine = ProbesFor(processor);
    machine.SseProbe = [&probes] { ++probes; };
    DetectProcessorFacts(machine);
    EXPECT_EQ(probes, 0);
    // The same probes now meet a processor that reports SSE, so the counter goes from 0 to 1.
    processor.Leaf1(0x0000'0F41, leaf1::SSE2Era);
    DetectProcessorFacts(machine);
    EXPECT_EQ(probes, 1);
}

// The vendor has no target rules of its own, which leaves the flags to decide. SSE2 suffices by
// itself, while FPU and MMX without CMOV are not enough for any Blended class and end at
// RTLReplacement.
TEST(ClassifyTarget, GenericClassesTakeTheFirstRuleThatHolds) {
    const struct {
        std::uint32_t Edx;
        BuildTarget Target;
    } cases[] = {
        {leaf1::SSE2 | leaf1::SSE, BuildTarget::Blended_SSE2},
        {leaf1::SSE2, BuildTarget::Blended_SSE2},
        {leaf1::SSE | leaf1::FPU | leaf1::CMOV | leaf1::MMX, BuildTarget::Blended_SSE},
        {leaf1::FPU | leaf1::CMOV | leaf1::MMX, BuildTarget::Blended_MMX},
        {leaf1::FPU | leaf1::CMOV, BuildTarget::Blended_IA32},
        {leaf1::FPU | leaf1::MMX, BuildTarget::RTLReplacement},
        {0, BuildTarget::RTLReplacement},
    };
    for (const auto& c : cases) {
        TRecordedProcessor processor(1, "GenuineTMx86");
        processor.Leaf1(0x0000'0543, c.Edx);
        EXPECT_EQ(ClassifyFacts(Detect(processor)), c.Target) << std::hex << c.Edx;
    }
}

TEST(DetectProcessor, CacheDescriptorsOfLeaf2) {
    TRecordedProcessor processor(2, "GenuineIntel");
    // The lowest byte of EAX is the number of queries, here 1, and the other bytes are
    // descriptors: 30h gives 32 KB of code cache, 43h 512 KB of second level and 2Ch 32 KB of data
    // cache.
    processor.Leaf1(0x0000'06D8, leaf1::SSE2Era).Set(2, {0x2C43'3001, 0, 0, 0});
    ProcessorFacts facts = Detect(processor);
    EXPECT_EQ(facts.CodeCacheKB, 32);
    EXPECT_EQ(facts.DataCacheKB, 32);
    EXPECT_EQ(facts.Level2CacheKB, 512);

    // Later descriptors overwrite earlier ones; every register's bytes count, top bit set or not.
    processor.Set(2, {0x0000'0601, 0x8000'0008, 0x0000'0045, 0x8000'0023});
    // 06h in EAX first gives 8 KB of code cache, then 08h in EBX replaces it with 16 KB. 45h in
    // ECX and 23h in EDX set the second and third level.
    facts = Detect(processor);
    EXPECT_EQ(facts.CodeCacheKB, 16);
    EXPECT_EQ(facts.Level2CacheKB, 2048);
    EXPECT_EQ(facts.Level3CacheKB, 1024);
}

// Goes through all 256 byte values, so a descriptor that is missing from the list must leave all
// four sizes at 0, and a listed one may change no size but its own.
TEST(DetectProcessor, EachDescriptorByteAloneSetsItsListedCacheOrNothing) {
    // The enumerators index `caches` below, so both have to stay in the same order.
    enum TCache { Code, Data, Level2, Level3 };
    struct TListed {
        TCache Cache;
        unsigned KB;
    };
    std::map<unsigned, TListed> listed = {
        {0x06, {Code, 8}},      {0x08, {Code, 16}},    {0x30, {Code, 32}},     {0x70, {Code, 12}},
        {0x71, {Code, 16}},     {0x72, {Code, 32}},    {0x0A, {Data, 8}},      {0x0C, {Data, 16}},
        {0x2C, {Data, 32}},     {0x60, {Data, 16}},    {0x66, {Data, 8}},      {0x67, {Data, 16}},
        {0x68, {Data, 32}},     {0x22, {Level3, 512}}, {0x23, {Level3, 1024}}, {0x25, {Level3, 2048}},
        {0x29, {Level3, 4096}},
    };
    for (unsigned d : {0x39, 0x3B, 0x41, 0x79})
        listed[d] = {Level2, 128};
    for (unsigned d : {0x3C, 0x42, 0x7A, 0x82})
        listed[d] = {Level2, 256};
    for (unsigned d : {0x43, 0x7B, 0x7F, 0x83, 0x86})
        listed[d] = {Level2, 512};
    for (unsigned d : {0x44, 0x78, 0x7C, 0x84, 0x87})
        listed[d] = {Level2, 1024};
    for (unsigned d : {0x45, 0x7D, 0x85})
        listed[d] = {Level2, 2048};
    // 40h and 80h have no effect here: no second level yet, and an Intel processor.
    for (unsigned descriptor = 0; descriptor < 256; ++descriptor) {
        TRecordedProcessor processor(2, "GenuineIntel");
        // Puts the descriptor in the second byte above a query count of 1; 2Ch, for example, is
        // recorded as 2C01h.
        processor.Set(2, {0x0000'0001u | descriptor << 8, 0, 0, 0});
        const ProcessorFacts facts = Detect(processor);
        const unsigned caches[] = {facts.CodeCacheKB, facts.DataCacheKB, facts.Level2CacheKB, facts.Level3CacheKB};
        const auto found = listed.find(descriptor);
        for (int cache = Code; cache <= Level3; ++cache) {
            const unsigned expected = found != listed.end() && found->second.Cache == cache ? found->second.KB : 0;
            EXPECT_EQ(caches[cache], expected) << std::hex << "descriptor " << descriptor << ", cache " << cache;
        }
    }
}

// The count of 3 comes from the first answer. Set records that answer and each Add the next one,
// so the three queries bring 0Ah (8 KB data), 79h (128 KB second level) and, from EBX, 23h (1024
// KB third level). Repeating the first answer would leave the last two sizes at 0.
TEST(DetectProcessor, Leaf2IsQueriedAsOftenAsItsCountSays) {
    TRecordedProcessor processor(2, "GenuineIntel");
    processor.Leaf1(0x0000'06D8, leaf1::SSE2Era);
    processor.Set(2, {0x0000'0A03, 0, 0, 0}).Add(2, {0x0000'7900, 0, 0, 0}).Add(2, {0, 0x0000'2300, 0, 0});
    const ProcessorFacts facts = Detect(processor);
    EXPECT_EQ(processor.TimesAsked(2), 3u);
    EXPECT_EQ(facts.DataCacheKB, 8);
    EXPECT_EQ(facts.Level2CacheKB, 128);
    EXPECT_EQ(facts.Level3CacheKB, 1024);

    TRecordedProcessor none(2, "GenuineIntel");
    none.Set(2, {0x0043'2C00, 0, 0, 0});
    EXPECT_EQ(Detect(none).Level2CacheKB, 0) << "a count of 0 applies no descriptor";
}

// Descriptors are applied from the low byte upwards, so the place of 40h in the register decides
// what it finds. After 43h has set a second level it resets the 512 KB from 22h to 0; without one
// it changes nothing.
TEST(DetectProcessor, Descriptor40hClearsTheThirdLevelOnlyAfterASecondLevelValue) {
    TRecordedProcessor before(2, "GenuineIntel");
    before.Set(2, {0x0040'2201, 0, 0, 0}); // 22h (512 KB third level), then 40h with no second level yet
    EXPECT_EQ(Detect(before).Level3CacheKB, 512);

    TRecordedProcessor after(2, "GenuineIntel");
    after.Set(2, {0x4043'2201, 0, 0, 0}); // 22h, 43h (second level), 40h
    const ProcessorFacts facts = Detect(after);
    EXPECT_EQ(facts.Level2CacheKB, 512);
    EXPECT_EQ(facts.Level3CacheKB, 0);
}

// For these two vendors 80h stands for 8 KB each of code and data cache, and 70h has no effect.
// Intel reads them the other way round: 70h gives 12 KB of code cache and 80h nothing.
TEST(DetectProcessor, CyrixAndNscReadDescriptors70hAnd80hTheirOwnWay) {
    for (const std::string_view vendor : {"CyrixInstead", "Geode by NSC"}) {
        TRecordedProcessor processor(2, vendor);
        processor.Set(2, {0x0000'8001, 0, 0, 0});
        ProcessorFacts facts = Detect(processor);
        EXPECT_EQ(facts.CodeCacheKB, 8) << vendor;
        EXPECT_EQ(facts.DataCacheKB, 8) << vendor;
        processor.Set(2, {0x0000'7001, 0, 0, 0});
        EXPECT_EQ(Detect(processor).CodeCacheKB, 0) << vendor;
    }
    TRecordedProcessor intel(2, "GenuineIntel");
    intel.Set(2, {0x0070'8001, 0, 0, 0});
    const ProcessorFacts facts = Detect(intel);
    EXPECT_EQ(facts.CodeCacheKB, 12);
    EXPECT_EQ(facts.DataCacheKB, 0);
}

// The two sources give different sizes, so each result shows where it came from. Leaf 2 yields 32
// KB code, 32 KB data and 256 KB second level; the extended leaves yield 64, 128 and 258, or 1
// where just the top eight bits of ECX are read.
TEST(DetectProcessor, ExtendedCacheLeavesReplaceLeaf2ByVendor) {
    const TCpuidResult level1{0, 0, 128u << 24, 64u << 24}; // ECX data, EDX code
    const TCpuidResult level2{0, 0, 0x0102'0000, 0};        // ECX 31..24 = 1, 31..16 = 258
    const struct {
        std::string_view Vendor;
        std::uint32_t Signature;
        unsigned Code, Data, Level2;
    } cases[] = {
        {"GenuineIntel", 0x0000'06D8, 32, 32, 258}, // leaf 8000_0005h does not count for Intel
        {"CyrixInstead", 0x0000'0520, 32, 32, 258},  {"AuthenticAMD", 0x0000'0630, 64, 128, 64}, // Duron erratum
        {"AuthenticAMD", 0x0000'0631, 64, 128, 258}, // the stepping counts too
        {"AuthenticAMD", 0x0000'0640, 64, 128, 258}, {"CentaurHauls", 0x0000'0670, 64, 128, 1}, // ECX 31..24
        {"CentaurHauls", 0x0000'0680, 64, 128, 1},   {"CentaurHauls", 0x0000'0690, 64, 128, 258},
    };
    for (const auto& c : cases) {
        TRecordedProcessor processor(2, c.Vendor);
        // 30h is the code cache, and EBX holds 42h for the second level followed by 2Ch for the
        // data cache.
        processor.Leaf1(c.Signature, 0).Set(2, {0x0000'3001, 0x0000'2C42, 0, 0});
        processor.HighestExtendedLeaf(0x8000'0006).Set(0x8000'0005, level1).Set(0x8000'0006, level2);
        const ProcessorFacts facts = Detect(processor);
        SCOPED_TRACE(std::string(c.Vendor) + " " + std::to_string(c.Signature));
        EXPECT_EQ(facts.CodeCacheKB, c.Code);
        EXPECT_EQ(facts.DataCacheKB, c.Data);
        EXPECT_EQ(facts.Level2CacheKB, c.Level2);
    }
}

// The fault comes at the first extended leaf, after leaves 1 and 2 have been applied, and their
// facts must survive it.
TEST(DetectProcessor, AFaultEndsDetectionWithTheFactsSoFar) {
    TRecordedProcessor processor(2, "GenuineIntel");
    processor.Leaf1(0x0000'06D8, leaf1::SSE2Era).Set(2, {0x0000'4301, 0, 0, 0}).FaultAt(0x8000'0000);
    // Reading this leaf would give 65535 KB, so the 512 KB expected below also prove that
    // detection stopped before it.
    processor.Set(0x8000'0006, {0, 0, 0xFFFF'0000, 0});
    const ProcessorFacts facts = Detect(processor);
    EXPECT_EQ(facts.Vendor, ProcessorVendor::Intel);
    EXPECT_EQ(facts.Model, 13);
    EXPECT_EQ(facts.Level2CacheKB, 512);
    EXPECT_TRUE(facts.Extensions.Has(Extension::SSE2));
    EXPECT_EQ(ClassifyFacts(facts), BuildTarget::Dothan);

    TRecordedProcessor early(1, "GenuineIntel");
    // A fault in leaf 1 comes after the vendor has been read but before a signature is stored,
    // which therefore stays 0.
    early.FaultAt(1);
    const ProcessorFacts vendorOnly = Detect(early);
    EXPECT_EQ(vendorOnly.Vendor, ProcessorVendor::Intel);
    EXPECT_EQ(vendorOnly.Signature, 0u);
}

// Comparing whole fact records shows that nothing of the recorded Dothan leaks in, and the final
// count shows that leaf 0 was not even asked. An FPU alone is too little for a Blended class, so
// both rounds end at RTLReplacement.
TEST(DetectProcessor, WithoutTheIdentificationInstructionOnlyTheFpuIsKnown) {
    TRecordedProcessor processor(1, "GenuineIntel");
    processor.Leaf1(0x0000'06D8, leaf1::SSE2Era);
    for (const bool fpu : {true, false}) {
        TDetectionProbes probes = ProbesFor(processor);
        probes.IdentificationAvailable = [] { return false; };
        probes.FpuPresent = [fpu] { return fpu; };
        ProcessorFacts expected;
        if (fpu)
            expected.Extensions.Include(Extension::FPU);
        const ProcessorFacts facts = DetectProcessorFacts(probes);
        EXPECT_EQ(facts, expected);
        EXPECT_EQ(ClassifyFacts(facts), BuildTarget::RTLReplacement);
    }
    EXPECT_EQ(processor.TimesAsked(0), 0u);
}

TEST(MachineProbes, TheFpuTestKeepsTheControlWordAndTheSseProbeRuns) {
    // Gives the control word a known value first; without it the comparison after FpuPresent would
    // depend on what ran earlier in the process.
    SetProcessX87ControlWord();
    EXPECT_TRUE(IdentificationAvailable());
    EXPECT_TRUE(FpuPresent());
    EXPECT_EQ(CurrentX87ControlWord(), kProcessX87ControlWord);
    EXPECT_NO_THROW(SseProbe());
}

// Initialization has to run first, since it fills DetectedProcessor and DetectedTarget. The vendor
// is compared through the signature table, so the test needs a processor whose vendor is listed
// there.
TEST(MachineProbes, DetectedVendorFamilyAndModelAgreeWithTheOperatingSystem) {
    BrennlarCPUIDInitialization();
    const TProcCpuInfo system = ReadProcCpuInfo();
    EXPECT_EQ(VendorSignatures[static_cast<std::size_t>(DetectedProcessor.Vendor)], system.VendorId);
    EXPECT_EQ(DetectedProcessor.Family, system.Family);
    EXPECT_EQ(DetectedProcessor.Model, system.Model);
    // The names are those the kernel uses in its flags line, where SSE3 appears as "pni".
    const struct {
        Extension Flag;
        const char* Name;
    } flags[] = {{Extension::FPU, "fpu"},   {Extension::TSC, "tsc"},   {Extension::CX8, "cx8"},
                 {Extension::CMOV, "cmov"}, {Extension::MMX, "mmx"},   {Extension::FXSR, "fxsr"},
                 {Extension::SSE, "sse"},   {Extension::SSE2, "sse2"}, {Extension::SSE3, "pni"},
                 {Extension::CX16, "cx16"}, {Extension::LM, "lm"}};
    // Compares both ways: a flag that detection misses fails just like one that the system does
    // not report.
    for (const auto& flag : flags)
        EXPECT_EQ(DetectedProcessor.Extensions.Has(flag.Flag), system.Flags.count(flag.Name) == 1) << flag.Name;
    EXPECT_EQ(DetectedTarget, ClassifyFacts(DetectedProcessor));
}

} // namespace
