#include "FormFixture.h"
#include "FunctionRegistry.h"
#include "MainUnit.h"
#include "QtMainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class QtMainWindowTest : public FormFixture {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "QtMainWindowTest";
        static char* argv[] = {name, nullptr};
        // Never destroyed: at exit it would outlive Qt's own statics.
        static const QApplication* application = new QApplication(argc, argv);
        static_cast<void>(application);
    }
    void SetUp() override {
        FormFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (!WantsWholeRegistry())
            KeepFirstEntries(1);
        window.Bind(form);
        form.HandleEvent([this] { form.FormCreate(); });
    }
    virtual bool WantsWholeRegistry() const { return false; }

    template <class Widget>
    Widget* Find(const QString& text) {
        for (Widget* widget : window.findChildren<Widget*>())
            if (widget->text() == text)
                return widget;
        return nullptr;
    }

    QtMainWindow window;
    TMainForm form{window, {}};
};

TEST_F(QtMainWindowTest, ControlsSitAtTheirDesignedPositions) {
    const struct {
        const char* Text;
        QRect Geometry;
    } buttons[] = {{"Validate", {32, 88, 97, 33}},      {"Validate All", {616, 559, 105, 49}},
                   {"Clear", {512, 559, 75, 25}},       {"Clean", {512, 591, 75, 25}},
                   {"Close", {928, 583, 75, 25}}};
    for (const auto& button : buttons) {
        const QPushButton* widget = Find<QPushButton>(button.Text);
        ASSERT_NE(widget, nullptr) << button.Text;
        EXPECT_EQ(widget->geometry(), button.Geometry) << button.Text;
    }
    const QCheckBox* box = Find<QCheckBox>("ShowErrorDialogCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(24, 192, 97, 17));
    EXPECT_FALSE(box->isChecked());
    for (const auto& [caption, position] : std::initializer_list<std::pair<const char*, QPoint>>{
             {"Function Name", {503, 54}}, {"Align", {656, 55}}, {"SubBench1", {696, 55}}, {"SubBench2", {760, 55}},
             {"Bench", {832, 55}}}) {
        const QLabel* label = Find<QLabel>(caption);
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_EQ(label->pos(), position) << caption;
    }
    const auto* report = window.findChild<QTextEdit*>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->geometry(), QRect(503, 73, 377, 480));
    EXPECT_TRUE(report->isReadOnly());
    EXPECT_EQ(report->lineWrapMode(), QTextEdit::NoWrap);
    std::vector<std::pair<QString, QRect>> speedButtons;
    for (const QToolButton* button : window.findChildren<QToolButton*>())
        speedButtons.emplace_back(button->toolTip(), button->geometry());
    EXPECT_EQ(speedButtons, (std::vector<std::pair<QString, QRect>>{{"Save Results", {24, 16, 23, 22}},
                                                                    {"Print Results", {56, 16, 23, 22}}}));
    EXPECT_EQ(window.findChild<QStatusBar*>()->geometry().bottom(), 638);
}

TEST_F(QtMainWindowTest, ClicksRunTheCommandsAndTheViewShowsTheirState) {
    Find<QCheckBox>("ShowErrorDialogCheckBox")->click();
    EXPECT_TRUE(form.ShowErrorDialogCheckBox.Checked);
    Find<QPushButton>("Validate")->click();
    const auto* report = window.findChild<QTextEdit*>();
    EXPECT_EQ(report->toPlainText().toStdString(), form.ReportRichEdit.Lines().at(0));
    EXPECT_TRUE(report->toPlainText().endsWith("\tPassed"));
    // The columns start at the tab stops, which are in points.
    const QTextBlock row = report->document()->firstBlock();
    const QString rowText = row.text();
    const int verdict = rowText.lastIndexOf('\t') + 1;
    EXPECT_NEAR(row.layout()->lineAt(0).cursorToX(verdict), 155 * window.logicalDpiX() / 72.0, 0.5);
    EXPECT_EQ(window.findChild<QStatusBar*>()->currentMessage(), "Validate Completed");
    Find<QPushButton>("Clear")->click();
    EXPECT_EQ(report->toPlainText(), "");
}

// Ahead of the unattended run's test: once the program has been ended, no
// modal loop runs any more in this test program.
TEST_F(QtMainWindowTest, TheFailureBoxShowsTheFailingStringAsItIs) {
    // A failing string may hold anything, markup included.
    const std::string text = "Function failed in Validate11 SearchChar: a String: <b>w\xE9 Offset: 0";
    QString shownTitle, shownText;
    Qt::TextFormat shownFormat = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownFormat = box->textFormat();
        box->accept();
    });
    window.ShowMessageBox("Error", text);
    EXPECT_EQ(shownTitle, "Error");
    EXPECT_EQ(shownText, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    EXPECT_EQ(shownFormat, Qt::PlainText);
}

TEST_F(QtMainWindowTest, ThePostedMessageRunsOnlyOnceTheLoopRuns) {
    TMainForm unattended(window, {"/V"});
    window.Bind(unattended);
    unattended.FormCreate();
    EXPECT_TRUE(unattended.ReportRichEdit.Lines().empty()); // posted, not run yet
    QCoreApplication::sendPostedEvents(); // the loop's first round
    EXPECT_EQ(unattended.ReportRichEdit.Lines().size(), 1u);
    EXPECT_TRUE(window.isEnabled());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(unattended.ReportRichEdit.Lines().size(), 1u); // once only
}

class QtSelectionTest : public QtMainWindowTest {
protected:
    bool WantsWholeRegistry() const override { return true; }
};

TEST_F(QtSelectionTest, ListsEveryCandidateAndAClickMakesItCurrent) {
    const auto buttons = window.findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), static_cast<qsizetype>(FunctionEntries.size()));
    EXPECT_TRUE(buttons[0]->isChecked());
    EXPECT_EQ(buttons[0]->text().toStdString(), FunctionEntries[0].Name);
    EXPECT_EQ(window.windowTitle().toStdString(), form.Caption);
    const auto* group = window.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title().toStdString(), "Function Selection");
    EXPECT_EQ(group->geometry(), QRect(160, 64, 337, 553));

    buttons[7]->click();
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), 7);
    EXPECT_EQ(CurrentFunction, FunctionEntries[7].Address);

    form.FunctionSelectionRadioGroup.SetItemIndex(-2);
    window.Repaint();
    for (const auto* button : buttons)
        EXPECT_FALSE(button->isChecked());
}

} // namespace
