#include "QtMainWindow.h"

#include "MainUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kClientWidth = 1028;
constexpr int kClientHeight = 639;
constexpr int kSelectionColumns = 2;
} // namespace

// The designed group is narrower than two columns of names in most fonts
// here: shrink the items' font a little so the names fit, down to a limit.
QFont QtMainWindow::SelectionItemFont(const std::vector<std::string>& items) const {
    const QStyle* style = selectionScroll_->style();
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int columnWidth = (selectionScroll_->width() - scrollBar - 8) / kSelectionColumns - indicator;
    QFont itemFont = font();
    for (qreal size = itemFont.pointSizeF(); size >= 6.0; size -= 0.5) {
        itemFont.setPointSizeF(size);
        const QFontMetrics metrics(itemFont);
        bool fits = true;
        for (const auto& item : items)
            fits = fits && metrics.horizontalAdvance(QString::fromStdString(item)) <= columnWidth;
        if (fits)
            break;
    }
    return itemFont;
}

QtMainWindow::QtMainWindow() {
    setFixedSize(kClientWidth, kClientHeight);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    selectionGroup_ = new QGroupBox(this);
    selectionGroup_->setGeometry(160, 64, 337, 553);
    auto* groupLayout = new QVBoxLayout(selectionGroup_);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    // 124 items do not fit the designed size: they scroll inside it.
    selectionScroll_ = new QScrollArea(selectionGroup_);
    selectionScroll_->setFrameShape(QFrame::NoFrame);
    selectionScroll_->setWidgetResizable(true);
    selectionScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    groupLayout->addWidget(selectionScroll_);
    selectionButtons_ = new QButtonGroup(this);
    connect(selectionButtons_, &QButtonGroup::idClicked, this, [this](int id) {
        form_->HandleEvent([this, id] { form_->FunctionSelectionRadioGroup.SetItemIndex(id); });
    });

    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void QtMainWindow::Bind(TMainForm& form) {
    form_ = &form;
    selectionGroup_->setTitle(QString::fromStdString(form.FunctionSelectionRadioGroup.Caption));
    Repaint();
}

void QtMainWindow::Repaint() {
    if (!form_)
        return;
    setWindowTitle(QString::fromStdString(form_->Caption));
    SyncSelectionItems();
    SyncSelectionIndex();
    repaint();
}

void QtMainWindow::ProcessMessages() { QApplication::processEvents(); }

void QtMainWindow::ReportError(const std::string& message) {
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromStdString(message));
}

void QtMainWindow::SyncSelectionItems() {
    const auto& items = form_->FunctionSelectionRadioGroup.Items();
    if (items.size() == selectionItems_.size())
        return; // items are only ever added, all at start-up
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(0);
    for (auto* button : selectionItems_)
        selectionButtons_->removeButton(button);
    selectionItems_.clear();
    // Columns fill top to bottom, as the platform's radio group lays them out.
    const int perColumn = static_cast<int>((items.size() + kSelectionColumns - 1) / kSelectionColumns);
    const QFont itemFont = SelectionItemFont(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(items[i]), content);
        button->setFont(itemFont);
        button->setToolTip(button->text());
        selectionButtons_->addButton(button, static_cast<int>(i));
        grid->addWidget(button, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
        selectionItems_.push_back(button);
    }
    grid->setRowStretch(perColumn, 1);
    selectionScroll_->setWidget(content); // deletes the previous content
}

void QtMainWindow::SyncSelectionIndex() {
    const int index = form_->FunctionSelectionRadioGroup.ItemIndex();
    if (index >= 0 && index < static_cast<int>(selectionItems_.size())) {
        selectionItems_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = selectionButtons_->checkedButton()) {
        selectionButtons_->setExclusive(false);
        checked->setChecked(false);
        selectionButtons_->setExclusive(true);
    }
}
