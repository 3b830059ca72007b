// Any bytes as the settings file already there, then keys written to it as the program writes them:
// each key reads back as written, and every other line of the file stays as it was.

#include "ProfileFile.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct TSetting {
    const char* Section;
    const char* Key;
    const char* Value;
};

// The selection saved on close, the calibration that switch K saves under the host's name, and the
// selection again in other letter case, which names the same key.
constexpr TSetting kWrites[] = {
    {"Settings", "SelectedFunction", "7"},
    {"vm-fuzz", "Processor", "Blended_SSE2_Intel_F6_M9"},
    {"vm-fuzz", "ReferenceSubBench1", "1234.5"},
    {"settings", "selectedfunction", "12"},
};

// Lines at LF; the LF that the writer adds after a last line without one changes no line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    return first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsLineOfKey(std::string_view line, std::string_view key) {
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && SameIgnoringCase(Trimmed(line.substr(0, equals)), key);
}

bool IsHeaderOf(std::string_view line, std::string_view section) {
    const std::string_view text = Trimmed(line);
    return text.size() >= 2 && text.front() == '[' && text.back() == ']' &&
           SameIgnoringCase(Trimmed(text.substr(1, text.size() - 2)), section);
}

// The old and the new lines differ in one place: the key's line replaced or added, with its section's
// header before it when the file had no such section.
bool OnlyTheKeyChanged(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after,
                       const TSetting& setting) {
    std::size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    std::size_t sameAtEnd = 0;
    while (sameAtEnd < before.size() - same && sameAtEnd < after.size() - same &&
           before[before.size() - 1 - sameAtEnd] == after[after.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    const auto removed = std::vector(before.begin() + same, before.end() - sameAtEnd);
    const auto added = std::vector(after.begin() + same, after.end() - sameAtEnd);
    const auto isKeyLine = [&](std::string_view line) { return IsLineOfKey(line, setting.Key); };
    if (removed.size() > 1 || !std::all_of(removed.begin(), removed.end(), isKeyLine))
        return false;
    const bool sameLineAgain = removed.empty() && added.empty();
    const bool keyLine = added.size() == 1 && isKeyLine(added[0]);
    const bool withHeader =
        removed.empty() && added.size() == 2 && IsHeaderOf(added[0], setting.Section) && isKeyLine(added[1]);
    return sameLineAgain || keyLine || withHeader;
}

// Far more than the writes below add to a file.
constexpr std::size_t kWrittenBytes = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > glyphtrace::kMaxProfileFileBytes - kWrittenBytes)
        return 0; // the writer refuses a file past its limit, as it promises
    static const glyphtrace::TempFolder folder;
    const std::string name = "GlyphtraceBV.Ini";
    const std::string path = folder.Path() + "/" + name;
    folder.Write(name, std::string(reinterpret_cast<const char*>(data), size));
    for (const TSetting& setting : kWrites) {
        const std::string before = folder.Read(name);
        glyphtrace::WriteProfileString(setting.Section, setting.Key, setting.Value, path);
        const std::string after = folder.Read(name);
        if (glyphtrace::TProfile::Load(path).Value(setting.Section, setting.Key) != setting.Value)
            __builtin_trap(); // the key does not read back as written
        if (!OnlyTheKeyChanged(Lines(before), Lines(after), setting))
            __builtin_trap(); // a line other than the key's changed, went or came
    }
    return 0;
}
