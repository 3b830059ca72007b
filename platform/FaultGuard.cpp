#include "FaultGuard.h"

#include "CallWatchdog.h"
#include "X87Control.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace glyphtrace {

namespace {

// The thread's alternate signal stack, so that a candidate that damaged rsp can still be left.
// One that is there already (a sanitizer gives every thread its own, and takes it down itself
// when the thread ends) is kept; one of ours is taken down and freed when the thread ends.
struct TAlternateStack {
    bool Ready = false;
    std::vector<char> Memory;
    ~TAlternateStack() {
        if (Memory.empty())
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};

thread_local TAlternateStack tAlternateStack;

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

} // namespace

namespace fault_guard_detail {
thread_local constinit TFaultGuardFrame* tInnermostFrame = nullptr;
thread_local constinit bool tThreadPrepared = false;
thread_local constinit std::atomic<std::uint64_t> tRegion{0};
} // namespace fault_guard_detail

using fault_guard_detail::tInnermostFrame;

namespace {

// Records what stopped the frame's call, leaves the frame and jumps back to its guard.
[[noreturn]] void JumpOutOf(TFaultGuardFrame& frame, int signal, int code, void* context) {
    frame.Signal = signal;
    frame.Code = code;
    frame.InstructionAddress =
        static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    fault_guard_detail::Leave(frame);
    // The jump keeps the handler's mask, which need not be the one sigaction was given (a sanitizer
    // blocks every signal in it): put back the mask the call ran with, as leaving by sigreturn would.
    pthread_sigmask(SIG_SETMASK, &static_cast<ucontext_t*>(context)->uc_sigmask, nullptr);
    siglongjmp(frame.Jump, 1);
}

void OnFault(int signal, siginfo_t* info, void* context) {
    TFaultGuardFrame* frame = tInnermostFrame;
    // A signal that was sent (kill, raise) rather than raised by an instruction is no fault.
    const bool sent = info->si_code <= 0;
    if (!frame || sent) {
        // Not ours: fall back to the default action. A faulting instruction
        // triggers it again as soon as this handler returns; a sent signal
        // has to be sent once more.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        if (sent)
            raise(signal);
        return;
    }
    frame->FaultAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
    JumpOutOf(*frame, signal, info->si_code, context);
}

void OnTimeLimit(int signal, siginfo_t* info, void* context) {
    // Only the watchdog's word about the region open right now counts: one
    // that closed meanwhile, or a signal from another process, is dropped.
    if (info->si_code != SI_QUEUE || info->si_pid != getpid())
        return;
    const auto region = reinterpret_cast<std::uintptr_t>(info->si_value.sival_ptr);
    TFaultGuardFrame* frame = tInnermostFrame;
    if (!frame || (region & 1) == 0 || region != fault_guard_detail::tRegion.load(std::memory_order_relaxed))
        return;
    JumpOutOf(*frame, signal, info->si_code, context);
}

void InstallAlternateStack() {
    if (tAlternateStack.Ready)
        return;
    const auto size = static_cast<std::size_t>(SIGSTKSZ) * 4;
    stack_t stack{};
    if (sigaltstack(nullptr, &stack) != 0)
        throw std::runtime_error("sigaltstack failed");
    if ((stack.ss_flags & SS_DISABLE) || stack.ss_size < static_cast<std::size_t>(SIGSTKSZ)) {
        tAlternateStack.Memory.resize(size);
        stack = {};
        stack.ss_sp = tAlternateStack.Memory.data();
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0)
            throw std::runtime_error("sigaltstack failed");
    }
    tAlternateStack.Ready = true;
}

std::string Hex(std::uintptr_t value) {
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
    return text;
}

std::string FaultName(const TFaultGuardFrame& frame) {
    switch (frame.Signal) {
    case SIGSEGV: return "Access violation";
    case SIGBUS: return "Bus error";
    case SIGILL: return frame.Code == ILL_PRVOPC ? "Privileged instruction" : "Invalid instruction";
    case SIGFPE:
        switch (frame.Code) {
        case FPE_FLTINV: return "Floating point invalid operation";
        case FPE_FLTDIV: return "Floating point division by zero";
        case FPE_FLTOVF: return "Floating point overflow";
        case FPE_FLTUND: return "Floating point underflow";
        case FPE_FLTRES: return "Floating point inexact result";
        case FPE_INTDIV: return "Integer division by zero";
        case FPE_INTOVF: return "Integer overflow";
        default: return "Floating point fault";
        }
    default: return "Processor fault";
    }
}

} // namespace

void InstallFaultGuard() {
    InstallAlternateStack();
    static std::once_flag installed;
    std::call_once(installed, [] {
        ProcessMxcsr(); // taken now, before any candidate runs
        struct sigaction action {};
        action.sa_sigaction = &OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (int signal : kGuardedSignals)
            if (sigaction(signal, &action, nullptr) != 0)
                throw std::runtime_error("sigaction failed");
        // A dropped word must not make the call it interrupted fail with EINTR.
        action.sa_sigaction = &OnTimeLimit;
        action.sa_flags |= SA_RESTART;
        if (sigaction(call_watchdog_detail::WatchdogSignal(), &action, nullptr) != 0)
            throw std::runtime_error("sigaction failed");
    });
    call_watchdog_detail::WatchCallingThread(fault_guard_detail::tRegion);
    fault_guard_detail::tThreadPrepared = true;
}

namespace fault_guard_detail {

void RaiseCaughtFault(TFaultGuardFrame& frame) {
    // The handler left without sigreturn, so the floating-point state is the
    // kernel's fresh one (or the candidate's): put the process's own back.
    asm volatile("fnclex\n\temms" ::: "memory");
    SetProcessX87ControlWord();
    const std::uint32_t mxcsr = ProcessMxcsr();
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    if (frame.Signal == call_watchdog_detail::WatchdogSignal())
        throw ECallTimeLimitExceeded(frame.Signal, "Time limit of " + CallTimeLimitText(CallTimeLimit()) +
                                                       " exceeded at address " + Hex(frame.InstructionAddress));
    std::string message = FaultName(frame) + " at address " + Hex(frame.InstructionAddress);
    if (frame.Signal == SIGSEGV || frame.Signal == SIGBUS)
        message += " accessing address " + Hex(frame.FaultAddress);
    throw EProcessorFault(frame.Signal, message);
}

} // namespace fault_guard_detail

} // namespace glyphtrace
