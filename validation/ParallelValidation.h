#pragma once
// Validate All's copies validated on several threads, handed out in list order
// exactly as one thread validating them one after the other would have made them.
//
// The one thing that ties the copies together is the generator: a copy's strings
// depend on how many draws every earlier copy made. A worker starts each copy
// from the state its predecessor is expected to leave: the predecessor's end
// state once that is known from the predecessor's own expected start, else the
// predecessor's expected start skipped ahead by kPassingCopyDraws. A verdict is
// handed out only when it was made from the state the earlier handed-out copies
// really left; when a copy drew a different number (it failed), the copies after
// it are validated again from the corrected states, by whichever worker is free.
//
// Copies outside the program's own file (rows of loaded libraries, which may
// keep state of their own) are never run ahead: each is validated once, on the
// thread that takes the verdicts, when its turn comes, from the settled state.
// So a library sees the calls, in the order and with the arguments, of the
// one-at-a-time run.
//
// A worker touches nothing but its own copy: its own cases object and host
// (every buffer a case builds), its own fault guard, watchdog region and
// floating-point state. What a copy would have shown (its failure boxes) comes
// back with its verdict for the taker to show.

#include "GlyphtraceCandidates.h"
#include "TestSets.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glyphtrace {

struct TCopyToValidate {
    TGlyphtraceFunction Candidate = nullptr;
    // Validated only on the taker's thread, once, from the settled state.
    bool OnTakersThread = false;
};

struct TCopyVerdict {
    bool Passed = false;
    // The texts of the failure boxes the copy showed, in order (none unless boxes are shown).
    std::vector<std::string> Boxes;
    std::uint32_t StartState = 0;
    std::uint32_t EndState = 0;
    // What escaped the validation that is no std::exception; Take raises it again.
    std::exception_ptr Error;
};

// One copy's validation as the window's loop makes it: RunValidations from `startState`, an
// exception counted as "Failed".
TCopyVerdict ValidateCopy(const std::vector<TTestSet>& testSets, TGlyphtraceFunction candidate,
                          std::uint32_t startState, bool boxesShown);

class TValidationWorkers {
public:
    // Starts `threads` workers (at least one) over `copies` from the generator state `startState`.
    // boxesShown: whether the failure boxes are shown (the check box, read once for the run).
    TValidationWorkers(const std::vector<TTestSet>& testSets, const std::vector<TCopyToValidate>& copies,
                       std::uint32_t startState, bool boxesShown, unsigned threads);
    // Lets the copies under way finish, drops the rest and joins the workers.
    ~TValidationWorkers();
    TValidationWorkers(const TValidationWorkers&) = delete;
    TValidationWorkers& operator=(const TValidationWorkers&) = delete;

    // The next copy's verdict, from the state the copies taken before it left; waits for it. Copies
    // are taken in list order, each once. Raises what escaped the copy's validation.
    TCopyVerdict Take();
    // The copies taken, and those after them whose verdict is made from their expected start: what
    // the workers have done, ahead of the taker too.
    std::size_t CopiesDone();

private:
    struct TSlot {
        TCopyToValidate Copy;
        std::uint32_t ExpectedStart = 0;
        std::optional<TCopyVerdict> Verdict; // the latest made from ExpectedStart, if any
        std::vector<std::uint32_t> UnderWay; // the starts workers are validating it from now
    };

    void Work();
    // The lowest copy not yet taken that no worker has made or is making from its expected start.
    std::optional<std::size_t> NextToValidate() const;
    // Recomputes the expected starts after copy `from`, stopping where they no longer change.
    void ExpectAfter(std::size_t from);
    bool HasVerdictFromExpectedStart(std::size_t k) const;

    const std::vector<TTestSet>& testSets_;
    const bool boxesShown_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TSlot> slots_;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace glyphtrace
