// The main window: its commands, the command thread's calls into the window's thread, the
// toolkit's boxes and dialogs, and its events.

#include "QtMainWindow.h"
#include "QtMainWindowParts.h"

#include "FilePaths.h"
#include "MainUnit.h"
#include "QtAboutDialog.h"
#include "QtCentring.h"
#include "QtRecentFolder.h"
#include "QtReportPrintout.h"
#include "QtResultsLibraryBox.h"
#include "QtScoreChartWindow.h"
#include "StopSignals.h"
#include "TextFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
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
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include <unistd.h>

namespace glyphtrace {

namespace {
// The unattended-run message: the first user message number plus one.
const auto kUnattendedRunEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const auto kLibraryRefusalsEvent = static_cast<QEvent::Type>(QEvent::User + 2);

// Qt wants "description (patterns)"; the form gives "description|pattern" pairs.
// The patterns are also offered in lower case: Linux file names are case-sensitive.
QString QtFilter(const std::string& filter) {
    // For example "CSV files (*.CSV)|*.CSV|Text files|*.txt" becomes "CSV files (*.CSV
    // *.csv);;Text files (*.txt)".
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
} // namespace

void QtMainWindow::Bind(TMainForm& form) {
    form_ = &form;
    selectionGroup_->setTitle(QString::fromStdString(form.FunctionSelectionRadioGroup.Caption));
    SyncButtons();
    FitFont();
    FitCheckBoxCaption();
    QCheckBox* addToResults = AddResultsLibraryCheckBox(*canvas_, form);
    lockedControls_.push_back(addToResults);     // the command reads it
    tabStopsBeforeList_.push_back(addToResults); // under Align Check, above the list
    ChainTabStops();
    Repaint();
}

void QtMainWindow::CreateAboutDialog(const TAboutForm& about) { aboutDialog_ = new QtAboutDialog(about, this); }

void QtMainWindow::CloseOnStopSignals() {
    CatchStopSignals();
    const int notice = StopSignalNotice();
    auto* notifier = new QSocketNotifier(notice, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notice] {
        char bytes[16];
        while (read(notice, bytes, sizeof bytes) > 0) {}
        CloseForStopSignal();
    });
}

void QtMainWindow::CloseForStopSignal() {
    // Nobody may be there to answer a box or a dialog: each open one goes as if cancelled.
    for (QWidget* modal; (modal = QApplication::activeModalWidget()) && modal != this;) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it will not go; closing the window still stops the run
    }
    if (form_->CommandRunning())
        StopThenClose();
    else
        close();
}

// For handlers that may run during a command. The signal is `clicked`, which Qt does not send for
// setChecked, so state copied from the form does not come back as a user's action.
void QtMainWindow::ForwardClick(QAbstractButton* button, std::function<void(TMainForm&)> handler) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler = std::move(handler)] { form_->HandleEvent([this, &handler] { handler(*form_); }); });
}

void QtMainWindow::ForwardCommand(QAbstractButton* button, TButtonState TMainForm::*state,
                                  std::function<void(TMainForm&)> handler) {
    connect(button, &QAbstractButton::clicked, this, [this, button, state, handler = std::move(handler)] {
        const TButtonState* caption = state ? &(form_->*state) : nullptr;
        if (form_->CommandRunning()) {
            if (caption && form_->RunningCommand() == caption) {
                form_->RequestStop();
                statusBar_->showMessage(StoppingText());
            }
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
    // Disabled for the whole of a run. The buttons in buttons_ are not here, because the running
    // one has to stay usable as Stop. Bind adds the results library box.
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
        widget->setToolTip(stops ? StopHint() : keyHints_.value(widget));
        // Stays enabled once a stop is asked for, so that the focus stays on it; asking again changes nothing.
        widget->setEnabled(!running || stops);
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

// Runs on the window's thread after a command. Repaint brings the final state and the captions
// before the controls are unlocked; closing comes last, so that it finds the window in its normal
// state.
void QtMainWindow::AfterCommand() {
    Repaint();
    ShowCommandLock();
    CloseIfCommandEnded();
}

bool QtMainWindow::AskToStopForClose() {
    const QString command = runningCommandName_.isEmpty() ? QStringLiteral("A command") : runningCommandName_;
    return QMessageBox::question(
               this, windowTitle(), command + " is running. Stop it after the copy in hand and close the window?",
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes; // Enter keeps a long run
}

void QtMainWindow::StopThenClose() {
    closeAfterCommand_ = true;
    form_->RequestStop();
    statusBar_->showMessage(StoppingText());
    ShowCommandLock();
    CloseIfCommandEnded(); // it may have ended meanwhile
}

// Called both after a command and after the close question, since either may come last. Does
// nothing when no close was agreed to, while a command runs, or once EndProgram has set its flag.
void QtMainWindow::CloseIfCommandEnded() {
    if (!closeAfterCommand_ || form_->CommandRunning() || programEnded_.load())
        return;
    closeAfterCommand_ = false;
    // Closing stores the selection, which the run moved copy by copy: the user's own is stored.
    form_->RestoreSelectionOfBeforeCommand();
    close();
}

// The way from another thread to the widgets. On the window's thread `call` runs at once, since a
// blocking call to one's own thread would wait for ever; otherwise it is queued there and the
// caller waits for its result. That wait keeps the caller's locals alive, so calls may capture by
// reference. A result type has to be default-constructible.
template <class Call>
auto QtMainWindow::OnWindowThread(Call call) -> decltype(call()) {
    using TResult = decltype(call());
    if (QThread::currentThread() == thread())
        return call();
    if (programEnded_.load())
        return TResult(); // the loop that would run it has ended; the command is on its way out
    // An exception must not pass through Qt's event loop, so it is caught on the window's thread
    // and thrown again on the caller's.
    std::exception_ptr error;
    // Counts the callers that are standing still, and changes on the window's thread alone.
    // MayReadForm depends on it, so the count goes down after a failure too. It is a count because
    // a dialog's event loop can take in another call before the first is done.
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

// False before Bind. During a command the form belongs to that command, and may be read while it
// is waiting in OnWindowThread.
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

// Returns once the window has dealt with what was waiting, such as a click on Stop. A calling
// command stands still meanwhile, so its state may be read.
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
        // Puts the filter's extension on the proposed name: "Results.txt" becomes "Results.csv"
        // under "CSV files (*.csv)". It starts from the proposal each time, so a name typed before
        // the filter was changed is replaced.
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
        PrintPages(printer);
        form_->StatusBar1.SimpleText = "Sent to the printer " + printer.printerName().toStdString();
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
    PrintPages(pdf);
    if (pages.data().isEmpty())
        throw std::runtime_error("The pages could not be written to \"" + fileName.toStdString() + "\"");
    ReplaceFileContent(QFile::encodeName(fileName).toStdString(), pages.data().toStdString());
    form_->StatusBar1.SimpleText = "Pages written to " + QFileInfo(fileName).fileName().toStdString();
}

void QtMainWindow::PrintPages(QPagedPaintDevice& pages) {
    QStringList header;
    for (const std::string& line : form_->PrintoutHeader())
        header.append(QString::fromStdString(line));
    PaintPrintout(
        pages, [&pages] { return pages.newPage(); }, *report_->document(), header, ColumnCaptions());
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

// Posted and not handled at once, so it can be called before the event loop runs; the loop then
// hands it to event(). Qt takes over the event and deletes it.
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
        // Set before the loop is told to end, so that a command's later calls return from
        // OnWindowThread and do not wait for a loop that is gone.
        programEnded_.store(true);
        QCoreApplication::exit(exitCode);
    });
}

// Queued without waiting, unlike OnWindowThread: the calling thread can finish while AfterCommand
// runs later on the window's.
void QtMainWindow::CommandEnded() {
    QMetaObject::invokeMethod(
        this, [this] { AfterCommand(); }, Qt::QueuedConnection);
}

bool QtMainWindow::event(QEvent* event) {
    if (event->type() == kUnattendedRunEvent) {
        // Runs as a command with no caption state, so no button turns into Stop; closing the
        // window is still a way to ask for one.
        form_->StartCommand(nullptr, [form = form_] { form->UnattendedRunMessage(); });
        ShowCommandLock();
    } else if (event->type() == kLibraryRefusalsEvent)
        form_->HandleEvent([this] { form_->LibraryRefusalsMessage(); });
    else
        return QWidget::event(event);
    return true;
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Resize)
        GiveTheRoomToTheReport();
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
        if (!closeAfterCommand_ && AskToStopForClose())
            StopThenClose(); // the command may have ended while the question was open
        return;
    }
    form_->HandleEvent([this] { form_->FormClose(); });
    event->accept();
}

} // namespace glyphtrace
