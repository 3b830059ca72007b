#pragma once
// The Qt view of TMainForm: widgets at the designed positions, clicks
// forwarded to the form's handlers, state copied in on every repaint.

#include "ControlState.h"
#include "FormToolkit.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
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

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TBoundButton {
        QPushButton* Widget;
        TButtonState TMainForm::*State;
    };
    struct TBoundEdit {
        QLineEdit* Widget;
        TEditState TMainForm::*State;
    };

    void BuildCommandButtons();
    void BuildSpeedButtons();
    void BuildSelectionControls();
    void BuildReportControls();
    void BuildAnalysisFields();
    void BuildStatusBar();
    void ConnectCommands();
    // Clicks on `button` run `handler` on the form as an event.
    void ForwardClick(QAbstractButton* button, std::function<void(TMainForm&)> handler);
    QPushButton* CommandButton(const char* name, const QRect& geometry);
    QLineEdit* Edit(TEditState TMainForm::*state, const char* name, const QRect& geometry);
    // The desktop's face at the largest size, up to the desktop's own, that fits every caption.
    void FitFont();
    bool CaptionsFit(const QFontMetrics& metrics) const;
    void FitCheckBoxCaption();

    void SyncButtons();
    void SyncEdits();
    void SyncStatusBar();
    void SyncSelectionItems();
    void SyncSelectionIndex();
    // The window's font, made smaller in half points (down to a limit) until every text fits the width.
    QFont FontFitting(const std::vector<std::string>& texts, int width) const;
    QFont SelectionItemFont(const std::vector<std::string>& items) const;
    QFont ReportFont(const std::vector<std::string>& names) const;
    void SyncReport();
    void SyncReportCaret();

    TMainForm* form_ = nullptr;
    QtAboutDialog* aboutDialog_ = nullptr;
    QGroupBox* selectionGroup_ = nullptr;
    QScrollArea* selectionScroll_ = nullptr;
    QButtonGroup* selectionButtons_ = nullptr;
    std::vector<QRadioButton*> selectionItems_;
    std::vector<TBoundButton> buttons_;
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
    std::vector<std::string> shownReportLines_;
    int shownScrollToCaretRequests_ = 0;
    QStatusBar* statusBar_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

} // namespace glyphtrace
