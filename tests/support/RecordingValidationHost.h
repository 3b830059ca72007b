#pragma once
// A validation host that records the status texts and the failure boxes, for every test
// of code that validates (needs glyphtrace_validation, whose interface it implements).

#include "ValidationHost.h"

#include <string>
#include <vector>

namespace glyphtrace {

class RecordingValidationHost : public TValidationHost {
public:
    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    bool ShowErrorDialogTicked() const override { return Ticked; }
    void ShowErrorBox(const std::string& text) override { Boxes.push_back(text); }

    bool Ticked = true;
    std::vector<std::string> Statuses;
    std::vector<std::string> Boxes;
};

} // namespace glyphtrace
