/*
 * Builds a fixed-size box from the texts of a form object and centres it each time it appears. The
 * constructor takes over the parent's font, then lays the icon and labels inside two nested frames
 * and the button below them, by fixed coordinates. Clicking OK accepts the dialog, which hides it
 * until the next showing.
 */
#include "QtAboutDialog.h"

#include "AboutUnit.h"
#include "QtCentring.h"
#include "QtPictures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace glyphtrace {

namespace {
constexpr int kIconSize = 32;

// Wraps long text inside the fixed geometry; the parent owns the label, and the caller uses the
// returned pointer to name it.
QLabel* Label(const std::string& text, const QRect& geometry, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
} // namespace

QtAboutDialog::QtAboutDialog(const TAboutForm& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QString::fromStdString(form.Caption));
    setWindowIcon(ProgramIcon());
    setFixedSize(TAboutForm::ClientWidth, TAboutForm::ClientHeight);
    if (parent)
        setFont(parent->font()); // a window does not take its parent's font by itself

    // Lowered outside, raised inside: the panel's two bevels.
    auto* outerBevel = new QFrame(this);
    outerBevel->setObjectName("Panel1");
    outerBevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outerBevel->setGeometry(8, 8, 211, 177);
    auto* panel = new QFrame(outerBevel);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // One pixel in from the outer frame on each side: 1 + 209 + 1 = 211 and 1 + 175 + 1 = 177.
    panel->setGeometry(1, 1, 209, 175);

    auto* programIcon = new QLabel(panel);
    programIcon->setObjectName("ProgramIcon");
    programIcon->setGeometry(8, 8, kIconSize, kIconSize);
    programIcon->setPixmap(ProgramIcon().pixmap(kIconSize));
    Label(form.ProductName, {48, 8, 153, 56}, panel)->setObjectName("ProductName");
    Label(form.Project, {8, 72, 193, 18}, panel)->setObjectName("Project");
    Label(form.Author, {8, 96, 193, 34}, panel)->setObjectName("Author");
    Label(form.Date, {8, 144, 193, 18}, panel)->setObjectName("Date");

    auto* okButton = new QPushButton(QString::fromStdString(form.OKButtonCaption), this);
    okButton->setObjectName("OKButton");
    okButton->setGeometry((TAboutForm::ClientWidth - 75) / 2, 196, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Centring here rather than in the constructor brings a dialog that was moved back to the middle
// when it is shown again.
void QtAboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

} // namespace glyphtrace
