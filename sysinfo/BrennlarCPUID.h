#pragma once
// Identifies the processor once at start-up (vendor, signature, caches, usable
// extensions) and classifies the machine into a build target.

#include "IdentificationInstruction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace glyphtrace {

enum class ProcessorVendor : std::uint8_t {
    Unknown,
    AMD,
    Centaur,
    Cyrix,
    Intel,
    Transmeta,
    NexGen,
    Rise,
    UMC,
    NSC,
    SiS
};
inline constexpr std::size_t kVendorCount = 11;

enum class BuildTarget : std::uint8_t {
    RTLReplacement,
    Blended_IA32,
    Blended_MMX,
    Blended_SSE,
    Blended_SSE2,
    Dothan,
    Yonah,
    Northwood,
    Presler,
    AMD_64,
    AMD_64X2
};
inline constexpr std::size_t kTargetCount = 11;
// Targets from this one on are processor-specific; those before it are generic.
inline constexpr BuildTarget kFirstSpecificTarget = BuildTarget::Dothan;

enum class Extension : std::uint8_t {
    FPU,
    TSC,
    CX8,
    SEP,
    CMOV,
    MMX,
    FXSR,
    SSE,
    SSE2,
    SSE3,
    MONITOR,
    CX16,
    LM,
    MMXEXT,
    ThreeDNowExt,
    ThreeDNow
};

struct TExtensionSet {
    std::uint16_t Bits = 0;

    bool Has(Extension flag) const { return (Bits >> static_cast<unsigned>(flag) & 1u) != 0; }
    void Include(Extension flag) { Bits = static_cast<std::uint16_t>(Bits | 1u << static_cast<unsigned>(flag)); }
    void Exclude(Extension flag) { Bits = static_cast<std::uint16_t>(Bits & ~(1u << static_cast<unsigned>(flag))); }
    bool operator==(const TExtensionSet&) const = default;
};

struct ProcessorFacts {
    ProcessorVendor Vendor = ProcessorVendor::Unknown;
    std::uint32_t Signature = 0; // EAX of leaf 1
    std::uint8_t Family = 0;     // effective family
    std::uint8_t Model = 0;      // effective model
    std::uint8_t BaseModel = 0;
    std::uint16_t CodeCacheKB = 0; // trace caches: thousands of micro-operations
    std::uint16_t DataCacheKB = 0;
    std::uint16_t Level2CacheKB = 0;
    std::uint16_t Level3CacheKB = 0;
    TExtensionSet Extensions;
    bool operator==(const ProcessorFacts&) const = default;
};

// The 12-character leaf-0 signatures; entry 0 is empty and never matches.
extern const std::array<std::string_view, kVendorCount> VendorSignatures;
extern const std::array<std::string_view, kVendorCount> VendorNames;
extern const std::array<std::string_view, kTargetCount> TargetNames;

std::string_view VendorName(ProcessorVendor vendor);
std::string_view TargetName(BuildTarget target);

// What detection asks of the machine.
struct TDetectionProbes {
    std::function<bool()> IdentificationAvailable;
    std::function<bool()> FpuPresent;
    TIdentificationQuery Query;
    // Executes one SSE instruction on an XMM register; throws EProcessorFault
    // when the operating system refuses it.
    std::function<void()> SseProbe;
};

// The machine itself: CPUID (each execution fault-guarded), the EFLAGS ID-bit
// test, the x87 presence test (which leaves the control word as it found it)
// and the guarded SSE instruction.
TCpuidResult GuardedIdentificationQuery(std::uint32_t leaf);
bool IdentificationAvailable();
bool FpuPresent();
void SseProbe();
const TDetectionProbes& MachineDetectionProbes();

// Reads the facts through `probes`. A fault (any exception) ends detection
// silently with the facts gathered until then.
ProcessorFacts DetectProcessorFacts(const TDetectionProbes& probes);
BuildTarget ClassifyFacts(const ProcessorFacts& facts);

// Fill DetectedProcessor from the machine, and DetectedTarget from it.
void DetectProcessor();
void ClassifyTarget();
// Runs DetectProcessor, then ClassifyTarget, once per process.
void BrennlarCPUIDInitialization();

// Zero and RTLReplacement until the unit has initialised; read-only afterwards.
extern const ProcessorFacts& DetectedProcessor;
extern const BuildTarget& DetectedTarget;

} // namespace glyphtrace
