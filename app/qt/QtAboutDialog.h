#pragma once
// The Qt view of TAboutForm: a fixed-size dialog, built hidden and reused for every showing.

#include <QDialog>

namespace glyphtrace {

struct TAboutForm;

class QtAboutDialog : public QDialog {
public:
    QtAboutDialog(const TAboutForm& form, QWidget* parent);

protected:
    // Every showing is centred on the screen, once the frame is known.
    void showEvent(QShowEvent* event) override;
};

} // namespace glyphtrace
