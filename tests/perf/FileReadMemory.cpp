// The memory that reading an export for Compare Two Exports and the settings file at start-up takes
// beyond what the program held before, against the file's size. Run by hand:
//   file_read_memory [export MiB]

#include "ProfileFile.h"
#include "ResultsJson.h"
#include "TempFolder.h"
#include "TextRows.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace glyphtrace;

namespace {

// The peak resident size in kB since the last reset; the reset makes the peak the present size.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <typename TRead>
void Measure(const char* what, const std::string& path, std::size_t bytes, TRead read) {
    ResetPeak();
    const long before = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    read(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long extra = PeakKilobytes() - before;
    std::printf("%-32s %8.1f MiB file  %8.1f MiB peak memory beyond the start (%.2f times the file)  %.2f s\n", what,
                static_cast<double>(bytes) / (1 << 20), extra / 1024.0, extra * 1024.0 / static_cast<double>(bytes),
                seconds);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t exportBytes = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 30) << 20;
    TempFolder folder;

    // An export of benchmark rows, each copy its own name, as large as asked; made by another process,
    // so that the memory the making leaves in this one's heap does not hide the reading's.
    const std::string exportPath = folder.Path() + "/export.json";
    if (const pid_t maker = fork(); maker == 0) {
        std::string text;
        std::vector<std::string> rows;
        for (std::size_t variant = 1; text.size() < exportBytes; variant *= 2) {
            while (rows.size() < variant)
                rows.push_back("Glyphtrace_QRV_SSE2_" + std::to_string(rows.size() + 1) + "_a\tC\t31\t49\t80");
            text = ResultsJsonText(TExportContext{}, RowsOfText(rows));
        }
        folder.Write("export.json", text);
        _exit(0);
    } else {
        waitpid(maker, nullptr, 0);
    }
    const std::size_t written = std::filesystem::file_size(exportPath);
    Measure("export, read for a comparison", exportPath, written,
            [](const std::string& path) { ReadResultsExport(path); });

    // A settings file at the cap, of empty lines, and one of ordinary lines.
    for (const auto& [name, line] : {std::pair{"settings of empty lines", std::string("\n")},
                                     std::pair{"settings of key lines", std::string("Key=some value\n")}}) {
        std::string settings = "[Settings]\n";
        while (settings.size() + line.size() <= kMaxProfileFileBytes)
            settings += line;
        folder.Write("GlyphtraceBV.Ini", settings);
        Measure(name, folder.Path() + "/GlyphtraceBV.Ini", settings.size(), [](const std::string& path) {
            const TProfile profile = TProfile::Load(path);
            profile.Integer("Settings", "SelectedFunction", 0);
            profile.String("Benchmark", "Processor", "");
            profile.String("Watchdog", "CallLimitSeconds", "");
        });
    }
}
