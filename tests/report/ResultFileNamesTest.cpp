/*
 * Checks how a processor's identity text is built and how it becomes part of a result file's name.
 * A generic build target gets the vendor, family and model added, while a specific one is
 * identified by its own name alone. The last test runs the detection on the machine at hand and
 * compares its result with the facts that ReadProcCpuInfo gives.
 */
#include "ResultFileNames.h"

#include "ProcCpuInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphtrace;

namespace {

// Family and model are narrowed to 8 bits, so a value above 255 would wrap around; the cases here
// go up to 43.
ProcessorFacts FactsOf(ProcessorVendor vendor, unsigned family, unsigned model) {
    ProcessorFacts facts;
    facts.Vendor = vendor;
    facts.Family = static_cast<std::uint8_t>(family);
    facts.Model = static_cast<std::uint8_t>(model);
    return facts;
}

TEST(ProcessorIdentity, GenericTargetsAddVendorFamilyAndModelInDecimal) {
    const struct {
        BuildTarget Target;
        ProcessorFacts Facts;
        const char* Identity;
    } cases[] = {
        {BuildTarget::Blended_SSE2, FactsOf(ProcessorVendor::AMD, 25, 1), "Blended_SSE2_AMD_F25_M1"},
        {BuildTarget::Blended_SSE, FactsOf(ProcessorVendor::Centaur, 6, 10), "Blended_SSE_Centaur (VIA)_F6_M10"},
        {BuildTarget::RTLReplacement, FactsOf(ProcessorVendor::Unknown, 0, 0), "RTLReplacement_Unknown_F0_M0"},
        {BuildTarget::Blended_IA32, FactsOf(ProcessorVendor::NSC, 5, 10), "Blended_IA32_National Semiconductor_F5_M10"},
        {BuildTarget::Blended_MMX, FactsOf(ProcessorVendor::Intel, 15, 43), "Blended_MMX_Intel_F15_M43"},
        {BuildTarget::Dothan, FactsOf(ProcessorVendor::Intel, 6, 13), "Dothan"},
        {BuildTarget::Presler, FactsOf(ProcessorVendor::Intel, 15, 6), "Presler"},
        {BuildTarget::AMD_64X2, FactsOf(ProcessorVendor::AMD, 15, 43), "AMD_64X2"},
    };
    // Numbers are written in decimal without padding: family 25, model 1 gives "_F25_M1". Dothan,
    // Presler and AMD_64X2 also come with facts, which must not show in their identity.
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorIdentity(c.Target, c.Facts), c.Identity);
}

TEST(ResultFileName, JoinsProgramVersionKindAndIdentity) {
    EXPECT_EQ(ResultFileName(TResultFile::Validation, "1.0.4", "Dothan"), "Glyphtrace_1.0.4_Validation_Dothan.txt");
    // The identity goes into the file name unchanged, including the space and parentheses of the
    // vendor's name.
    EXPECT_EQ(ResultFileName(TResultFile::Benchmark, "1.0.4", "Blended_SSE_Centaur (VIA)_F6_M10"),
              "Glyphtrace_1.0.4_Benchmark_Blended_SSE_Centaur (VIA)_F6_M10.txt");
    EXPECT_EQ(ResultFileName(TResultFile::Results, "0.0.0", "AMD_64"), "Glyphtrace_0.0.0_Results_AMD_64.txt");
}

TEST(ProcessorIdentity, OnThisMachineItCarriesTheReportedFamilyAndModel) {
    // Runs first, before ProcessorIdentity() and DetectedTarget are used.
    BrennlarCPUIDInitialization();
    const TProcCpuInfo system = ReadProcCpuInfo();
    const std::string identity = ProcessorIdentity();
    const std::string target(TargetName(DetectedTarget));
    // The comparison depends on the order of the enumeration: every generic target has to stand
    // before kFirstSpecificTarget.
    if (DetectedTarget >= kFirstSpecificTarget) {
        EXPECT_EQ(identity, target);
        return;
    }
    // The position found in VendorSignatures is used as an index into VendorNames, so the two
    // tables must keep the same order. A vendor that isn't listed becomes "Unknown".
    const auto signature = std::find(VendorSignatures.begin(), VendorSignatures.end(), system.VendorId);
    const std::string vendor(signature == VendorSignatures.end() ? "Unknown"
                                                                 : VendorNames[signature - VendorSignatures.begin()]);
    EXPECT_EQ(identity,
              target + "_" + vendor + "_F" + std::to_string(system.Family) + "_M" + std::to_string(system.Model));
}

} // namespace
