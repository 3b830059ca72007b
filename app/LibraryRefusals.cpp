// The candidate libraries and rows refused at start-up, told once.

#include "MainUnit.h"

#include <algorithm>

namespace glyphtrace {

namespace {

constexpr const char* kRefusalsTitle = "Candidate libraries";
// A library of thousands of bad rows must not make a box taller than the screen.
constexpr std::size_t kRefusalsInBox = 20;

// The heading and the first `shown` refusals, one a line, with a count of the rest.
std::string RefusalsText(const std::vector<std::string>& refusals, std::size_t shown) {
    std::string text = "Refused at start-up; everything else started as usual:";
    const std::size_t lines = std::min(shown, refusals.size());
    for (std::size_t i = 0; i < lines; ++i)
        text += "\n" + refusals[i];
    if (lines < refusals.size())
        text += "\n... and " + std::to_string(refusals.size() - lines) + " more, all on standard error";
    return text;
}

} // namespace

void TMainForm::ReportLibraryRefusals() {
    if (LibraryRefusals.empty())
        return;
    *StandardError << kRefusalsTitle << ": " << RefusalsText(LibraryRefusals, LibraryRefusals.size()) << std::endl;
    // An unattended run must not wait for a box that nobody closes.
    if (!RunsUnattended())
        toolkit_.PostLibraryRefusalsMessage();
}

void TMainForm::LibraryRefusalsMessage() {
    toolkit_.ShowMessageBox(kRefusalsTitle, RefusalsText(LibraryRefusals, kRefusalsInBox));
}

} // namespace glyphtrace
