/*
 * Checks the registry of built-in copies and what a form makes of it at start-up. FormFixture
 * fills the registry; FormCreate then orders it, lists the names, selects the first one and
 * composes the caption and file names. The tests share the global FunctionEntries and
 * CurrentFunction, so a test that adds an entry must do so before FormCreate. Expected machine
 * details are worked out from the operating system's own report and compared with the form's
 * texts.
 */
#include "CandidateFamilies.h"
#include "FormFixture.h"
#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "ProcCpuInfo.h"
#include "SystemInfoUnit.h"

#include <gtest/gtest.h>

using namespace glyphtrace;

namespace {

class MainFormTest : public FormFixture {};

// Registration order: families of the list by author QRV, TMW, RSK, copies _a to _d.
std::vector<std::string> ExpectedRegistration() {
    // The authors are walked in registration order, not by name: TMW comes before RSK here, while
    // the form lists RSK first.
    std::vector<std::string> names;
    for (const char* author : {"QRV", "TMW", "RSK"})
        for (const auto& family : CandidateFamilies())
            if (family.Author == author)
                for (std::size_t copy = 0; copy < 4; ++copy)
                    names.push_back(family.CopyName(copy));
    return names;
}

TEST_F(MainFormTest, UnitsRegisterEveryCopyInListOrder) {
    std::vector<std::string> registered;
    for (const auto& entry : FunctionEntries)
        registered.push_back(entry.Name);
    EXPECT_EQ(registered, ExpectedRegistration());
    // 31 families of four copies each.
    ASSERT_EQ(registered.size(), 124u);
    EXPECT_EQ(registered.front(), "Glyphtrace_QRV_Pas_10_a");
    EXPECT_EQ(registered[80], "Glyphtrace_TMW_Pas_11_a");
    EXPECT_EQ(registered.back(), "Glyphtrace_RSK_IA32_7_d");
}

TEST_F(MainFormTest, StartUpListsRskBeforeTmwAndSelectsTheFirstItem) {
    TMainForm form(toolkit);
    form.FormCreate();
    const auto& items = form.FunctionSelectionRadioGroup.Items();
    ASSERT_EQ(items.size(), FunctionEntries.size());
    // The list was filled in sorted order, yet it matches the registry index by index, so
    // FormCreate sorts the registry itself. That lets an item index serve as a registry index.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], FunctionEntries[i].Name);
    ASSERT_EQ(items.size(), 124u);
    EXPECT_EQ(items[0], "Glyphtrace_QRV_Pas_10_a");
    EXPECT_EQ(items[79], "Glyphtrace_QRV_SSE3_5_d");
    // Index 80 held a TMW copy after registration. Sorted, the 36 RSK copies take 80 to 115 and
    // the eight TMW copies 116 to 123.
    EXPECT_EQ(items[80], "Glyphtrace_RSK_Pas_1_a");
    EXPECT_EQ(items[116], "Glyphtrace_TMW_Pas_11_a");
    EXPECT_EQ(items[123], "Glyphtrace_TMW_Pas_12_d");
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), 0);
    EXPECT_EQ(CurrentFunction, &Glyphtrace_QRV_Pas_10_a);
}

TEST_F(MainFormTest, SelectingAnItemMakesItsCandidateCurrent) {
    TMainForm form(toolkit);
    form.FormCreate();
    form.FunctionSelectionRadioGroup.SetItemIndex(5);
    EXPECT_EQ(CurrentFunction, FunctionEntries[5].Address);
    CurrentFunction = nullptr; // a re-selection of the same item must not run the handler
    form.FunctionSelectionRadioGroup.SetItemIndex(5);
    EXPECT_EQ(CurrentFunction, nullptr);
    // A negative index means no selection and is stored as -1.
    form.FunctionSelectionRadioGroup.SetItemIndex(-3);
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), -1);
}

TEST_F(MainFormTest, StartUpEmptiesEveryEditBox) {
    TMainForm form(toolkit);
    // Before FormCreate an edit box holds its own name, so the empty texts below are the work of
    // FormCreate.
    EXPECT_EQ(form.SpreadBench1Edit.Text, "SpreadBench1Edit");
    form.FormCreate();
    for (const TEditState* edit :
         {&form.SpreadBench1Edit, &form.SpreadBench2Edit, &form.FunctionNameEdit, &form.MaxSpreadBenchPercentageEdit,
          &form.AlignSpreadBench1Edit, &form.AlignSpreadBench2Edit, &form.AlignMaxSpreadBenchPercentageEdit,
          &form.AlignFunctionName1Edit, &form.AlignFunctionName2Edit, &form.AlignCheckEdit, &form.ResultEdit})
        EXPECT_EQ(edit->Text, "");
}

TEST_F(MainFormTest, AMalformedNameIsReportedAndTheFormStaysUsable) {
    // The x stands where the variant number belongs, and start-up needs that number as an integer.
    RegisterFunction("Glyphtrace_QRV_Pas_x_a", &Glyphtrace_QRV_Pas_10_a);
    TMainForm form(toolkit);
    form.HandleEvent([&form] { form.FormCreate(); });
    ASSERT_EQ(toolkit.Errors.size(), 1u);
    EXPECT_NE(toolkit.Errors[0].find("'x' is not a valid integer value"), std::string::npos);
    // The failure leaves the list empty, not partly filled, and no candidate current.
    EXPECT_TRUE(form.FunctionSelectionRadioGroup.Items().empty());
    EXPECT_EQ(CurrentFunction, nullptr);
}

TEST_F(MainFormTest, StartUpComposesTheCaptionAndTheResultFileNamesOfThisMachine) {
    TMainForm form(toolkit);
    form.FormCreate();
    const std::string target(TargetName(DetectedTarget));
    EXPECT_EQ(form.Caption, "Glyphtrace B & V for Brennlar Version 1.0.4   (" + CompilerText() + " with R- Q- O+) (" +
                                target + " : " + ExtensionsText() + ")");
    // The vendor, family and model as the operating system reports them.
    const TProcCpuInfo system = ReadProcCpuInfo();
    const auto signature = std::find(VendorSignatures.begin(), VendorSignatures.end(), system.VendorId);
    // The two vendor tables run in parallel: the place of the signature in one is the place of the
    // name in the other.
    const std::string vendor(signature == VendorSignatures.end() ? "Unknown"
                                                                 : VendorNames[signature - VendorSignatures.begin()]);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(ExtensionsText().rfind(vendor, 0), 0u) << ExtensionsText();
    // A specific target identifies the processor by itself. Any other gets vendor, family and
    // model added, so family 6 and model 85 would end in _F6_M85.
    const std::string identity =
        DetectedTarget >= kFirstSpecificTarget
            ? target
            : target + "_" + vendor + "_F" + std::to_string(system.Family) + "_M" + std::to_string(system.Model);
    EXPECT_EQ(form.ValidationFileName, "Glyphtrace_1.0.4_Validation_" + identity + ".txt");
    EXPECT_EQ(form.BenchmarkFileName, "Glyphtrace_1.0.4_Benchmark_" + identity + ".txt");
    EXPECT_EQ(form.ResultsFileName, "Glyphtrace_1.0.4_Results_" + identity + ".txt");
}

} // namespace
