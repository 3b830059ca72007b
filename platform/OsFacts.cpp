/*
 * Collects the distribution's name from an os-release file and the kernel's fields from uname, and
 * counts the online processors through sysconf. The name is optional and stays empty when neither
 * file opens, while a failing uname raises.
 */
#include "OsFacts.h"

#include "OsError.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace glyphtrace {

namespace {

// In order of preference: ReadOsFacts stops at the first file that opens, even if it holds no
// PRETTY_NAME.
constexpr const char* kOsReleaseFiles[] = {"/etc/os-release", "/usr/lib/os-release"};
constexpr std::string_view kPrettyNameKey = "PRETTY_NAME=";

std::string Unquoted(std::string_view value) {
    // Text without a matching pair of quotes, including a lone quote character, is returned as it
    // stands.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    const char quote = value.front();
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // The bound keeps the closing quote from being taken as escaped: "a\"b" gives a"b, but in
        // "a\" the backslash is itself the last character and stays.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size())
            ++i; // a backslash escapes the next character inside double quotes
        text += value[i];
    }
    return text;
}

} // namespace

std::string PrettyNameOf(const std::string& osReleaseText) {
    std::istringstream lines(osReleaseText);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(kPrettyNameKey))
            return Unquoted(std::string_view(line).substr(kPrettyNameKey.size()));
    return {};
}

TOsFacts ReadOsFacts() {
    TOsFacts facts;
    for (const char* fileName : kOsReleaseFiles) {
        std::ifstream file(fileName);
        if (!file)
            continue;
        std::ostringstream text;
        text << file.rdbuf();
        facts.PrettyName = PrettyNameOf(text.str());
        break;
    }
    utsname names{};
    if (uname(&names) != 0)
        RaiseLastOsError();
    facts.SystemName = names.sysname;
    facts.KernelRelease = names.release;
    facts.KernelVersion = names.version;
    facts.HostName = names.nodename;
    return facts;
}

std::uint32_t SystemProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1)
        RaiseLastOsError();
    return static_cast<std::uint32_t>(count);
}

} // namespace glyphtrace
