#include "QtMainWindow.h"

#include "FilePaths.h"
#include "MainUnit.h"
#include "QtAboutDialog.h"
#include "QtCentring.h"
#include "QtPictures.h"
#include "QtRecentFolder.h"
#include "QtResultsLibraryBox.h"
#include "QtScoreChartWindow.h"
#include "TextFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <type_traits>

namespace glyphtrace {

namespace {
constexpr int kClientWidth = 1028;
constexpr int kClientHeight = 639;
constexpr int kPanelHeight = 49;
constexpr int kSelectionColumns = 2;
constexpr int kStatusBarHeight = 19;
constexpr QSize kFieldSize{121, 21};
constexpr int kCaptionAbove = 16; // an analysis field's caption stands this far above it
constexpr int kButtonPadding = 4; // room a caption keeps from either side of its button
constexpr int kControlGap = 4;
constexpr qreal kSmallestPointSize = 7.0;
constexpr qreal kSmallestItemPointSize = 6.0; // the candidates' names, many and long, may go a little smaller
// The unattended-run message: the first user message number plus one.
const auto kUnattendedRunEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const auto kLibraryRefusalsEvent = static_cast<QEvent::Type>(QEvent::User + 2);

struct TColumnCaption {
    const char* Caption;
    QPoint Position;
};
// Over the report's columns; each must end before the next begins.
constexpr TColumnCaption kColumnCaptions[] = {{"Function Name", {503, 54}},
                                              {"Align", {656, 55}},
                                              {"SubBench1", {696, 55}},
                                              {"SubBench2", {760, 55}},
                                              {"Bench", {832, 55}}};
constexpr QRect kReportGeometry{503, 73, 377, 480};

struct TAnalysisField {
    const char* Caption;
    const char* Name;
    TEditState TMainForm::*State;
    QPoint Position;
    bool ShowsEnd = false; // holds a candidate's name
};
const TAnalysisField kAnalysisFields[] = {
    {"Benchmark 1", "SpreadBench1Edit", &TMainForm::SpreadBench1Edit, {889, 71}},
    {"Benchmark 2", "SpreadBench2Edit", &TMainForm::SpreadBench2Edit, {889, 111}},
    {"Function Name", "FunctionNameEdit", &TMainForm::FunctionNameEdit, {889, 151}, true},
    {"Max Spread [%]", "MaxSpreadBenchPercentageEdit", &TMainForm::MaxSpreadBenchPercentageEdit, {889, 191}},
    {"Benchmark 1", "AlignSpreadBench1Edit", &TMainForm::AlignSpreadBench1Edit, {888, 247}},
    {"Benchmark 2", "AlignSpreadBench2Edit", &TMainForm::AlignSpreadBench2Edit, {888, 287}},
    {"Alignment Max Spread",
     "AlignMaxSpreadBenchPercentageEdit",
     &TMainForm::AlignMaxSpreadBenchPercentageEdit,
     {889, 327}},
    {"Function Name 1", "AlignFunctionName1Edit", &TMainForm::AlignFunctionName1Edit, {889, 367}, true},
    {"Function Name 2", "AlignFunctionName2Edit", &TMainForm::AlignFunctionName2Edit, {889, 407}, true},
};

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt wants "description (patterns)"; the form gives "description|pattern" pairs.
// The patterns are also offered in lower case: Linux file names are case-sensitive.
QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString bracket = " (";
        if (const qsizetype at = description.indexOf(bracket); at >= 0)
            description.truncate(at);
        const QStringList given = parts[i + 1].split(';');
        QStringList patterns = given;
        for (const QString& pattern : given)
            if (!patterns.contains(pattern.toLower()))
                patterns.append(pattern.toLower());
        filters.append(description + bracket + patterns.join(' ') + ")");
    }
    return filters.join(";;");
}

// The extension of a Qt filter's first pattern: "CSV files (*.csv)" gives "csv".
QString FilterExtension(const QString& filter) {
    const qsizetype start = filter.indexOf("*.");
    if (start < 0)
        return {};
    const qsizetype end = filter.indexOf(QRegularExpression("[ )]"), start);
    return filter.mid(start + 2, end < 0 ? -1 : end - start - 2);
}

// The platform's own caption of a standard close button, mnemonic included.
QString PlatformCloseCaption() {
    const QDialogButtonBox box(QDialogButtonBox::Close);
    return box.button(QDialogButtonBox::Close)->text();
}

// The background, with the info-tip text colour on it.
void ShowColours(QWidget* widget, const QColor& background) {
    QPalette colours = widget->palette();
    if (colours.color(QPalette::Base) == background)
        return;
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    widget->setPalette(colours);
}
} // namespace

QtMainWindow::QtMainWindow() {
    setFixedSize(kClientWidth, kClientHeight);
    setWindowIcon(ProgramIcon());
    BuildSpeedButtons();
    BuildCommandButtons();
    BuildSelectionControls();
    BuildReportControls();
    BuildAnalysisFields();
    BuildStatusBar();
    ConnectCommands();
    OrderTabStops();
    CentreOnScreen(this);
}

void QtMainWindow::OrderTabStops() {
    // The list's scroll area shows no focus: its items are the stops.
    selectionScroll_->setFocusPolicy(Qt::NoFocus);
    tabStopsBeforeList_ = {saveAsSpeedButton_, printSpeedButton_,        aboutSpeedButton_,
                           exportSpeedButton_, chartSpeedButton_,        validateButton_,
                           benchmarkButton_,   showErrorDialogCheckBox_, findChild<QLineEdit*>("AlignCheckEdit"),
                           alignCheckButton_};
    // The list's items go here once there are any (SyncSelectionItems); the report is no stop.
    tabStopsAfterList_ = {clearButton_, cleanButton_, validateAllButton_, benchmarkAllButton_};
    for (const auto& field : kAnalysisFields)
        tabStopsAfterList_.push_back(findChild<QLineEdit*>(field.Name));
    tabStopsAfterList_.push_back(benchTestButton_);
    tabStopsAfterList_.push_back(closeBitBtn_);
    ChainTabStops();
}

void QtMainWindow::ChainTabStops() {
    std::vector<QWidget*> chain = tabStopsBeforeList_;
    chain.insert(chain.end(), selectionItems_.begin(), selectionItems_.end());
    chain.insert(chain.end(), tabStopsAfterList_.begin(), tabStopsAfterList_.end());
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    // Tool buttons take no keyboard focus by default on some styles; here every control is a stop.
    for (QWidget* stop : chain)
        stop->setFocusPolicy(Qt::StrongFocus);
}

void QtMainWindow::Bind(TMainForm& form) {
    form_ = &form;
    selectionGroup_->setTitle(QString::fromStdString(form.FunctionSelectionRadioGroup.Caption));
    SyncButtons();
    FitFont();
    FitCheckBoxCaption();
    QCheckBox* addToResults = AddResultsLibraryCheckBox(*this, form);
    lockedControls_.push_back(addToResults);     // the command reads it
    tabStopsBeforeList_.push_back(addToResults); // under Align Check, above the list
    ChainTabStops();
    Repaint();
}

void QtMainWindow::CreateAboutDialog(const TAboutForm& about) { aboutDialog_ = new QtAboutDialog(about, this); }

void QtMainWindow::ForwardClick(QAbstractButton* button, std::function<void(TMainForm&)> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { form_->HandleEvent([this, &handler] { handler(*form_); }); });
}

void QtMainWindow::ForwardCommand(QAbstractButton* button, TButtonState TMainForm::*state,
                                  std::function<void(TMainForm&)> handler) {
    connect(button, &QAbstractButton::clicked, this, [this, button, state, handler = std::move(handler)] {
        const TButtonState* caption = state ? &(form_->*state) : nullptr;
        if (form_->CommandRunning()) {
            if (caption && form_->RunningCommand() == caption)
                form_->RequestStop();
            ShowCommandLock();
            return;
        }
        runningCommandName_ = button->text().remove('&');
        runningCommand_->setText(runningCommandName_); // the command's own caption follows with its first repaint
        form_->StartCommand(caption, [form = form_, handler] { handler(*form); });
        ShowCommandLock();
    });
}

void QtMainWindow::ConnectCommands() {
    ForwardCommand(validateButton_, &TMainForm::ValidateButton, &TMainForm::ValidateButtonClick);
    ForwardCommand(validateAllButton_, &TMainForm::ValidateAllButton, &TMainForm::ValidateAllButtonClick);
    ForwardCommand(clearButton_, nullptr, &TMainForm::ClearButtonClick);
    ForwardCommand(cleanButton_, nullptr, &TMainForm::CleanButtonClick);
    ForwardCommand(saveAsSpeedButton_, nullptr, &TMainForm::SaveAsSpeedButtonClick);
    ForwardCommand(printSpeedButton_, nullptr, &TMainForm::PrintSpeedButtonClick);
    ForwardCommand(exportSpeedButton_, nullptr, &TMainForm::ExportSpeedButtonClick);
    ForwardCommand(benchmarkButton_, &TMainForm::BenchmarkButton, &TMainForm::BenchmarkButtonClick);
    ForwardCommand(benchmarkAllButton_, &TMainForm::BenchmarkAllButton,
                   [](TMainForm& form) { form.BenchmarkAllButtonClick(&form.BenchmarkAllButton); });
    ForwardCommand(benchTestButton_, &TMainForm::BenchTestButton, &TMainForm::BenchTestButtonClick);
    ForwardCommand(alignCheckButton_, &TMainForm::AlignCheckButton, &TMainForm::AlignCheckButtonClick);
    // These only show, and stay usable during a run: the chart follows Benchmark All.
    ForwardClick(aboutSpeedButton_, &TMainForm::AboutSpeedButtonClick);
    ForwardClick(chartSpeedButton_, &TMainForm::ChartSpeedButtonClick);
    ForwardClick(showErrorDialogCheckBox_, [this](TMainForm& form) {
        form.ShowErrorDialogCheckBox.Checked = showErrorDialogCheckBox_->isChecked();
    });
    connect(closeBitBtn_, &QPushButton::clicked, this, &QWidget::close);
    lockedControls_ = {clearButton_,      cleanButton_,       saveAsSpeedButton_,
                       printSpeedButton_, exportSpeedButton_, showErrorDialogCheckBox_};
}

void QtMainWindow::ShowCommandLock() {
    const bool running = form_->CommandRunning();
    const TButtonState* runningButton = form_->RunningCommand();
    for (QWidget* control : lockedControls_)
        control->setEnabled(!running);
    for (const auto& [widget, state] : buttons_) {
        const bool stops = running && runningButton == &(form_->*state);
        if (stops)
            widget->setText("Stop");
        // A stop asked for ends the command after the copy in hand; asking again would change nothing.
        widget->setEnabled(!running || (stops && !form_->StopRequested()));
    }
    if (QWidget* items = selectionScroll_->widget())
        items->setEnabled(!running); // the list still scrolls, so the run's progress can be followed
    for (const auto& bound : edits_)
        if (running)
            bound.Widget->setReadOnly(true); // what is typed would change the command's state
    runningCommand_->setVisible(running && runningButton);
    if (!running)
        runningCommandName_.clear();
}

void QtMainWindow::AfterCommand() {
    Repaint();
    ShowCommandLock();
    CloseIfCommandEnded();
}

bool QtMainWindow::AskToStopForClose() {
    const QString command = runningCommandName_.isEmpty() ? QStringLiteral("A command") : runningCommandName_;
    return QMessageBox::question(this, windowTitle(),
                                 command + " is running. Stop it after the copy in hand and close the window?",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void QtMainWindow::CloseIfCommandEnded() {
    if (!closeAfterCommand_ || form_->CommandRunning() || programEnded_.load())
        return;
    closeAfterCommand_ = false;
    // Closing stores the selection, which the run moved copy by copy: the user's own is stored.
    form_->RestoreSelectionOfBeforeCommand();
    close();
}

QPushButton* QtMainWindow::CommandButton(const char* name, const QRect& geometry) {
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void QtMainWindow::BuildCommandButtons() {
    validateButton_ = CommandButton("ValidateButton", {32, 88, 97, 33});
    benchmarkButton_ = CommandButton("BenchmarkButton", {32, 136, 97, 33});
    alignCheckButton_ = CommandButton("AlignCheckButton", {40, 268, 75, 25});
    validateAllButton_ = CommandButton("ValidateAllButton", {616, 559, 105, 49});
    benchmarkAllButton_ = CommandButton("BenchmarkAllButton", {752, 559, 121, 49});
    benchTestButton_ = CommandButton("BenchTestButton", {911, 447, 75, 25});
    buttons_ = {
        {validateButton_, &TMainForm::ValidateButton},         {benchmarkButton_, &TMainForm::BenchmarkButton},
        {alignCheckButton_, &TMainForm::AlignCheckButton},     {validateAllButton_, &TMainForm::ValidateAllButton},
        {benchmarkAllButton_, &TMainForm::BenchmarkAllButton}, {benchTestButton_, &TMainForm::BenchTestButton}};

    clearButton_ = CommandButton("ClearButton", {512, 559, 75, 25});
    clearButton_->setText("Clear");
    cleanButton_ = CommandButton("CleanButton", {512, 591, 75, 25});
    cleanButton_->setText("Clean");
    closeBitBtn_ = CommandButton("CloseBitBtn", {928, 583, 75, 25});
    closeBitBtn_->setText(PlatformCloseCaption());
    closeBitBtn_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

void QtMainWindow::BuildSpeedButtons() {
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, kClientWidth, kPanelHeight);
    const auto speedButton = [panel](const char* name, const QIcon& picture, const QString& hint, int left) {
        auto* button = new QToolButton(panel);
        button->setObjectName(name);
        button->setIcon(picture);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        button->setGeometry(left, 16, 23, 22);
        return button;
    };
    saveAsSpeedButton_ = speedButton("SaveAsSpeedButton", SpeedButtonPicture("document-save", ":/pictures/SaveAs.xpm"),
                                     "Save Results", 24);
    printSpeedButton_ = speedButton("PrintSpeedButton", SpeedButtonPicture("document-print", ":/pictures/Print.xpm"),
                                    "Print Results", 56);
    aboutSpeedButton_ =
        speedButton("AboutSpeedButton", SpeedButtonPicture("help-about", ":/pictures/About.xpm"), {}, 88);
    aboutSpeedButton_->setAccessibleName("About"); // it has no hint, but a screen reader still names it
    exportSpeedButton_ = speedButton(
        "ExportSpeedButton", SpeedButtonPicture("document-export", ":/pictures/Export.xpm"), "Export Results", 120);
    chartSpeedButton_ =
        speedButton("ChartSpeedButton", SpeedButtonPicture("office-chart-bar", ":/pictures/Chart.xpm"), "Chart", 152);
}

void QtMainWindow::BuildSelectionControls() {
    selectionGroup_ = new QGroupBox(this);
    selectionGroup_->setObjectName("FunctionSelectionRadioGroup");
    selectionGroup_->setGeometry(160, 64, 337, 553);
    auto* groupLayout = new QVBoxLayout(selectionGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    // 124 items do not fit the designed size: they scroll inside it.
    selectionScroll_ = new QScrollArea(selectionGroup_);
    selectionScroll_->setFrameShape(QFrame::NoFrame);
    selectionScroll_->setWidgetResizable(true);
    selectionScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    selectionScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // names fit; tool tips hold them whole
    groupLayout->addWidget(selectionScroll_);
    selectionButtons_ = new QButtonGroup(this);

    showErrorDialogCheckBox_ = new QCheckBox(this);
    showErrorDialogCheckBox_->setObjectName("ShowErrorDialogCheckBox");
    showErrorDialogCheckBox_->setGeometry(24, 192, 97, 17);
}

void QtMainWindow::BuildReportControls() {
    report_ = new QTextEdit(this);
    report_->setObjectName("ReportRichEdit");
    report_->setGeometry(kReportGeometry);
    report_->setReadOnly(true);
    report_->setAcceptRichText(false);
    report_->setLineWrapMode(QTextEdit::NoWrap);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    ShowColours(report_, palette().color(QPalette::ToolTipBase));

    for (const auto& caption : kColumnCaptions)
        (new QLabel(caption.Caption, this))->move(caption.Position);
}

QLineEdit* QtMainWindow::Edit(TEditState TMainForm::*state, const char* name, const QRect& geometry, bool showsEnd) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    ShowColours(edit, palette().color(QPalette::ToolTipBase));
    // What the user types is the field's text, as if a command had written it.
    connect(edit, &QLineEdit::textEdited, this,
            [this, state](const QString& text) { (form_->*state).Text = text.toLatin1().toStdString(); });
    edits_.push_back({edit, state, showsEnd});
    return edit;
}

void QtMainWindow::BuildAnalysisFields() {
    for (const auto& field : kAnalysisFields) {
        QLineEdit* edit = Edit(field.State, field.Name, {field.Position, kFieldSize}, field.ShowsEnd);
        auto* caption = new QLabel(field.Caption, this);
        caption->move(field.Position - QPoint(0, kCaptionAbove));
        caption->setBuddy(edit);
    }
    Edit(&TMainForm::AlignCheckEdit, "AlignCheckEdit", {8, 233, 146, 21});
    Edit(&TMainForm::ResultEdit, "ResultEdit", {{33, 488}, kFieldSize})->hide();
}

void QtMainWindow::BuildStatusBar() {
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    statusBar_->setSizeGripEnabled(false); // the window has a fixed size
    runningCommand_ = new QLabel(statusBar_);
    runningCommand_->setObjectName("RunningCommand");
    runningCommand_->hide();
    statusBar_->addPermanentWidget(runningCommand_);
    progress_ = new QProgressBar(statusBar_);
    progress_->setFixedSize(200, kStatusBarHeight - 4);
    progress_->setFormat("%v / %m");
    progress_->hide();
    statusBar_->addPermanentWidget(progress_);
}

bool QtMainWindow::CaptionsFit(const QFontMetrics& metrics) const {
    if (metrics.height() > kCaptionAbove)
        return false;
    for (const QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + kButtonPadding;
        const int caption = metrics.horizontalAdvance(QString(button->text()).remove('&'));
        if (icon + caption + 2 * kButtonPadding > button->width())
            return false;
    }
    const auto columns = std::size(kColumnCaptions);
    for (std::size_t i = 0; i < columns; ++i) {
        const int end = i + 1 < columns ? kColumnCaptions[i + 1].Position.x() : kReportGeometry.right();
        if (kColumnCaptions[i].Position.x() + metrics.horizontalAdvance(kColumnCaptions[i].Caption) >= end)
            return false;
    }
    for (const auto& field : kAnalysisFields)
        if (field.Position.x() + metrics.horizontalAdvance(field.Caption) > kClientWidth)
            return false;
    return true;
}

void QtMainWindow::FitFont() {
    QFont fitted = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (qreal size = fitted.pointSizeF(); size > kSmallestPointSize; size -= 0.5) {
        if (CaptionsFit(QFontMetrics(fitted)))
            break;
        fitted.setPointSizeF(size - 0.5);
    }
    setFont(fitted);
    QFont serif = fitted;
    serif.setFamilies({QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    validateAllButton_->setFont(serif);
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
}

// The designed caption is one long word, wider than the designed box in any
// readable face here: it breaks before a capital letter, and the box takes
// the room beside it, up to the selection group.
void QtMainWindow::FitCheckBoxCaption() {
    QCheckBox* box = showErrorDialogCheckBox_;
    const QString caption = QString::fromStdString(form_->ShowErrorDialogCheckBox.Caption);
    box->setText(caption);
    const QFontMetrics metrics = box->fontMetrics();
    const int room = selectionGroup_->x() - kControlGap - box->x();
    const int indicator = box->sizeHint().width() - metrics.horizontalAdvance(caption);
    if (box->sizeHint().width() > room)
        for (qsizetype at = caption.size() - 1; at > 0; --at)
            if (caption[at].isUpper() && indicator + metrics.horizontalAdvance(caption.left(at)) <= room) {
                box->setText(caption.left(at) + '\n' + caption.mid(at));
                break;
            }
    const QSize needed = box->sizeHint();
    box->resize(std::max(box->width(), std::min(needed.width(), room)), std::max(box->height(), needed.height()));
}

template <class Call>
auto QtMainWindow::OnWindowThread(Call call) -> decltype(call()) {
    using TResult = decltype(call());
    if (QThread::currentThread() == thread())
        return call();
    if (programEnded_.load())
        return TResult(); // the loop that would run it has ended; the command is on its way out
    std::exception_ptr error;
    const auto waiting = [this, &error](auto&& work) {
        ++commandWaits_;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        --commandWaits_;
    };
    if constexpr (std::is_void_v<TResult>) {
        QMetaObject::invokeMethod(
            this, [&] { waiting(call); }, Qt::BlockingQueuedConnection);
        if (error)
            std::rethrow_exception(error);
    } else {
        TResult result{};
        QMetaObject::invokeMethod(
            this, [&] { waiting([&] { result = call(); }); }, Qt::BlockingQueuedConnection);
        if (error)
            std::rethrow_exception(error);
        return result;
    }
}

bool QtMainWindow::MayReadForm() const { return form_ && (!form_->CommandRunning() || commandWaits_ > 0); }

void QtMainWindow::Repaint() {
    OnWindowThread([this] {
        if (!MayReadForm())
            return; // the command's own repaints bring its state
        CopyFormState();
        // Paints and lays out now, so that nothing of it is left for the window's thread while a block is timed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        repaint();
    });
}

void QtMainWindow::CopyFormState() {
    setWindowTitle(QString::fromStdString(form_->Caption));
    SyncSelectionItems();
    SyncSelectionIndex();
    SyncButtons();
    if (showErrorDialogCheckBox_->isChecked() != form_->ShowErrorDialogCheckBox.Checked)
        showErrorDialogCheckBox_->setChecked(form_->ShowErrorDialogCheckBox.Checked);
    SyncEdits();
    SyncReport();
    SyncReportCaret();
    SyncStatusBar();
}

// The running command's button says Stop; its caption, Running as the command set it, goes beside the progress.
void QtMainWindow::SyncButtons() {
    const TButtonState* running = form_->RunningCommand();
    for (const auto& [widget, state] : buttons_) {
        const QString caption = QString::fromStdString((form_->*state).Caption);
        if (running == &(form_->*state))
            runningCommand_->setText(runningCommandName_ + ": " + caption);
        else if (widget->text() != caption)
            widget->setText(caption);
    }
}

void QtMainWindow::SyncEdits() {
    for (const auto& [widget, member, showsEnd] : edits_) {
        const TEditState& state = form_->*member;
        if (const QString text = Latin1(state.Text); widget->text() != text) {
            widget->setText(text);
            // A long name shows its end, where the variant and copy are; any other text shows its start.
            widget->setCursorPosition(showsEnd ? static_cast<int>(text.size()) : 0);
            widget->setToolTip(showsEnd ? text : QString());
        }
        widget->setReadOnly(state.ReadOnly || form_->CommandRunning());
        const auto& colour = state.Color;
        ShowColours(widget,
                    colour ? QColor(colour->Red, colour->Green, colour->Blue) : palette().color(QPalette::ToolTipBase));
    }
}

void QtMainWindow::SyncStatusBar() {
    const TStatusBarState& state = form_->StatusBar1;
    if (statusBar_->currentMessage().toStdString() != state.SimpleText)
        statusBar_->showMessage(QString::fromStdString(state.SimpleText));
    progress_->setVisible(state.ProgressTotal > 0);
    if (state.ProgressTotal > 0) {
        progress_->setRange(0, state.ProgressTotal);
        progress_->setValue(std::clamp(state.ProgressDone, 0, state.ProgressTotal));
    }
}

void QtMainWindow::SyncReport() {
    const auto& rows = form_->ReportRichEdit.Rows();
    if (rows == shownReportRows_)
        return;
    const auto& lines = form_->ReportRichEdit.Lines();
    QStringList text;
    for (const auto& line : lines)
        text.append(Latin1(line));
    report_->setPlainText(text.join('\n'));
    // Every paragraph gets the view's tab stops, which are in points.
    QList<QTextOption::Tab> tabs;
    for (int points : form_->ReportRichEdit.TabStopsPoints())
        tabs.append(QTextOption::Tab(points * logicalDpiX() / 72.0, QTextOption::LeftTab));
    QTextBlockFormat paragraphs;
    paragraphs.setTabPositions(tabs);
    QTextCursor everything(report_->document());
    everything.select(QTextCursor::Document);
    everything.mergeBlockFormat(paragraphs);
    report_->moveCursor(QTextCursor::End); // the newest row in sight
    shownReportRows_ = rows;
    if (chartWindow_)
        chartWindow_->ShowRows(rows);
}

// A command that put the caret somewhere and asked to see it wins over the newest row.
void QtMainWindow::SyncReportCaret() {
    const int requests = form_->ReportRichEdit.ScrollToCaretRequests();
    if (requests == shownScrollToCaretRequests_)
        return;
    QTextCursor caret(report_->document());
    const auto last = static_cast<std::size_t>(std::max(report_->document()->characterCount() - 1, 0));
    caret.setPosition(static_cast<int>(std::min(form_->ReportRichEdit.SelStart(), last)));
    report_->setTextCursor(caret);
    report_->ensureCursorVisible();
    shownScrollToCaretRequests_ = requests;
}

void QtMainWindow::ProcessMessages() {
    OnWindowThread([] { QApplication::processEvents(); });
}

void QtMainWindow::ReportError(const std::string& message) {
    OnWindowThread([this, &message] {
        std::fprintf(stderr, "GlyphtraceBV: %s\n", message.c_str());
        QMessageBox::critical(this, QStringLiteral("Error"), QString::fromStdString(message));
    });
}

void QtMainWindow::ShowMessageBox(const std::string& title, const std::string& text) {
    OnWindowThread([&] {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), Latin1(text), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText); // a failing string that looks like markup is shown as it is
        box.exec();
    });
}

std::optional<std::string> QtMainWindow::RunSaveDialog(const TSaveDialogOptions& options) {
    return OnWindowThread([&] { return SaveDialog(options); });
}

std::optional<std::string> QtMainWindow::SaveDialog(const TSaveDialogOptions& options) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(options.Filter));
    const QString initialFolder = QString::fromStdString(options.InitialFolder);
    dialog.setDirectory(options.StartsInRecentFolder ? RecentFolder(initialFolder) : initialFolder);
    dialog.selectFile(QString::fromStdString(options.FileName));
    dialog.setSizeGripEnabled(true);
    if (options.NameFollowsFilter) {
        const auto follow = [&dialog, proposed = options.FileName](const QString& filter) {
            const QString extension = FilterExtension(filter);
            dialog.setDefaultSuffix(extension);
            dialog.selectFile(QString::fromStdString(ChangeFileExt(proposed, ("." + extension).toStdString())));
        };
        follow(dialog.selectedNameFilter());
        connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    NoteRecentFile(dialog.selectedFiles().front());
    return dialog.selectedFiles().front().toStdString();
}

void QtMainWindow::PrintReport(const std::string& jobTitle) {
    OnWindowThread([&] { Print(jobTitle); });
}

void QtMainWindow::Print(const std::string& jobTitle) {
    SyncReport();
    QPrinter printer;
    printer.setDocName(QString::fromStdString(jobTitle));
    if (!printer.printerName().isEmpty() && printer.isValid()) {
        report_->print(&printer);
        return;
    }
    // Most Linux desktops have no printer: the same pages as a PDF file, titled like the job.
    const QString noPrinter = "There is no default printer currently selected";
    if (QMessageBox::question(this, QString::fromStdString(jobTitle), noPrinter + ". Write the pages to a PDF file?",
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    const QString proposed = QString::fromStdString(ChangeFileExt(form_->ResultsFileName, ".pdf"));
    const QString fileName =
        QFileDialog::getSaveFileName(this, QString::fromStdString(jobTitle),
                                     RecentFolder(QDir::currentPath()) + '/' + proposed, "PDF files (*.pdf)");
    if (fileName.isEmpty())
        return;
    NoteRecentFile(fileName);
    // The pages of the printer's layout, made in memory and written as every file of this program is:
    // through a temporary file, by the same rules for links and locks.
    QBuffer pages;
    pages.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pages);
    pdf.setPageLayout(printer.pageLayout());
    pdf.setResolution(printer.resolution());
    pdf.setTitle(QString::fromStdString(jobTitle));
    report_->print(&pdf);
    if (pages.data().isEmpty())
        throw std::runtime_error("The pages could not be written to \"" + fileName.toStdString() + "\"");
    ReplaceFileContent(QFile::encodeName(fileName).toStdString(), pages.data().toStdString());
}

void QtMainWindow::ShowAboutDialog() {
    OnWindowThread([this] {
        if (!aboutDialog_)
            throw std::logic_error("The About dialog has not been created");
        aboutDialog_->exec();
    });
}

void QtMainWindow::ShowChartWindow() {
    OnWindowThread([this] { ShowChart(); });
}

void QtMainWindow::ShowChart() {
    if (!chartWindow_) {
        // Named like the saved results, so that a picture and its text file sort together.
        chartWindow_ = new QtScoreChartWindow(this, ChangeFileExt(form_->ResultsFileName, "_Chart"));
        chartWindow_->ShowRows(shownReportRows_);
        MoveBeside(chartWindow_, this); // the main window stays in sight
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
}

void QtMainWindow::PostUnattendedRunMessage() { QCoreApplication::postEvent(this, new QEvent(kUnattendedRunEvent)); }

void QtMainWindow::PostLibraryRefusalsMessage() {
    QCoreApplication::postEvent(this, new QEvent(kLibraryRefusalsEvent));
}

void QtMainWindow::ShowWindow() {
    OnWindowThread([this] { show(); });
}

void QtMainWindow::SetWindowEnabled(bool enabled) {
    OnWindowThread([this, enabled] { setEnabled(enabled); });
}

// The loop ends once the running handler returns; closing no window, so the close handler does not run.
void QtMainWindow::EndProgram(int exitCode) {
    OnWindowThread([this, exitCode] {
        programEnded_.store(true);
        QCoreApplication::exit(exitCode);
    });
}

void QtMainWindow::CommandEnded() {
    QMetaObject::invokeMethod(
        this, [this] { AfterCommand(); }, Qt::QueuedConnection);
}

bool QtMainWindow::event(QEvent* event) {
    if (event->type() == kUnattendedRunEvent) {
        form_->StartCommand(nullptr, [form = form_] { form->UnattendedRunMessage(); });
        ShowCommandLock();
    } else if (event->type() == kLibraryRefusalsEvent)
        form_->HandleEvent([this] { form_->LibraryRefusalsMessage(); });
    else
        return QWidget::event(event);
    return true;
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QAbstractButton* checked = selectionButtons_->checkedButton();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && checked && checked != watched) {
            checked->setFocus(reason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (form_->CommandRunning()) {
        event->ignore(); // closed once the command has stopped, if the user wants that
        if (!closeAfterCommand_ && AskToStopForClose()) {
            closeAfterCommand_ = true;
            form_->RequestStop();
            ShowCommandLock();
            CloseIfCommandEnded(); // it may have ended while the question was open
        }
        return;
    }
    form_->HandleEvent([this] { form_->FormClose(); });
    event->accept();
}

QFont QtMainWindow::FontFitting(const std::vector<std::string>& texts, int width) const {
    QFont fitted = font();
    for (qreal size = fitted.pointSizeF(); size >= kSmallestItemPointSize; size -= 0.5) {
        fitted.setPointSizeF(size);
        const QFontMetrics metrics(fitted);
        if (std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text)) <= width;
            }))
            break;
    }
    return fitted;
}

// The designed group is narrower than two columns of names in most fonts here.
QFont QtMainWindow::SelectionItemFont(const std::vector<std::string>& items) const {
    const QStyle* style = selectionScroll_->style();
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int columnWidth = (selectionScroll_->width() - scrollBar - 8) / kSelectionColumns - indicator;
    return FontFitting(items, columnWidth);
}

// A name that reached the first tab stop would push its row's columns one stop to the right.
QFont QtMainWindow::ReportFont(const std::vector<std::string>& names) const {
    const qreal firstTabStop = kReportTabStopsPoints[0] * logicalDpiX() / 72.0;
    return FontFitting(names, static_cast<int>(firstTabStop) - fontMetrics().horizontalAdvance(' '));
}

void QtMainWindow::SyncSelectionItems() {
    const auto& items = form_->FunctionSelectionRadioGroup.Items();
    if (items.size() == selectionItems_.size())
        return; // items are only ever added, all at start-up
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(0);
    for (auto* button : selectionItems_)
        selectionButtons_->removeButton(button);
    selectionItems_.clear();
    // Columns fill top to bottom, as the platform's radio group lays them out.
    const int perColumn = static_cast<int>((items.size() + kSelectionColumns - 1) / kSelectionColumns);
    const QFont itemFont = SelectionItemFont(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(items[i]), content);
        button->setFont(itemFont);
        button->setToolTip(button->text());
        selectionButtons_->addButton(button);
        button->installEventFilter(this);
        ForwardClick(button, [index = static_cast<int>(i)](TMainForm& form) {
            form.FunctionSelectionRadioGroup.SetItemIndex(index);
        });
        grid->addWidget(button, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
        selectionItems_.push_back(button);
    }
    grid->setRowStretch(perColumn, 1);
    selectionScroll_->setWidget(content); // deletes the previous content
    ChainTabStops();
    report_->setFont(ReportFont(items));
}

void QtMainWindow::SyncSelectionIndex() {
    const int index = form_->FunctionSelectionRadioGroup.ItemIndex();
    if (index >= 0 && index < static_cast<int>(selectionItems_.size())) {
        QRadioButton* selected = selectionItems_[static_cast<std::size_t>(index)];
        selected->setChecked(true);
        selectionScroll_->ensureWidgetVisible(selected); // Validate All's progress stays in view
        return;
    }
    if (QAbstractButton* checked = selectionButtons_->checkedButton()) {
        selectionButtons_->setExclusive(false);
        checked->setChecked(false);
        selectionButtons_->setExclusive(true);
    }
}

} // namespace glyphtrace
