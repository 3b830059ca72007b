/*
 * Tests how SortFunctionEntries() arranges the shared FunctionEntries list by the parts of each
 * name: author, tag, number and copy letter. A test registers names in a chosen order, sorts, and
 * reads the names back. The fixture empties the list before and after each test, so rows do not
 * leak from one test into another.
 */
#include "FunctionRegistry.h"
#include "SortFunctionEntries.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

// Gives each row a valid function pointer; the tests compare names alone.
std::int32_t Dummy(std::uint8_t, const std::uint8_t*, std::int32_t) { return 0; }

class SortFunctionEntriesTest : public testing::Test {
protected:
    void SetUp() override { FunctionEntries.clear(); }
    void TearDown() override { FunctionEntries.clear(); }

    static void Register(std::initializer_list<const char*> names) {
        for (const char* name : names)
            RegisterFunction(name, &Dummy);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : FunctionEntries)
            names.push_back(entry.Name);
        return names;
    }
};

// As text, 10 would come before 9. Pas_17 still leads both SSE2 rows because the tag is decided
// before the number.
TEST_F(SortFunctionEntriesTest, VariantNumbersCompareAsNumbers) {
    Register(
        {"Glyphtrace_RSK_IA32_2_a", "Glyphtrace_QRV_SSE2_10_a", "Glyphtrace_QRV_SSE2_9_a", "Glyphtrace_QRV_Pas_17_a"});
    SortFunctionEntries();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Glyphtrace_QRV_Pas_17_a", "Glyphtrace_QRV_SSE2_9_a",
                                                 "Glyphtrace_QRV_SSE2_10_a", "Glyphtrace_RSK_IA32_2_a"}));
}

// QR, QRV and QRVX share a prefix, and the shorter author has to come first. Within QRV the tags
// follow a rank that is not alphabetical: Pas, IA32, MMX, SSE, SSE2, SSE3.
TEST_F(SortFunctionEntriesTest, OrdersByAuthorThenTagThenNumberKeepingCopiesInOrder) {
    Register({"Glyphtrace_TMW_Pas_11_a", "Glyphtrace_TMW_Pas_11_b", "Glyphtrace_QRV_SSE3_3_a",
              "Glyphtrace_QRV_IA32_16_a", "Glyphtrace_QRV_SSE_1_a", "Glyphtrace_QRV_MMX_4_a", "Glyphtrace_QRV_SSE2_7_a",
              "Glyphtrace_QRV_Pas_10_a", "Glyphtrace_RSK_Pas_1_a", "Glyphtrace_QRVX_Pas_1_a", "Glyphtrace_QR_Pas_1_a"});
    SortFunctionEntries();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Glyphtrace_QR_Pas_1_a", "Glyphtrace_QRV_Pas_10_a", "Glyphtrace_QRV_IA32_16_a",
                                        "Glyphtrace_QRV_MMX_4_a", "Glyphtrace_QRV_SSE_1_a", "Glyphtrace_QRV_SSE2_7_a",
                                        "Glyphtrace_QRV_SSE3_3_a", "Glyphtrace_QRVX_Pas_1_a", "Glyphtrace_RSK_Pas_1_a",
                                        "Glyphtrace_TMW_Pas_11_a", "Glyphtrace_TMW_Pas_11_b"}));
}

// NEON has no rank, so it keeps its place at the front, and only the ranked rows behind it are put
// in order: IA32_4 moves ahead of SSE_3.
TEST_F(SortFunctionEntriesTest, AnUnknownTagIsNeverSwappedPastInTheTagPass) {
    Register(
        {"Glyphtrace_QRV_NEON_1_a", "Glyphtrace_QRV_Pas_2_a", "Glyphtrace_QRV_SSE_3_a", "Glyphtrace_QRV_IA32_4_a"});
    SortFunctionEntries();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Glyphtrace_QRV_NEON_1_a", "Glyphtrace_QRV_Pas_2_a",
                                                 "Glyphtrace_QRV_IA32_4_a", "Glyphtrace_QRV_SSE_3_a"}));
}

// AVX2_1_b was registered before AVX2_1_a and stays there, since the copy letter is not compared
// and ties keep their registration order. The ABC row leads despite its AVX512 tag because author
// outranks tag.
TEST_F(SortFunctionEntriesTest, AvxTagsRankAfterSse3InTheirOwnOrder) {
    Register({"Glyphtrace_XMP_AVX512_1_a", "Glyphtrace_XMP_AVX2_2_a", "Glyphtrace_XMP_AVX_3_a",
              "Glyphtrace_XMP_SSE3_4_a", "Glyphtrace_XMP_AVX2_1_b", "Glyphtrace_XMP_AVX2_1_a", "Glyphtrace_XMP_Pas_6_a",
              "Glyphtrace_ABC_AVX512_1_a"});
    SortFunctionEntries();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Glyphtrace_ABC_AVX512_1_a", "Glyphtrace_XMP_Pas_6_a",
                                                 "Glyphtrace_XMP_SSE3_4_a", "Glyphtrace_XMP_AVX_3_a",
                                                 "Glyphtrace_XMP_AVX2_1_b", "Glyphtrace_XMP_AVX2_1_a",
                                                 "Glyphtrace_XMP_AVX2_2_a", "Glyphtrace_XMP_AVX512_1_a"}));
}

TEST_F(SortFunctionEntriesTest, MalformedNamesFailWithAConversionError) {
    // In turn: no copy letter, a number with a stray letter, an empty number, and no separators.
    for (const char* bad : {"Glyphtrace_QRV_Pas_10", "Glyphtrace_QRV_Pas_1x_a", "Glyphtrace_QRV_Pas__a", "Plain"}) {
        FunctionEntries.clear();
        // The well-formed row is needed to reach two rows, as a single row is not converted and
        // would not throw.
        Register({"Glyphtrace_QRV_Pas_10_a", bad});
        EXPECT_THROW(SortFunctionEntries(), EConvertError) << bad;
    }
}

TEST_F(SortFunctionEntriesTest, FewerThanTwoRowsNeedNoConversion) {
    Register({"not a candidate name"});
    EXPECT_NO_THROW(SortFunctionEntries());
}

} // namespace
