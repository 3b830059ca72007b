/*
 * Checks the texts that describe the machine and the program, and the measurement of the
 * processor's clock rate. Texts that depend on the system or the compiler are compared with a
 * second source: uname or the compiler's own macros. The clock tests hand TProcessorClock their
 * own sources, so the rate follows from made-up counts and not from elapsed time; the last one
 * measures the real clock.
 */
#include "SystemInfoUnit.h"

#include "OsError.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <cerrno>
#include <fstream>

using namespace glyphtrace;

namespace {

TEST(ExtensionsText, VendorNameThenTheUsableSimdExtensionsInOrder) {
    ProcessorFacts facts;
    EXPECT_EQ(ExtensionsText(facts), "Unknown");
    facts.Vendor = ProcessorVendor::Centaur;
    // The flags go in out of order, with CMOV and ThreeDNow among them: the text must bring its
    // own order and leave those two out. SSE comes later, to show that it lands between MMX and
    // SSE2.
    for (Extension flag : {Extension::SSE3, Extension::SSE2, Extension::MMX, Extension::CMOV, Extension::ThreeDNow})
        facts.Extensions.Include(flag);
    EXPECT_EQ(ExtensionsText(facts), "Centaur (VIA) MMX SSE2 SSE3");
    facts.Extensions.Include(Extension::SSE);
    EXPECT_EQ(ExtensionsText(facts), "Centaur (VIA) MMX SSE SSE2 SSE3");
}

TEST(BuildTexts, CompilerIsOneWordAndTheSettingsAreFixed) {
    const std::string compiler = CompilerText();
    EXPECT_EQ(compiler.find(' '), std::string::npos);
#if defined(__clang__)
    // With position 0, rfind can match at the start alone, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(compiler.rfind("Clang" + std::to_string(__clang_major__) + ".", 0), 0u) << compiler;
#else
    EXPECT_EQ(compiler.rfind("GCC" + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__), 0), 0u)
        << compiler;
#endif
    EXPECT_EQ(BuildSettingsText(), "R- Q- O+");
}

TEST(OsDescription, EditionThenSystemNameKernelNumbersAndVersion) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const std::string description = OsDescription();
    const std::string expectedTail = ") " + std::string(names.version);
    // For a description shorter than the tail, the unsigned subtraction below would wrap and
    // substr would throw.
    ASSERT_GE(description.size(), expectedTail.size());
    EXPECT_EQ(description.substr(description.size() - expectedTail.size()), expectedTail);
    const std::string release = names.release;
    // Keeps the leading digits and dots: a release of 6.5.0-14-generic gives 6.5.0. If there is
    // nothing else in the release, npos makes substr take it whole.
    const std::string numbers = release.substr(0, release.find_first_not_of("0123456789."));
    EXPECT_NE(description.find(" (" + std::string(names.sysname) + "." + numbers + ") "), std::string::npos)
        << description;
}

const std::string kUnversionedFile = GLYPHTRACE_UNVERSIONED_FIXTURE;
const std::string kMalformedNoteFile = GLYPHTRACE_MALFORMED_NOTE_FIXTURE;

TEST(FileVersionText, ReadsTheVersionNote) {
    VersionNumbers numbers{9, 9, 9, 9};
    // /proc/self/exe is the test program itself, so it has to be built with a version note of
    // 1.0.4.0. The nines set above would show if the call left the numbers unwritten.
    EXPECT_EQ(FileVersionText("/proc/self/exe", false, numbers), "1.0.4.0");
    EXPECT_EQ(numbers, (VersionNumbers{1, 0, 4, 0}));
    EXPECT_EQ(FileVersionText("/proc/self/exe", true, numbers), "1.0.4.0");
    EXPECT_EQ(ProgramVersionText(), "1.0.4");
}

TEST(FileVersionText, FilesWithoutAWholeRecord) {
    const TempFolder folder;
    folder.Write("not-an-executable.txt", "Glyphtrace 1.0.4\r\n");
    ASSERT_EQ(folder.Read("not-an-executable.txt"), "Glyphtrace 1.0.4\r\n");
    const std::string textFile = folder.Path() + "/not-an-executable.txt";
    for (const std::string& file : {kUnversionedFile, textFile, std::string("/nonexistent/GlyphtraceBV")}) {
        VersionNumbers numbers{9, 9, 9, 9};
        EXPECT_EQ(FileVersionText(file, false, numbers), "No version info") << file;
        EXPECT_EQ(numbers, VersionNumbers{}) << file;
    }
    VersionNumbers numbers{9, 9, 9, 9};
    // Told apart from the files above by its empty text; the numbers are reset all the same.
    EXPECT_EQ(FileVersionText(kMalformedNoteFile, false, numbers), "") << "a record that cannot be looked up";
    EXPECT_EQ(numbers, VersionNumbers{});
}

// A counter that advances one count per read, and a time-stamp counter that
// advances 7 ticks per count read.
struct TFakeClock {
    // The sources hold a pointer to this object, even when the TClockSources is copied, so it must
    // stay in place and outlive the clocks that use them. A failing read leaves Count alone, and
    // reading the ticks does not advance it.
    TClockSources Sources() {
        return {[this](std::int64_t& count) {
                    ++Reads;
                    if (CounterFails) {
                        errno = EINVAL;
                        return false;
                    }
                    count = ++Count;
                    return true;
                },
                [this](std::int64_t& frequency) {
                    frequency = Frequency;
                    return true;
                },
                [this] { return static_cast<std::uint64_t>(Count) * 7; }};
    }
    std::int64_t Frequency = 1000;
    std::int64_t Count = 0;
    int Reads = 0;
    bool CounterFails = false;
};

TEST(ProcessorClock, MeasuresTicksPerCountOnceThenKeepsTheRate) {
    TFakeClock fake;
    TProcessorClock clock(fake.Sources());
    // Warm-up to count 501, start at 502, end at 752: 250 counts of 7 ticks, 1000 counts per second.
    EXPECT_DOUBLE_EQ(clock.Hz(), 7000.0);
    EXPECT_EQ(fake.Count, 752);
    const int reads = fake.Reads;
    EXPECT_DOUBLE_EQ(clock.Hz(), 7000.0);
    EXPECT_EQ(fake.Reads, reads) << "the second call must not measure again";
}

TEST(ProcessorClock, ACounterFailureRaisesTheSystemError) {
    TFakeClock fake;
    fake.CounterFails = true;
    TProcessorClock clock(fake.Sources());
    try {
        clock.Hz();
        FAIL() << "no error";
    } catch (const EOsError& error) {
        EXPECT_EQ(error.ErrorCode, EINVAL);
        EXPECT_NE(std::string(error.what()).find("Invalid argument"), std::string::npos) << error.what();
    }
    fake.CounterFails = false;
    EXPECT_DOUBLE_EQ(clock.Hz(), 7000.0) << "a failed measurement is not cached";

    TFakeClock other;
    TClockSources noFrequency = other.Sources();
    noFrequency.Frequency = [](std::int64_t&) {
        errno = ENOSYS;
        return false;
    };
    EXPECT_THROW(TProcessorClock(noFrequency).Hz(), EOsError);
}

TEST(ProcessorClock, APauseDuringTheMeasurementDoesNotWrapTheProduct) {
    // A 10^9 counter and a 3 GHz time-stamp counter; the read after the start
    // comes 10 s late, so ticks times frequency passes 2^64.
    constexpr std::int64_t kFrequency = 1'000'000'000;
    std::int64_t count = 0;
    std::int64_t start = -1;
    const TClockSources sources{[&](std::int64_t& now) {
                                    // True just for the first counter read after the first tick
                                    // read, while count still equals the value noted there. Other
                                    // reads advance by a tenth of a second.
                                    const bool paused = start >= 0 && count == start;
                                    count += paused ? 10 * kFrequency : kFrequency / 10;
                                    now = count;
                                    return true;
                                },
                                [](std::int64_t& frequency) {
                                    frequency = kFrequency;
                                    return true;
                                },
                                [&] {
                                    if (start < 0)
                                        start = count;
                                    return static_cast<std::uint64_t>(count) * 3;
                                }};
    // The pause alone makes 10^10 counts and 3 * 10^10 ticks. Times the frequency that is 3 *
    // 10^19, above 2^64 at about 1.8 * 10^19; divided by the counts it must still give 3 * 10^9.
    EXPECT_DOUBLE_EQ(TProcessorClock(sources).Hz(), 3e9);
}

TEST(ProcessorClock, TheProcessClockIsMeasuredOnce) {
    const double first = ProcessorClockHz();
    EXPECT_GT(first, 1e8);
    EXPECT_EQ(ProcessorClockHz(), first);
}

} // namespace
