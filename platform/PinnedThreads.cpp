#include "PinnedThreads.h"

#include "OsError.h"

#include <pthread.h>
#include <sched.h>

#include <ctime>
#include <exception>
#include <memory>

namespace glyphtrace {

namespace {

// Handed to the new thread, which owns it from then on.
struct TThreadStart {
    std::function<void(std::size_t)> Work;
    std::size_t Index;
};

// Returns null, or a new exception_ptr holding what work threw.
void* RunThread(void* argument) {
    // Taking ownership first frees the record whether the work returns or throws.
    const std::unique_ptr<TThreadStart> start(static_cast<TThreadStart*>(argument));
    try {
        start->Work(start->Index);
        return nullptr;
    } catch (...) {
        // An exception must not leave a thread's start function, as that would end the program;
        // JoinAll rethrows it and frees this object.
        return new std::exception_ptr(std::current_exception());
    }
}

class TThreadAttributes {
public:
    explicit TThreadAttributes(unsigned processor) {
        if (const int error = pthread_attr_init(&attributes_))
            RaiseOsError(error);
        // CPU_SET can hold only numbers below CPU_SETSIZE. A constructor that throws gets no
        // destructor call, so each failure after the init destroys the attributes itself.
        if (processor >= CPU_SETSIZE) {
            pthread_attr_destroy(&attributes_);
            RaiseOsError(EINVAL);
        }
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(processor, &set);
        if (const int error = pthread_attr_setaffinity_np(&attributes_, sizeof set, &set)) {
            pthread_attr_destroy(&attributes_);
            RaiseOsError(error);
        }
    }
    ~TThreadAttributes() { pthread_attr_destroy(&attributes_); }
    TThreadAttributes(const TThreadAttributes&) = delete;
    TThreadAttributes& operator=(const TThreadAttributes&) = delete;
    const pthread_attr_t* Get() const { return &attributes_; }

private:
    pthread_attr_t attributes_;
};

// The started threads; whichever have not been joined are detached on the way out.
class TStartedThreads {
public:
    ~TStartedThreads() {
        for (const pthread_t thread : running_)
            pthread_detach(thread);
    }
    void Start(unsigned processor, const std::function<void(std::size_t)>& work, std::size_t index) {
        const TThreadAttributes attributes(processor);
        auto start = std::make_unique<TThreadStart>(TThreadStart{work, index});
        running_.reserve(running_.size() + 1); // once the thread runs, keeping it must not fail
        pthread_t thread;
        if (const int error = pthread_create(&thread, attributes.Get(), &RunThread, start.get()))
            RaiseOsError(error);
        static_cast<void>(start.release()); // the thread frees it
        running_.push_back(thread);
    }
    // Joins every thread by `deadline`, oldest first; rethrows a thread's exception.
    void JoinAll(const timespec& deadline) {
        while (!running_.empty()) {
            void* result = nullptr;
            if (const int error = pthread_timedjoin_np(running_.front(), &result, &deadline))
                RaiseOsError(error);
            running_.erase(running_.begin());
            if (result != nullptr) {
                const std::unique_ptr<std::exception_ptr> failure(static_cast<std::exception_ptr*>(result));
                std::rethrow_exception(*failure);
            }
        }
    }

private:
    std::vector<pthread_t> running_;
};

timespec DeadlineAfter(std::chrono::milliseconds timeout) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) // the clock pthread_timedjoin_np measures against
        RaiseLastOsError();
    // Adding before splitting carries full seconds over and keeps tv_nsec below one billion: 10.9
    // s plus 250 ms gives 11 s and 150000000 ns.
    const auto total = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + timeout;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(total);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds.count());
    deadline.tv_nsec = static_cast<long>(std::chrono::nanoseconds(total - seconds).count());
    return deadline;
}

} // namespace

std::vector<unsigned> LogicalProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 asks for the calling thread's own mask.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        RaiseLastOsError();
    std::vector<unsigned> processors;
    for (unsigned processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            processors.push_back(processor);
    return processors;
}

void RunPinnedThreads(const std::vector<unsigned>& processors, const std::function<void(std::size_t)>& work,
                      std::chrono::milliseconds timeout) {
    TStartedThreads threads;
    for (std::size_t i = 0; i < processors.size(); ++i)
        threads.Start(processors[i], work, i);
    // The timeout starts counting here, after the last thread has been created. If a Start throws
    // earlier, the threads already running are detached and carry on.
    threads.JoinAll(DeadlineAfter(timeout));
}

} // namespace glyphtrace
