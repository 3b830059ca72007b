/*
 * Lets form code run with no user present: each request to draw, show, print or post returns at
 * once with no effect, so nothing waits for an answer.
 */
#pragma once
// A toolkit for the perf programs: no window, errors on standard error.

#include "FormToolkit.h"

#include <cstdio>
#include <optional>
#include <string>

namespace glyphtrace {

class NullToolkit : public TFormToolkit {
    void Repaint() override {}
    void ProcessMessages() override {}
    void ReportError(const std::string& message) override { std::fprintf(stderr, "error: %s\n", message.c_str()); }
    void ShowMessageBox(const std::string&, const std::string&) override {}
    // The empty optional means that no file name was chosen.
    std::optional<std::string> RunSaveDialog(const TSaveDialogOptions&) override { return std::nullopt; }
    void PrintReport(const std::string&) override {}
    void PostUnattendedRunMessage() override {}
    void PostLibraryRefusalsMessage() override {}
    void ShowWindow() override {}
    void SetWindowEnabled(bool) override {}
    // Drops the exit code and returns, so the process runs on.
    void EndProgram(int) override {}
    void CommandEnded() override {}
    void ShowAboutDialog() override {}
    void ShowChartWindow() override {}
};

} // namespace glyphtrace
