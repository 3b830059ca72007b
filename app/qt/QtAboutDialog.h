#pragma once
// The Qt view of TAboutForm: a fixed-size dialog, built hidden and reused for every showing.

#include <QDialog>

struct TAboutForm;

class QtAboutDialog : public QDialog {
public:
    QtAboutDialog(const TAboutForm& form, QWidget* parent);

    // Shows the dialog modally, centred on the screen; returns once OK or Enter has closed it.
    void ShowModal();
};
