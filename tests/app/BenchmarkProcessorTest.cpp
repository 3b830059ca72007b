// The processor the benchmarks run on (setting and switch P), that only the measurements are
// pinned, and the word on unsteady copies.

#include "BenchmarkProgress.h"
#include "BrokenCandidates.h"
#include "FormFixture.h"
#include "ScriptedCounter.h"
#include "ThreadAffinity.h"

#include <algorithm>
#include <map>
#include <sstream>

using namespace glyphtrace;

namespace {

// The platform's counter, or a script, noting the thread's processors at every reading: the
// readings lie inside the pinned measurement.
class AffinityNotingCounter : public ScriptedCounter {
public:
    // The real frequency is handed on even when the readings are scripted, so a script can be
    // written in ticks of this machine's own clock and still come out as milliseconds in the
    // report.
    bool QueryFrequency(std::int64_t& frequency) override { return PerformanceCounter().QueryFrequency(frequency); }
    bool QueryCounter(std::int64_t& count) override {
        // Noted before the reading is given, so entry n of Seen belongs to reading n. With
        // Readings empty the platform's counter answers, otherwise the script.
        Seen.push_back(CallingThreadProcessors());
        return Readings.empty() ? PerformanceCounter().QueryCounter(count) : ScriptedCounter::QueryCounter(count);
    }
    std::vector<std::vector<unsigned>> Seen;
};

class BenchmarkProcessorTest : public FormFixture {
protected:
    void TearDown() override {
        // One test narrows the thread to a single processor. Without this step the next test would
        // take that narrowed set for its own `allowed`.
        SetCallingThreadProcessors(allowed);
        FormFixture::TearDown();
    }
    static void RegisterOnly(std::initializer_list<TGlyphtraceFunction> candidates) {
        // Emptied first, so that the commands run over these candidates alone. The numbers start
        // at 1 and follow the order given, which expected names such as Glyphtrace_ZZZ_Pas_3_a
        // count on.
        KeepFirstEntries(0);
        int number = 1;
        for (const TGlyphtraceFunction candidate : candidates)
            RegisterFunction("Glyphtrace_ZZZ_Pas_" + std::to_string(number++) + "_a", candidate);
    }
    // The counter goes in by reference, so the tests declare it before the form and the form is
    // destroyed first.
    std::unique_ptr<TMainForm> StartFormOn(TCounter& counter, std::vector<std::string> arguments = {}) {
        auto form = std::make_unique<TMainForm>(toolkit, std::move(arguments), counter);
        form->HandleEvent([&form] { form->FormCreate(); });
        return form;
    }
    // Recorded probe timings: every processor 100 ticks, but `fast` 50.
    static std::function<std::int64_t(unsigned)> ProbeFavouring(std::vector<unsigned> fast,
                                                                std::vector<unsigned>* probed) {
        // `fast` is copied into the closure because the form calls it after this function has
        // returned; `probed` is only pointed to and has to live as long as the probe may be
        // called.
        return [fast, probed](unsigned processor) -> std::int64_t {
            probed->push_back(processor);
            EXPECT_EQ(CallingThreadProcessors(), std::vector<unsigned>{processor}) << "probed where it runs";
            return std::ranges::find(fast, processor) != fast.end() ? 50 : 100;
        };
    }
    // Read while the fixture is constructed, before a test body can change the affinity.
    const std::vector<unsigned> allowed = CallingThreadProcessors();
};

TEST_F(BenchmarkProcessorTest, EachSettingPinsTheMeasurementOrLeavesItAnywhereAndIsNeverWritten) {
    ASSERT_FALSE(allowed.empty());
    // With two processors or more, the second fastest ties with the last: the lower one wins.
    const std::vector<unsigned> fast =
        allowed.size() > 2 ? std::vector<unsigned>{allowed.back(), allowed[1]} : std::vector<unsigned>{allowed.back()};
    const unsigned chosen = allowed.size() > 2 ? allowed[1] : allowed.back();
    const unsigned beyond = ConfiguredProcessorCount();
    const struct {
        std::string File;
        std::optional<unsigned> Pinned;
        std::string Problem; // a part of the one message
    } cases[] = {
        {"[Settings]\nSelectedFunction=0\n", std::nullopt, ""},
        {"[Benchmark]\nProcessor=\n", std::nullopt, ""},
        {"[Benchmark]\nProcessor=" + std::to_string(allowed.back()) + "\n", allowed.back(), ""},
        {"[Benchmark]\nProcessor = auto\n", chosen, ""},
        {"[Benchmark]\nProcessor=Auto\r\n", chosen, ""},
        {"[Benchmark]\nProcessor=fastest\n", std::nullopt, "\"fastest\" is neither a processor number nor \"auto\""},
        {"[Benchmark]\nProcessor=" + std::to_string(beyond) + "\n", std::nullopt, "is not a processor of this machine"},
    };
    RegisterOnly({&Broken_FaultsAlways});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        toolkit.Errors.clear();
        work.Write("config/GlyphtraceBV.Ini", c.File);
        AffinityNotingCounter counter;
        auto form = StartFormOn(counter);
        std::vector<unsigned> probed;
        form->BenchmarkSession.ProcessorProbe = ProbeFavouring(fast, &probed);
        std::vector<std::vector<unsigned>> atRepaint;
        toolkit.OnRepaint = [&] { atRepaint.push_back(CallingThreadProcessors()); };

        for (int run = 0; run < 2; ++run)
            form->HandleEvent([&] { form->BenchmarkButtonClick(); });
        toolkit.OnRepaint = nullptr;

        ASSERT_EQ(form->ReportRichEdit.Lines().size(), 2u);
        EXPECT_EQ(form->ReportRichEdit.Lines()[0], "Glyphtrace_ZZZ_Pas_1_a\tFailed\t9999\t9999\t9999");
        ASSERT_EQ(counter.Seen.size(), 2u); // one reading per benchmark, then the fault
        for (const auto& seen : counter.Seen)
            EXPECT_EQ(seen, c.Pinned ? std::vector<unsigned>{*c.Pinned} : allowed);
        for (const auto& seen : atRepaint)
            EXPECT_EQ(seen, allowed) << "the window is never pinned";
        EXPECT_EQ(CallingThreadProcessors(), allowed);
        const bool automatic = c.File.find("uto") != std::string::npos;
        // A faulting copy is not probed again afterwards: the fault would only repeat.
        EXPECT_EQ(probed.size(), automatic ? 2 * allowed.size() : 0u) << "auto chooses before every measurement";
        EXPECT_EQ(form->StatusBar1.SimpleText,
                  "Benchmark: Glyphtrace_ZZZ_Pas_1_a" +
                      (c.Pinned ? ", processor " + std::to_string(*c.Pinned) : std::string()));
        if (c.Problem.empty()) {
            EXPECT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
        } else {
            ASSERT_EQ(toolkit.Errors.size(), 1u) << "said once, not at every command";
            EXPECT_NE(toolkit.Errors[0].find(c.Problem), std::string::npos) << toolkit.Errors[0];
        }
        EXPECT_EQ(SettingsText(), c.File) << "reading leaves the file as it was";
    }
}

TEST_F(BenchmarkProcessorTest, AProcessorOutsideTheAllowedSetIsRefusedOnceAndTheRunGoesOnAnywhere) {
    RegisterOnly({&Broken_FaultsAlways});
    // With two processors or more the last one exists but is shut out by the next line. With a
    // single one there is none to spare, so a number past the configured ones is used.
    const unsigned outside = allowed.size() > 1 ? allowed.back() : ConfiguredProcessorCount();
    SetCallingThreadProcessors({allowed.front()});
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=" + std::to_string(outside) + "\n");
    AffinityNotingCounter counter;
    auto form = StartFormOn(counter);
    // Benchmark All adds one row and Bench Test three, one for each of its passes: four rows and,
    // at one reading per faulting measurement, four readings. The message must still come just
    // once over both commands.
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    form->HandleEvent([&] { form->BenchTestButtonClick(); });
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_NE(toolkit.Errors[0].find("\"" + std::to_string(outside) + "\" is not a processor"), std::string::npos)
        << toolkit.Errors[0];
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 4u);
    ASSERT_EQ(counter.Seen.size(), 4u);
    // "Anywhere" is the set the thread came with, here one processor, not the whole machine.
    for (const auto& seen : counter.Seen)
        EXPECT_EQ(seen, std::vector<unsigned>{allowed.front()});
    EXPECT_EQ(form->StatusBar1.SimpleText, "Bench Test Completed");
}

TEST_F(BenchmarkProcessorTest, SwitchPMeansAutoForTheRunWithoutTouchingTheFile) {
    RegisterOnly({&Broken_FaultsAlways});
    for (const char* argument : {"/P", "-p"}) {
        SCOPED_TRACE(argument);
        toolkit.Errors.clear();
        const std::string file = "[Benchmark]\nProcessor=junk\n";
        work.Write("config/GlyphtraceBV.Ini", file);
        AffinityNotingCounter counter;
        auto form = StartFormOn(counter, {argument});
        std::vector<unsigned> probed;
        form->BenchmarkSession.ProcessorProbe = ProbeFavouring({allowed.back()}, &probed);
        form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
        EXPECT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
        EXPECT_EQ(probed, allowed);
        ASSERT_EQ(counter.Seen.size(), 1u);
        EXPECT_EQ(counter.Seen[0], std::vector<unsigned>{allowed.back()});
        EXPECT_EQ(form->StatusBar1.SimpleText, "Benchmark All Completed, processor " + std::to_string(allowed.back()));
        EXPECT_EQ(SettingsText(), file);
    }
    // "/Px" and a bare "P" are no switch P.
    work.Write("config/GlyphtraceBV.Ini", "");
    ScriptedCounter counter;
    const TProcessorResolution placement = StartFormOn(counter, {"/Px", "P"})->BenchmarkSession.Settings.Placement;
    EXPECT_FALSE(placement.Auto || placement.Processor);
}

// Read with the other settings at start-up, so a run that only validates hears of it too.
TEST_F(BenchmarkProcessorTest, AnUnattendedRunSaysItOnStandardErrorInsteadOfABox) {
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=x\nMethod=fastest\n");
    EXPECT_EQ(StandardErrorOfUnattendedStart(),
              "Benchmark Processor \"x\" is neither a processor number nor \"auto\"; the benchmarks run on any "
              "processor\nBenchmark Method \"fastest\" is neither \"spec\" nor \"relative\"; the benchmarks use "
              "\"spec\"\n");
}

// Three copies, pinned: one faults, one runs steadily, one's SubBench2 runs spread. Each real block
// runs in full (about a second per copy); the counter decides what the timings are.
TEST_F(BenchmarkProcessorTest, AffinityComesBackAfterEachCopyFailedOrNotAndUnsteadyCopiesAreNamed) {
    // Copies 2 and 3 are the same routine under two names; nothing but the scripted readings makes
    // their results differ.
    RegisterOnly({&Broken_FaultsAlways, &Broken_AlwaysOne, &Broken_AlwaysOne});
    const unsigned pinned = allowed.back();
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=" + std::to_string(pinned) + "\n");
    AffinityNotingCounter counter;
    // Twenty timings make one measurement: ten runs of SubBench1, then ten of SubBench2.
    std::vector<std::int64_t> steady(20, 1'000'000);
    std::vector<std::int64_t> spread(steady);
    // Runs 12 to 19 are eight of SubBench2's ten. Runs 10 and 11 stay at 1,000,000 as the fastest,
    // while the median becomes 1,200,000, well over the 5 % beyond which a copy counts as
    // unsteady.
    for (std::size_t r = 12; r < 20; ++r)
        spread[r] = 1'200'000; // SubBench2: median 20 % above its fastest
    counter.Readings = {5};    // the faulting copy's one reading
    // The script is one long queue without marks between copies, so the order here has to be the
    // one in which Benchmark All runs them.
    for (const auto* timings : {&steady, &spread})
        for (const std::int64_t reading : ScriptedCounter::ReadingsFor(*timings))
            counter.Readings.push_back(reading);
    auto form = StartFormOn(counter);
    std::ostringstream progress;
    form->ProgressLog = &progress;
    std::map<std::string, std::vector<unsigned>> statusAndAffinityAtRepaint;
    toolkit.OnRepaint = [&] { statusAndAffinityAtRepaint[form->StatusBar1.SimpleText] = CallingThreadProcessors(); };

    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });

    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    // Equal counts mean the script was used up exactly; one reading too many or too few would
    // shift the timings of the copies after it.
    EXPECT_EQ(counter.Reads, counter.Readings.size());
    // One reading for the faulting copy, then two copies with 20 timings of two readings each: 1 +
    // 40 + 40 = 81.
    ASSERT_EQ(counter.Seen.size(), 81u);
    for (const auto& seen : counter.Seen)
        EXPECT_EQ(seen, std::vector<unsigned>{pinned});
    for (const auto& [status, affinity] : statusAndAffinityAtRepaint)
        EXPECT_EQ(affinity, allowed) << status;
    EXPECT_EQ(CallingThreadProcessors(), allowed);

    const std::string where = ", processor " + std::to_string(pinned);
    const auto shown = [&](const std::string& status) { return statusAndAffinityAtRepaint.count(status) == 1; };
    EXPECT_TRUE(shown("Benchmark All: 1 of 3, Glyphtrace_ZZZ_Pas_1_a" + where));
    // Start and end are looked at separately because an estimate of the time left may stand
    // between them.
    const auto marked = [&](int number) {
        for (const auto& [status, affinity] : statusAndAffinityAtRepaint)
            if (status.starts_with("Benchmark All: " + std::to_string(number) + " of 3,") &&
                status.ends_with(" - unsteady: its runs spread over 5 %"))
                return true;
        return false;
    };
    EXPECT_FALSE(marked(1));
    EXPECT_FALSE(marked(2));
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(form->StatusBar1.SimpleText,
              "Benchmark All Completed" + where + ", 1 copy unsteady: Glyphtrace_ZZZ_Pas_3_a");
    std::vector<std::string> lines;
    std::istringstream written(progress.str());
    for (std::string line; std::getline(written, line);)
        lines.push_back(line);
    // One line per copy, the failed one included, in the order they ran, so index n stands for
    // copy n + 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("(unsteady)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("(unsteady)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("_3_a\t"), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(" (unsteady)")) << lines[2];
    // The log keeps its format: rows only.
    for (const auto& row : form->ReportRichEdit.Lines())
        EXPECT_EQ(row.find("unsteady"), std::string::npos) << row;
}

// "auto", two copies: the first measures steadily, but its processor is found slowed down afterwards;
// the second's runs spread every time. Each copy is measured again on the processor chosen afresh,
// the second at most three times; each row keeps its fastest measurement. Each real block runs in
// full (about a second per measurement); the counter decides what the timings are.
TEST_F(BenchmarkProcessorTest, AutoMeasuresADisturbedCopyAgainOnAFreshChoiceAndKeepsItsFastestMeasurement) {
    RegisterOnly({&Broken_AlwaysOne, &Broken_AlwaysOne});
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=auto\n");
    AffinityNotingCounter counter;
    std::int64_t frequency = 0;
    ASSERT_TRUE(counter.QueryFrequency(frequency));
    const std::int64_t millisecond = frequency / 1000;
    // Both sub-benchmarks' ten runs at `ms` milliseconds; SubBench1's last eight twice as long when unsteady.
    const auto measurement = [&](std::int64_t ms, bool unsteady) {
        std::vector<std::int64_t> timings(2 * BenchRuns, ms * millisecond);
        for (std::size_t r = 2; unsteady && r < BenchRuns; ++r)
            timings[r] *= 2;
        return ScriptedCounter::ReadingsFor(timings);
    };
    const struct {
        std::int64_t Ms;
        bool Unsteady;
        unsigned Favoured;            // the processor whose probe is fastest when this measurement is chosen
        std::int64_t ProbeAfterwards; // the chosen one's probe after it: 50 as chosen, 100 slowed down
    } script[] = {
        {300, false, allowed.back(), 100}, // copy 1: steady, slowed down
        {320, false, allowed.front(), 50}, // copy 1 again: steady, but slower; the first is kept
        {310, true, allowed.back(), 50},   // copy 2: unsteady three times; the fastest is kept
        {280, true, allowed.front(), 50},  {290, true, allowed.back(), 50},
    };
    for (const auto& step : script)
        for (const std::int64_t reading : measurement(step.Ms, step.Unsteady))
            counter.Readings.push_back(reading);
    auto form = StartFormOn(counter);
    std::vector<unsigned> probed;
    std::size_t probes = 0;
    form->BenchmarkSession.ProcessorProbe = [&](unsigned processor) -> std::int64_t {
        EXPECT_EQ(CallingThreadProcessors(), std::vector<unsigned>{processor}) << "probed where it runs";
        probed.push_back(processor);
        const std::size_t step = probes / (allowed.size() + 1);
        const bool afterwards = probes++ % (allowed.size() + 1) == allowed.size();
        if (step >= std::size(script))
            return 100;
        return afterwards ? script[step].ProbeAfterwards : processor == script[step].Favoured ? 50 : 100;
    };
    std::ostringstream progress;
    form->ProgressLog = &progress;
    std::vector<std::pair<std::string, std::vector<unsigned>>> statusAndAffinityAtRepaint;
    toolkit.OnRepaint = [&] {
        statusAndAffinityAtRepaint.emplace_back(form->StatusBar1.SimpleText, CallingThreadProcessors());
    };

    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });

    ASSERT_TRUE(toolkit.Errors.empty()) << toolkit.Errors[0];
    EXPECT_EQ(counter.Reads, counter.Readings.size()) << "five measurements";
    EXPECT_EQ(probed.size(), std::size(script) * (allowed.size() + 1));
    ASSERT_EQ(counter.Seen.size(), counter.Readings.size());
    for (std::size_t reading = 0; reading < counter.Seen.size(); ++reading)
        EXPECT_EQ(counter.Seen[reading], std::vector<unsigned>{script[reading / (4 * BenchRuns)].Favoured})
            << "reading " << reading;
    for (const auto& [status, affinity] : statusAndAffinityAtRepaint)
        EXPECT_EQ(affinity, allowed) << status;
    EXPECT_EQ(CallingThreadProcessors(), allowed);

    const auto at = [](unsigned processor) { return ", processor " + std::to_string(processor); };
    const auto shown = [&](const std::string& start, const std::string& end) {
        return std::ranges::any_of(statusAndAffinityAtRepaint, [&](const auto& seen) {
            return seen.first.starts_with(start) && seen.first.ends_with(end);
        });
    };
    const std::string first = "Benchmark All: 1 of 2, Glyphtrace_ZZZ_Pas_1_a";
    const std::string second = "Benchmark All: 2 of 2, Glyphtrace_ZZZ_Pas_2_a";
    EXPECT_TRUE(shown(first + at(allowed.back()), at(allowed.back())));
    EXPECT_TRUE(shown(first + at(allowed.front()), at(allowed.front())));
    EXPECT_TRUE(shown(second + at(allowed.front()) + ", about ", " left - unsteady: its runs spread over 5 %"))
        << "the kept measurement's processor, marked";
    EXPECT_EQ(form->BenchmarkSession.ProcessorsUsed, (std::set<unsigned>{allowed.back(), allowed.front()}))
        << "the kept measurements', for the export";
    EXPECT_EQ(form->StatusBar1.SimpleText, "Benchmark All Completed" +
                                               ProcessorsText({allowed.back(), allowed.front()}) +
                                               ", 1 copy unsteady: Glyphtrace_ZZZ_Pas_2_a");
    // SubBench2 scales by 0.98.
    const std::vector<std::string> rows{"Glyphtrace_ZZZ_Pas_1_a\t", "Glyphtrace_ZZZ_Pas_2_a\t"};
    ASSERT_EQ(form->ReportRichEdit.Lines().size(), 2u);
    EXPECT_TRUE(form->ReportRichEdit.Lines()[0].starts_with(rows[1]) &&
                form->ReportRichEdit.Lines()[0].ends_with("\t280\t274\t554"))
        << form->ReportRichEdit.Lines()[0];
    EXPECT_TRUE(form->ReportRichEdit.Lines()[1].starts_with(rows[0]) &&
                form->ReportRichEdit.Lines()[1].ends_with("\t300\t294\t594"))
        << form->ReportRichEdit.Lines()[1];
    std::vector<std::string> lines;
    std::istringstream written(progress.str());
    for (std::string line; std::getline(written, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].find("\t594" + at(allowed.back()) + ", measured 2 times, about ") != std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with("\t554" + at(allowed.front()) + ", measured 3 times (unsteady)")) << lines[1];
}

} // namespace
