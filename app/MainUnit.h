#pragma once
// The main window's state and commands, free of any toolkit.

#include "ControlState.h"
#include "FormToolkit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr const char* kDesignedCaption = "Glyphtrace B & V for Brennlar Version 1.0.4";

// 1-based position of the first byte equal to `byte` (exact match), 0 when none.
int PlainCharPos(char byte, std::string_view text);

class TMainForm {
public:
    explicit TMainForm(TFormToolkit& toolkit);

    std::string Caption = kDesignedCaption;

    // The result files of this processor, named once at start-up.
    std::string ValidationFileName;
    std::string BenchmarkFileName;
    std::string ResultsFileName;

    TRadioGroupState FunctionSelectionRadioGroup{"Function Selection"};

    TEditState SpreadBench1Edit{"SpreadBench1Edit"};
    TEditState SpreadBench2Edit{"SpreadBench2Edit"};
    TEditState FunctionNameEdit{"FunctionNameEdit"};
    TEditState MaxSpreadBenchPercentageEdit{"MaxSpreadBenchPercentageEdit", true};
    TEditState AlignSpreadBench1Edit{"AlignSpreadBench1Edit", true};
    TEditState AlignSpreadBench2Edit{"AlignSpreadBench2Edit", true};
    TEditState AlignMaxSpreadBenchPercentageEdit{"AlignMaxSpreadBenchPercentageEdit"};
    TEditState AlignFunctionName1Edit{"AlignFunctionName1Edit"};
    TEditState AlignFunctionName2Edit{"AlignFunctionName2Edit"};
    TEditState AlignCheckEdit{"AlignCheckEdit"};
    TEditState ResultEdit{"ResultEdit"};

    // The create event: the start-up sequence.
    void FormCreate();
    void FunctionSelectionRadioGroupClick();
    void ClearEdits();
    void FillFunctionSelection();
    void ComposeCaption();
    void BuildResultFileNames();

    // Runs an event handler; an error that escapes it goes to the default error report.
    void HandleEvent(const std::function<void()>& handler);

private:
    TFormToolkit& toolkit_;
};
