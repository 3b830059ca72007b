#pragma once
// What only a GUI toolkit can do for the form. The Qt view implements it;
// tests implement it with a recorder.

#include <string>

class TFormToolkit {
public:
    virtual ~TFormToolkit() = default;
    // Copy the form's changed state into the window and paint it now.
    virtual void Repaint() = 0;
    // Handle the pending window messages once.
    virtual void ProcessMessages() = 0;
    // The platform's default error report: show the message, keep running.
    virtual void ReportError(const std::string& message) = 0;
};
