#pragma once
// The Qt view of TMainForm: widgets at the designed positions, clicks
// forwarded to the form's handlers, state copied in on every repaint.

#include "FormToolkit.h"

#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QRadioButton;
class QScrollArea;
class QGroupBox;
class TMainForm;

class QtMainWindow : public QWidget, public TFormToolkit {
public:
    QtMainWindow();

    void Bind(TMainForm& form);

    void Repaint() override;
    void ProcessMessages() override;
    void ReportError(const std::string& message) override;

private:
    void SyncSelectionItems();
    void SyncSelectionIndex();
    QFont SelectionItemFont(const std::vector<std::string>& items) const;

    TMainForm* form_ = nullptr;
    QGroupBox* selectionGroup_ = nullptr;
    QScrollArea* selectionScroll_ = nullptr;
    QButtonGroup* selectionButtons_ = nullptr;
    std::vector<QRadioButton*> selectionItems_;
};
