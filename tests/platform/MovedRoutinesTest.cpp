#include "MovedRoutines.h"

#include "MovableRoutine.h"
#include "SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

using namespace glyphtrace;

namespace {

using TRoutine = std::int32_t (*)(std::int32_t);

TRoutine Placed(std::size_t placement) {
    return TMovedRoutines::OfThisProcess().PlaceFunction(&MovableRoutine, placement);
}

std::uintptr_t AddressOf(TRoutine routine) { return reinterpret_cast<std::uintptr_t>(routine); }

TEST(MovedRoutines, AMovedRoutineKeepsItsAlignmentAndStillReachesItsCallAndItsData) {
    const std::uintptr_t original = AddressOf(&MovableRoutine);
    std::set<std::uintptr_t> inLine; // the address modulo 64
    for (const std::size_t placement : {0, 1, 2, 3, 77, 4095}) {
        const TRoutine moved = Placed(placement);
        SCOPED_TRACE(placement);
        EXPECT_NE(AddressOf(moved), original);
        EXPECT_EQ(AddressOf(moved) % 16, original % 16);
        EXPECT_EQ(moved(5), 115);
        EXPECT_EQ(moved(-110), 0);
        if (placement < 4)
            inLine.insert(AddressOf(moved) % 64);
    }
    EXPECT_EQ(inLine.size(), 4U); // four places in a row: the four positions in a 64-byte line
    // The same place in every process of a build: a place is where its number says.
    const std::uintptr_t first = AddressOf(Placed(1));
    Placed(2);
    EXPECT_EQ(AddressOf(Placed(1)), first);
    EXPECT_EQ(AddressOf(Placed(1 + TMovedRoutines::kPlaces)), first);
    EXPECT_EQ(MovableRoutine(1), 111); // the original is left as it was
}

TEST(MovedRoutines, CodeOutsideTheExecutableOrNotAFunctionStaysWhereItIs) {
    TMovedRoutines& moved = TMovedRoutines::OfThisProcess();
    const TSharedLibrary library = OpenSharedLibrary(GLYPHTRACE_GOOD_FIXTURE);
    const void* inLibrary = SharedLibrarySymbol(library, "GlyphtraceCandidateList");
    ASSERT_NE(inLibrary, nullptr);
    EXPECT_EQ(moved.Place(inLibrary, 1), inLibrary);
    const auto onTheHeap = std::make_unique<int>(0);
    EXPECT_EQ(moved.Place(onTheHeap.get(), 1), onTheHeap.get());
    const void* insideARoutine = reinterpret_cast<const char*>(&MovableRoutine) + 1;
    EXPECT_EQ(moved.Place(insideARoutine, 1), insideARoutine);
}

} // namespace
