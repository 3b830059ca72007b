// The processor the benchmarks run on (setting and switch P), that only the measurements are
// pinned, and the word on unsteady copies.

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
    bool QueryFrequency(std::int64_t& frequency) override { return PerformanceCounter().QueryFrequency(frequency); }
    bool QueryCounter(std::int64_t& count) override {
        Seen.push_back(CallingThreadProcessors());
        return Readings.empty() ? PerformanceCounter().QueryCounter(count) : ScriptedCounter::QueryCounter(count);
    }
    std::vector<std::vector<unsigned>> Seen;
};

class BenchmarkProcessorTest : public FormFixture {
protected:
    void TearDown() override {
        SetCallingThreadProcessors(allowed);
        FormFixture::TearDown();
    }
    static void RegisterOnly(std::initializer_list<TGlyphtraceFunction> candidates) {
        KeepFirstEntries(0);
        int number = 1;
        for (const TGlyphtraceFunction candidate : candidates)
            RegisterFunction("Glyphtrace_ZZZ_Pas_" + std::to_string(number++) + "_a", candidate);
    }
    std::unique_ptr<TMainForm> StartFormOn(TCounter& counter, std::vector<std::string> arguments = {}) {
        auto form = std::make_unique<TMainForm>(toolkit, std::move(arguments), counter);
        form->HandleEvent([&form] { form->FormCreate(); });
        return form;
    }
    // Recorded probe timings: every processor 100 ticks, but `fast` 50.
    static std::function<std::int64_t(unsigned)> ProbeFavouring(std::vector<unsigned> fast,
                                                                std::vector<unsigned>* probed) {
        return [fast, probed](unsigned processor) -> std::int64_t {
            probed->push_back(processor);
            EXPECT_EQ(CallingThreadProcessors(), std::vector<unsigned>{processor}) << "probed where it runs";
            return std::ranges::find(fast, processor) != fast.end() ? 50 : 100;
        };
    }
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
        form->ProcessorProbe = ProbeFavouring(fast, &probed);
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
        EXPECT_EQ(probed.size(), automatic ? 2 * allowed.size() : 0u) << "auto chooses at every command";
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
    const unsigned outside = allowed.size() > 1 ? allowed.back() : ConfiguredProcessorCount();
    SetCallingThreadProcessors({allowed.front()});
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=" + std::to_string(outside) + "\n");
    AffinityNotingCounter counter;
    auto form = StartFormOn(counter);
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    form->HandleEvent([&] { form->BenchTestButtonClick(); });
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_NE(toolkit.Errors[0].find("\"" + std::to_string(outside) + "\" is not a processor"), std::string::npos)
        << toolkit.Errors[0];
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 4u);
    ASSERT_EQ(counter.Seen.size(), 4u);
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
        form->ProcessorProbe = ProbeFavouring({allowed.back()}, &probed);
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
    EXPECT_EQ(StartFormOn(counter, {"/Px", "P"})->BenchmarkProcessorSetting, "");
}

TEST_F(BenchmarkProcessorTest, AnUnattendedRunSaysItOnStandardErrorInsteadOfABox) {
    RegisterOnly({&Broken_FaultsAlways});
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=x\n");
    auto form = StartForm();
    std::ostringstream progress;
    form->ProgressLog = &progress;
    form->HandleEvent([&] { form->BenchmarkAllButtonClick(&form->BenchmarkAllButton); });
    EXPECT_TRUE(toolkit.Errors.empty());
    EXPECT_EQ(progress.str().substr(0, progress.str().find('\n')),
              "Benchmark Processor \"x\" is neither a processor number nor \"auto\"; the benchmarks run on any "
              "processor");
}

// Three copies, pinned: one faults, one runs steadily, one's SubBench2 runs spread. Each real block
// runs in full (about a second per copy); the counter decides what the timings are.
TEST_F(BenchmarkProcessorTest, AffinityComesBackAfterEachCopyFailedOrNotAndUnsteadyCopiesAreNamed) {
    RegisterOnly({&Broken_FaultsAlways, &Broken_AlwaysOne, &Broken_AlwaysOne});
    const unsigned pinned = allowed.back();
    work.Write("config/GlyphtraceBV.Ini", "[Benchmark]\nProcessor=" + std::to_string(pinned) + "\n");
    AffinityNotingCounter counter;
    std::vector<std::int64_t> steady(20, 1'000'000);
    std::vector<std::int64_t> spread(steady);
    for (std::size_t r = 12; r < 20; ++r)
        spread[r] = 1'200'000; // SubBench2: median 20 % above its fastest
    counter.Readings = {5};    // the faulting copy's one reading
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
    EXPECT_EQ(counter.Reads, counter.Readings.size());
    ASSERT_EQ(counter.Seen.size(), 81u);
    for (const auto& seen : counter.Seen)
        EXPECT_EQ(seen, std::vector<unsigned>{pinned});
    for (const auto& [status, affinity] : statusAndAffinityAtRepaint)
        EXPECT_EQ(affinity, allowed) << status;
    EXPECT_EQ(CallingThreadProcessors(), allowed);

    const std::string where = ", processor " + std::to_string(pinned);
    const auto shown = [&](const std::string& status) { return statusAndAffinityAtRepaint.count(status) == 1; };
    EXPECT_TRUE(shown("Benchmark All: 1 of 3, Glyphtrace_ZZZ_Pas_1_a" + where));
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
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("(unsteady)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("(unsteady)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("_3_a\t"), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(" (unsteady)")) << lines[2];
    // The log keeps its format: rows only.
    for (const auto& row : form->ReportRichEdit.Lines())
        EXPECT_EQ(row.find("unsteady"), std::string::npos) << row;
}

} // namespace
