#pragma once
// A toolkit that records what the form asked of it.

#include "FormToolkit.h"

#include <string>
#include <vector>

class RecordingToolkit : public TFormToolkit {
public:
    void Repaint() override { ++Repaints; }
    void ProcessMessages() override { ++MessageRounds; }
    void ReportError(const std::string& message) override { Errors.push_back(message); }

    int Repaints = 0;
    int MessageRounds = 0;
    std::vector<std::string> Errors;
};
