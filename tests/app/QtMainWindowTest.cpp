#include "AboutUnit.h"
#include "BrokenCandidates.h"
#include "FormFixture.h"
#include "FunctionRegistry.h"
#include "GatedCandidate.h"
#include "GlyphtraceRefUnit.h"
#include "HangBound.h"
#include "MainUnit.h"
#include "QtCentring.h"
#include "QtMainWindow.h"
#include "QtPictures.h"
#include "QtReportPrintout.h"
#include "QtScoreChartWindow.h"
#include "QtTestApplication.h"
#include "TempFolder.h"
#include "TextFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

using namespace glyphtrace;

namespace {

class QtMainWindowTest : public FormFixture {
protected:
    // No widget can be built without a QApplication, and `window` is a member of the fixture. The
    // suite's set-up runs before the first fixture object is made, which is early enough.
    static void SetUpTestSuite() { StartQtTestApplication(); }
    void SetUp() override {
        FormFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the form is built on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The registry is cut to one copy before FormCreate lists it, which keeps the commands
        // over all copies short. Binding also comes before FormCreate, so that what the form does
        // while starting reaches this window.
        if (!WantsWholeRegistry())
            KeepFirstEntries(1);
        window.Bind(form);
        form.HandleEvent([this] { form.FormCreate(); });
    }
    // Asked from SetUp, when the whole object exists, so a derived fixture's answer counts. It
    // could not be asked in the constructor of this class, where the override is not yet in force.
    virtual bool WantsWholeRegistry() const { return false; }

    // A control by its name.
    template <class Widget>
    Widget* Control(const char* name) {
        // Looks through all descendants, so controls inside the panel are found too. A missing one
        // is recorded as a failure and returned as null; as the check is not fatal, tests that go
        // on to use the pointer can assert on it themselves.
        auto* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Lets the window's loop run until the command that a click started on the command thread has
    // ended and the window shows that.
    void WaitForCommand(const TMainForm& running) {
        const auto* clear = Control<QPushButton>("ClearButton");
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !running.CommandRunning() && clear->isEnabled(); }, kHangBoundMilliseconds));
    }
    void ClickCommand(QAbstractButton* button, const TMainForm& running) {
        button->click();
        WaitForCommand(running);
    }
    // Runs `handle` on the next modal widget once one opens, as the command thread's calls open them
    // a little later than the click.
    static void OnNextModal(std::function<void(QWidget*)> handle) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, handle = std::move(handle)] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                handle(modal);
            }
        });
        poll->start(5);
    }

    // Returns the first descendant with exactly this text, or null. The order matters for a text
    // used twice: "Function Name" stands above the report and above an analysis field, and the
    // position test expects the one above the report.
    template <class Widget>
    Widget* Find(const QString& text) {
        for (Widget* widget : window.findChildren<Widget*>())
            if (widget->text() == text)
                return widget;
        return nullptr;
    }

    // The window is declared before the form because the form's constructor takes it; it is also
    // destroyed after the form.
    QtMainWindow window;
    TMainForm form{window, {}};
};

TEST_F(QtMainWindowTest, ControlsSitAtTheirDesignedPositions) {
    EXPECT_EQ(window.size(), QSize(1028, 639));
    const QRect desktop = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - desktop.center()).manhattanLength(), 1);

    const struct {
        const char* Name;
        const char* Caption;
        QRect Geometry;
    } buttons[] = {{"ValidateButton", "Validate", {32, 88, 97, 33}},
                   {"BenchmarkButton", "Benchmark", {32, 136, 97, 33}},
                   {"AlignCheckButton", "Align Check", {40, 268, 75, 25}},
                   {"ClearButton", "Clear", {512, 559, 75, 25}},
                   {"CleanButton", "Clean", {512, 591, 75, 25}},
                   {"ValidateAllButton", "Validate All", {616, 559, 105, 49}},
                   {"BenchmarkAllButton", "Benchmark All", {752, 559, 121, 49}},
                   {"BenchTestButton", "Bench Test", {911, 447, 75, 25}}};
    for (const auto& button : buttons) {
        const auto* widget = Control<QPushButton>(button.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), button.Caption) << button.Name;
        EXPECT_EQ(widget->geometry(), button.Geometry) << button.Name;
    }
    // The standard close button: the platform's caption (with its mnemonic) and glyph.
    const auto* close = Control<QPushButton>("CloseBitBtn");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(QString(close->text()).remove('&'), "Close");
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->geometry(), QRect(928, 583, 75, 25));

    const auto* panel = Control<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 1028, 49));
    const struct {
        const char* Name;
        const char* Hint;
        QRect Geometry;
    } speedButtons[] = {{"SaveAsSpeedButton", "Save Results", {24, 16, 23, 22}},
                        {"PrintSpeedButton", "Print Results", {56, 16, 23, 22}},
                        {"AboutSpeedButton", "", {88, 16, 23, 22}},
                        {"ExportSpeedButton", "Export Results", {120, 16, 23, 22}},
                        {"ChartSpeedButton", "Chart", {152, 16, 23, 22}}};
    for (const auto& button : speedButtons) {
        const auto* widget = Control<QToolButton>(button.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), panel) << button.Name;
        EXPECT_TRUE(widget->toolTip().startsWith(button.Hint)) << button.Name; // and its key after it
        EXPECT_EQ(widget->geometry(), button.Geometry) << button.Name;
    }

    const auto* box = Control<QCheckBox>("ShowErrorDialogCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QString(box->text()).remove('\n'), "ShowErrorDialogCheckBox");
    EXPECT_EQ(box->pos(), QPoint(24, 192));
    EXPECT_FALSE(box->isChecked());
    for (const auto& [caption, position] :
         std::initializer_list<std::pair<const char*, QPoint>>{{"Function Name", {503, 54}},
                                                               {"Align", {656, 55}},
                                                               {"SubBench1", {696, 55}},
                                                               {"SubBench2", {760, 55}},
                                                               {"Bench", {832, 55}}}) {
        const QLabel* label = Find<QLabel>(caption);
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_EQ(label->pos(), position) << caption;
    }
    const auto* report = Control<QTextEdit>("ReportRichEdit");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->geometry(), QRect(503, 73, 377, 480));
    EXPECT_TRUE(report->isReadOnly());
    EXPECT_EQ(report->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(report->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(report->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(report->palette().color(QPalette::Base), window.palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(report->palette().color(QPalette::Text), window.palette().color(QPalette::ToolTipText));

    const auto* alignCheck = Control<QLineEdit>("AlignCheckEdit");
    ASSERT_NE(alignCheck, nullptr);
    EXPECT_EQ(alignCheck->geometry(), QRect(8, 233, 146, 21));
    const auto* result = Control<QLineEdit>("ResultEdit");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->geometry(), QRect(33, 488, 121, 21));
    EXPECT_TRUE(result->isHidden());
    EXPECT_EQ(Control<QStatusBar>("StatusBar1")->geometry().bottom(), 638);
}

// Through the platform's own screens: the window goes where it is shown, and every control there can be
// scrolled into sight (the report, taller than such a screen, into part of it).
TEST_F(QtMainWindowTest, OnAScreenSmallerThanTheWindowItFitsAndEveryControlCanBeReached) {
    for (const char* name : {"ScaledTwice", "Netbook"}) {
        QScreen* screen = nullptr;
        for (QScreen* each : QGuiApplication::screens())
            if (each->name() == name)
                screen = each;
        ASSERT_NE(screen, nullptr) << name;
        QtMainWindow small;
        TMainForm shown(small, {});
        small.Bind(shown);
        shown.HandleEvent([&] { shown.FormCreate(); });
        small.move(screen->geometry().topLeft() + QPoint(10, 10)); // as the desktop may put it there
        small.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&small, kHangBoundMilliseconds));
        const QRect available = screen->availableGeometry();
        EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(small.frameGeometry()); }, kHangBoundMilliseconds))
            << name << ": " << small.frameGeometry().x() << "," << small.frameGeometry().y() << " "
            << small.frameGeometry().width() << "x" << small.frameGeometry().height();
        auto* scroll = small.findChild<QScrollArea*>("WindowScroll");
        ASSERT_NE(scroll, nullptr);
        const auto inWindow = [&small](const QWidget* widget) {
            return QRect(widget->mapTo(&small, QPoint(0, 0)), widget->size());
        };
        std::vector<QWidget*> controls;
        for (QWidget* control : scroll->widget()->findChildren<QWidget*>())
            if ((qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)) &&
                !control->isHidden() && !qobject_cast<QRadioButton*>(control))
                controls.push_back(control);
        controls.push_back(small.findChild<QTextEdit*>("ReportRichEdit"));
        for (QWidget* control : controls) {
            // The whole control, as a user scrolls to it (for a field Qt would bring only its caret).
            const QRect whole(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
            scroll->ensureVisible(whole.center().x(), whole.center().y(), whole.width() / 2 + 1,
                                  whole.height() / 2 + 1);
            const QRect seen = inWindow(scroll->viewport());
            const QRect at = inWindow(control);
            if (at.height() <= seen.height())
                EXPECT_TRUE(seen.contains(at)) << name << ": " << control->objectName().toStdString();
            else
                EXPECT_TRUE(seen.intersects(at)) << name << ": " << control->objectName().toStdString();
        }
        EXPECT_TRUE(small.rect().contains(inWindow(small.findChild<QStatusBar*>("StatusBar1"))))
            << name << ": the status line stays in sight";
    }
}

// Wider and taller than designed, the report takes the room; what is right of it or below it goes along.
TEST_F(QtMainWindowTest, AWindowMadeLargerGivesTheRoomToTheReport) {
    window.resize(1028 + 200, 639 + 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangBoundMilliseconds));
    const auto inWindow = [this](const char* name) {
        const auto* widget = Control<QWidget>(name);
        return widget ? QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()) : QRect();
    };
    EXPECT_EQ(inWindow("ReportRichEdit"), QRect(503, 73, 377 + 200, 480 + 100));
    EXPECT_EQ(inWindow("ValidateButton"), QRect(32, 88, 97, 33));
    EXPECT_EQ(inWindow("FunctionSelectionRadioGroup"), QRect(160, 64, 337, 553));
    EXPECT_EQ(inWindow("SpreadBench1Edit"), QRect(889 + 200, 71, 121, 21));
    EXPECT_EQ(inWindow("BenchTestButton"), QRect(911 + 200, 447, 75, 25));
    EXPECT_EQ(inWindow("ValidateAllButton"), QRect(616, 559 + 100, 105, 49));
    EXPECT_EQ(inWindow("CloseBitBtn"), QRect(928 + 200, 583 + 100, 75, 25));
    EXPECT_EQ(inWindow("Panel1"), QRect(0, 0, 1228, 49));
    EXPECT_EQ(inWindow("StatusBar1"), QRect(0, 739 - 19, 1228, 19));
    const QLabel* caption = Find<QLabel>("Max Spread [%]");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->mapTo(&window, QPoint(0, 0)), QPoint(889 + 200, 191 - 16));
    EXPECT_FALSE(Control<QScrollArea>("WindowScroll")->verticalScrollBar()->isVisible());
    EXPECT_FALSE(Control<QScrollArea>("WindowScroll")->horizontalScrollBar()->isVisible());
}

TEST_F(QtMainWindowTest, AnalysisFieldsHaveTheirCaptionsAboveAndTheirReadOnlyFlags) {
    const struct {
        const char* Caption;
        const char* Name;
        QPoint Position;
        bool ReadOnly;
    } fields[] = {{"Benchmark 1", "SpreadBench1Edit", {889, 71}, false},
                  {"Benchmark 2", "SpreadBench2Edit", {889, 111}, false},
                  {"Function Name", "FunctionNameEdit", {889, 151}, false},
                  {"Max Spread [%]", "MaxSpreadBenchPercentageEdit", {889, 191}, true},
                  {"Benchmark 1", "AlignSpreadBench1Edit", {888, 247}, true},
                  {"Benchmark 2", "AlignSpreadBench2Edit", {888, 287}, true},
                  {"Alignment Max Spread", "AlignMaxSpreadBenchPercentageEdit", {889, 327}, false},
                  {"Function Name 1", "AlignFunctionName1Edit", {889, 367}, false},
                  {"Function Name 2", "AlignFunctionName2Edit", {889, 407}, false}};
    const auto labels = window.findChildren<QLabel*>();
    for (const auto& field : fields) {
        const auto* edit = Control<QLineEdit>(field.Name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->geometry(), QRect(field.Position, QSize(121, 21))) << field.Name;
        EXPECT_EQ(edit->isReadOnly(), field.ReadOnly) << field.Name;
        EXPECT_EQ(edit->text(), "") << field.Name;
        EXPECT_EQ(edit->palette().color(QPalette::Base), window.palette().color(QPalette::ToolTipBase)) << field.Name;
        // The label is found through its buddy, the field it belongs to. Its text would not do, as
        // "Benchmark 1" and "Benchmark 2" each stand above two fields.
        const auto caption =
            std::find_if(labels.begin(), labels.end(), [&](const QLabel* label) { return label->buddy() == edit; });
        ASSERT_NE(caption, labels.end()) << field.Name;
        EXPECT_EQ((*caption)->text(), field.Caption) << field.Name;
        // A caption starts 16 pixels above its field and at the same left edge: the field at (889,
        // 71) has its label at (889, 55).
        EXPECT_EQ((*caption)->pos(), field.Position - QPoint(0, 16)) << field.Name;
    }
    EXPECT_EQ(Control<QLineEdit>("AlignCheckEdit")->text(), "");
    EXPECT_EQ(Control<QLineEdit>("ResultEdit")->text(), "");
}

// What the designed sizes cannot hold in this desktop's face must still be readable whole.
TEST_F(QtMainWindowTest, EveryCaptionFitsItsControlAndNoControlsOverlap) {
    const auto describe = [](const QWidget* widget) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        return (label ? label->text() : widget->objectName()).toStdString();
    };
    std::vector<const QWidget*> shown;
    const auto* canvas = Control<QWidget>("WindowCanvas");
    for (const QWidget* widget : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!widget->isWindow() && !widget->isHidden())
            shown.push_back(widget);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << describe(shown[i]) << " and " << describe(shown[j]);
    for (const QLabel* label : canvas->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        EXPECT_GE(label->width(), label->sizeHint().width()) << describe(label);
    for (const QPushButton* button : canvas->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width();
        EXPECT_LT(icon + button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')), button->width())
            << button->objectName().toStdString();
    }
    for (const char* name : {"ShowErrorDialogCheckBox", "AddToResultsLibraryCheckBox"}) {
        const auto* box = Control<QCheckBox>(name);
        EXPECT_GE(box->width(), box->sizeHint().width()) << name;
        EXPECT_GE(box->height(), box->sizeHint().height()) << name;
    }
}

TEST_F(QtMainWindowTest, CaptionsUseTheDesktopsSansFaceAndValidateAllASerifOne) {
    EXPECT_EQ(window.font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // The window's font may be smaller than the desktop's but not larger, since the designed
    // control sizes do not grow with it.
    EXPECT_LE(window.font().pointSizeF(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
    const QFont validateAll = Control<QPushButton>("ValidateAllButton")->font();
    EXPECT_EQ(validateAll.pointSizeF(), window.font().pointSizeF());
    // QFontInfo tells which family is really used after font matching, whereas QFont only repeats
    // the one asked for. Comparing what was resolved shows that the button truly looks different
    // from the rest.
    EXPECT_NE(QFontInfo(validateAll).family(), QFontInfo(window.font()).family());
    EXPECT_EQ(QFontInfo(validateAll).family(), QFontInfo(QFont("serif")).family());
}

TEST_F(QtMainWindowTest, ButtonCaptionsFollowTheForm) {
    // The two arrays run in parallel: states[i] is the form's member and names[i] the widget that
    // must show it. A button added to one needs its partner at the same index in the other.
    TButtonState TMainForm::*const states[] = {&TMainForm::ValidateButton,  &TMainForm::ValidateAllButton,
                                               &TMainForm::BenchmarkButton, &TMainForm::BenchmarkAllButton,
                                               &TMainForm::BenchTestButton, &TMainForm::AlignCheckButton};
    const char* const names[] = {"ValidateButton",     "ValidateAllButton", "BenchmarkButton",
                                 "BenchmarkAllButton", "BenchTestButton",   "AlignCheckButton"};
    for (std::size_t i = 0; i < std::size(states); ++i) {
        // The designed caption is kept from the form itself, so the second half checks that the
        // widget returns to it after "Running" without repeating the texts here.
        const std::string designed = (form.*states[i]).Caption;
        (form.*states[i]).Caption = "Running";
        window.Repaint();
        EXPECT_EQ(Control<QPushButton>(names[i])->text(), "Running") << names[i];
        (form.*states[i]).Caption = designed;
        window.Repaint();
        EXPECT_EQ(Control<QPushButton>(names[i])->text().toStdString(), designed) << names[i];
    }
}

TEST_F(QtMainWindowTest, EditsShowTheFormsTextAndColourAndTakeWhatIsTyped) {
    auto* edit = Control<QLineEdit>("MaxSpreadBenchPercentageEdit");
    const struct {
        std::optional<TColor> Color;
        QColor Shown;
    } cases[] = {{clGreen, QColor(0, 128, 0)},
                 {clYellow, QColor(255, 255, 0)},
                 {clRed, QColor(255, 0, 0)},
                 {std::nullopt, window.palette().color(QPalette::ToolTipBase)}};
    for (const auto& colour : cases) {
        form.MaxSpreadBenchPercentageEdit.Text = "3.0";
        form.MaxSpreadBenchPercentageEdit.Color = colour.Color;
        window.Repaint();
        EXPECT_EQ(edit->text(), "3.0");
        EXPECT_EQ(edit->palette().color(QPalette::Base), colour.Shown) << colour.Shown.name().toStdString();
        EXPECT_EQ(edit->palette().color(QPalette::Text), window.palette().color(QPalette::ToolTipText));
    }
    form.MaxSpreadBenchPercentageEdit.Text.clear();
    window.Repaint();
    EXPECT_EQ(edit->text(), "");

    QTest::keyClicks(edit, "12"); // read-only
    EXPECT_EQ(form.MaxSpreadBenchPercentageEdit.Text, "");
    auto* writable = Control<QLineEdit>("FunctionNameEdit");
    QTest::keyClicks(writable, "Glyphtrace_QRV_Pas_10_a");
    EXPECT_EQ(form.FunctionNameEdit.Text, "Glyphtrace_QRV_Pas_10_a");
    window.Repaint();
    EXPECT_EQ(writable->text(), "Glyphtrace_QRV_Pas_10_a");

    // A name written by an analysis shows its end, where the variant and copy are, and whole as the tip.
    const std::pair<const char*, TEditState TMainForm::*> nameFields[] = {
        {"FunctionNameEdit", &TMainForm::FunctionNameEdit},
        {"AlignFunctionName1Edit", &TMainForm::AlignFunctionName1Edit},
        {"AlignFunctionName2Edit", &TMainForm::AlignFunctionName2Edit}};
    for (const auto& [name, state] : nameFields) {
        (form.*state).Text = "Glyphtrace_QRV_SSE2_10_a";
        window.Repaint();
        const auto* field = Control<QLineEdit>(name);
        EXPECT_EQ(field->cursorPosition(), field->text().size()) << name;
        EXPECT_TRUE(field->toolTip().endsWith("\nGlyphtrace_QRV_SSE2_10_a")) << name;
    }
    form.SpreadBench1Edit.Text = "1234567890123456789012345";
    window.Repaint();
    EXPECT_EQ(Control<QLineEdit>("SpreadBench1Edit")->cursorPosition(), 0) << "a number shows its start";
}

TEST_F(QtMainWindowTest, TheProgressBarShowsWhileThereIsATotal) {
    const auto* progress = Control<QStatusBar>("StatusBar1")->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isHidden());
    const struct {
        int Done, Total;
        bool Shown;
        int Value;
    } cases[] = {{0, 124, true, 0}, {5, 124, true, 5}, {124, 124, true, 124}, {3, 0, false, 0}};
    // The total alone decides whether the bar shows. {0, 124} shows an empty bar, while {3, 0}
    // hides it although some progress is still noted, so a command takes the bar away by setting
    // the total to 0.
    for (const auto& step : cases) {
        form.StatusBar1.ProgressDone = step.Done;
        form.StatusBar1.ProgressTotal = step.Total;
        window.Repaint();
        EXPECT_EQ(!progress->isHidden(), step.Shown) << step.Done << "/" << step.Total;
        if (step.Shown) {
            EXPECT_EQ(progress->maximum(), step.Total);
            EXPECT_EQ(progress->value(), step.Value);
        }
    }
}

TEST_F(QtMainWindowTest, EveryPictureHasANormalAndADisabledImage) {
    for (const char* name :
         {"SaveAsSpeedButton", "PrintSpeedButton", "AboutSpeedButton", "ExportSpeedButton", "ChartSpeedButton"}) {
        const QIcon icon = Control<QToolButton>(name)->icon();
        const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, QIcon::Disabled).toImage();
        EXPECT_FALSE(normal.isNull()) << name;
        EXPECT_FALSE(disabled.isNull()) << name;
        // Compared pixel by pixel, so a button whose disabled state looks just like its normal one
        // fails.
        EXPECT_NE(normal, disabled) << name;
    }
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
}

TEST_F(QtMainWindowTest, OwnPicturesStandInForWhatTheThemeLacks) {
    // One file holds both states side by side: the left 16 by 16 pixels are the normal picture and
    // the right ones the disabled picture.
    const QImage both(":/pictures/Print.xpm");
    ASSERT_EQ(both.size(), QSize(32, 16));
    const QIcon own = SpeedButtonPicture("glyphtrace-no-such-icon", ":/pictures/Print.xpm");
    // Two images are equal only if their pixel formats agree too, so the piece cut from the file
    // is converted to the format the pixmap's image has.
    EXPECT_EQ(own.pixmap(16, QIcon::Normal).toImage(),
              both.copy(0, 0, 16, 16).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(own.pixmap(16, QIcon::Disabled).toImage(),
              both.copy(16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // A theme that has the icon wins.
    TempFolder themes;
    const QString folder = QString::fromStdString(themes.Path() + "/glyphtracetest/16x16/actions");
    ASSERT_TRUE(QDir().mkpath(folder));
    // An icon theme needs this index: without it, and without the folder being listed in it, the
    // picture saved below would not be found.
    themes.Write(
        "glyphtracetest/index.theme",
        "[Icon Theme]\nName=glyphtracetest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    QImage themed(16, 16, QImage::Format_ARGB32);
    themed.fill(QColor(10, 200, 30));
    ASSERT_TRUE(themed.save(folder + "/document-print.png"));
    // The search paths and theme name belong to the whole process. They are put back right after
    // the one lookup and before the check, so that later tests see the desktop's own theme again.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(themes.Path())});
    QIcon::setThemeName("glyphtracetest");
    const QImage shown = SpeedButtonPicture("document-print", ":/pictures/Print.xpm").pixmap(16).toImage();
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
    // The theme's picture is one plain colour, so a single pixel from the middle tells it from the
    // built-in one.
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(10, 200, 30));
}

TEST_F(QtMainWindowTest, TheAboutButtonShowsTheOneAboutDialogAndOkOrEnterClosesIt) {
    // The dialog has to exist before the About button is clicked; the button only shows it.
    window.CreateAboutDialog(TAboutForm{});
    window.move(0, 0); // centred on the screen, not over the main window
    const auto rowsBefore = form.ReportRichEdit.Lines();
    const int selectionBefore = form.FunctionSelectionRadioGroup.ItemIndex();
    const QString titleBefore = window.windowTitle();
    QDialog* first = nullptr;
    // Each showing is closed one way: Enter first, then the OK button.
    for (const bool byEnter : {true, false}) {
        QDialog* shown = nullptr;
        bool closed = false;
        QPoint centre;
        // The click below does not return until the dialog is closed, so the closing is queued
        // first and runs in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // An ASSERT inside a lambda leaves only the lambda. `shown` then stays null, and the
            // check after the click ends the test itself.
            ASSERT_NE(shown, nullptr);
            centre = shown->frameGeometry().center(); // the window with its frame, as the desktop places it
            if (byEnter)
                QTest::keyClick(shown, Qt::Key_Return);
            else
                shown->findChild<QPushButton*>("OKButton")->click();
            closed = !shown->isVisible();
            if (!closed)
                shown->reject(); // so that a failure does not hang the test
        });
        Control<QToolButton>("AboutSpeedButton")->click();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(closed) << (byEnter ? "Enter" : "OK");
        EXPECT_LE((centre - QApplication::primaryScreen()->availableGeometry().center()).manhattanLength(), 1);
        if (!first)
            first = shown;
        EXPECT_EQ(shown, first); // built once and reused
    }
    // Opening and closing the dialog twice must leave the form untouched: same rows, same
    // selection, same title.
    EXPECT_EQ(form.ReportRichEdit.Lines(), rowsBefore);
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), selectionBefore);
    EXPECT_EQ(window.windowTitle(), titleBefore);
}

TEST_F(QtMainWindowTest, TheChartButtonOpensOneChartWindowThatFollowsTheRepaints) {
    form.ReportRichEdit.AppendRow(ReportRowOfText("Glyphtrace_QRV_SSE2_7_a\t0\t100\t120\t220", "."));
    window.Repaint();
    Control<QToolButton>("ChartSpeedButton")->click();
    auto* chart = window.findChild<QtScoreChartWindow*>("ScoreChartWindow");
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_FALSE(chart->isModal());
    ASSERT_EQ(chart->ShownChart().Categories.size(), 1u);
    EXPECT_EQ(chart->ShownChart().Categories[0].Bars[0].Value, 220);

    // A repaint during a command brings the new rows, as Benchmark All's do after every copy.
    form.ReportRichEdit.AppendRow(ReportRowOfText("Glyphtrace_RSK_IA32_2_b\t2\t300\t310\t610", "."));
    window.Repaint();
    ASSERT_EQ(chart->ShownChart().Categories.size(), 2u);
    EXPECT_EQ(chart->ShownChart().Categories[1].Bars[1].Value, 610);
    EXPECT_EQ(chart->parentWidget(), &window) << "it closes with the main window";

    chart->close();
    Control<QToolButton>("ChartSpeedButton")->click();
    EXPECT_EQ(window.findChildren<QWidget*>("ScoreChartWindow").size(), 1) << "the one window is shown again";
    EXPECT_TRUE(chart->isVisible());
    chart->close();
}

TEST_F(QtMainWindowTest, TheAboutDialogShowsItsDesign) {
    const TAboutForm about;
    window.CreateAboutDialog(about);
    auto* dialog = window.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isHidden()); // built hidden
    EXPECT_EQ(dialog->windowTitle(), "About");
    EXPECT_EQ(dialog->size(), QSize(227, 233));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()); // a fixed border
    // The texts are held by reference, so `about` must live as long as this table. Comparing with
    // the form's own strings leaves their wording to be checked once, further down.
    const struct {
        const char* Name;
        const std::string& Text;
    } labels[] = {
        {"ProductName", about.ProductName}, {"Project", about.Project}, {"Author", about.Author}, {"Date", about.Date}};
    for (const auto& label : labels) {
        const auto* widget = dialog->findChild<QLabel*>(label.Name);
        ASSERT_NE(widget, nullptr) << label.Name;
        EXPECT_EQ(widget->text().toStdString(), label.Text);
        EXPECT_GE(widget->height(), widget->heightForWidth(widget->width())) << label.Name; // whole, wrapped
    }
    EXPECT_EQ(about.ProductName, "Product Name: Glyphtrace Benchmark and Validation Tool");
    EXPECT_NE(about.Project.find("Brennlar"), std::string::npos);
    EXPECT_EQ(about.Date, "Date: 7/12-2005");
    EXPECT_TRUE(dialog->findChild<QLabel*>("ProductName")->wordWrap());
    EXPECT_FALSE(dialog->findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
    const auto* ok = dialog->findChild<QPushButton*>("OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    const auto* outer = dialog->findChild<QFrame*>("Panel1");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->frameShadow(), QFrame::Sunken);
    // A QLabel is a QFrame too, so the search stops at the outer panel's direct children; one that
    // went deeper could return a label inside the inner panel instead.
    const auto* inner = outer->findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->frameShadow(), QFrame::Raised);
    EXPECT_LT(outer->geometry().bottom(), ok->geometry().top()); // the button sits below the panel
}

TEST_F(QtMainWindowTest, ExportOffersJsonAndCsvAndTheProposedNameFollowsTheFilter) {
    form.ReportRichEdit.AppendRow(ReportRowOfText("Glyphtrace_QRV_SSE2_7_a\tC\t31\t49\t80", "."));
    const QString stem = QString::fromStdString(form.ResultsFileName).chopped(4); // without ".txt"
    QStringList filters;
    QString proposed, afterSwitch;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        if (!name || !types) {
            dialog->reject();
            FAIL() << "not the dialog's own widgets";
        }
        proposed = name->text();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down); // the user picks CSV
        afterSwitch = name->text();
        name->setText(QString::fromStdString(work.Path() + "/exported")); // typed without an extension
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject(); // so that a failure does not hang the test
    });
    ClickCommand(Control<QToolButton>("ExportSpeedButton"), form);
    EXPECT_EQ(filters, (QStringList{"JSON files (*.json)", "CSV files (*.csv)"}));
    EXPECT_EQ(proposed, stem + ".json");
    EXPECT_EQ(afterSwitch, stem + ".csv");
    ASSERT_TRUE(FileExists(work.Path() + "/exported.csv"));
    EXPECT_EQ(work.Read("exported.csv"), "Kind,Name,Alignment,SubBench1,SubBench2,Bench,Verdict\r\n"
                                         "benchmark,Glyphtrace_QRV_SSE2_7_a,C,31,49,80,\r\n");
}

TEST_F(QtMainWindowTest, TheResultsLibraryBoxSaysWhatItDoesAndSetsTheFormsState) {
    auto* box = Control<QCheckBox>("AddToResultsLibraryCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Add to results");
    EXPECT_EQ(box->toolTip(), "After Validate All and Benchmark All, also add the run to the results library that "
                              "glyphtrace-results ranks");
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(form.AddToResultsLibraryCheckBox.Checked);
    box->click();
    EXPECT_FALSE(form.AddToResultsLibraryCheckBox.Checked);
}

TEST_F(QtMainWindowTest, ClicksRunTheCommandsAndTheViewShowsTheirState) {
    Control<QCheckBox>("ShowErrorDialogCheckBox")->click();
    EXPECT_TRUE(form.ShowErrorDialogCheckBox.Checked);
    // Goes through the real button, so the click, the command thread and the repaint at the end
    // are all covered.
    ClickCommand(Find<QPushButton>("Validate"), form);
    const auto* report = window.findChild<QTextEdit*>();
    EXPECT_EQ(report->toPlainText().toStdString(), form.ReportRichEdit.Lines().at(0));
    EXPECT_TRUE(report->toPlainText().endsWith("\tPassed"));
    // The columns start at the tab stops, which are in points.
    const QTextBlock row = report->document()->firstBlock();
    const QString rowText = row.text();
    // The verdict starts just after the last tab of the row; that index is turned into a pixel
    // position below.
    const int verdict = rowText.lastIndexOf('\t') + 1;
    // A point is 1/72 inch, so at 96 dots per inch the stop at 155 points lies at 155 * 96 / 72 =
    // 206.7 pixels. Half a pixel is allowed for rounding in the layout.
    EXPECT_NEAR(row.layout()->lineAt(0).cursorToX(verdict), 155 * window.logicalDpiX() / 72.0, 0.5);
    EXPECT_EQ(window.findChild<QStatusBar*>()->currentMessage(), "Validate Completed");
    ClickCommand(Find<QPushButton>("Clear"), form);
    EXPECT_EQ(report->toPlainText(), "");
}

TEST_F(QtMainWindowTest, TheCheckAndBenchmarkButtonsReachTheirCommandsAndTheCaretRequestShowsTheTop) {
    // A copy that faults at once: each benchmark is a failed row without minutes of timing.
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    TMainForm faulting(window, {});
    window.Bind(faulting);
    faulting.HandleEvent([&] { faulting.FormCreate(); });
    const std::string failed = "Glyphtrace_ZZZ_Pas_1_a\tFailed\t9999\t9999\t9999";

    ClickCommand(Find<QPushButton>("Align Check"), faulting);
    EXPECT_EQ(faulting.ReportRichEdit.Lines().size(), 1u);
    EXPECT_EQ(faulting.AlignCheckEdit.Color, clGreen);
    ClickCommand(Find<QPushButton>("Benchmark"), faulting);
    ClickCommand(Find<QPushButton>("Bench Test"), faulting);
    EXPECT_EQ(faulting.ReportRichEdit.Lines().size(), 5u);
    EXPECT_FALSE(FileExists(faulting.BenchmarkFileName)) << "Bench Test writes no log";
    ClickCommand(Find<QPushButton>("Benchmark All"), faulting);
    EXPECT_EQ(faulting.ReportRichEdit.Lines().back(), failed);
    EXPECT_TRUE(FileExists(faulting.BenchmarkFileName)) << "the button is the sender";

    // Benchmark All leaves the caret at the top, where the best rows are.
    for (int row = 0; row < 60; ++row)
        faulting.ReportRichEdit.AppendRow(ReportRowOfText(failed, "."));
    faulting.ReportRichEdit.SetSelStart(0);
    faulting.ReportRichEdit.ScrollToCaret();
    window.Repaint();
    const auto* report = window.findChild<QTextEdit*>();
    EXPECT_EQ(report->textCursor().position(), 0);
    EXPECT_TRUE(report->viewport()->rect().contains(report->cursorRect())) << "the first row is in sight";
    window.Bind(form);
}

// Each key does what a click does, and the button's tool tip shows it. A copy that faults at once keeps
// every command short.
TEST_F(QtMainWindowTest, EachCommandHasAKeyThatClicksItsButtonAndItsToolTipShowsTheKey) {
    KeepFirstEntries(0);
    RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Broken_FaultsAlways);
    TMainForm faulting(window, {});
    window.Bind(faulting);
    faulting.HandleEvent([&] { faulting.FormCreate(); });
    window.CreateAboutDialog(TAboutForm{});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds));
    const QKeySequence ctrl(Qt::ControlModifier);
    const struct {
        const char* Name;
        QKeySequence Key;
        bool OpensModal;
    } keys[] = {
        {"ValidateButton", QKeySequence(Qt::AltModifier | Qt::Key_V), false},
        {"BenchmarkButton", QKeySequence(Qt::AltModifier | Qt::Key_B), false},
        {"ValidateAllButton", QKeySequence(Qt::AltModifier | Qt::Key_A), false},
        {"BenchmarkAllButton", QKeySequence(Qt::AltModifier | Qt::Key_L), false},
        {"SaveAsSpeedButton", QKeySequence(QKeySequence::Save), true},
        {"PrintSpeedButton", QKeySequence(QKeySequence::Print), true},
        {"ExportSpeedButton", QKeySequence(Qt::ControlModifier | Qt::Key_E), true},
        {"ChartSpeedButton", QKeySequence(Qt::ControlModifier | Qt::Key_T), false},
        {"AboutSpeedButton", QKeySequence(QKeySequence::HelpContents), true},
        {"CloseBitBtn", QKeySequence(QKeySequence::Close), false},
    };
    for (const auto& key : keys) {
        auto* button = Control<QAbstractButton>(key.Name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->toolTip().endsWith("(" + key.Key.toString(QKeySequence::NativeText) + ")"))
            << key.Name << ": " << button->toolTip().toStdString();
        int clicks = 0;
        const auto counted = QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        if (key.OpensModal)
            OnNextModal([](QWidget* modal) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            });
        window.activateWindow(); // again, after the last key's box
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds)) << key.Name;
        QTest::keySequence(&window, key.Key);
        WaitForCommand(faulting);
        QObject::disconnect(counted);
        EXPECT_EQ(clicks, 1) << key.Name;
        if (auto* chart = window.findChild<QWidget*>("ScoreChartWindow"))
            chart->close();
    }
    EXPECT_FALSE(window.isVisible()) << "the close key closes the window";
    EXPECT_EQ(faulting.ReportRichEdit.Lines().size(), 4u) << "Validate, Benchmark, Validate All, Benchmark All";
    window.Bind(form);
}

// What a screen reader says of each control: a name of one line, never the same for two controls, and
// for the fields what they show.
TEST_F(QtMainWindowTest, EveryControlHasAnAccessibleNameOfItsOwnAndTheFieldsSayWhatTheyShow) {
    const auto accessible = [](QWidget* widget, QAccessible::Text text) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(text) : QString();
    };
    QStringList names;
    for (QWidget* control : Control<QWidget>("WindowCanvas")->findChildren<QWidget*>()) {
        if (control->isHidden() || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                                     qobject_cast<QTextEdit*>(control)))
            continue;
        const QString name = accessible(control, QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
        EXPECT_FALSE(name.contains('\n')) << control->objectName().toStdString();
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << ": twice";
        names.append(name);
    }
    const struct {
        const char* Control;
        const char* Name;
    } expected[] = {
        {"SaveAsSpeedButton", "Save Results"},
        {"PrintSpeedButton", "Print Results"},
        {"AboutSpeedButton", "About"},
        {"ExportSpeedButton", "Export Results"},
        {"ChartSpeedButton", "Chart"},
        {"ShowErrorDialogCheckBox", "ShowErrorDialogCheckBox"},
        {"ReportRichEdit", "Report"},
        {"AlignCheckEdit", "Align Check result"},
        {"SpreadBench1Edit", "Run-to-run spread: Benchmark 1"},
        {"MaxSpreadBenchPercentageEdit", "Run-to-run spread: Max Spread [%]"},
        {"AlignSpreadBench1Edit", "Alignment spread: Benchmark 1"},
        {"AlignFunctionName2Edit", "Alignment spread: Function Name 2"},
    };
    for (const auto& control : expected)
        EXPECT_EQ(accessible(Control<QWidget>(control.Control), QAccessible::Name).toStdString(), control.Name);
    for (const char* field :
         {"SpreadBench1Edit", "SpreadBench2Edit", "FunctionNameEdit", "MaxSpreadBenchPercentageEdit",
          "AlignSpreadBench1Edit", "AlignSpreadBench2Edit", "AlignMaxSpreadBenchPercentageEdit",
          "AlignFunctionName1Edit", "AlignFunctionName2Edit", "AlignCheckEdit", "ReportRichEdit"}) {
        auto* widget = Control<QWidget>(field);
        const QString description = accessible(widget, QAccessible::Description);
        EXPECT_GT(description.size(), 20) << field;
        EXPECT_TRUE(widget->toolTip().startsWith(description)) << field << ": " << widget->toolTip().toStdString();
    }
}

TEST_F(QtMainWindowTest, TheFailureBoxShowsTheFailingStringAsItIs) {
    // A failing string may hold anything, markup included.
    const std::string text = "Function failed in Validate11 SearchChar: a String: <b>w\xE9 Offset: 0";
    // The format starts as AutoText, under which Qt would read the tag as markup. Only a box that
    // was set to PlainText can change it to the value expected below.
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
    // The byte E9 is a whole character in Latin-1 but not valid on its own in UTF-8, so the text
    // must be converted as Latin-1 to arrive unchanged.
    EXPECT_EQ(shownText, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    EXPECT_EQ(shownFormat, Qt::PlainText);
}

TEST_F(QtMainWindowTest, TheRefusedLibrariesBoxOpensOnceTheLoopRunsAndOnlyOnce) {
    TMainForm refusing(window);
    // The refusals are put in before FormCreate, which is where the box is posted.
    refusing.LibraryRefusals = {"/x/a.so: refused: it exports no function GlyphtraceCandidateList"};
    window.Bind(refusing);
    refusing.FormCreate();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // posted, not shown during start-up
    int boxes = 0;
    QString shownTitle, shownText;
    // The box blocks the call that opens it, so the closing is queued beforehand; without it the
    // posted call below would not return.
    QTimer::singleShot(0, [&] { // runs in the box's own loop
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            shownTitle = box->windowTitle();
            shownText = box->text();
            box->accept();
        }
    });
    QCoreApplication::sendPostedEvents(); // the loop's first round
    // A further round of posted events must bring no second box, so the message is posted once per
    // start.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shownTitle, "Candidate libraries");
    EXPECT_EQ(shownText, "Refused at start-up; everything else started as usual:\n"
                         "/x/a.so: refused: it exports no function GlyphtraceCandidateList");
}

TEST_F(QtMainWindowTest, ThePostedMessageRunsOnlyOnceTheLoopRuns) {
    // With /V the form starts its validation by itself: FormCreate only posts a message, and the
    // run begins when the event loop delivers it.
    TMainForm unattended(window, {"/V"});
    window.Bind(unattended);
    unattended.FormCreate();
    EXPECT_TRUE(unattended.ReportRichEdit.Lines().empty()); // posted, not run yet
    QCoreApplication::sendPostedEvents();                   // the loop's first round
    WaitForCommand(unattended);
    EXPECT_EQ(unattended.ReportRichEdit.Lines().size(), 1u);
    EXPECT_TRUE(window.isEnabled());
    // Delivers whatever is still queued. A message posted twice would start another run here and
    // add a second row.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(unattended.CommandRunning());
    EXPECT_EQ(unattended.ReportRichEdit.Lines().size(), 1u); // once only
    // The run ended the program outside any event loop, which leaves every later loop of this process
    // (a modal box's too) returning at once; the application's own loop, run once, clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(QtMainWindowTest, TabGoesDownEachColumnLeftToRightAndEveryStopShowsFocus) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds));
    Control<QToolButton>("SaveAsSpeedButton")->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int stop = 0; stop < 30; ++stop) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        const QString name =
            focused->objectName().isEmpty() ? focused->metaObject()->className() : focused->objectName();
        if (!order.isEmpty() && name == order.front())
            break; // round again
        order.append(name);
        EXPECT_TRUE(focused->focusPolicy() & Qt::TabFocus) << name.toStdString();
        EXPECT_TRUE(focused->hasFocus()) << name.toStdString();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"SaveAsSpeedButton",
                                  "PrintSpeedButton",
                                  "AboutSpeedButton",
                                  "ExportSpeedButton",
                                  "ChartSpeedButton",
                                  "ValidateButton",
                                  "BenchmarkButton",
                                  "ShowErrorDialogCheckBox",
                                  "AlignCheckEdit",
                                  "AlignCheckButton",
                                  "AddToResultsLibraryCheckBox",
                                  "QRadioButton",
                                  "ClearButton",
                                  "CleanButton",
                                  "ValidateAllButton",
                                  "BenchmarkAllButton",
                                  "SpreadBench1Edit",
                                  "SpreadBench2Edit",
                                  "FunctionNameEdit",
                                  "MaxSpreadBenchPercentageEdit",
                                  "AlignSpreadBench1Edit",
                                  "AlignSpreadBench2Edit",
                                  "AlignMaxSpreadBenchPercentageEdit",
                                  "AlignFunctionName1Edit",
                                  "AlignFunctionName2Edit",
                                  "BenchTestButton",
                                  "CloseBitBtn"}));
}

// Without a printer (as on most Linux desktops, and here) Print offers the same pages as a PDF file.
TEST_F(QtMainWindowTest, PrintWithoutAPrinterWritesThePagesAsAPdfFileTitledLikeTheJob) {
    if (!QPrinter().printerName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    form.ReportRichEdit.AppendRow(ReportRowOfText("Glyphtrace_QRV_SSE2_7_a\t0\t100\t120\t220", "."));
    const std::string pdf = work.Path() + "/printed.pdf";
    QString question;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        question = box->text();
        OnNextModal([&](QWidget* next) {
            auto* dialog = qobject_cast<QFileDialog*>(next);
            ASSERT_NE(dialog, nullptr);
            ChooseInFileDialog(*dialog, QString::fromStdString(pdf));
        });
        box->button(QMessageBox::Yes)->click();
    });
    ClickCommand(Control<QToolButton>("PrintSpeedButton"), form);
    EXPECT_TRUE(question.startsWith("There is no default printer currently selected")) << question.toStdString();
    const std::string written = work.Read("printed.pdf");
    EXPECT_TRUE(written.starts_with("%PDF-")) << written.substr(0, 20);
    // The document's title, which Qt writes in UTF-16.
    const QByteArray title =
        QByteArray::fromRawData(reinterpret_cast<const char*>(u"Glyphtrace Benchmark Results"), 2 * 28);
    QByteArray bigEndian;
    for (qsizetype i = 0; i < title.size(); i += 2)
        bigEndian.append(title[i + 1]).append(title[i]);
    EXPECT_NE(written.find(bigEndian.toStdString()), std::string::npos) << "titled like the print job";
    EXPECT_EQ(work.Names(), (std::vector<std::string>{"config", "printed.pdf"})) << "nothing left beside it";
    EXPECT_EQ(Control<QStatusBar>("StatusBar1")->currentMessage(), "Pages written to printed.pdf");
}

// Each case leaves one place fewer. Right: 100 + 1000 + 800 = 1900 fits into 1920. Left: 900 - 800
// = 100. Below: 0 + 500 + 500 = 1000 fits into 1080. In the last case nothing fits, and the corner
// (920, 0) covers 580 by 500 pixels of the owner, against 600 by 500 at (0, 0).
TEST(QtWindowPlacement, TheChartGoesBesideTheMainWindowWhereItFitsElseWhereItCoversLeast) {
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        const char* Name;
        QRect Owner;
        QSize Size;
        QPoint Expected;
    } cases[] = {
        {"room on the right", {100, 100, 1000, 700}, {800, 600}, {1100, 100}},
        {"room on the left only", {900, 100, 1000, 700}, {800, 600}, {100, 100}},
        {"room below only", {400, 0, 1100, 500}, {1000, 500}, {400, 500}},
        {"no room: as little covered as can be", {400, 200, 1100, 700}, {1000, 700}, {920, 0}},
    };
    for (const auto& test : cases) {
        const QPoint placed = PlaceBeside(test.Owner, test.Size, screen);
        EXPECT_EQ(placed, test.Expected) << test.Name;
        EXPECT_TRUE(screen.contains(QRect(placed, test.Size))) << test.Name << ": on the screen";
    }
}

TEST(QtWindowPlacement, AWindowOpensNoLargerThanTheScreensAreaAndWithItsTitleBarOnIt) {
    const QSize designed(1028, 639);
    const QMargins frame(1, 24, 1, 1);
    const struct {
        const char* Name;
        QRect Available;
        QRect Expected; // the client area
    } cases[] = {
        {"room enough: centred at the designed size", {0, 0, 1600, 1000}, {286, 192, 1028, 639}},
        {"a panel above: centred in what is left", {0, 30, 1600, 970}, {286, 183 + 24, 1028, 639}},
        {"1600x1000 at a scale of 2", {1600, 0, 800, 500}, {1601, 24, 798, 475}},
        {"1024x600", {2400, 0, 1024, 600}, {2401, 24, 1022, 575}},
    };
    for (const auto& test : cases) {
        const QRect placed = FittedGeometry(designed, frame, test.Available);
        EXPECT_EQ(placed, test.Expected) << test.Name;
        EXPECT_TRUE(test.Available.contains(placed.marginsAdded(frame))) << test.Name << ": frame and all";
    }
}

// Pages as a printer or a PDF file takes them, keeping only the texts drawn on each and where each starts.
class TRecordedPages final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    bool NextPage() {
        engine_.Pages.emplace_back();
        return true;
    }
    const std::vector<QStringList>& Pages() const { return engine_.Pages; }
    // Where `text` was drawn first on `page`; none when it was not.
    std::optional<qreal> Left(std::size_t page, const QString& text) const {
        const qsizetype at = engine_.Pages.at(page).indexOf(text);
        return at < 0 ? std::nullopt : std::optional(engine_.Lefts.at(page).at(at));
    }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return 600;
        case PdmHeight: return 800;
        case PdmWidthMM: return 212;
        case PdmHeightMM: return 282;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 72; // the resolutions
        }
    }

private:
    class TEngine final : public QPaintEngine {
    public:
        TEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& changed) override {
            if (changed.state() & QPaintEngine::DirtyTransform)
                transform_ = changed.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            if (Lefts.size() < Pages.size())
                Lefts.resize(Pages.size());
            Pages.back().append(item.text());
            Lefts.back().append(transform_.map(at).x());
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<QStringList> Pages{1};
        std::vector<QList<qreal>> Lefts{1};

    private:
        QTransform transform_;
    };
    mutable TEngine engine_;
};

TEST(QtPrintout, EveryPageSaysWhatItIsAndTheRowsGoOnFromPageToPageEachOnce) {
    StartQtTestApplication();
    QTextDocument report;
    QStringList rows;
    for (int row = 0; row < 120; ++row)
        rows.append(QString("Glyphtrace_QRV_SSE2_%1_a\t0\t100\t120\t220").arg(row));
    report.setPlainText(rows.join('\n'));
    QFont face = report.defaultFont(); // small enough, as the view makes it, for a name to end before the first stop
    face.setPointSizeF(7);
    report.setDefaultFont(face);
    QTextBlockFormat tabStops; // as the report view's, narrower than "SubBench1" in most faces
    tabStops.setTabPositions({QTextOption::Tab(160, QTextOption::LeftTab), QTextOption::Tab(207, QTextOption::LeftTab),
                              QTextOption::Tab(267, QTextOption::LeftTab),
                              QTextOption::Tab(327, QTextOption::LeftTab)});
    QTextCursor everything(&report);
    everything.select(QTextCursor::Document);
    everything.mergeBlockFormat(tabStops);
    const QStringList header = {"Glyphtrace B & V for Brennlar Version 1.0.4", "Processor: Glyphtrace_test",
                                "Printed 1/2/2027 06:00:00"};
    TRecordedPages paper;
    const int pages = PaintPrintout(paper, [&paper] { return paper.NextPage(); }, report, header,
                                    {"Function Name", "Align", "SubBench1", "SubBench2", "Bench"});
    ASSERT_GE(pages, 2);
    ASSERT_EQ(paper.Pages().size(), static_cast<std::size_t>(pages));
    QStringList printedNames;
    for (int page = 0; page < pages; ++page) {
        const QString text = paper.Pages()[static_cast<std::size_t>(page)].join(' ');
        for (const QString& line : header)
            EXPECT_TRUE(text.contains(line)) << "page " << page + 1 << ": " << line.toStdString();
        EXPECT_TRUE(text.contains(QString("Page %1 of %2").arg(page + 1).arg(pages))) << page + 1;
        // Each caption where its column starts: over the first row's name and numbers.
        const QStringList firstRow = {"Glyphtrace_QRV_SSE2_", "0", "100", "120", "220"};
        const char* const captions[] = {"Function Name", "Align", "SubBench1", "SubBench2", "Bench"};
        for (std::size_t column = 0; column < std::size(captions); ++column) {
            const auto caption = paper.Left(static_cast<std::size_t>(page), captions[column]);
            ASSERT_TRUE(caption) << page + 1 << captions[column];
            const QStringList& drawn = paper.Pages()[static_cast<std::size_t>(page)];
            const auto cell = std::find_if(drawn.begin(), drawn.end(), [&](const QString& item) {
                return column == 0 ? item.startsWith(firstRow[0]) : item == firstRow[static_cast<qsizetype>(column)];
            });
            ASSERT_NE(cell, drawn.end()) << page + 1 << captions[column];
            EXPECT_NEAR(*caption, *paper.Left(static_cast<std::size_t>(page), *cell), 0.5)
                << "page " << page + 1 << ": " << captions[column];
        }
        for (const QString& item : paper.Pages()[static_cast<std::size_t>(page)])
            if (item.startsWith("Glyphtrace_QRV_SSE2_"))
                printedNames.append(item);
    }
    QStringList names;
    for (const QString& row : rows)
        names.append(row.section('\t', 0, 0));
    EXPECT_EQ(printedNames.join(' ').toStdString(), names.join(' ').toStdString()) << "every row once, in order";
}

class QtSelectionTest : public QtMainWindowTest {
protected:
    // The tests of this fixture need the full list: they select the item at index 7 and move on to
    // the one at index 8.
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

    // Every name ends before the report's first tab stop, so its row's columns stand under their captions.
    const auto* report = Control<QTextEdit>("ReportRichEdit");
    const qreal firstTabStop = kReportTabStopsPoints[0] * window.logicalDpiX() / 72.0;
    for (const auto& entry : FunctionEntries)
        EXPECT_LT(report->fontMetrics().horizontalAdvance(QString::fromStdString(entry.Name)), firstTabStop)
            << entry.Name;

    buttons[7]->click();
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), 7);
    EXPECT_EQ(CurrentFunction, FunctionEntries[7].Address);

    // The list is one tab stop, which lands on the selected item; the arrows move the selection.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds));
    Control<QCheckBox>("AddToResultsLibraryCheckBox")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), buttons[7]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(form.FunctionSelectionRadioGroup.ItemIndex(), 8);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("ClearButton"));

    form.FunctionSelectionRadioGroup.SetItemIndex(-2);
    window.Repaint();
    for (const auto* button : buttons)
        EXPECT_FALSE(button->isChecked());
}

// Three copies, the first of which waits at a gate the test opens: a command over them can be caught
// in the middle of its first copy.
class QtCommandThreadTest : public QtMainWindowTest {
protected:
    void SetUp() override {
        QtMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        KeepFirstEntries(0);
        RegisterFunction("Glyphtrace_ZZZ_Pas_1_a", &Gated_WaitsThenAnswersRight);
        RegisterFunction("Glyphtrace_ZZZ_Pas_2_a", &GlyphtraceRef);
        RegisterFunction("Glyphtrace_ZZZ_Pas_3_a", &GlyphtraceRef);
        window.Bind(gated);
        gated.HandleEvent([this] { gated.FormCreate(); });
        window.CreateAboutDialog(TAboutForm{});
        window.show();
    }
    void TearDown() override {
        OpenGate(); // a failed test must not leave the command thread waiting
        if (gated.CommandRunning())
            WaitForCommand(gated);
        window.Bind(form);
        QtMainWindowTest::TearDown();
    }
    // Starts `button`'s command and waits until the first copy is at the gate.
    void StartAtTheGate(QPushButton* button) {
        ShutGate();
        button->click();
        ASSERT_TRUE(QTest::qWaitFor([] { return GateReached(); }, kHangBoundMilliseconds));
    }
    QString Status() { return Control<QStatusBar>("StatusBar1")->currentMessage(); }

    TMainForm gated{window, {}};
};

TEST_F(QtCommandThreadTest, WhileACommandRunsOnlyItsStopAndWhatShowsAnswerAndStopEndsItAfterTheCopyInHand) {
    auto* validateAll = Control<QPushButton>("ValidateAllButton");
    StartAtTheGate(validateAll);
    EXPECT_EQ(validateAll->text(), "Stop");
    EXPECT_TRUE(validateAll->isEnabled());
    for (const char* name : {"ValidateButton", "BenchmarkButton", "AlignCheckButton", "BenchmarkAllButton",
                             "BenchTestButton", "ClearButton", "CleanButton"})
        EXPECT_FALSE(Control<QPushButton>(name)->isEnabled()) << name;
    for (const char* name : {"SaveAsSpeedButton", "PrintSpeedButton", "ExportSpeedButton"})
        EXPECT_FALSE(Control<QToolButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(Control<QCheckBox>("ShowErrorDialogCheckBox")->isEnabled());
    for (const QRadioButton* item : window.findChildren<QRadioButton*>())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(Control<QLineEdit>("FunctionNameEdit")->isReadOnly());
    EXPECT_TRUE(Control<QPushButton>("CloseBitBtn")->isEnabled());
    // The caption the command gives its button still shows, beside the progress.
    const auto* running = Control<QLabel>("RunningCommand");
    EXPECT_TRUE(running->isVisible());
    // With several threads a worker may reach the gate before the command's first repaint.
    EXPECT_TRUE(
        QTest::qWaitFor([running] { return running->text() == "Validate All: Running"; }, kHangBoundMilliseconds))
        << running->text().toStdString();

    // A click on a disabled control is not kept for later, and About opens at once.
    QTest::mouseClick(Control<QPushButton>("ValidateButton"), Qt::LeftButton);
    bool aboutShown = false;
    OnNextModal([&](QWidget* modal) {
        aboutShown = true;
        qobject_cast<QDialog*>(modal)->accept();
    });
    Control<QToolButton>("AboutSpeedButton")->click();
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(gated.CommandRunning()) << "still at the gate";

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds));
    validateAll->setFocus(Qt::TabFocusReason);
    QTest::keyClick(validateAll, Qt::Key_Space);
    EXPECT_TRUE(gated.StopRequested());
    EXPECT_EQ(Status(), QString::fromUtf8("Stopping after the copy in hand\u2026"));
    EXPECT_TRUE(validateAll->hasFocus()) << "the focus stays where it was";
    validateAll->click();
    EXPECT_EQ(Status(), QString::fromUtf8("Stopping after the copy in hand\u2026")) << "asking again changes nothing";
    OpenGate();
    WaitForCommand(gated);
    ASSERT_EQ(gated.ReportRichEdit.Lines().size(), 1u);
    const std::string row = gated.ReportRichEdit.Lines()[0];
    EXPECT_TRUE(row.starts_with("Glyphtrace_ZZZ_Pas_1_a\t") && row.ends_with("\tPassed"))
        << "the copy in hand is validated to its end: " << row;
    EXPECT_EQ(Status(), "Validate All stopped after 1 of 3");
    EXPECT_FALSE(FileExists(gated.ValidationFileName)) << "no log block of a part of the copies";
    EXPECT_EQ(validateAll->text(), "Validate All");
    for (QAbstractButton* control : window.findChildren<QAbstractButton*>())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(running->isVisible());
    EXPECT_EQ(window.findChildren<QRadioButton*>().size(), 3);
    EXPECT_FALSE(Control<QLineEdit>("FunctionNameEdit")->isReadOnly());

    // The next run goes to its end: the stop was for the one run.
    ClickCommand(validateAll, gated);
    EXPECT_EQ(Status(), "Validate All Completed");
    EXPECT_EQ(gated.ReportRichEdit.Lines().size(), 4u);
    EXPECT_TRUE(FileExists(gated.ValidationFileName));
}

TEST_F(QtCommandThreadTest, StopDuringATimedBlockLetsTheMeasurementEndAndWritesNoLogBlock) {
    auto* benchmarkAll = Control<QPushButton>("BenchmarkAllButton");
    StartAtTheGate(benchmarkAll); // inside the first copy's timed block
    EXPECT_EQ(benchmarkAll->toolTip(), "Stop after the copy in hand (Esc)");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangBoundMilliseconds));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(gated.StopRequested()) << "Esc stops as the Stop button does";
    OpenGate();
    WaitForCommand(gated);
    ASSERT_EQ(gated.ReportRichEdit.Lines().size(), 1u);
    const std::string row = gated.ReportRichEdit.Lines()[0];
    EXPECT_TRUE(row.starts_with("Glyphtrace_ZZZ_Pas_1_a\t")) << row;
    EXPECT_EQ(row.find("Failed"), std::string::npos) << "measured to its end: " << row;
    EXPECT_EQ(Status(), "Benchmark All stopped after 1 of 3");
    EXPECT_FALSE(FileExists(gated.BenchmarkFileName));
    EXPECT_EQ(benchmarkAll->text(), "Benchmark All");
    EXPECT_EQ(benchmarkAll->toolTip(), "Benchmark All (Alt+L)");
    EXPECT_TRUE(Control<QStatusBar>("StatusBar1")->findChild<QProgressBar*>()->isHidden());
}

TEST_F(QtCommandThreadTest, ClosingDuringARunAsksAndYesStopsClosesAndKeepsTheUsersSelection) {
    window.findChildren<QRadioButton*>()[2]->click();
    ASSERT_EQ(gated.FunctionSelectionRadioGroup.ItemIndex(), 2);
    StartAtTheGate(Control<QPushButton>("ValidateAllButton"));

    QString question;
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        question = box->text();
        QTest::keyClick(box, Qt::Key_Return); // Enter must not end a long run
    });
    EXPECT_FALSE(window.close());
    EXPECT_EQ(question, "Validate All is running. Stop it after the copy in hand and close the window?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(gated.CommandRunning()) << "No goes on with the run";
    EXPECT_FALSE(gated.StopRequested()) << "Enter is No";

    OnNextModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    EXPECT_FALSE(window.close()) << "closed once the command has stopped";
    EXPECT_TRUE(window.isVisible());
    OpenGate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kHangBoundMilliseconds));
    EXPECT_FALSE(gated.CommandRunning());
    EXPECT_EQ(gated.ReportRichEdit.Lines().size(), 1u);
    EXPECT_FALSE(FileExists(gated.ValidationFileName));
    EXPECT_NE(SettingsText().find("SelectedFunction=2"), std::string::npos) << SettingsText();
}

} // namespace
