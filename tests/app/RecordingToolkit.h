/*
 * Takes the window's place behind the form: requests are stored in public fields, so a command
 * runs to its end without a screen and the test reads the fields afterwards. Calls keeps the order
 * of some requests only. Repaints, errors, boxes, save dialogs, print jobs and posted messages
 * have their own fields, so their place among the others is not recorded.
 */
#pragma once
// A toolkit that records what the form asked of it.

#include "FormToolkit.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphtrace {

class RecordingToolkit : public TFormToolkit {
public:
    void Repaint() override {
        ++Repaints;
        // Runs inside the form's own call, before the command goes on.
        if (OnRepaint)
            OnRepaint();
    }
    void ProcessMessages() override {
        ++MessageRounds;
        Calls.push_back("ProcessMessages");
    }
    void ReportError(const std::string& message) override { Errors.push_back(message); }
    void ShowMessageBox(const std::string& title, const std::string& text) override {
        MessageBoxes.emplace_back(title, text);
    }
    std::optional<std::string> RunSaveDialog(const TSaveDialogOptions& options) override {
        SaveDialogs.push_back(options);
        // Empty stands for a cancelled dialog; a set answer is given again to later dialogs until
        // the test changes it.
        return SaveDialogAnswer;
    }
    void PrintReport(const std::string& jobTitle) override { PrintJobs.push_back(jobTitle); }
    void ShowAboutDialog() override { Calls.push_back("ShowAboutDialog"); }
    void ShowChartWindow() override { Calls.push_back("ShowChartWindow"); }
    void PostUnattendedRunMessage() override { ++PostedUnattendedRuns; }
    void PostLibraryRefusalsMessage() override { ++PostedLibraryRefusals; }
    void ShowWindow() override { Calls.push_back("ShowWindow"); }
    void SetWindowEnabled(bool enabled) override { Calls.push_back(enabled ? "Enable" : "Disable"); }
    void EndProgram(int exitCode) override {
        // Control returns to the form, so whatever follows the request still runs and can be
        // recorded.
        Calls.push_back("EndProgram");
        ExitCode = exitCode;
    }
    void CommandEnded() override { Calls.push_back("CommandEnded"); }

    int Repaints = 0;
    std::function<void()> OnRepaint; // sees the form as the window would paint it
    int MessageRounds = 0;
    std::vector<std::string> Errors;
    std::vector<std::pair<std::string, std::string>> MessageBoxes;
    std::vector<TSaveDialogOptions> SaveDialogs;
    std::optional<std::string> SaveDialogAnswer;
    std::vector<std::string> PrintJobs;
    int PostedUnattendedRuns = 0;
    int PostedLibraryRefusals = 0;
    std::vector<std::string> Calls; // window calls, in order
    std::optional<int> ExitCode;
};

} // namespace glyphtrace
