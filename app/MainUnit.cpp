#include "MainUnit.h"

#include "FunctionRegistry.h"
#include "ResultFileNames.h"
#include "SortFunctionEntries.h"
#include "SystemInfoUnit.h"

#include <exception>

namespace glyphtrace {

TMainForm::TMainForm(TFormToolkit& toolkit, std::vector<std::string> commandLine, TCounter& counter)
    : CommandLine(std::move(commandLine)),
      Benchmark(*this, counter, CounterFrequency, BenchTimings, SubBench1Table, SubBench2Strings),
      BenchmarkSession(Benchmark, RelativeBenchmark, BenchTimings, counter), unattendedToolkit_(toolkit, StandardError),
      toolkit_(RunsUnattended() ? unattendedToolkit_ : toolkit), counter_(counter) {
    FunctionSelectionRadioGroup.OnClick = [this] { FunctionSelectionRadioGroupClick(); };
}

void TMainForm::FormCreate() {
    ClearEdits();
    ReportRichEdit.Prepare();
    // The workloads make the program's first draws; validation's draws continue after them.
    SubBench1Table = BuildSubBench1Table();
    SubBench2Strings = BuildSubBench2Strings();
    TestSets = BuildTestSets();
    CounterFrequency = ReadCounterFrequency(counter_);
    BenchTimings.assign(BenchRuns, 0);
    SortFunctionEntries();
    FillFunctionSelection();
    LoadSettings(StartupSettings ? *StartupSettings : ReadSettingsFile(SettingsFileName));
    ComposeCaption();
    BuildResultFileNames();
    ResultsBuffer.clear();
    ReportLibraryRefusals();
    if (!CommandLine.empty())
        toolkit_.PostUnattendedRunMessage();
}

void TMainForm::FunctionSelectionRadioGroupClick() {
    // An index of -1 becomes a huge unsigned number, so at() raises std::out_of_range.
    CurrentFunction = FunctionEntries.at(static_cast<std::size_t>(FunctionSelectionRadioGroup.ItemIndex())).Address;
}

void TMainForm::ClearEdits() {
    for (TEditState* edit : {&SpreadBench1Edit, &SpreadBench2Edit, &FunctionNameEdit, &MaxSpreadBenchPercentageEdit,
                             &AlignSpreadBench1Edit, &AlignSpreadBench2Edit, &AlignMaxSpreadBenchPercentageEdit,
                             &AlignFunctionName1Edit, &AlignFunctionName2Edit, &AlignCheckEdit, &ResultEdit})
        edit->Text.clear();
}

void TMainForm::FillFunctionSelection() {
    for (const auto& entry : FunctionEntries)
        FunctionSelectionRadioGroup.AddItem(entry.Name);
    // Moving from -1 to 0 runs OnClick and so sets CurrentFunction. With no entries the index
    // stays -1 and no handler runs.
    FunctionSelectionRadioGroup.SetItemIndex(0);
}

void TMainForm::ComposeCaption() {
    Caption = std::string(kDesignedCaption) + "   (" + CompilerText() + " with " + BuildSettingsText() + ") (" +
              std::string(TargetName(DetectedTarget)) + " : " + ExtensionsText() + ")";
}

void TMainForm::BuildResultFileNames() {
    const std::string version = ProgramVersionText();
    const std::string identity = ProcessorIdentity();
    ValidationFileName = ResultFileName(TResultFile::Validation, version, identity);
    BenchmarkFileName = ResultFileName(TResultFile::Benchmark, version, identity);
    RelativeBenchmarkFileName = ResultFileName(TResultFile::RelativeBenchmark, version, identity);
    ResultsFileName = ResultFileName(TResultFile::Results, version, identity);
}

void TMainForm::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        toolkit_.ReportError(error.what());
    }
    // Reached after a reported error too, so the window shows whatever state the handler left.
    toolkit_.Repaint();
}

void TMainForm::AboutSpeedButtonClick() { toolkit_.ShowAboutDialog(); }

void TMainForm::ChartSpeedButtonClick() { toolkit_.ShowChartWindow(); }

void TMainForm::ShowStatus(const std::string& text) {
    StatusBar1.SimpleText = validateAllProgress_.empty() ? text : validateAllProgress_ + " - " + text;
    toolkit_.Repaint();
}

bool TMainForm::ShowErrorDialogTicked() const { return ShowErrorDialogCheckBox.Checked; }

void TMainForm::ShowErrorBox(const std::string& text) { toolkit_.ShowMessageBox("Error", text); }

} // namespace glyphtrace
