#pragma once
// The window's way into the results library: a check box under "ShowErrorDialogCheckBox".

class QCheckBox;
class QWidget;

namespace glyphtrace {

class TMainForm;

inline constexpr const char* kAddToResultsLibraryHint =
    "After Validate All and Benchmark All, also add the run to the results library that glyphtrace-results ranks";

// Builds the box on `window` with the form's caption and state; ticking it sets the form's state.
QCheckBox* AddResultsLibraryCheckBox(QWidget& window, TMainForm& form);

} // namespace glyphtrace
