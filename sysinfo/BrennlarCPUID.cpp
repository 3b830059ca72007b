/*
 * Identifies the x86 processor it runs on and picks the build target that suits it. Reading goes
 * through a set of probes, so the same logic works on the real machine or on supplied answers, and
 * fills a ProcessorFacts step by step; classification then uses those facts alone. The vendor is
 * settled first, because feature bits and cache sizes are read differently per vendor.
 * BrennlarCPUIDInitialization runs detection and then classification once and leaves the results
 * in two file-level variables, which other code sees through constant references.
 */
#include "BrennlarCPUID.h"

#include "FaultGuard.h"

#include <exception>
#include <mutex>

namespace glyphtrace {

// Indexed by the value of ProcessorVendor, as VendorNames is, so both tables and the enumeration
// must keep the same order. Spaces count: the signature is compared over its full length.
const std::array<std::string_view, kVendorCount> VendorSignatures = {"",
                                                                     "AuthenticAMD",
                                                                     "CentaurHauls",
                                                                     "CyrixInstead",
                                                                     "GenuineIntel",
                                                                     "GenuineTMx86",
                                                                     "NexGenDriven",
                                                                     "RiseRiseRise",
                                                                     "UMC UMC UMC ",
                                                                     "Geode by NSC",
                                                                     "SiS SiS SiS "};

const std::array<std::string_view, kVendorCount> VendorNames = {
    "Unknown", "AMD", "Centaur (VIA)",          "Cyrix", "Intel", "Transmeta", "NexGen",
    "Rise",    "UMC", "National Semiconductor", "SiS"};

// Indexed by the value of BuildTarget; a new target needs its name at the matching place.
const std::array<std::string_view, kTargetCount> TargetNames = {
    "RTLReplacement", "Blended_IA32", "Blended_MMX", "Blended_SSE", "Blended_SSE2", "Dothan",
    "Yonah",          "Northwood",    "Presler",     "AMD_64",      "AMD_64X2"};

// at() throws std::out_of_range for a value outside the enumeration instead of reading past the
// table.
std::string_view VendorName(ProcessorVendor vendor) { return VendorNames.at(static_cast<std::size_t>(vendor)); }
std::string_view TargetName(BuildTarget target) { return TargetNames.at(static_cast<std::size_t>(target)); }

namespace {

// Written by DetectProcessor and ClassifyTarget only. Until these have run, readers see default
// facts and RTLReplacement.
ProcessorFacts gDetectedProcessor;
BuildTarget gDetectedTarget = BuildTarget::RTLReplacement;

constexpr std::uint32_t kExtendedFeaturesLeaf = 0x8000'0001;
constexpr std::uint32_t kExtendedL1CacheLeaf = 0x8000'0005;
constexpr std::uint32_t kExtendedL2CacheLeaf = 0x8000'0006;
// Bit 21 of the flags register, which a program can change only on processors that have the CPUID
// instruction.
constexpr std::uint32_t kIdFlag = 0x20'0000;

constexpr bool Bit(std::uint32_t value, unsigned bit) { return (value >> bit & 1u) != 0; }

ProcessorVendor VendorOf(const TCpuidResult& leaf0) {
    const std::string signature = VendorSignatureOf(leaf0);
    // Counts down and stops before entry 0, which belongs to Unknown and is never compared. Ending
    // at 1 also keeps the unsigned counter from wrapping.
    for (std::size_t value = kVendorCount - 1; value >= 1; --value)
        if (VendorSignatures[value] == signature)
            return static_cast<ProcessorVendor>(value);
    return ProcessorVendor::Unknown;
}

bool IsCyrixOrNsc(ProcessorVendor vendor) { return vendor == ProcessorVendor::Cyrix || vendor == ProcessorVendor::NSC; }

// Ties a bit position in a CPUID register to the extension it announces, so that supporting
// another one takes a table entry and no new code.
struct TFeatureBit {
    unsigned Bit;
    Extension Flag;
};
constexpr TFeatureBit kLeaf1Edx[] = {{0, Extension::FPU},   {4, Extension::TSC},   {8, Extension::CX8},
                                     {11, Extension::SEP},  {15, Extension::CMOV}, {23, Extension::MMX},
                                     {24, Extension::FXSR}, {25, Extension::SSE},  {26, Extension::SSE2}};
constexpr TFeatureBit kLeaf1Ecx[] = {{0, Extension::SSE3}, {3, Extension::MONITOR}, {13, Extension::CX16}};
constexpr TFeatureBit kExtendedEdx[] = {
    {29, Extension::LM}, {22, Extension::MMXEXT}, {30, Extension::ThreeDNowExt}, {31, Extension::ThreeDNow}};

// The table's length is deduced from the array. Extensions are only added, so the sets read from
// several registers accumulate.
template <std::size_t N>
void IncludeFeatures(TExtensionSet& extensions, std::uint32_t reg, const TFeatureBit (&table)[N]) {
    for (const TFeatureBit& feature : table)
        if (Bit(reg, feature.Bit))
            extensions.Include(feature.Flag);
}

// Needs facts.Vendor to be set already. Signature 0x906E9 gives family 6 and base model 14; its
// extended model 9 makes the model 14 + 9 * 16 = 158, while BaseModel stays 14.
void ReadFeatures(ProcessorFacts& facts, const TCpuidResult& leaf1) {
    facts.Signature = leaf1.Eax;
    facts.Family = static_cast<std::uint8_t>(Bits(leaf1.Eax, 8, 4));
    facts.Model = facts.BaseModel = static_cast<std::uint8_t>(Bits(leaf1.Eax, 4, 4));
    // Family 6 carries an extended model too: without it a current Intel
    // processor would pass for an old model 13 or 14 (Dothan, Yonah).
    if (facts.Family == 6 || facts.Family == 15)
        facts.Model = static_cast<std::uint8_t>(facts.Model + Bits(leaf1.Eax, 16, 4) * 16);
    // Comes after the model, because the test above needs the family as read, before the extended
    // part is added. Signature 0x100F42 has base family 15 and extended family 1, so it ends as
    // family 16 and no longer matches the family 15 targets.
    if (facts.Family == 15)
        facts.Family = static_cast<std::uint8_t>(facts.Family + Bits(leaf1.Eax, 20, 8));
    IncludeFeatures(facts.Extensions, leaf1.Edx, kLeaf1Edx);
    IncludeFeatures(facts.Extensions, leaf1.Ecx, kLeaf1Ecx);
    const bool intel = facts.Vendor == ProcessorVendor::Intel;
    // Early Pentium Pro models report SEP without supporting it.
    if (intel && (facts.Signature & 0x0FFF'3FFF) < 0x633)
        facts.Extensions.Exclude(Extension::SEP);
    // MONITOR is kept for Intel processors only, even if another vendor's processor reports the
    // bit.
    if (!intel)
        facts.Extensions.Exclude(Extension::MONITOR);
}

// Applies one descriptor byte to the sizes. Bytes without a case change nothing, and a later
// descriptor for the same cache replaces an earlier one, so the order of calls matters.
void ApplyCacheDescriptor(ProcessorFacts& facts, std::uint8_t descriptor) {
    switch (descriptor) {
    case 0x06: facts.CodeCacheKB = 8; break;
    case 0x08: facts.CodeCacheKB = 16; break;
    case 0x30: facts.CodeCacheKB = 32; break;
    // This byte and 0x80 mean different things by vendor, which is why the vendor must be known
    // before descriptors are read.
    case 0x70:
        if (!IsCyrixOrNsc(facts.Vendor))
            facts.CodeCacheKB = 12;
        break;
    case 0x71: facts.CodeCacheKB = 16; break;
    case 0x72: facts.CodeCacheKB = 32; break;
    case 0x0A:
    case 0x66: facts.DataCacheKB = 8; break;
    case 0x0C:
    case 0x60:
    case 0x67: facts.DataCacheKB = 16; break;
    case 0x2C:
    case 0x68: facts.DataCacheKB = 32; break;
    case 0x80:
        if (IsCyrixOrNsc(facts.Vendor))
            facts.CodeCacheKB = facts.DataCacheKB = 8;
        break;
    case 0x39:
    case 0x3B:
    case 0x41:
    case 0x79: facts.Level2CacheKB = 128; break;
    case 0x3C:
    case 0x42:
    case 0x7A:
    case 0x82: facts.Level2CacheKB = 256; break;
    case 0x43:
    case 0x7B:
    case 0x7F:
    case 0x83:
    case 0x86: facts.Level2CacheKB = 512; break;
    case 0x44:
    case 0x78:
    case 0x7C:
    case 0x84:
    case 0x87: facts.Level2CacheKB = 1024; break;
    case 0x45:
    case 0x7D:
    case 0x85: facts.Level2CacheKB = 2048; break;
    case 0x22: facts.Level3CacheKB = 512; break;
    case 0x23: facts.Level3CacheKB = 1024; break;
    case 0x25: facts.Level3CacheKB = 2048; break;
    case 0x29: facts.Level3CacheKB = 4096; break;
    case 0x40: // "no third-level cache" means that only after a second-level descriptor
        if (facts.Level2CacheKB != 0)
            facts.Level3CacheKB = 0;
        break;
    default: break;
    }
}

// The lowest byte of EAX tells how often leaf 2 has to be asked; the other fifteen bytes are
// descriptors. With EAX 0x665B5001 the count is 1 and the bytes applied are 0x50, 0x5B and 0x66,
// the last of which sets an 8 KB data cache. A count of 0 applies nothing.
void ReadCacheDescriptors(ProcessorFacts& facts, const TIdentificationQuery& query) {
    TCpuidResult leaf2 = query(2);
    const unsigned queries = Bits(leaf2.Eax, 0, 8);
    for (unsigned i = 1; i <= queries; ++i) {
        // Every byte after the count, whatever the top bit of its register says.
        for (unsigned byte = 1; byte < 4; ++byte)
            ApplyCacheDescriptor(facts, static_cast<std::uint8_t>(Bits(leaf2.Eax, byte * 8, 8)));
        for (const std::uint32_t reg : {leaf2.Ebx, leaf2.Ecx, leaf2.Edx})
            for (unsigned byte = 0; byte < 4; ++byte)
                ApplyCacheDescriptor(facts, static_cast<std::uint8_t>(Bits(reg, byte * 8, 8)));
        // Asks again only when another round follows, so the number of queries equals the count
        // the processor gave.
        if (i < queries)
            leaf2 = query(2);
    }
}

// Runs after the descriptors and overrides them. Cyrix and Intel keep the first-level sizes found
// there; the second-level size is replaced for every vendor.
void ReadExtendedCaches(ProcessorFacts& facts, const TIdentificationQuery& query) {
    const TCpuidResult level1 = query(kExtendedL1CacheLeaf);
    if (facts.Vendor != ProcessorVendor::Cyrix && facts.Vendor != ProcessorVendor::Intel) {
        facts.CodeCacheKB = static_cast<std::uint16_t>(Bits(level1.Edx, 24, 8));
        facts.DataCacheKB = static_cast<std::uint16_t>(Bits(level1.Ecx, 24, 8));
    }
    const TCpuidResult level2 = query(kExtendedL2CacheLeaf);
    // Normally the size in KB is the upper half of ECX: 0x02006140 gives 0x0200, that is 512 KB.
    // The two Centaur models hold it in the top byte alone, so reading sixteen bits there would
    // mix in the neighbouring field.
    if (facts.Vendor == ProcessorVendor::AMD && (facts.Signature & 0xFFF) == 0x630)
        facts.Level2CacheKB = 64; // early Duron: the leaf misreports its second-level cache
    else if (facts.Vendor == ProcessorVendor::Centaur && facts.Family == 6 && (facts.Model == 7 || facts.Model == 8))
        facts.Level2CacheKB = static_cast<std::uint16_t>(Bits(level2.Ecx, 24, 8));
    else
        facts.Level2CacheKB = static_cast<std::uint16_t>(Bits(level2.Ecx, 16, 16));
}

// SSE is usable only when the operating system saves the XMM registers;
// otherwise the first SSE instruction faults.
void RunOperatingSystemTest(ProcessorFacts& facts, const std::function<void()>& sseProbe) {
    try {
        sseProbe();
    } catch (const EProcessorFault&) {
        // All three go together, since they use the same registers. Left in, SSE2 would still lead
        // GenericTarget to a target whose code faults. Other exceptions are not caught here and
        // end the detection.
        for (Extension flag : {Extension::SSE, Extension::SSE2, Extension::SSE3})
            facts.Extensions.Exclude(flag);
    }
}

// The order matters: the vendor comes before whatever depends on it, and the signature before the
// extended caches, which test it. Each leaf is asked for only if the processor says it has it.
void ReadAll(ProcessorFacts& facts, const TDetectionProbes& probes) {
    // Without CPUID nothing but the presence of an FPU can be found out, and the vendor stays at
    // its default.
    if (!probes.IdentificationAvailable()) {
        if (probes.FpuPresent())
            facts.Extensions.Include(Extension::FPU);
        return;
    }
    const TCpuidResult leaf0 = probes.Query(0);
    const std::uint32_t highestLeaf = leaf0.Eax;
    facts.Vendor = VendorOf(leaf0);
    if (highestLeaf >= 1)
        ReadFeatures(facts, probes.Query(1));
    if (highestLeaf >= 2)
        ReadCacheDescriptors(facts, probes.Query);
    // This query returns the highest extended leaf, so an answer below 0x80000001 skips all the
    // extended reads.
    const std::uint32_t highestExtendedLeaf = probes.Query(kHighestExtendedLeaf).Eax;
    if (highestExtendedLeaf >= kExtendedFeaturesLeaf)
        IncludeFeatures(facts.Extensions, probes.Query(kExtendedFeaturesLeaf).Edx, kExtendedEdx);
    // Probes only when SSE was reported, as the instruction would fault without it. It stands
    // before the cache reads, so the SSE flags are already settled should one of those throw.
    if (facts.Extensions.Has(Extension::SSE))
        RunOperatingSystemTest(facts, probes.SseProbe);
    // Tested against the higher of the two cache leaves, because ReadExtendedCaches asks for both.
    if (highestExtendedLeaf >= kExtendedL2CacheLeaf)
        ReadExtendedCaches(facts, probes.Query);
}

// Tries the most demanding target first. The MMX and IA32 targets also need FPU and CMOV, so a
// processor with MMX but no CMOV ends at RTLReplacement.
BuildTarget GenericTarget(const TExtensionSet& extensions) {
    if (extensions.Has(Extension::SSE2))
        return BuildTarget::Blended_SSE2;
    if (extensions.Has(Extension::SSE))
        return BuildTarget::Blended_SSE;
    const bool ia32 = extensions.Has(Extension::FPU) && extensions.Has(Extension::CMOV);
    if (ia32 && extensions.Has(Extension::MMX))
        return BuildTarget::Blended_MMX;
    return ia32 ? BuildTarget::Blended_IA32 : BuildTarget::RTLReplacement;
}

} // namespace

// References to the variables above, so other code sees later updates but cannot write them.
const ProcessorFacts& DetectedProcessor = gDetectedProcessor;
const BuildTarget& DetectedTarget = gDetectedTarget;

TCpuidResult GuardedIdentificationQuery(std::uint32_t leaf) {
    return Guarded([leaf] { return ExecuteCpuid(leaf); });
}

// Pushes the flags twice, flips the ID bit in the upper copy, loads it into the flags and reads
// them back. XOR with the untouched lower copy leaves the bits that really changed: 0x200000 if
// the flip held, 0 in that place if not. The last popfq restores the caller's flags.
bool IdentificationAvailable() {
    // Kept in a register by its constraint, because the assembly moves the stack pointer and an
    // operand addressed relative to it would point elsewhere.
    std::uint64_t changed;
    // Step over the red zone before pushing: the compiler may keep data there.
    asm volatile("add $-128, %%rsp\n\t"
                 "pushfq\n\t"
                 "pushfq\n\t"
                 "xorq %1, (%%rsp)\n\t"
                 "popfq\n\t"
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "xorq (%%rsp), %0\n\t"
                 "popfq\n\t"
                 "sub $-128, %%rsp"
                 : "=&r"(changed)
                 : "i"(kIdFlag)
                 : "cc", "memory");
    return (changed & kIdFlag) != 0;
}

bool FpuPresent() {
    std::uint16_t saved = 0;
    // A pattern that is not zero: without an FPU nothing would store a status word, and the test
    // for zero below then fails.
    std::uint16_t status = 0x5A5A;
    std::uint16_t control = 0;
    // Saved first, because fninit resets the control word along with the rest of the FPU's state.
    asm volatile("fnstcw %0" : "=m"(saved));
    asm volatile("fninit\n\tfnstsw %0" : "=m"(status));
    if (status == 0)
        asm volatile("fnstcw %0" : "=m"(control));
    asm volatile("fldcw %0" : : "m"(saved)); // the process runs with its own control word
    // After fninit the control word is 0x037F, and 0x037F & 0x103F gives the expected 0x3F. If the
    // status was not zero, `control` was never read and is still 0.
    return status == 0 && (control & 0x103F) == 0x3F;
}

// ANDs a register with itself, which keeps its value; all that counts is whether an SSE
// instruction runs. RunOperatingSystemTest waits for the EProcessorFault.
void SseProbe() {
    Guarded([] { asm volatile("andps %%xmm0, %%xmm0" : : : "xmm0"); });
}

// Built on the first call and kept until the program ends, so the reference stays valid. The
// entries follow the order of the fields in TDetectionProbes.
const TDetectionProbes& MachineDetectionProbes() {
    static const TDetectionProbes probes{&IdentificationAvailable, &FpuPresent, &GuardedIdentificationQuery, &SseProbe};
    return probes;
}

ProcessorFacts DetectProcessorFacts(const TDetectionProbes& probes) {
    // Lives outside the try block, so whatever was filled in before an exception is still
    // returned.
    ProcessorFacts facts;
    try {
        ReadAll(facts, probes);
    } catch (const std::exception&) {
        // Detection ends silently; what was read so far stays.
    }
    return facts;
}

// Looks for an exact processor first and falls back to what its extensions allow. An Intel family
// 15 model 4 matches no named target, so with SSE2 it gets Blended_SSE2.
BuildTarget ClassifyFacts(const ProcessorFacts& facts) {
    const bool intel = facts.Vendor == ProcessorVendor::Intel;
    const bool amd = facts.Vendor == ProcessorVendor::AMD;
    if (intel && facts.Family == 6 && facts.Model == 13)
        return BuildTarget::Dothan;
    if (intel && facts.Family == 6 && facts.Model == 14)
        return BuildTarget::Yonah;
    if (intel && facts.Family == 15 && facts.Model < 3)
        return BuildTarget::Northwood;
    if (intel && facts.Family == 15 && facts.Model == 6)
        return BuildTarget::Presler;
    if (amd && facts.Family == 15) {
        // Uses the base model, without the extended part: signature 0x20FB1 has model 43 but base
        // model 11, and with SSE3 it becomes AMD_64X2.
        const bool dualCore = facts.BaseModel == 3 || facts.BaseModel == 11;
        return dualCore && facts.Extensions.Has(Extension::SSE3) ? BuildTarget::AMD_64X2 : BuildTarget::AMD_64;
    }
    return GenericTarget(facts.Extensions);
}

void DetectProcessor() { gDetectedProcessor = DetectProcessorFacts(MachineDetectionProbes()); }

// Reads what DetectProcessor stored, so it must run after it.
void ClassifyTarget() { gDetectedTarget = ClassifyFacts(gDetectedProcessor); }

void BrennlarCPUIDInitialization() {
    static std::once_flag initialised;
    // Callers on several threads wait here until the first has finished, so each returns with both
    // results in place.
    std::call_once(initialised, [] {
        DetectProcessor();
        ClassifyTarget();
    });
}

} // namespace glyphtrace
