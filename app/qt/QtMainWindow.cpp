#include "QtMainWindow.h"

#include "MainUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

namespace {
constexpr int kClientWidth = 1028;
constexpr int kClientHeight = 639;
constexpr int kSelectionColumns = 2;
constexpr int kStatusBarHeight = 19;
// The unattended-run message: the first user message number plus one.
const auto kUnattendedRunEvent = static_cast<QEvent::Type>(QEvent::User + 1);

// Qt wants "description (patterns)"; the form gives "description|pattern" pairs.
// The patterns are also offered in lower case: Linux file names are case-sensitive.
QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString bracket = " (";
        if (const int at = description.indexOf(bracket); at >= 0)
            description.truncate(at);
        const QStringList given = parts[i + 1].split(';');
        QStringList patterns = given;
        for (const QString& pattern : given)
            if (!patterns.contains(pattern.toLower()))
                patterns.append(pattern.toLower());
        filters.append(description + bracket + patterns.join(' ') + ")");
    }
    return filters.join(";;");
}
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
    selectionScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // names fit; tool tips hold them whole
    groupLayout->addWidget(selectionScroll_);
    selectionButtons_ = new QButtonGroup(this);
    connect(selectionButtons_, &QButtonGroup::idClicked, this, [this](int id) {
        form_->HandleEvent([this, id] { form_->FunctionSelectionRadioGroup.SetItemIndex(id); });
    });

    statusBar_ = new QStatusBar(this);
    statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);

    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void QtMainWindow::Bind(TMainForm& form) {
    form_ = &form;
    selectionGroup_->setTitle(QString::fromStdString(form.FunctionSelectionRadioGroup.Caption));
    BuildCommandControls();
    BuildReportControls();
    Repaint();
}

QPushButton* QtMainWindow::CommandButton(const QString& caption, const QRect& geometry, void (TMainForm::*command)()) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this, [this, command] { form_->HandleEvent([this, command] { (form_->*command)(); }); });
    return button;
}

void QtMainWindow::BuildCommandControls() {
    validateButton_ = CommandButton({}, {32, 88, 97, 33}, &TMainForm::ValidateButtonClick);
    validateAllButton_ = CommandButton({}, {616, 559, 105, 49}, &TMainForm::ValidateAllButtonClick);
    validateAllButton_->setFont(QFont("MS Serif", 8));
    CommandButton("Clear", {512, 559, 75, 25}, &TMainForm::ClearButtonClick);
    CommandButton("Clean", {512, 591, 75, 25}, &TMainForm::CleanButtonClick);

    auto* closeButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", this);
    closeButton->setGeometry(928, 583, 75, 25);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    showErrorDialogCheckBox_ = new QCheckBox(QString::fromStdString(form_->ShowErrorDialogCheckBox.Caption), this);
    showErrorDialogCheckBox_->setGeometry(24, 192, 97, 17);
    showErrorDialogCheckBox_->setToolTip(showErrorDialogCheckBox_->text()); // the designed width cuts the caption
    connect(showErrorDialogCheckBox_, &QCheckBox::toggled, this,
            [this](bool checked) { form_->ShowErrorDialogCheckBox.Checked = checked; });

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(0, 0, kClientWidth, 49);
    const auto speedButton = [this, panel](const QIcon& picture, const QString& hint, int left,
                                           void (TMainForm::*command)()) {
        auto* button = new QToolButton(panel);
        button->setIcon(picture);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        button->setGeometry(left, 16, 23, 22);
        connect(button, &QToolButton::clicked, this,
                [this, command] { form_->HandleEvent([this, command] { (form_->*command)(); }); });
    };
    speedButton(QIcon::fromTheme("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)), "Save Results",
                24, &TMainForm::SaveAsSpeedButtonClick);
    speedButton(QIcon::fromTheme("document-print", style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                "Print Results", 56, &TMainForm::PrintSpeedButtonClick);
}

void QtMainWindow::BuildReportControls() {
    report_ = new QTextEdit(this);
    report_->setGeometry(503, 73, 377, 480);
    report_->setReadOnly(true);
    report_->setAcceptRichText(false);
    report_->setLineWrapMode(QTextEdit::NoWrap);
    report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report_->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    QPalette colours = report_->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Text, colours.color(QPalette::ToolTipText));
    report_->setPalette(colours);

    const struct {
        const char* Caption;
        int Left, Top;
    } captions[] = {{"Function Name", 503, 54}, {"Align", 656, 55}, {"SubBench1", 696, 55}, {"SubBench2", 760, 55},
                    {"Bench", 832, 55}};
    for (const auto& caption : captions) {
        auto* label = new QLabel(caption.Caption, this);
        label->move(caption.Left, caption.Top);
    }
}

void QtMainWindow::Repaint() {
    if (!form_)
        return;
    setWindowTitle(QString::fromStdString(form_->Caption));
    SyncSelectionItems();
    SyncSelectionIndex();
    validateButton_->setText(QString::fromStdString(form_->ValidateButton.Caption));
    validateAllButton_->setText(QString::fromStdString(form_->ValidateAllButton.Caption));
    if (showErrorDialogCheckBox_->isChecked() != form_->ShowErrorDialogCheckBox.Checked)
        showErrorDialogCheckBox_->setChecked(form_->ShowErrorDialogCheckBox.Checked);
    SyncReport();
    if (statusBar_->currentMessage().toStdString() != form_->StatusBar1.SimpleText)
        statusBar_->showMessage(QString::fromStdString(form_->StatusBar1.SimpleText));
    repaint();
}

void QtMainWindow::SyncReport() {
    const auto& lines = form_->ReportRichEdit.Lines();
    if (lines == shownReportLines_)
        return;
    QStringList text;
    for (const auto& line : lines)
        text.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    report_->setPlainText(text.join('\n'));
    // Every paragraph gets the view's tab stops, which are in points.
    QList<QTextOption::Tab> tabs;
    for (int points : form_->ReportRichEdit.TabStopsPoints())
        tabs.append(QTextOption::Tab(points * logicalDpiX() / 72.0, QTextOption::LeftTab));
    QTextBlockFormat paragraphs;
    paragraphs.setTabPositions(tabs);
    QTextCursor everything(report_->document());
    everything.select(QTextCursor::Document);
    everything.mergeBlockFormat(paragraphs);
    report_->moveCursor(QTextCursor::End); // the newest row in sight
    shownReportLines_ = lines;
}

void QtMainWindow::ProcessMessages() { QApplication::processEvents(); }

void QtMainWindow::ReportError(const std::string& message) {
    std::fprintf(stderr, "GlyphtraceBV: %s\n", message.c_str());
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromStdString(message));
}

void QtMainWindow::ShowMessageBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText); // a failing string that looks like markup is shown as it is
    box.exec();
}

std::optional<std::string> QtMainWindow::RunSaveDialog(const TSaveDialogOptions& options) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(options.Filter));
    dialog.setDirectory(QString::fromStdString(options.InitialFolder));
    dialog.selectFile(QString::fromStdString(options.FileName));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void QtMainWindow::PrintReport(const std::string& jobTitle) {
    SyncReport();
    QPrinter printer;
    if (printer.printerName().isEmpty() || !printer.isValid())
        throw std::runtime_error("There is no default printer currently selected");
    printer.setDocName(QString::fromStdString(jobTitle));
    report_->print(&printer);
}

void QtMainWindow::PostUnattendedRunMessage() { QCoreApplication::postEvent(this, new QEvent(kUnattendedRunEvent)); }

void QtMainWindow::ShowWindow() { show(); }

void QtMainWindow::SetWindowEnabled(bool enabled) { setEnabled(enabled); }

// The loop ends once the running handler returns; closing no window, so the close handler does not run.
void QtMainWindow::EndProgram() { QCoreApplication::exit(0); }

bool QtMainWindow::event(QEvent* event) {
    if (event->type() != kUnattendedRunEvent)
        return QWidget::event(event);
    form_->HandleEvent([this] { form_->UnattendedRunMessage(); });
    return true;
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    form_->HandleEvent([this] { form_->FormClose(); });
    event->accept();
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
        QRadioButton* selected = selectionItems_[static_cast<std::size_t>(index)];
        selected->setChecked(true);
        selectionScroll_->ensureWidgetVisible(selected); // Validate All's progress stays in view
        return;
    }
    if (QAbstractButton* checked = selectionButtons_->checkedButton()) {
        selectionButtons_->setExclusive(false);
        checked->setChecked(false);
        selectionButtons_->setExclusive(true);
    }
}
