#include "QtPictures.h"

#include <QPixmap>

namespace glyphtrace {

namespace {
constexpr int kSpeedButtonPictureSize = 16;
}

QIcon SpeedButtonPicture(const QString& themeName, const QString& resource) {
    // A theme may name an icon in a format that no image plugin here reads: only a picture counts.
    QIcon themed = QIcon::fromTheme(themeName);
    if (!themed.pixmap(kSpeedButtonPictureSize).isNull())
        return themed;
    const QPixmap images(resource);
    const int width = images.width() / 2;
    QIcon own;
    own.addPixmap(images.copy(0, 0, width, images.height()), QIcon::Normal);
    own.addPixmap(images.copy(width, 0, width, images.height()), QIcon::Disabled);
    return own;
}

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/pictures/GlyphtraceBV.png")); }

} // namespace glyphtrace
