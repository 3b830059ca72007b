/*
 * Checks page protection on real mapped memory, reading it through Guarded so that a processor
 * fault arrives as an exception the test can expect.
 */
#include "FaultGuard.h"
#include "PageProtection.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace glyphtrace;

namespace {

std::uint8_t Touch(const volatile std::uint8_t* address) {
    return Guarded([=] { return *address; });
}

TEST(PageProtection, APageMadeInaccessibleFaultsAndReadWriteGivesItBack) {
    const std::size_t page = SystemPageSize();
    // Three pages leave a mapped neighbour on each side of the middle one, so middle - 1 may be
    // read.
    TMappedPages pages(3 * page);
    unsigned char* middle = pages.Start() + page;
    middle[0] = 42;
    ProtectPages(middle, page, TPageAccess::NoAccess);
    EXPECT_THROW(Touch(middle), EProcessorFault);
    EXPECT_EQ(Touch(middle - 1), 0); // the page before stays readable
    ProtectPages(middle, page, TPageAccess::ReadWrite);
    // The 42 stored before access was taken away is still there.
    EXPECT_EQ(Touch(middle), 42);
    middle[1] = 7; // writable again
}

TEST(PageProtection, ARefusedChangeRaisesTheOperatingSystemError) {
    const std::size_t page = SystemPageSize();
    TMappedPages pages(page);
    EXPECT_THROW(ProtectPages(pages.Start() + 1, page, TPageAccess::NoAccess), std::runtime_error); // not aligned
}

} // namespace
