// The system texts: operating system, instruction set extensions, compiler, build settings, versions.
#include "SystemInfoUnit.h"

#include "ModuleFileName.h"
#include "OsFacts.h"
#include "TextFormat.h"
#include "TextScanning.h"
#include "VersionRecord.h"

#include <array>
#include <utility>

namespace glyphtrace {

namespace {

// FileVersionText returns this when the lookup is Missing; a Malformed record gives an empty text
// instead, so a caller can tell the two apart.
constexpr const char* kNoVersionInfo = "No version info";

// The leading numbers of a kernel release such as "6.1.0-18-amd64": major, minor, build.
std::array<int, 3> ReleaseNumbers(std::string_view release) {
    // Numbers that the release does not supply stay 0, so "6.1-rc2" gives 6, 1, 0.
    std::array<int, 3> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto number = TakeDecimalNumber(release);
        if (!number)
            break;
        numbers[i] = *number;
        // This test relies on TakeDecimalNumber having removed the digits from the view; whatever
        // follows other than a dot ends the reading.
        if (!release.starts_with('.'))
            break;
        release.remove_prefix(1);
    }
    return numbers;
}

} // namespace

std::string OsDescription() {
    const TOsFacts facts = ReadOsFacts();
    const std::array<int, 3> numbers = ReleaseNumbers(facts.KernelRelease);
    // Only the three numbers pass through Format, which cuts its text at 127 characters; the names
    // are joined as strings and keep their full length.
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
// The second macro level is needed: the arguments are expanded before GLYPHTRACE_TEXT quotes them,
// where a direct call would quote the name __GNUC__ itself.
#define GLYPHTRACE_VERSION_TEXT(major, minor, patch)                                                                   \
    GLYPHTRACE_TEXT(major) "." GLYPHTRACE_TEXT(minor) "." GLYPHTRACE_TEXT(patch)

// Clang defines __GNUC__ too, so its own macro has to be tested first.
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
    // Cleared before the lookup, so the caller reads zeros whenever no version is found.
    numbers = {};
    const TVersionRecordLookup lookup = ReadVersionRecord(fileName);
    if (lookup.Status == TVersionRecordStatus::Missing)
        return kNoVersionInfo;
    if (lookup.Status == TVersionRecordStatus::Malformed)
        return {};
    const TVersionRecord& record = lookup.Record;
    const std::uint32_t mostSignificant = productVersion ? record.ProductVersionMS : record.FileVersionMS;
    const std::uint32_t leastSignificant = productVersion ? record.ProductVersionLS : record.FileVersionLS;
    // Each 32-bit half holds two 16-bit numbers, the higher first: 0x00020003 gives 2 and 3.
    numbers = {mostSignificant >> 16, mostSignificant & 0xFFFF, leastSignificant >> 16, leastSignificant & 0xFFFF};
    return Format("%u.%u.%u.%u", numbers.Major, numbers.Minor, numbers.Release, numbers.Build);
}

std::string ProgramVersionText() {
    VersionNumbers numbers;
    // The returned text is dropped and only the numbers are used, so a program without a version
    // record reports "0.0.0".
    FileVersionText(ProgramFileName(), false, numbers);
    return Format("%u.%u.%u", numbers.Major, numbers.Minor, numbers.Release);
}

} // namespace glyphtrace
