// The processor's name and description: brand string or name table, signature, clock and counts.
#include "SystemInfoUnit.h"

#include "LocaleFormats.h"
#include "TextFormat.h"

#include <algorithm>
#include <initializer_list>

namespace glyphtrace {

namespace {

// Builds the one-line processor description from CPUID answers, the measured clock rate and the
// processor topology. ProcessorDescription drives the work and reads the machine through the
// probes it is given, so recorded answers yield the same text as a live machine. It decodes the
// leaf 1 signature, puts a brand string or a table name in front of it, then appends the clock and
// the processor counts. The helpers keep no state, and the name table is constant.
constexpr std::uint32_t kFirstBrandLeaf = 0x8000'0002;
// Also the threshold in ProcessorDescription: the brand leaves are read only when the highest
// extended leaf reaches this one.
constexpr std::uint32_t kLastBrandLeaf = 0x8000'0004;

std::string UpToFirstZero(std::string text) {
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// The brand text of leaves 8000_0002h to 8000_0004h: cut at the first zero
// byte, leading control characters and blanks removed, trailing ones kept.
std::string BrandString(const TIdentificationQuery& query) {
    // Three leaves of four registers give 48 bytes. They must be joined in EAX, EBX, ECX, EDX
    // order, lowest byte first, or the text comes out scrambled.
    std::string brand;
    for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
        const TCpuidResult result = query(leaf);
        for (const std::uint32_t reg : {result.Eax, result.Ebx, result.Ecx, result.Edx})
            for (unsigned byte = 0; byte < 4; ++byte)
                brand += static_cast<char>(Bits(reg, byte * 8, 8));
    }
    // Cutting comes before trimming: a zero in the first byte gives an empty text, whatever
    // follows it.
    brand = UpToFirstZero(std::move(brand));
    // The unsigned cast keeps bytes above 127 from turning negative where char is signed, which
    // would trim them as if they were control characters.
    const auto printable = [](char c) { return static_cast<unsigned char>(c) > 32; };
    const auto first = std::find_if(brand.begin(), brand.end(), printable);
    return std::string(first, brand.end());
}

// Entries own nothing: the views point at literals and the model list at its backing array, which
// lives as long as the static table.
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

// Both divisors must be at least 1, which the topology readers ensure. For 8 logical processors, 2
// threads per core and 4 cores per package the result is ", 8 logical CPUs, 4 CPU cores, 1
// physical CPUs".
std::string CountSuffix(const ProcessorTopology& topology) {
    std::string suffix;
    // One processor, or a count of 0, adds no text at all.
    if (topology.LogicalCount <= 1)
        return suffix;
    if (topology.ThreadsPerCore > 1)
        suffix += Format(", %u logical CPUs", topology.LogicalCount);
    // This counts the cores of the whole system, not of one package: 8 logical processors with 1
    // thread per core and 4 cores per package give 8 cores and 2 physical CPUs.
    if (topology.CoresPerPackage > 1)
        suffix += Format(", %u CPU cores", topology.LogicalCount / topology.ThreadsPerCore);
    const std::uint32_t perPackage = topology.ThreadsPerCore * topology.CoresPerPackage;
    suffix += Format(", %u physical CPUs", topology.LogicalCount / perPackage);
    return suffix;
}

} // namespace

// Vendor, family and model must all match exactly; a model absent from the table, such as Intel
// family 4 model 6, gives "" rather than a near match.
std::string ProcessorName(std::string_view vendorSignature, unsigned family, unsigned model) {
    for (const TProcessorNameEntry& entry : kProcessorNames)
        if (entry.Vendor == vendorSignature && entry.Family == family &&
            std::find(entry.Models.begin(), entry.Models.end(), model) != entry.Models.end())
            return std::string(entry.Name);
    return {};
}

std::string ProcessorDescription(const TSystemProbes& probes) {
    const TCpuidResult leaf0 = probes.Query(0);
    const std::uint32_t highestLeaf = leaf0.Eax;
    const std::string vendorSignature = VendorSignatureOf(leaf0);
    // With the machine's probes, the first request for the clock busy-waits, so the first
    // description is slow to build.
    const double megahertz = probes.ClockHz() / 1'000'000;
    std::string description;
    if (highestLeaf >= 1) {
        const std::uint32_t signature = probes.Query(1).Eax;
        // A signature of 0x686 splits into type 0, family 6, model 8 and stepping 6, which for
        // "GenuineIntel" finds "Intel Pentium III [Coppermine]" in the table.
        const unsigned type = Bits(signature, 12, 2);
        unsigned family = Bits(signature, 8, 4);
        unsigned model = Bits(signature, 4, 4);
        const unsigned stepping = Bits(signature, 0, 4);
        // Only the printed copy is cut; the name lookup and the choice of topology reader compare
        // all twelve characters.
        const std::string shownSignature = UpToFirstZero(vendorSignature);
        if (family == 15) {
            family = 15 + 16 * Bits(signature, 20, 8);
            // The extended model becomes the upper hexadecimal digit: base 3 with extended 2 gives
            // 3 + 16 * 2 = 35, printed as 23.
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
    // AMD processors report their core count in an extended leaf, the others are read through leaf
    // 4, so the vendor decides which reader applies.
    const ProcessorTopology topology =
        vendorSignature == "AuthenticAMD" ? ReadTopologyAmd(probes) : ReadTopologyOther(probes);
    return description + ", " + FixedOneDecimal(megahertz, probes.DecimalSeparator()) + " MHz" + CountSuffix(topology);
}

} // namespace glyphtrace
