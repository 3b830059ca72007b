// The main window's keys: the desktop's own for Save, Print, Close and help, Alt and a letter of the
// caption for the commands, Esc for Stop; each button's tool tip shows its key.
//
// The captions keep their designed texts: a mnemonic's underline would change them, so the Alt keys
// are shortcuts of the window instead.

#include "QtMainWindow.h"

#include "MainUnit.h"

#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace glyphtrace {

namespace {
QString KeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }
} // namespace

void QtMainWindow::BindKeys() {
    const auto standard = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    const struct {
        QAbstractButton* Button;
        QList<QKeySequence> Keys; // a desktop may bind a standard key to more than one; the first is shown
        const char* Hint;         // none: the designed hint
    } keys[] = {
        {validateButton_, {Qt::AltModifier | Qt::Key_V}, "Validate"},
        {benchmarkButton_, {Qt::AltModifier | Qt::Key_B}, "Benchmark"},
        {validateAllButton_, {Qt::AltModifier | Qt::Key_A}, "Validate All"},
        {benchmarkAllButton_, {Qt::AltModifier | Qt::Key_L}, "Benchmark All"},
        {saveAsSpeedButton_, standard(QKeySequence::Save), nullptr},
        {printSpeedButton_, standard(QKeySequence::Print), nullptr},
        {exportSpeedButton_, {Qt::ControlModifier | Qt::Key_E}, nullptr},
        {chartSpeedButton_, {Qt::ControlModifier | Qt::Key_T}, nullptr},
        {aboutSpeedButton_, standard(QKeySequence::HelpContents), "About"},
        {closeBitBtn_, standard(QKeySequence::Close), "Close"},
    };
    for (const auto& [button, bound, hint] : keys) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(bound);
        // A disabled button takes no click, so a key does nothing while its command may not start.
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        keyHints_[button] = (hint ? QString(hint) : button->toolTip()) + " (" + KeyText(bound.front()) + ")";
        button->setToolTip(keyHints_[button]);
    }
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, [this] {
        for (const auto& bound : buttons_)
            if (form_->CommandRunning() && form_->RunningCommand() == &(form_->*bound.State))
                bound.Widget->click();
    });
}

QString QtMainWindow::StopHint() { return "Stop after the copy in hand (" + KeyText(Qt::Key_Escape) + ")"; }

} // namespace glyphtrace
