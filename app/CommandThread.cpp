#include "CommandThread.h"

#include "FaultGuard.h"
#include "X87Control.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace glyphtrace {

TCommandThread::~TCommandThread() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handedOver_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void TCommandThread::Run(std::function<void()> command, std::function<void()> ended) {
    {
        const std::lock_guard lock(mutex_);
        if (command_)
            throw std::logic_error("A command was started while the last one still ran");
        command_ = std::move(command);
        ended_ = std::move(ended);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Serve(); });
    }
    handedOver_.notify_one();
}

void TCommandThread::Serve() {
    // The candidates are called with the floating-point state the whole program keeps.
    SetProcessX87ControlWord();
    try {
        InstallFaultGuard(); // now, not in the first measurement
    } catch (const std::exception&) {
        // The first guarded call tries again and reports it where a command's errors go.
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        handedOver_.wait(lock, [this] { return command_ || ending_; });
        if (!command_)
            return;
        lock.unlock();
        command_();
        lock.lock();
        command_ = nullptr;
        const std::function<void()> ended = std::exchange(ended_, nullptr);
        lock.unlock();
        ended();
        lock.lock();
    }
}

} // namespace glyphtrace
