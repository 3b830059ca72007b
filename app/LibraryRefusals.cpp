// The candidate libraries and rows refused at start-up, told once.

#include "MainUnit.h"

namespace glyphtrace {

namespace {

constexpr const char* kRefusalsTitle = "Candidate libraries";

std::string RefusalsText(const std::vector<std::string>& refusals) {
    std::string text = "Refused at start-up; everything else started as usual:";
    for (const auto& refusal : refusals)
        text += "\n" + refusal;
    return text;
}

} // namespace

void TMainForm::ReportLibraryRefusals() {
    if (LibraryRefusals.empty())
        return;
    // An unattended run must not wait for a box that nobody closes.
    if (RunsUnattended())
        *StandardError << kRefusalsTitle << ": " << RefusalsText(LibraryRefusals) << std::endl;
    else
        toolkit_.PostLibraryRefusalsMessage();
}

void TMainForm::LibraryRefusalsMessage() { toolkit_.ShowMessageBox(kRefusalsTitle, RefusalsText(LibraryRefusals)); }

} // namespace glyphtrace
