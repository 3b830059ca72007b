#pragma once
// What the main window's files share: its texts, which are Latin-1, and its fields' colours.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <string>

namespace glyphtrace {

inline QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The background, with the info-tip text colour on it.
inline void ShowColours(QWidget* widget, const QColor& background) {
    QPalette colours = widget->palette();
    if (colours.color(QPalette::Base) == background)
        return;
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Text, QApplication::palette().color(QPalette::ToolTipText));
    widget->setPalette(colours);
}

} // namespace glyphtrace
