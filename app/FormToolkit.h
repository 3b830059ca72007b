#pragma once
// What only a GUI toolkit can do for the form. The Qt view implements it;
// tests implement it with a recorder.

#include <optional>
#include <string>

namespace glyphtrace {

struct TSaveDialogOptions {
    std::string Filter; // "description|pattern" pairs joined by "|"
    std::string InitialFolder;
    std::string FileName; // the proposed name
    // The proposed name takes the extension of the chosen filter, and a name typed without one gets it.
    bool NameFollowsFilter = false;
    // Starts where the user last saved a file or opened one in this session; in InitialFolder before that.
    bool StartsInRecentFolder = false;
};

// A command running on the command thread calls it from there: the toolkit does the work on the
// window's thread and returns once it is done.
class TFormToolkit {
public:
    virtual ~TFormToolkit() = default;
    // Copy the form's changed state into the window and paint it now.
    virtual void Repaint() = 0;
    // Handle the pending window messages once.
    virtual void ProcessMessages() = 0;
    // The platform's default error report: show the message, keep running.
    virtual void ReportError(const std::string& message) = 0;
    // A modal box with a single OK button; returns when the user closes it.
    // The text is single-byte (Latin-1) and may hold any byte but zero.
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
    // The save dialog (asks before overwriting); the chosen path, or none when cancelled.
    virtual std::optional<std::string> RunSaveDialog(const TSaveDialogOptions& options) = 0;
    // Prints the report view on the default printer as a job with this title.
    virtual void PrintReport(const std::string& jobTitle) = 0;
    // Shows the About dialog modally; returns when the user closes it.
    virtual void ShowAboutDialog() = 0;
    // Shows the chart of the report view in its own window and returns at once; the chart follows the view.
    virtual void ShowChartWindow() = 0;
    // Posts the unattended-run message; the form's handler runs once the message loop does.
    virtual void PostUnattendedRunMessage() = 0;
    // Posts the message that shows the refused candidate libraries; handled like the one above.
    virtual void PostLibraryRefusalsMessage() = 0;
    virtual void ShowWindow() = 0;
    virtual void SetWindowEnabled(bool enabled) = 0;
    // Ends the program with this exit code once the running handler returns, without the close handler.
    virtual void EndProgram(int exitCode) = 0;
    // Called on the command thread once a command started by TMainForm::StartCommand has ended and the
    // form's state is the window's again.
    virtual void CommandEnded() = 0;
};

} // namespace glyphtrace
