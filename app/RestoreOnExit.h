#pragma once
// Puts a piece of the form's state back when a command leaves, by return or by error: a button's
// caption, the status bar's progress.

#include <utility>

namespace glyphtrace {

template <typename T>
class TRestoreOnExit {
public:
    TRestoreOnExit(T& target, T valueOnExit) : target_(target), valueOnExit_(std::move(valueOnExit)) {}
    ~TRestoreOnExit() { target_ = std::move(valueOnExit_); }
    TRestoreOnExit(const TRestoreOnExit&) = delete;
    TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

private:
    T& target_;
    T valueOnExit_;
};

} // namespace glyphtrace
