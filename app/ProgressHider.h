#pragma once
// Hides the status bar's progress when a run leaves, by return or by error.

#include "ControlState.h"

namespace glyphtrace {

class TProgressHider {
public:
    explicit TProgressHider(TStatusBarState& statusBar) : statusBar_(statusBar) {}
    ~TProgressHider() { statusBar_.ProgressTotal = 0; }
    TProgressHider(const TProgressHider&) = delete;
    TProgressHider& operator=(const TProgressHider&) = delete;

private:
    TStatusBarState& statusBar_;
};

} // namespace glyphtrace
