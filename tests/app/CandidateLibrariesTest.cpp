// Loading candidates from shared libraries: what joins the registry, what is
// refused and how the refusals reach the user.

#include "CandidateLibraries.h"
#include "CommandLineSwitches.h"
#include "FormFixture.h"
#include "FunctionRegistry.h"
#include "TestCallTimeLimit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

using namespace glyphtrace;

namespace {

std::string Fixture(const std::string& name) { return std::string(GLYPHTRACE_FIXTURE_FOLDER) + "/" + name; }

// InitialiseUnits in FormFixture's SetUp fills the registry with the built-in copies, so the first
// loaded row lands at index 124. A change in the number of built-in copies must be repeated here.
constexpr std::size_t kBuiltInRows = 124;

class CandidateLibrariesTest : public FormFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first: it fills the registry that the tests count from.
        FormFixture::SetUp();
        data = work.Path() + "/data";
        // The candidates folder is looked up below XDG_DATA_HOME, so this keeps the user's own
        // libraries out of the tests. The data folder is only named, not created; a test that
        // needs it makes it.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }

    // The names registered after the built-in rows.
    static std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        // A registry with fewer than 124 rows gives an empty list, as the loop then does not run
        // at all.
        for (std::size_t i = kBuiltInRows; i < FunctionEntries.size(); ++i)
            names.push_back(FunctionEntries[i].Name);
        return names;
    }

    std::string data;
};

TEST_F(CandidateLibrariesTest, ALibraryRefusedWholeGetsOneMessageNamingTheFileAndTheReason) {
    work.Write("text.so", "not a library\n");
    const std::string openToAll = work.Path() + "/open.so";
    std::filesystem::copy_file(Fixture("glyphtrace-fixture-good.so"), openToAll);
    // chmod sets the mode exactly, whatever the umask; 0666 lets every user write, which is the
    // one thing that sets this copy apart from the good library.
    ASSERT_EQ(chmod(openToAll.c_str(), 0666), 0);
    struct Case {
        std::string Path;
        std::string Reason; // the message is PATH ": refused: " and a reason that starts so
    };
    // The cases go from a library that opens but has a wrong version or list to files that do not
    // open at all, and end with one refused for its permissions. The count of 4097 is the first
    // beyond the limit; AsManyAs4096RowsJoin covers the last one allowed.
    const Case cases[] = {
        {Fixture("glyphtrace-fixture-wrong-version.so"),
         "it was built for interface version 2, this program has version 1"},
        {Fixture("glyphtrace-fixture-no-list.so"), "it exports no function GlyphtraceCandidateList"},
        {Fixture("glyphtrace-fixture-null-list.so"), "GlyphtraceCandidateList returned no list"},
        {Fixture("glyphtrace-fixture-faulting-list.so"), "GlyphtraceCandidateList failed: Access violation"},
        {Fixture("glyphtrace-fixture-looping-list.so"),
         "GlyphtraceCandidateList failed: Time limit of " + CallTimeLimitText(kTestCallTimeLimit) + " exceeded"},
        {Fixture("glyphtrace-fixture-row-count-4097.so"), "its list has 4097 rows; from 0 to 4096 are allowed"},
        {Fixture("glyphtrace-fixture-unresolved.so"), "undefined symbol: GlyphtraceFixtureMissingSymbol"},
        {work.Path() + "/text.so", "file too short"}, // the loader's own message, without the path again
        {work.Path() + "/missing.so", "No such file or directory"},
        {openToAll, "every user may change the file"},
    };
    // The looping library would otherwise hold the test for the normal limit. The object must live
    // through the whole loop, and its value must be the one from which the expected text above is
    // made.
    const ScopedCallTimeLimit shortLimit(kTestCallTimeLimit);
    for (const auto& [path, reason] : cases) {
        // A new list for each case, so that a size of 1 means one message from this library alone.
        std::vector<std::string> refusals;
        LoadCandidateLibrary(path, refusals);
        ASSERT_EQ(refusals.size(), 1u) << path;
        // Only the start is compared, since more text may follow the reason. The ASSERT above
        // keeps refusals[0] from being read in an empty list.
        EXPECT_TRUE(refusals[0].starts_with(path + ": refused: " + reason)) << refusals[0];
        // A library refused whole leaves no row behind, so the count is still 124 after every case
        // and the cases do not influence one another.
        EXPECT_EQ(FunctionEntries.size(), kBuiltInRows) << path;
    }
}

TEST_F(CandidateLibrariesTest, BadRowsAreRefusedOneByOneAndTheOthersJoinAfterTheBuiltInRows) {
    const std::string path = Fixture("glyphtrace-fixture-rows.so");
    std::vector<std::string> refusals;
    LoadCandidateLibrary(path, refusals);
    // Rows count from 1 and the messages keep the table's order. Row 8 repeats a name that only
    // row 1 can have registered, as rows 2 to 7 are all refused; so each row is registered before
    // the next one is checked. The tab in row 4's name is shown as the text \x09.
    EXPECT_EQ(
        refusals,
        (std::vector<std::string>{
            path + ": row 2 refused: 'Glyphtrace_FIX_Pas_one_a': the variant number 'one' is not a decimal integer",
            path + ": row 3 refused: 'Glyphtrace_FIX_Pas_2': the name needs four underscores, as in "
                   "Glyphtrace_AUTHOR_TAG_NUMBER_COPY",
            path + ": row 4 refused: 'Glyphtrace_FIX_Pas_3\\x09_a': the name holds a control character",
            path + ": row 5 refused: the row has no name",
            path + ": row 6 refused: the name is longer than 255 bytes",
            path + ": row 7 refused: 'Glyphtrace_RSK_Pas_1_a': the name is already registered",
            path + ": row 8 refused: 'Glyphtrace_FIX_AVX512_1_a': the name is already registered",
            path + ": row 9 refused: 'Glyphtrace_FIX_Pas_4_a': the entry point is null",
        }));
    // The second name comes from behind the refused rows, so a refusal does not end the loading.
    // It also shows that a negative variant number and a fifth underscore are accepted.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Glyphtrace_FIX_AVX512_1_a", "Glyphtrace_FIX_Pas_-5_a_more"}));
    // Calls the loaded code through its registry entry; 2 is the one-based place of B in "aBc",
    // asked for with a small b. The temporary string lives until the whole expression ends, so the
    // pointer from Data() stays valid during the call.
    EXPECT_EQ(FunctionEntries[kBuiltInRows].Address('b', TCandidateString("aBc").Data(), 1), 2);
}

TEST_F(CandidateLibrariesTest, ARowTableThatCannotBeReadRefusesItsRowAndTheProgramGoesOn) {
    const std::string path = Fixture("glyphtrace-fixture-unreadable-rows.so");
    std::vector<std::string> refusals;
    LoadCandidateLibrary(path, refusals);
    ASSERT_EQ(refusals.size(), 1u);
    // The fault occurs while the loader reads the row, not while a candidate runs, and it becomes
    // an ordinary refusal with a row number.
    EXPECT_TRUE(refusals[0].starts_with(path + ": row 1 refused: the row cannot be read: Access violation"))
        << refusals[0];
    EXPECT_EQ(FunctionEntries.size(), kBuiltInRows);
}

TEST_F(CandidateLibrariesTest, AsManyAs4096RowsJoin) {
    std::vector<std::string> refusals;
    LoadCandidateLibrary(Fixture("glyphtrace-fixture-row-count-4096.so"), refusals);
    EXPECT_TRUE(refusals.empty());
    // 124 built-in rows and 4096 loaded ones make 4220; this must hold before the last entry is
    // looked at.
    ASSERT_EQ(FunctionEntries.size(), kBuiltInRows + 4096);
    // The library's last row is also the registry's last, so the rows were appended in the order
    // of their table.
    EXPECT_EQ(FunctionEntries.back().Name, "Glyphtrace_MNY_Pas_4096_a");
}

TEST_F(CandidateLibrariesTest, TheFoldersLibrariesLoadInFileNameOrderThenTheArgumentsInTheirs) {
    EXPECT_TRUE(LoadCandidateLibraries({}).empty()); // no candidates folder: nothing to load, nothing to say
    const std::string folder = data + "/GlyphtraceBV/candidates";
    std::filesystem::create_directories(folder);
    // Copies of one library: whichever loads first registers the row, each later one is refused it.
    for (const char* name : {"b.so", "a.so", "c.so.txt"})
        std::filesystem::copy_file(Fixture("glyphtrace-fixture-good.so"), folder + "/" + name);
    const std::string argument = Fixture("glyphtrace-fixture-good.so");
    // Only the argument with the candidates prefix names a library; "/V" and "plain" are passed
    // over without a message.
    const auto refusals = LoadCandidateLibraries({"/V", kCandidatesArgument + argument, "plain"});
    const std::string duplicate = ": row 1 refused: 'Glyphtrace_FIX_Pas_1_a': the name is already registered";
    // The copies were made with b.so before a.so, yet a.so has no refusal: it loaded first and
    // took the name. b.so and then the argument are refused it, and c.so.txt is not mentioned
    // because its name does not end in .so.
    EXPECT_EQ(refusals, (std::vector<std::string>{folder + "/b.so" + duplicate, argument + duplicate}));
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Glyphtrace_FIX_Pas_1_a"});
    EXPECT_EQ(CandidatesFolder(), folder);
}

TEST_F(CandidateLibrariesTest, AnUnreadableCandidatesFolderIsToldAndTheArgumentsStillLoad) {
    std::filesystem::create_directories(data + "/GlyphtraceBV");
    // A plain file where the folder should be makes the listing fail, unlike a missing folder,
    // which is passed over in silence.
    work.Write("data/GlyphtraceBV/candidates", "a file, not a folder");
    const auto refusals = LoadCandidateLibraries({kCandidatesArgument + Fixture("glyphtrace-fixture-good.so")});
    // The folder's failure is the only message, and the row checked below proves that loading went
    // on to the argument after it.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals[0].starts_with(data + "/GlyphtraceBV/candidates: cannot be read: ")) << refusals[0];
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Glyphtrace_FIX_Pas_1_a"});
}

TEST_F(CandidateLibrariesTest, LoadedCopiesAreListedInTheirOrderedPlaceAndAlignCheckComparesThem) {
    std::vector<std::string> refusals;
    // The library must load before StartForm, because FormCreate fills the selection list from the
    // registry.
    LoadCandidateLibrary(GLYPHTRACE_EXAMPLE_AVX2, refusals);
    ASSERT_TRUE(refusals.empty());
    auto form = StartForm();
    const auto& items = form->FunctionSelectionRadioGroup.Items();
    ASSERT_EQ(items.size(), kBuiltInRows + 4);
    EXPECT_EQ(items[kBuiltInRows - 1], "Glyphtrace_TMW_Pas_12_d"); // XMP sorts after the last built-in author
    form->HandleEvent([&] { form->AlignCheckButtonClick(); });
    EXPECT_EQ(form->AlignCheckEdit.Color, clGreen);
    const auto& rows = form->ReportRichEdit.Lines();
    // One report row for each listed copy, 128 in all; the step back by four from the end below
    // relies on it.
    ASSERT_EQ(rows.size(), items.size());
    // The second field is a hexadecimal digit: 0, 4, 8 and C lie four apart, so the four copies
    // all differ.
    EXPECT_EQ(std::vector<std::string>(rows.end() - 4, rows.end()),
              (std::vector<std::string>{"Glyphtrace_XMP_AVX2_1_a\t0", "Glyphtrace_XMP_AVX2_1_b\t4",
                                        "Glyphtrace_XMP_AVX2_1_c\t8", "Glyphtrace_XMP_AVX2_1_d\tC"}));
}

TEST(CandidatesArguments, OnlyTheExactPrefixNamesALibraryAndItIsNoSwitch) {
    const std::vector<std::string> arguments{
        "--candidates=a.so", "/V", "--candidates=", "--Candidates=b.so", "x--candidates=c.so", "--candidates=/d/e.so"};
    // The prefix must open the argument and match in case. With nothing after it, it still yields
    // an entry, the empty path, and the results keep the order of the arguments.
    EXPECT_EQ(CandidatesArguments(arguments), (std::vector<std::string>{"a.so", "", "/d/e.so"}));
    // A V or /V in the path part must not start an unattended validation.
    EXPECT_FALSE(HasSwitch({"--candidates=/V", "--candidates=V"}, 'V'));
}

class LibraryRefusalsTest : public FormFixture {
protected:
    // Starts a form as if two refusals had been collected. They and the stream must be set before
    // FormCreate, which handles them during start-up.
    std::unique_ptr<TMainForm> StartFormWithRefusals(std::vector<std::string> arguments) {
        auto form = std::make_unique<TMainForm>(toolkit, std::move(arguments));
        form->LibraryRefusals = {"/x/a.so: refused: it exports no function GlyphtraceCandidateList",
                                 "/x/b.so: row 2 refused: the row has no name"};
        form->StandardError = &standardError;
        // Two copies keep a validation of all items short and account for the two report rows that
        // the unattended test expects.
        KeepFirstEntries(2);
        form->HandleEvent([&form] { form->FormCreate(); });
        return form;
    }
    // The form keeps a pointer to this stream. As a member of the fixture it outlives the forms,
    // which the test bodies own.
    std::ostringstream standardError;
};

// A heading and one line for each refusal, without a line break at the end. Standard error gets
// the same text with the box title and a colon before it and a line break after it.
const std::string kRefusalsText = "Refused at start-up; everything else started as usual:\n"
                                  "/x/a.so: refused: it exports no function GlyphtraceCandidateList\n"
                                  "/x/b.so: row 2 refused: the row has no name";

TEST_F(LibraryRefusalsTest, AnInteractiveRunShowsThemOnceInOneBoxAfterStartUp) {
    // No argument, a library argument alone and /C alone all count as interactive.
    for (const auto& arguments : {std::vector<std::string>{}, {"--candidates=/x/a.so"}, {"/C"}}) {
        // Clears what the previous round recorded; that round's form is already destroyed by now.
        toolkit = RecordingToolkit();
        auto form = StartFormWithRefusals(arguments);
        EXPECT_TRUE(toolkit.Errors.empty());
        EXPECT_EQ(form->FunctionSelectionRadioGroup.ItemIndex(), 0); // everything else started as usual
        EXPECT_TRUE(toolkit.MessageBoxes.empty()) << "shown once the message loop runs, not during start-up";
        ASSERT_EQ(toolkit.PostedLibraryRefusals, 1);
        // Plays the part of the message loop, which would deliver the posted message.
        form->HandleEvent([&] { form->LibraryRefusalsMessage(); });
        EXPECT_EQ(toolkit.MessageBoxes,
                  (std::vector<std::pair<std::string, std::string>>{{"Candidate libraries", kRefusalsText}}));
        EXPECT_EQ(standardError.str(), "Candidate libraries: " + kRefusalsText + "\n");
        // All three rounds share the stream, so it is emptied to let the next exact comparison see
        // only its own text.
        standardError.str("");
        form->UnattendedRunMessage(); // posted for any argument; --candidates= alone runs nothing
        EXPECT_EQ(std::count(toolkit.Calls.begin(), toolkit.Calls.end(), "EndProgram"), 0);
    }
}

TEST_F(LibraryRefusalsTest, AnUnattendedRunTellsThemOnStandardErrorAndRunsItsCommand) {
    auto form = StartFormWithRefusals({"--candidates=/x/a.so", "/v"});
    // The text is complete straight after start-up, before the command runs, and no box is posted
    // that would wait for a user.
    EXPECT_EQ(standardError.str(), "Candidate libraries: " + kRefusalsText + "\n");
    EXPECT_EQ(toolkit.PostedLibraryRefusals, 0);
    EXPECT_EQ(toolkit.PostedUnattendedRuns, 1);
    form->HandleEvent([&] { form->UnattendedRunMessage(); });
    EXPECT_TRUE(toolkit.MessageBoxes.empty());
    EXPECT_EQ(form->ReportRichEdit.Lines().size(), 2u);
    // Ending the program is the last call, so the refusals do not keep the run from finishing.
    EXPECT_EQ(toolkit.Calls.back(), "EndProgram");
}

TEST_F(LibraryRefusalsTest, TheBoxShowsTheFirstTwentyAndCountsTheRestWhichStandardErrorHasAll) {
    auto form = std::make_unique<TMainForm>(toolkit);
    for (int row = 1; row <= 4096; ++row)
        form->LibraryRefusals.push_back("/x/many.so: row " + std::to_string(row) + " refused: the row has no name");
    form->StandardError = &standardError;
    form->HandleEvent([&form] { form->FormCreate(); });
    form->HandleEvent([&] { form->LibraryRefusalsMessage(); });
    ASSERT_EQ(toolkit.MessageBoxes.size(), 1u);
    const std::string& shown = toolkit.MessageBoxes[0].second;
    // One line break after the heading and one after each of the 20 refusals shown make 21; the
    // closing line has none.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 21);
    EXPECT_NE(shown.find("row 20 refused"), std::string::npos);
    EXPECT_EQ(shown.find("row 21 refused"), std::string::npos);
    // 4096 refusals less the 20 shown leave 4076.
    EXPECT_TRUE(shown.ends_with("\n... and 4076 more, all on standard error")) << shown;
    EXPECT_NE(standardError.str().find("/x/many.so: row 4096 refused: the row has no name\n"), std::string::npos);
}

// Without refusals not even the heading is written.
TEST_F(LibraryRefusalsTest, NoRefusalsNothingToTell) {
    auto form = std::make_unique<TMainForm>(toolkit);
    form->StandardError = &standardError;
    form->HandleEvent([&form] { form->FormCreate(); });
    EXPECT_EQ(toolkit.PostedLibraryRefusals, 0);
    EXPECT_EQ(standardError.str(), "");
}

} // namespace
