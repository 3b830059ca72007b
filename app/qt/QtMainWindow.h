#pragma once
// The Qt view of TMainForm: widgets at the designed positions (QtMainWindowBuild.cpp), clicks
// forwarded to the form's handlers and the command thread's calls brought to the window's thread
// (QtMainWindow.cpp), state copied in on every repaint (QtMainWindowSync.cpp).

#include "ControlState.h"
#include "FormToolkit.h"
#include "ReportRow.h"

#include <QHash>
#include <QWidget>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTextEdit;
class QToolButton;

namespace glyphtrace {
class QtAboutDialog;
class QtScoreChartWindow;
class TMainForm;
struct TAboutForm;

class QtMainWindow : public QWidget, public TFormToolkit {
public:
    QtMainWindow();

    void Bind(TMainForm& form);
    // The About dialog, built hidden once the form's start-up has run.
    void CreateAboutDialog(const TAboutForm& about);
    // From now on SIGINT and SIGTERM (a desktop's log-out) close the window as the user would, without a
    // question: a run stops after the copy in hand first, and the selection is saved.
    void CloseOnStopSignals();

    void Repaint() override;
    void ProcessMessages() override;
    void ReportError(const std::string& message) override;
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    std::optional<std::string> RunSaveDialog(const TSaveDialogOptions& options) override;
    void PrintReport(const std::string& jobTitle) override;
    void ShowAboutDialog() override;
    void ShowChartWindow() override;
    void PostUnattendedRunMessage() override;
    void PostLibraryRefusalsMessage() override;
    void ShowWindow() override;
    void SetWindowEnabled(bool enabled) override;
    void EndProgram(int exitCode) override;
    void CommandEnded() override;

protected:
    bool event(QEvent* event) override;
    // Tab into the list lands on the selected item, as into any radio group.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct TBoundButton {
        QPushButton* Widget;
        TButtonState TMainForm::*State;
    };
    struct TBoundEdit {
        QLineEdit* Widget;
        TEditState TMainForm::*State;
        bool ShowsEnd; // a candidate's name: its variant and copy are at the end
    };

    // Runs `call` on the window's thread: directly there; from the command thread as a blocking queued
    // call, during which the window may read the form's state. What it raises is raised in the caller.
    template <class Call>
    auto OnWindowThread(Call call) -> decltype(call());
    // The window's thread may read the form's state when no command runs, or while the command waits for it.
    bool MayReadForm() const;

    void BuildCanvas();
    // The designed places, with the room beyond the designed size given to the report.
    void GiveTheRoomToTheReport();
    // Once shown with its frame, on a screen too small for it (or with its title bar off it), it is fitted.
    void FitOnceTheFrameIsKnown();
    void BuildCommandButtons();
    void BuildSpeedButtons();
    void BuildSelectionControls();
    void BuildReportControls();
    void BuildAnalysisFields();
    void BuildStatusBar();
    void ConnectCommands();
    // The keys of the commands, each shown in its button's tool tip.
    void BindKeys();
    static QString StopHint();
    // Clicks on `button` run `handler` on the form as an event, on the window's thread: for what only
    // shows, or changes the form's state when no command runs.
    void ForwardClick(QAbstractButton* button, std::function<void(TMainForm&)> handler);
    // Clicks on `button` run `handler` as a command on the command thread; while it runs, a click on
    // the button (caption `state`, none for a speed button) asks it to stop.
    void ForwardCommand(QAbstractButton* button, TButtonState TMainForm::*state,
                        std::function<void(TMainForm&)> handler);
    // Every control that would start another command or change the selection is disabled while one runs.
    void ShowCommandLock();
    void AfterCommand();
    // After a close during a run that was answered with stop: closes once the command has ended.
    void CloseIfCommandEnded();
    bool AskToStopForClose();
    // Asks the running command to stop, and closes once it has.
    void StopThenClose();
    void CloseForStopSignal();
    // The tab order: down the left column, the list, the report and the buttons under it, the fields.
    void OrderTabStops();
    void ChainTabStops();
    QPushButton* CommandButton(const char* name, const QRect& geometry);
    // What a screen reader says of a control, and its tool tip.
    static void Describe(QWidget* control, const QString& name, const QString& description);
    QLineEdit* Edit(TEditState TMainForm::*state, const char* name, const QRect& geometry, bool showsEnd = false);
    // The desktop's face at the largest size, up to the desktop's own, that fits every caption.
    void FitFont();
    bool CaptionsFit(const QFontMetrics& metrics) const;
    void FitCheckBoxCaption();

    void CopyFormState();
    std::optional<std::string> SaveDialog(const TSaveDialogOptions& options);
    // Prints on the default printer; without one, offers to write the pages to a PDF file.
    void Print(const std::string& jobTitle);
    // The report's pages, each headed by the form's printout header and the column captions.
    void PrintPages(QPagedPaintDevice& pages);
    static QStringList ColumnCaptions();
    void ShowChart();
    void SyncButtons();
    void SyncEdits();
    void SyncStatusBar();
    static QString StoppingText();
    void SyncSelectionItems();
    void SyncSelectionIndex();
    // The window's font, made smaller in half points (down to a limit) until every text fits the width.
    QFont FontFitting(const std::vector<std::string>& texts, int width) const;
    QFont SelectionItemFont(const std::vector<std::string>& items) const;
    QFont ReportFont(const std::vector<std::string>& names) const;
    void SyncReport();
    void SyncReportCaret();

    TMainForm* form_ = nullptr;
    QScrollArea* windowScroll_ = nullptr;
    QWidget* canvas_ = nullptr; // every control but the status line, at the designed places
    QSize reportRoom_{0, 0};    // what the report has been given beyond its designed size
    bool fittedToFrame_ = false;
    QFrame* panel_ = nullptr;
    QtAboutDialog* aboutDialog_ = nullptr;
    QGroupBox* selectionGroup_ = nullptr;
    QScrollArea* selectionScroll_ = nullptr;
    QButtonGroup* selectionButtons_ = nullptr;
    std::vector<QRadioButton*> selectionItems_;
    std::vector<TBoundButton> buttons_;
    QHash<const QAbstractButton*, QString> keyHints_; // each tool tip with its key
    std::vector<TBoundEdit> edits_;
    QPushButton* validateButton_ = nullptr;
    QPushButton* validateAllButton_ = nullptr;
    QPushButton* benchmarkButton_ = nullptr;
    QPushButton* benchmarkAllButton_ = nullptr;
    QPushButton* benchTestButton_ = nullptr;
    QPushButton* alignCheckButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* cleanButton_ = nullptr;
    QPushButton* closeBitBtn_ = nullptr;
    QToolButton* saveAsSpeedButton_ = nullptr;
    QToolButton* printSpeedButton_ = nullptr;
    QToolButton* aboutSpeedButton_ = nullptr;
    QToolButton* exportSpeedButton_ = nullptr;
    QToolButton* chartSpeedButton_ = nullptr;
    QtScoreChartWindow* chartWindow_ = nullptr; // made on first use
    QCheckBox* showErrorDialogCheckBox_ = nullptr;
    QTextEdit* report_ = nullptr;
    std::vector<TReportRow> shownReportRows_; // copied: the chart may open during a command
    int shownScrollToCaretRequests_ = 0;
    QStatusBar* statusBar_ = nullptr;
    QLabel* runningCommand_ = nullptr; // the running command and its caption, while the button says Stop
    QString runningCommandName_;
    QProgressBar* progress_ = nullptr;
    std::vector<QWidget*> tabStopsBeforeList_;
    std::vector<QWidget*> tabStopsAfterList_;
    std::vector<QWidget*> lockedControls_; // besides the command buttons and the selection
    int commandWaits_ = 0;                 // nesting of the command thread's calls being done here
    bool closeAfterCommand_ = false;
    std::atomic<bool> programEnded_ = false;
};

} // namespace glyphtrace
