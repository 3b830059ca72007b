#pragma once
// The Qt view of TMainForm: widgets at the designed positions, clicks
// forwarded to the form's handlers, state copied in on every repaint.

#include "FormToolkit.h"

#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTextEdit;
class TMainForm;

class QtMainWindow : public QWidget, public TFormToolkit {
public:
    QtMainWindow();

    void Bind(TMainForm& form);

    void Repaint() override;
    void ProcessMessages() override;
    void ReportError(const std::string& message) override;
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    std::optional<std::string> RunSaveDialog(const TSaveDialogOptions& options) override;
    void PrintReport(const std::string& jobTitle) override;
    void PostUnattendedRunMessage() override;
    void ShowWindow() override;
    void SetWindowEnabled(bool enabled) override;
    void EndProgram() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildCommandControls();
    void BuildReportControls();
    // A button that runs `command` of the form as an event.
    QPushButton* CommandButton(const QString& caption, const QRect& geometry, void (TMainForm::*command)());
    void SyncSelectionItems();
    void SyncSelectionIndex();
    QFont SelectionItemFont(const std::vector<std::string>& items) const;
    void SyncReport();

    TMainForm* form_ = nullptr;
    QGroupBox* selectionGroup_ = nullptr;
    QScrollArea* selectionScroll_ = nullptr;
    QButtonGroup* selectionButtons_ = nullptr;
    std::vector<QRadioButton*> selectionItems_;
    QPushButton* validateButton_ = nullptr;
    QPushButton* validateAllButton_ = nullptr;
    QCheckBox* showErrorDialogCheckBox_ = nullptr;
    QTextEdit* report_ = nullptr;
    std::vector<std::string> shownReportLines_;
    QStatusBar* statusBar_ = nullptr;
};
