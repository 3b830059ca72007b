#pragma once
// Turns a processor fault inside a guarded call (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE) into an ordinary C++ exception. Entering a guard costs no system
// call: sigsetjmp without the signal mask, a thread-local frame pointer.
// A fault outside any guarded call, and any of these signals sent by kill or
// raise, keeps the default behaviour. A guarded region that runs longer than
// the watchdog's limit (CallWatchdog.h) is left the same way, with
// ECallTimeLimitExceeded.
//
// Keep guarded calls narrow (a candidate call, one probe instruction): a
// fault jumps straight back to the guard, skipping destructors in between.

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace glyphtrace {

class EProcessorFault : public std::runtime_error {
public:
    EProcessorFault(int signal, const std::string& message) : std::runtime_error(message), Signal(signal) {}
    const int Signal;
};

// A guarded region that was still running when the time limit ran out.
class ECallTimeLimitExceeded : public EProcessorFault {
public:
    ECallTimeLimitExceeded(int signal, const std::string& message) : EProcessorFault(signal, message) {}
};

struct TFaultGuardFrame {
    sigjmp_buf Jump;
    TFaultGuardFrame* Outer = nullptr;
    int Signal = 0;
    int Code = 0;
    std::uintptr_t FaultAddress = 0;
    std::uintptr_t InstructionAddress = 0;
};

// Installs the handlers and this thread's alternate signal stack; idempotent.
void InstallFaultGuard();

namespace fault_guard_detail {
// Entering and leaving are inline: a guarded call is on every hot path of validation.
extern thread_local constinit TFaultGuardFrame* tInnermostFrame;
extern thread_local constinit bool tThreadPrepared;
// Odd while the thread's outermost guarded region is open: opening and closing
// each add one. Only this thread writes it; the watchdog reads it.
extern thread_local constinit std::atomic<std::uint64_t> tRegion;

inline void StepRegion() { tRegion.store(tRegion.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

// The signal handlers look at these between any two instructions: the frame is
// linked before its region opens, and the region closes before it is unlinked.
inline void Enter(TFaultGuardFrame& frame) {
    if (!tThreadPrepared) [[unlikely]]
        InstallFaultGuard();
    frame.Outer = tInnermostFrame;
    tInnermostFrame = &frame;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!frame.Outer) [[likely]]
        StepRegion();
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
inline void Leave(TFaultGuardFrame& frame) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!frame.Outer) [[likely]]
        StepRegion();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tInnermostFrame = frame.Outer;
}
// Restores the floating-point state and throws the exception that describes the fault.
[[noreturn]] void RaiseCaughtFault(TFaultGuardFrame& frame);
} // namespace fault_guard_detail

// Runs call(); a processor fault inside it throws EProcessorFault, and running
// past the time limit ECallTimeLimitExceeded, after the x87 state (the
// process's control word, empty stack) and MXCSR have been restored.
template <class Call>
decltype(auto) Guarded(Call&& call) {
    TFaultGuardFrame frame;
    // The jump target is set before the frame is linked: a signal finds only frames it can jump to.
    if (sigsetjmp(frame.Jump, 0) != 0)
        fault_guard_detail::RaiseCaughtFault(frame); // the handler has already left the frame
    fault_guard_detail::Enter(frame);
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>) {
            call();
            fault_guard_detail::Leave(frame);
        } else {
            decltype(auto) result = call();
            fault_guard_detail::Leave(frame);
            return result;
        }
    } catch (...) {
        fault_guard_detail::Leave(frame);
        throw;
    }
}

} // namespace glyphtrace
