/*
 * Builds a check box owned by the window and passes each toggle to the form through HandleEvent;
 * the form must outlive the box.
 */
#include "QtResultsLibraryBox.h"

#include "MainUnit.h"

#include <QCheckBox>

namespace glyphtrace {

namespace {

constexpr QPoint kPosition{24, 304};

} // namespace

QCheckBox* AddResultsLibraryCheckBox(QWidget& window, TMainForm& form) {
    auto* box = new QCheckBox(QString::fromStdString(form.AddToResultsLibraryCheckBox.Caption), &window);
    box->setObjectName("AddToResultsLibraryCheckBox");
    // In the left column's free room, under the Align Check button.
    box->setGeometry(QRect(kPosition, box->sizeHint()));
    box->setToolTip(kAddToResultsLibraryHint);
    box->setChecked(form.AddToResultsLibraryCheckBox.Checked);
    QObject::connect(box, &QCheckBox::toggled, box, [box, &form](bool checked) {
        form.HandleEvent([&form, checked] { form.AddToResultsLibraryCheckBox.Checked = checked; });
        // Shows what the form now holds, so a tick it did not take is undone; setting an unchanged
        // value emits no toggled, which ends the recursion.
        box->setChecked(form.AddToResultsLibraryCheckBox.Checked);
    });
    return box;
}

} // namespace glyphtrace
