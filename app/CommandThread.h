#pragma once
// The one thread the form's commands run on, so that the window's thread only shows.
// It starts with the first command and runs one command at a time.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace glyphtrace {

class TCommandThread {
public:
    TCommandThread() = default;
    // Waits for the command under way, if any.
    ~TCommandThread();
    TCommandThread(const TCommandThread&) = delete;
    TCommandThread& operator=(const TCommandThread&) = delete;

    // Hands `command` to the thread; `ended` runs there after it, once the thread would take the next
    // command. Raises std::logic_error while the thread still holds one.
    void Run(std::function<void()> command, std::function<void()> ended);

private:
    void Serve();

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::function<void()> command_;
    std::function<void()> ended_;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace glyphtrace
