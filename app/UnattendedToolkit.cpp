/*
 * Stands between the form and the window's own toolkit when nobody can answer a box. Messages go
 * through WriteLine to standard error, dialogs are skipped or answered as cancelled, and painting,
 * message processing and the program's end are forwarded to the window.
 */
#include "UnattendedToolkit.h"

#include "OneLineText.h"

namespace glyphtrace {

// Both arguments are kept as references, the stream as a reference to the pointer itself, so the
// window and the pointer variable must outlive this object.
TUnattendedToolkit::TUnattendedToolkit(TFormToolkit& window, std::ostream* const& standardError)
    : window_(window), standardError_(standardError) {}

// Flattening keeps a message of several lines on one line, and endl flushes it at once.
void TUnattendedToolkit::WriteLine(const std::string& text) { *standardError_ << OneLineText(text) << std::endl; }

void TUnattendedToolkit::Repaint() { window_.Repaint(); }

void TUnattendedToolkit::ProcessMessages() { window_.ProcessMessages(); }

void TUnattendedToolkit::ReportError(const std::string& message) { WriteLine(message); }

void TUnattendedToolkit::ShowMessageBox(const std::string& title, const std::string& text) {
    WriteLine(title + ": " + text);
}

std::optional<std::string> TUnattendedToolkit::RunSaveDialog(const TSaveDialogOptions&) { return std::nullopt; }

void TUnattendedToolkit::PrintReport(const std::string& jobTitle) {
    WriteLine("Nothing printed in an unattended run: " + jobTitle);
}

void TUnattendedToolkit::ShowAboutDialog() {}

void TUnattendedToolkit::ShowChartWindow() {}

// Forwarded, unlike the refusals message below, as the unattended run still has to be started
// through the window.
void TUnattendedToolkit::PostUnattendedRunMessage() { window_.PostUnattendedRunMessage(); }

void TUnattendedToolkit::PostLibraryRefusalsMessage() {} // the refusals are on standard error already

void TUnattendedToolkit::ShowWindow() { window_.ShowWindow(); }

void TUnattendedToolkit::SetWindowEnabled(bool enabled) { window_.SetWindowEnabled(enabled); }

void TUnattendedToolkit::EndProgram(int exitCode) { window_.EndProgram(exitCode); }

void TUnattendedToolkit::CommandEnded() { window_.CommandEnded(); }

} // namespace glyphtrace
