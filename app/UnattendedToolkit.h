#pragma once
// The toolkit of an unattended run, where nobody sees the window: a box or an error report would
// wait for ever for a click, so each becomes one line on standard error, and no dialog opens.
// Painting and ending the program go to the window's own toolkit.

#include "FormToolkit.h"

#include <ostream>

namespace glyphtrace {

class TUnattendedToolkit final : public TFormToolkit {
public:
    // standardError: the form's stream variable, read at each message (tests redirect it).
    TUnattendedToolkit(TFormToolkit& window, std::ostream* const& standardError);

    void Repaint() override;
    void ProcessMessages() override;
    void ReportError(const std::string& message) override;
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    // Nobody could choose a file: as if cancelled.
    std::optional<std::string> RunSaveDialog(const TSaveDialogOptions& options) override;
    void PrintReport(const std::string& jobTitle) override;
    void ShowAboutDialog() override;
    void ShowChartWindow() override;
    void PostUnattendedRunMessage() override;
    void PostLibraryRefusalsMessage() override;
    void ShowWindow() override;
    void SetWindowEnabled(bool enabled) override;
    void EndProgram(int exitCode) override;
    void CommandEnded() override;

private:
    void WriteLine(const std::string& text);

    TFormToolkit& window_;
    std::ostream* const& standardError_;
};

} // namespace glyphtrace
