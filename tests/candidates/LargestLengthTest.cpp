// Every family on a string of the largest length, 2^31 - 1, scanned near its
// end: a position counter that wraps past 2^31 - 1 walks off the string.
#include "CandidateFamilies.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace glyphtrace;

namespace {

constexpr std::int32_t kLargestLength = std::numeric_limits<std::int32_t>::max();

// Header page, the string and its zero byte ending exactly at an inaccessible
// page. Untouched pages are never backed, so only two pages cost memory.
class LargestString {
public:
    LargestString() {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = page_ + (std::size_t{1} << 31) + page_;
        void* mapping =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED)
            return;
        mapping_ = static_cast<std::uint8_t*>(mapping);
        data_ = mapping_ + page_;
        std::memcpy(data_ - 4, &kLargestLength, sizeof kLargestLength);
        if (mprotect(mapping_ + size_ - page_, page_, PROT_NONE) != 0)
            std::abort();
    }
    ~LargestString() {
        if (mapping_)
            munmap(mapping_, size_);
    }
    LargestString(const LargestString&) = delete;
    LargestString& operator=(const LargestString&) = delete;

    bool Mapped() const { return mapping_ != nullptr; }
    void Set(std::int32_t position, std::uint8_t byte) { data_[position - 1] = byte; }
    const std::uint8_t* Data() const { return data_; }

private:
    std::size_t page_ = 0;
    std::size_t size_ = 0;
    std::uint8_t* mapping_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

struct NearEndCall {
    std::uint8_t SearchChar;
    std::int32_t StartPos;
    std::int32_t Expected;
};

TEST(LargestLengthDeathTest, EveryCopyStopsAtTheLastPosition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a forked child loses what it printed
    GlyphtraceBuildFoldTables();
    LargestString s;
    if (!s.Mapped())
        GTEST_SKIP() << "cannot reserve 2 GiB of address space";
    const std::int32_t L = kLargestLength;
    s.Set(L - 30, 'q');
    const NearEndCall calls[] = {{'x', L, 0},      {'x', L - 1, 0},       {'x', L - 20, 0},
                                 {'x', L - 40, 0}, {'Q', L - 40, L - 30}, {'x', L - 29, 0}};
    // Faults end the child; the name printed last says which copy.
    EXPECT_EXIT(
        {
            bool allRight = true;
            for (const auto& family : CandidateFamilies())
                for (std::size_t copy = 0; copy < family.Copies.size(); ++copy)
                    for (const auto& call : calls) {
                        std::fprintf(stderr, "%s from %d\n", family.CopyName(copy).c_str(), call.StartPos);
                        const std::int32_t result = family.Copies[copy](call.SearchChar, s.Data(), call.StartPos);
                        if (result != call.Expected) {
                            std::fprintf(stderr, "  gave %d, expected %d\n", result, call.Expected);
                            allRight = false;
                        }
                    }
            std::exit(allRight ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
