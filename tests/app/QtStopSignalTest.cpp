// SIGTERM during a run of the window: a program of its own, since a caught signal stays noted for the
// rest of the process.

#include "FormFixture.h"
#include "GatedCandidate.h"
#include "GlyphtraceRefUnit.h"
#include "HangBound.h"
#include "QtMainWindow.h"
#include "QtTestApplication.h"
#include "TextFiles.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace glyphtrace;

namespace {

class QtStopSignalTest : public FormFixture {
protected:
    static void SetUpTestSuite() { StartQtTestApplication(); }
};

TEST_F(QtStopSignalTest, SigtermDuringARunStopsItAfterTheCopyInHandAndClosesKeepingTheUsersSelection) {
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Gated_WaitsThenAnswersRight);
    RegisterFunction("Glyphtrace_ZZZ_Pas_2_a", &GlyphtraceRef);
    RegisterFunction("Glyphtrace_ZZZ_Pas_3_a", &GlyphtraceRef);
    QtMainWindow window;
    TMainForm form(window, {});
    window.Bind(form);
    form.HandleEvent([&] { form.FormCreate(); });
    window.CloseOnStopSignals();
    window.show();
    form.FunctionSelectionRadioGroup.SetItemIndex(1);
    ShutGate();
    window.findChild<QPushButton*>("ValidateAllButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return GateReached(); }, kHangBoundMilliseconds));

    bool asked = false;
    auto* watch = new QTimer(&window);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    watch->start(5);
    ASSERT_EQ(raise(SIGTERM), 0);
    QTest::qWait(50); // the window hears it; the copy in hand is still at the gate
    EXPECT_TRUE(window.isVisible()) << "closed only once the copy in hand is done";
    OpenGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kHangBoundMilliseconds));
    EXPECT_FALSE(asked) << "no question: nobody may be there to answer it";
    EXPECT_FALSE(form.CommandRunning());
    EXPECT_EQ(form.ReportRichEdit.Lines().size(), 1u) << "stopped after the copy in hand";
    EXPECT_FALSE(FileExists(form.ValidationFileName));
    EXPECT_NE(SettingsText().find("SelectedFunction=1"), std::string::npos) << SettingsText();
}

} // namespace
