#include "ParallelValidation.h"

#include "FaultGuard.h"
#include "RandomBelow.h"
#include "ValidationCases.h"
#include "ValidationHost.h"
#include "X87Control.h"

#include <algorithm>
#include <utility>

namespace glyphtrace {

namespace {

// Keeps the boxes for the taker to show; the status line is the taker's to set.
class TCollectingHost : public TValidationHost {
public:
    explicit TCollectingHost(bool boxesShown) : boxesShown_(boxesShown) {}
    void ShowStatus(const std::string&) override {}
    bool ShowErrorDialogTicked() const override { return boxesShown_; }
    void ShowErrorBox(const std::string& text) override { Boxes.push_back(text); }

    std::vector<std::string> Boxes;

private:
    const bool boxesShown_;
};

// A new thread's floating-point state is not left to inheritance: the cases expect the process's own.
void PrepareWorkerThread() {
    InstallFaultGuard();
    SetProcessX87ControlWord();
    // ldmxcsr takes its operand from memory only, hence the local copy.
    const std::uint32_t mxcsr = ProcessMxcsr();
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

} // namespace

TCopyVerdict ValidateCopy(const std::vector<TTestSet>& testSets, TGlyphtraceFunction candidate,
                          std::uint32_t startState, bool boxesShown) {
    TCollectingHost host(boxesShown);
    TValidationCases cases(host, testSets);
    TRandomGenerator random(startState);
    TCopyVerdict verdict;
    verdict.StartState = startState;
    try {
        verdict.Passed = cases.RunValidations(candidate, random);
    } catch (const std::exception&) {
        verdict.Passed = false;
    } catch (...) {
        verdict.Error = std::current_exception();
    }
    // Boxes and end state are read after the handlers, so a run broken off by an exception still
    // delivers both. The next copy starts from the state really reached, not from the one a full
    // run would leave.
    verdict.Boxes = std::move(host.Boxes);
    verdict.EndState = random.State();
    return verdict;
}

TValidationWorkers::TValidationWorkers(const std::vector<TTestSet>& testSets,
                                       const std::vector<TCopyToValidate>& copies, std::uint32_t startState,
                                       bool boxesShown, unsigned threads)
    : testSets_(testSets), boxesShown_(boxesShown) {
    slots_.reserve(copies.size());
    for (const TCopyToValidate& copy : copies)
        slots_.push_back({copy, 0, std::nullopt, {}});
    if (slots_.empty())
        return;
    slots_[0].ExpectedStart = startState;
    for (std::size_t k = 1; k < slots_.size(); ++k) {
        TRandomGenerator expected(slots_[k - 1].ExpectedStart);
        expected.Skip(kPassingCopyDraws);
        slots_[k].ExpectedStart = expected.State();
    }
    const auto aheadOfTime = static_cast<std::size_t>(
        std::ranges::count_if(slots_, [](const TSlot& slot) { return !slot.Copy.OnTakersThread; }));
    const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), aheadOfTime);
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers_.emplace_back([this] { Work(); });
}

TValidationWorkers::~TValidationWorkers() {
    {
        // Setting the flag under the mutex keeps a worker from testing it, missing the
        // notification and then sleeping through the join.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

bool TValidationWorkers::HasVerdictFromExpectedStart(std::size_t k) const {
    const TSlot& slot = slots_[k];
    // A changed expected start leaves the old verdict in its slot, so having a verdict is not
    // enough: its start must match too.
    return slot.Verdict && slot.Verdict->StartState == slot.ExpectedStart;
}

void TValidationWorkers::ExpectAfter(std::size_t from) {
    for (std::size_t k = from + 1; k < slots_.size(); ++k) {
        TRandomGenerator expected(slots_[k - 1].ExpectedStart);
        if (HasVerdictFromExpectedStart(k - 1))
            expected = TRandomGenerator(slots_[k - 1].Verdict->EndState);
        else
            expected.Skip(kPassingCopyDraws);
        // An unchanged start means that copy's own verdict still counts as it did, so no later
        // start can move. If copy 2 ends where predicted, the loop stops at copy 3.
        if (slots_[k].ExpectedStart == expected.State())
            return; // the rest follows from this start as before
        slots_[k].ExpectedStart = expected.State();
    }
}

std::optional<std::size_t> TValidationWorkers::NextToValidate() const {
    for (std::size_t k = taken_; k < slots_.size(); ++k) {
        const TSlot& slot = slots_[k];
        // Looking for this very start in UnderWay lets a second worker begin a copy again from a
        // corrected start while the outdated run is still going.
        if (slot.Copy.OnTakersThread || HasVerdictFromExpectedStart(k) ||
            std::ranges::find(slot.UnderWay, slot.ExpectedStart) != slot.UnderWay.end())
            continue;
        return k;
    }
    return std::nullopt;
}

void TValidationWorkers::Work() {
    PrepareWorkerThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        std::optional<std::size_t> next;
        // The predicate runs with the mutex held, so the copy it finds is still the right one when
        // the wait returns.
        changed_.wait(lock, [&] { return stopping_ || (next = NextToValidate()); });
        if (stopping_)
            return;
        TSlot& slot = slots_[*next];
        const std::uint32_t start = slot.ExpectedStart;
        slot.UnderWay.push_back(start);
        lock.unlock();
        TCopyVerdict verdict = ValidateCopy(testSets_, slot.Copy.Candidate, start, boxesShown_);
        lock.lock();
        slot.UnderWay.erase(std::ranges::find(slot.UnderWay, start));
        // A verdict from a start that is no longer expected is of no use.
        if (*next >= taken_ && start == slot.ExpectedStart) {
            slot.Verdict = std::move(verdict);
            ExpectAfter(*next);
        }
        changed_.notify_all();
    }
}

TCopyVerdict TValidationWorkers::Take() {
    std::unique_lock lock(mutex_);
    const std::size_t k = taken_;
    // Taking more copies than the list holds throws std::out_of_range here, before anything has
    // changed.
    TSlot& slot = slots_.at(k);
    if (slot.Copy.OnTakersThread) {
        const std::uint32_t start = slot.ExpectedStart;
        lock.unlock();
        TCopyVerdict verdict = ValidateCopy(testSets_, slot.Copy.Candidate, start, boxesShown_);
        lock.lock();
        slot.Verdict = std::move(verdict);
    } else {
        changed_.wait(lock, [&] { return HasVerdictFromExpectedStart(k); });
    }
    // The expected start of copy k was settled when copy k - 1 was taken; now copy k + 1's is.
    ExpectAfter(k);
    ++taken_;
    TCopyVerdict verdict = std::move(*slot.Verdict);
    slot.Verdict.reset();
    lock.unlock();
    changed_.notify_all();
    // The copy already counts as taken at this point, so after an exception the following call
    // goes on with the next one.
    if (verdict.Error)
        std::rethrow_exception(verdict.Error);
    return verdict;
}

std::size_t TValidationWorkers::CopiesDone() {
    const std::lock_guard lock(mutex_);
    std::size_t done = taken_;
    for (std::size_t k = taken_; k < slots_.size(); ++k)
        done += HasVerdictFromExpectedStart(k) ? 1 : 0;
    return done;
}

} // namespace glyphtrace
