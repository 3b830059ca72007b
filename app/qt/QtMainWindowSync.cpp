// The main window made to show the form's state: the controls, the report and the selection list.

#include "QtMainWindow.h"
#include "QtMainWindowParts.h"

#include "MainUnit.h"
#include "QtScoreChartWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>

#include <algorithm>

namespace glyphtrace {

namespace {
constexpr int kSelectionColumns = 2;
constexpr qreal kSmallestItemPointSize = 6.0; // the candidates' names, many and long, may go a little smaller
} // namespace

void QtMainWindow::CopyFormState() {
    setWindowTitle(QString::fromStdString(form_->Caption));
    SyncSelectionItems();
    SyncSelectionIndex();
    SyncButtons();
    if (showErrorDialogCheckBox_->isChecked() != form_->ShowErrorDialogCheckBox.Checked)
        showErrorDialogCheckBox_->setChecked(form_->ShowErrorDialogCheckBox.Checked);
    SyncEdits();
    SyncReport();
    SyncReportCaret();
    SyncStatusBar();
}

// The running command's button says Stop; its caption, Running as the command set it, goes beside the progress.
void QtMainWindow::SyncButtons() {
    const TButtonState* running = form_->RunningCommand();
    for (const auto& [widget, state] : buttons_) {
        const QString caption = QString::fromStdString((form_->*state).Caption);
        if (running == &(form_->*state))
            runningCommand_->setText(runningCommandName_ + ": " + caption);
        else if (widget->text() != caption)
            widget->setText(caption);
    }
}

void QtMainWindow::SyncEdits() {
    for (const auto& [widget, member, showsEnd] : edits_) {
        const TEditState& state = form_->*member;
        if (const QString text = Latin1(state.Text); widget->text() != text) {
            widget->setText(text);
            // A long name shows its end, where the variant and copy are; any other text shows its start.
            widget->setCursorPosition(showsEnd ? static_cast<int>(text.size()) : 0);
            // A name too long for the field is there whole, under what the field shows.
            if (showsEnd)
                widget->setToolTip(widget->accessibleDescription() + (text.isEmpty() ? QString() : '\n' + text));
        }
        widget->setReadOnly(state.ReadOnly || form_->CommandRunning());
        const auto& colour = state.Color;
        ShowColours(widget,
                    colour ? QColor(colour->Red, colour->Green, colour->Blue) : palette().color(QPalette::ToolTipBase));
    }
}

void QtMainWindow::SyncStatusBar() {
    const TStatusBarState& state = form_->StatusBar1;
    // The command's own lines would hide that it is about to end.
    const QString text =
        form_->CommandRunning() && form_->StopRequested() ? StoppingText() : QString::fromStdString(state.SimpleText);
    if (statusBar_->currentMessage() != text)
        statusBar_->showMessage(text);
    progress_->setVisible(state.ProgressTotal > 0);
    if (state.ProgressTotal > 0) {
        progress_->setRange(0, state.ProgressTotal);
        progress_->setValue(std::clamp(state.ProgressDone, 0, state.ProgressTotal));
    }
}

QString QtMainWindow::StoppingText() { return QStringLiteral("Stopping after the copy in hand\u2026"); }

void QtMainWindow::SyncReport() {
    const auto& rows = form_->ReportRichEdit.Rows();
    if (rows == shownReportRows_)
        return;
    const auto& lines = form_->ReportRichEdit.Lines();
    QStringList text;
    for (const auto& line : lines)
        text.append(Latin1(line));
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
    shownReportRows_ = rows;
    if (chartWindow_)
        chartWindow_->ShowRows(rows);
}

// A command that put the caret somewhere and asked to see it wins over the newest row.
void QtMainWindow::SyncReportCaret() {
    const int requests = form_->ReportRichEdit.ScrollToCaretRequests();
    if (requests == shownScrollToCaretRequests_)
        return;
    QTextCursor caret(report_->document());
    const auto last = static_cast<std::size_t>(std::max(report_->document()->characterCount() - 1, 0));
    caret.setPosition(static_cast<int>(std::min(form_->ReportRichEdit.SelStart(), last)));
    report_->setTextCursor(caret);
    report_->ensureCursorVisible();
    shownScrollToCaretRequests_ = requests;
}

QFont QtMainWindow::FontFitting(const std::vector<std::string>& texts, int width) const {
    QFont fitted = font();
    for (qreal size = fitted.pointSizeF(); size >= kSmallestItemPointSize; size -= 0.5) {
        fitted.setPointSizeF(size);
        const QFontMetrics metrics(fitted);
        if (std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
                return metrics.horizontalAdvance(QString::fromStdString(text)) <= width;
            }))
            break;
    }
    return fitted;
}

// The designed group is narrower than two columns of names in most fonts here.
QFont QtMainWindow::SelectionItemFont(const std::vector<std::string>& items) const {
    const QStyle* style = selectionScroll_->style();
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) + 8;
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int columnWidth = (selectionScroll_->width() - scrollBar - 8) / kSelectionColumns - indicator;
    return FontFitting(items, columnWidth);
}

// A name that reached the first tab stop would push its row's columns one stop to the right.
QFont QtMainWindow::ReportFont(const std::vector<std::string>& names) const {
    const qreal firstTabStop = kReportTabStopsPoints[0] * logicalDpiX() / 72.0;
    return FontFitting(names, static_cast<int>(firstTabStop) - fontMetrics().horizontalAdvance(' '));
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
        selectionButtons_->addButton(button);
        button->installEventFilter(this);
        ForwardClick(button, [index = static_cast<int>(i)](TMainForm& form) {
            form.FunctionSelectionRadioGroup.SetItemIndex(index);
        });
        grid->addWidget(button, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
        selectionItems_.push_back(button);
    }
    grid->setRowStretch(perColumn, 1);
    selectionScroll_->setWidget(content); // deletes the previous content
    ChainTabStops();
    report_->setFont(ReportFont(items));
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

} // namespace glyphtrace
