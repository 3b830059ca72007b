// The spread analyses' fields and the Align Check command of the main window.

#include "MainUnit.h"

#include "AlignCheck.h"
#include "FunctionRegistry.h"
#include "LocaleFormats.h"
#include "ReportRows.h"
#include "SpreadAnalysis.h"

namespace glyphtrace {

namespace {

TColor ColorOfGrade(TSpreadGrade grade) {
    switch (grade) {
    case TSpreadGrade::Red: return clRed;
    case TSpreadGrade::Yellow: return clYellow;
    // Green shares the return below the switch, which also gives a value outside the three grades
    // a colour.
    case TSpreadGrade::Green: break;
    }
    return clGreen;
}

// Whether a field grades the spread by its background colour.
enum class TSpreadColouring { Graded, Unchanged };

// One analysis's fields on the form; the run-to-run fields have no second name.
class TFormSpreadFields final : public TSpreadFields {
public:
    // Keeps references to the form's fields and copies none, so the object must not outlive the
    // form; both callers hold it as a local for one scan.
    TFormSpreadFields(TFormToolkit& toolkit, TEditState& bench1, TEditState& bench2, TEditState& maxSpread,
                      TSpreadColouring colouring, TEditState& name1, TEditState* name2)
        : toolkit_(toolkit), bench1_(bench1), bench2_(bench2), maxSpread_(maxSpread), colouring_(colouring),
          name1_(name1), name2_(name2) {}

    // The list holds pointers so that a missing second name can stand in it as null and be
    // skipped. Nothing is repainted here, unlike in Show.
    void Empty() override {
        for (TEditState* edit : {&bench1_, &bench2_, &maxSpread_, &name1_, name2_})
            if (edit != nullptr)
                edit->Text.clear();
        // An ungraded field keeps whatever background it has, here and in Show.
        if (colouring_ == TSpreadColouring::Graded)
            maxSpread_.Color.reset();
    }

    void Show(const TSpreadMaximum& maximum) override {
        bench1_.Text = maximum.Bench1;
        bench2_.Text = maximum.Bench2;
        maxSpread_.Text = maximum.MaxSpread;
        if (colouring_ == TSpreadColouring::Graded)
            maxSpread_.Color = ColorOfGrade(maximum.Grade);
        name1_.Text = maximum.Name1;
        if (name2_ != nullptr)
            name2_->Text = maximum.Name2;
        // Comes after the last field is set, so that this repaint shows one maximum whole.
        toolkit_.Repaint();
    }

private:
    TFormToolkit& toolkit_;
    TEditState& bench1_;
    TEditState& bench2_;
    TEditState& maxSpread_;
    const TSpreadColouring colouring_;
    TEditState& name1_;
    // Null for the run-to-run analysis, so check it before each use.
    TEditState* const name2_;
};

} // namespace

void TMainForm::RunToRunSpreadAnalysis() {
    TFormSpreadFields fields(toolkit_, SpreadBench1Edit, SpreadBench2Edit, MaxSpreadBenchPercentageEdit,
                             TSpreadColouring::Graded, FunctionNameEdit, nullptr);
    // The separator comes from the same call that BenchmarkCurrentCandidate uses to write its
    // rows, so the numbers are read back as they were written.
    ScanRunToRunSpread(ReportRichEdit.Lines(), UserDecimalSeparator(), fields);
}

void TMainForm::AlignmentSpreadAnalysis() {
    TFormSpreadFields fields(toolkit_, AlignSpreadBench1Edit, AlignSpreadBench2Edit, AlignMaxSpreadBenchPercentageEdit,
                             TSpreadColouring::Unchanged, AlignFunctionName1Edit, &AlignFunctionName2Edit);
    ScanAlignmentSpread(ReportRichEdit.Lines(), UserDecimalSeparator(), fields);
}

void TMainForm::AlignCheckButtonClick() {
    AlignCheckEdit.Text.clear();
    AlignCheckEdit.Color = clGreen;
    toolkit_.Repaint();
    const int count = static_cast<int>(FunctionSelectionRadioGroup.Items().size());
    for (int k = 0; k < count; ++k) {
        FunctionSelectionRadioGroup.SetItemIndex(k);
        ReportRichEdit.AppendRow(AlignmentReportRow(FunctionSelectionRadioGroup.Items()[static_cast<std::size_t>(k)],
                                                    AlignmentDigit(reinterpret_cast<const void*>(CurrentFunction))));
    }
    if (const auto shared = FirstSharedAlignment(ReportRichEdit.Lines())) {
        AlignCheckEdit.Text = *shared;
        AlignCheckEdit.Color = clRed;
    }
}

} // namespace glyphtrace
