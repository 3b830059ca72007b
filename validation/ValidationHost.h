#pragma once
// What the validation cases need from the window that runs them.

#include <string>

namespace glyphtrace {

class TValidationHost {
public:
    virtual ~TValidationHost() = default;
    // Sets the status line and repaints the window.
    virtual void ShowStatus(const std::string& text) = 0;
    // Whether ShowErrorDialogCheckBox is ticked now.
    virtual bool ShowErrorDialogTicked() const = 0;
    // A modal box titled "Error" with a single OK button; the text ends at its first zero byte.
    virtual void ShowErrorBox(const std::string& text) = 0;
};

} // namespace glyphtrace
