#include "QtScoreChartWindow.h"

#include "CandidateNames.h"
#include "InstructionSetColours.h"
#include "LocaleFormats.h"
#include "QtRecentFolder.h"
#include "TextFiles.h"

#include <QBarLegendMarker>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace glyphtrace {

namespace {
constexpr QSize kInitialSize{1100, 640};
constexpr qreal kBarWidth = 0.9;      // of a position: the copies stand close together
constexpr int kSlotLightening = 18;   // percent each later slot is lighter, so that copies stay apart
constexpr int kMarkedDarkening = 160; // percent, as QColor::darker takes it
constexpr int kUprightLabelsUpTo = 8; // more categories than this get their labels turned upright
// The width an upright label needs beside the next one, and what the axes and margins take: a chart of
// more categories than the window holds at that width grows wider and scrolls.
constexpr int kCategoryRoom = 30;
constexpr int kChartMargins = 160;
const char* const kPngFilter = "PNG picture (*.png)";
const char* const kSvgFilter = "SVG drawing (*.svg)";

// A marked bar: its colour, darker, crossed by lines.
QBrush MarkedBrush(const QColor& colour) { return {colour.darker(kMarkedDarkening), Qt::DiagCrossPattern}; }

QColor SlotColour(const std::string& tag, std::size_t slot) {
    const TColor colour = InstructionSetColour(tag);
    return QColor(colour.Red, colour.Green, colour.Blue).lighter(100 + kSlotLightening * static_cast<int>(slot));
}

// Drawn into memory, then written as every file of this program is: through a temporary file that
// replaces the old one only when everything was written, by the same rules for links and locks.
template <class Write>
void ReplaceFile(const QString& fileName, Write write) {
    QBuffer drawn;
    if (!drawn.open(QIODevice::WriteOnly) || !write(drawn))
        throw std::runtime_error("The chart could not be saved as \"" + fileName.toStdString() +
                                 "\": " + drawn.errorString().toStdString());
    ReplaceFileContent(QFile::encodeName(fileName).toStdString(), drawn.data().toStdString());
}
} // namespace

QtScoreChartWindow::QtScoreChartWindow(QWidget* owner, std::string proposedFileName)
    : QWidget(owner, Qt::Window), proposedFileName_(std::move(proposedFileName)) {
    setObjectName("ScoreChartWindow");
    resize(kInitialSize);
    BuildControls();
}

QChart* QtScoreChartWindow::Chart() const { return view_->chart(); }

void QtScoreChartWindow::BuildControls() {
    scoreChoice_ = new QComboBox;
    scoreChoice_->setObjectName("ScoreChoice");
    for (const TChartScore score : {TChartScore::SubBench1, TChartScore::SubBench2, TChartScore::Bench})
        scoreChoice_->addItem(
            QString::fromUtf8(ChartScoreName(score).data(), static_cast<qsizetype>(ChartScoreName(score).size())));
    scoreChoice_->setCurrentIndex(static_cast<int>(state_.Score));
    auto* scoreLabel = new QLabel("&Score:");
    scoreLabel->setBuddy(scoreChoice_);
    logarithmicChoice_ = new QCheckBox("&Logarithmic axis");
    logarithmicChoice_->setObjectName("LogarithmicAxis");
    saveButton_ = new QPushButton("Save &Picture...");
    saveButton_->setObjectName("SavePicture");
    compareButton_ = new QPushButton("&Compare Two Exports...");
    compareButton_->setObjectName("CompareExports");
    reportScoresButton_ = new QPushButton("&Report Scores");
    reportScoresButton_->setObjectName("ReportScores");

    auto* controls = new QHBoxLayout;
    controls->addWidget(scoreLabel);
    controls->addWidget(scoreChoice_);
    controls->addWidget(logarithmicChoice_);
    controls->addStretch(1);
    controls->addWidget(reportScoresButton_);
    controls->addWidget(compareButton_);
    controls->addWidget(saveButton_);

    view_ = new QChartView;
    view_->setObjectName("ChartView");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->viewport()->installEventFilter(this);
    QChart* chart = view_->chart();
    chart->setAnimationOptions(QChart::NoAnimation); // it follows Benchmark All, which waits for nothing
    // The axes stay: an axis removed while Benchmark All runs would stay on the screen until it ends.
    positionAxis_ = new QCategoryAxis;
    positionAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    chart->addAxis(positionAxis_, Qt::AlignBottom);
    // Qt's logarithmic axis labels only powers of ten and warns of every empty slot's 0: both scales
    // are drawn linearly (a logarithmic one in decades) and labelled where the data's ticks are.
    valueAxis_ = new QCategoryAxis;
    valueAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(valueAxis_, Qt::AlignLeft);

    // What the reader must know to read the chart right, such as a comparison of two methods.
    notice_ = new QLabel;
    notice_->setObjectName("ComparisonNotice");
    notice_->setWordWrap(true);
    QFont bold = notice_->font();
    bold.setBold(true);
    notice_->setFont(bold);
    notice_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(notice_);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);

    connect(scoreChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        state_.Score = static_cast<TChartScore>(index);
        Redraw();
    });
    connect(logarithmicChoice_, &QCheckBox::toggled, this, [this](bool on) {
        state_.Logarithmic = on;
        Redraw();
    });
    connect(saveButton_, &QPushButton::clicked, this, &QtScoreChartWindow::RunSaveDialog);
    connect(compareButton_, &QPushButton::clicked, this, &QtScoreChartWindow::RunCompareDialogs);
    connect(reportScoresButton_, &QPushButton::clicked, this, [this] {
        state_.ShowReportScores();
        Redraw();
    });
    EnableControls();
}

void QtScoreChartWindow::ShowRows(const std::vector<TReportRow>& rows) {
    if (rows == rows_ && !stale_)
        return;
    rows_ = rows;
    stale_ = true;
    if (!isVisible())
        return; // drawn when shown
    Redraw();
    LayOutNow();
    view_->viewport()->repaint();
}

// Benchmark All lets no event through, and a picture may be taken before the loop runs again.
void QtScoreChartWindow::LayOutNow() {
    // The chart and its legend each lay themselves out on a posted request; no input is among them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

bool QtScoreChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::ToolTip && !hoveredToolTip_.isEmpty()) {
        ShowHoveredToolTip(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt would hide a tip after about ten seconds; a bar's row stays until the pointer leaves the bar.
void QtScoreChartWindow::ShowHoveredToolTip(const QPoint& at) {
    QToolTip::showText(at, hoveredToolTip_, view_, {}, std::numeric_limits<int>::max());
}

void QtScoreChartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        Redraw();
}

void QtScoreChartWindow::EnableControls() {
    const bool scores = state_.Mode() == TChartMode::ReportScores;
    scoreChoice_->setEnabled(scores);
    reportScoresButton_->setEnabled(!scores);
}

void QtScoreChartWindow::Redraw() {
    EnableControls();
    stale_ = false;
    shown_ = state_.Chart(rows_);
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    drawnSets_.clear();
    hoveredToolTip_.clear();
    const bool empty = shown_.Categories.empty();
    chart->setTitle(QString::fromStdString(empty ? shown_.EmptyText : shown_.Title));
    notice_->setText(QString::fromStdString(shown_.Notice));
    notice_->setVisible(!shown_.Notice.empty());
    setWindowTitle("Chart: " + chart->title()); // in sight when a wide chart is scrolled
    chart->legend()->setVisible(!empty);
    positionAxis_->setVisible(!empty);
    valueAxis_->setVisible(!empty);
    view_->setMinimumWidth(static_cast<int>(shown_.Categories.size()) * kCategoryRoom + kChartMargins);
    if (empty)
        return;

    // Each category's label centred under its bars, a grid line between categories.
    for (const QString& label : positionAxis_->categoriesLabels())
        positionAxis_->remove(label);
    const qreal gap = shown_.SlotNames.size() > 1 ? 1 : 0;
    positionsPerCategory_ = shown_.SlotNames.size() + static_cast<std::size_t>(gap);
    const qreal first = -0.5 - gap / 2;
    positionAxis_->setStartValue(first);
    qreal end = first;
    for (const TBarCategory& category : shown_.Categories)
        positionAxis_->append(QString::fromStdString(category.Label), end += static_cast<qreal>(positionsPerCategory_));
    positionAxis_->setRange(first, end);
    positionAxis_->setLabelsAngle(shown_.Categories.size() > kUprightLabelsUpTo ? -90 : 0);
    positionAxis_->setTitleText(QString::fromStdString(shown_.CategoryTitle));
    const TValueAxis axis = ChooseValueAxis(shown_, state_.Logarithmic);
    ShowValueAxis(axis);
    DrawBars(axis);
    DrawErrorBars(axis);
}

void QtScoreChartWindow::ShowValueAxis(const TValueAxis& axis) {
    for (const QString& label : valueAxis_->categoriesLabels())
        valueAxis_->remove(label);
    const double low = AxisPosition(axis, axis.Low);
    const double high = AxisPosition(axis, axis.High);
    // A label stands at the end of its span: the first span is a sliver, so the bottom tick is labelled too.
    valueAxis_->setStartValue(low - (high - low) * 1e-6);
    const QString separator = QString::fromStdString(UserDecimalSeparator());
    for (const double tick : axis.Ticks)
        valueAxis_->append(QString::number(tick, 'f', axis.Decimals).replace('.', separator), AxisPosition(axis, tick));
    valueAxis_->setRange(low, high);
    valueAxis_->setTitleText(QString::fromStdString(shown_.ValueTitle));
}

// Qt Charts puts the bars of several series beside each other and gives every bar of a set one colour,
// so all bars are one stacked series on a value axis: a position per slot, an empty one between
// categories, and a bar set per instruction set and slot that has a value only at its own positions.
void QtScoreChartWindow::DrawBars(const TValueAxis& axis) {
    const std::size_t slotCount = shown_.SlotNames.size();
    const std::size_t positions = shown_.Categories.size() * positionsPerCategory_;
    auto* series = new QStackedBarSeries;
    series->setBarWidth(kBarWidth);
    std::vector<std::string> tags;
    for (const TBarCategory& category : shown_.Categories)
        if (std::find(tags.begin(), tags.end(), category.Tag) == tags.end())
            tags.push_back(category.Tag);
    // The legend in tag rank order, other tags last.
    std::stable_sort(tags.begin(), tags.end(), [](const std::string& a, const std::string& b) {
        return InstructionSetRank(a).value_or(SIZE_MAX) < InstructionSetRank(b).value_or(SIZE_MAX);
    });
    std::vector<const QBarSet*> named; // the sets the legend shows: each instruction set once, and the marked bars
    // A set per instruction set and slot, and one more for its marked bars where there are any.
    for (const std::string& tag : tags)
        for (std::size_t slot = 0; slot < slotCount; ++slot)
            for (const bool marked : {false, true}) {
                QList<qreal> values(static_cast<qsizetype>(positions), 0);
                bool any = false;
                for (std::size_t category = 0; category < shown_.Categories.size(); ++category) {
                    const TBar& bar = shown_.Categories[category].Bars.at(slot);
                    if (shown_.Categories[category].Tag == tag && bar.Marked == marked && bar.Value &&
                        (*bar.Value > 0 || !axis.Logarithmic)) {
                        const std::size_t position = category * positionsPerCategory_ + slot;
                        values[static_cast<qsizetype>(position)] = AxisPosition(axis, *bar.Value);
                        any = true;
                    }
                }
                if (marked && !any)
                    continue;
                auto* set = new QBarSet(QString::fromStdString(tag.empty() ? "other" : tag));
                set->setBrush(marked ? MarkedBrush(SlotColour(tag, slot)) : QBrush(SlotColour(tag, slot)));
                set->setPen(Qt::NoPen); // an empty position leaves no line on the axis
                set->append(values);
                series->append(set);
                drawnSets_.push_back({set, slot, tag});
                if (!marked && slot == 0)
                    named.push_back(set);
            }
    if (!shown_.MarkedLegend.empty()) {
        // Its only bars are in the legend: what the pattern of a marked bar means.
        auto* legend = new QBarSet(QString::fromStdString(shown_.MarkedLegend));
        legend->setBrush(MarkedBrush(Qt::darkGray));
        legend->setPen(Qt::NoPen);
        legend->append(QList<qreal>(static_cast<qsizetype>(positions), 0));
        series->append(legend);
        named.push_back(legend);
    }
    connect(series, &QStackedBarSeries::hovered, this, [this](bool entered, int position, QBarSet* set) {
        hoveredToolTip_ = entered ? BarToolTip(set, position) : QString();
        if (hoveredToolTip_.isEmpty())
            QToolTip::hideText();
        else
            ShowHoveredToolTip(QCursor::pos());
    });

    QChart* chart = view_->chart();
    chart->addSeries(series);
    series->attachAxis(positionAxis_);
    series->attachAxis(valueAxis_);
    for (QLegendMarker* marker : chart->legend()->markers(series)) {
        auto* bar = qobject_cast<QBarLegendMarker*>(marker);
        marker->setVisible(bar && std::find(named.begin(), named.end(), bar->barset()) != named.end());
    }
}

void QtScoreChartWindow::DrawErrorBars(const TValueAxis& axis) {
    constexpr qreal kCapHalfWidth = kBarWidth / 4;
    QChart* chart = view_->chart();
    for (std::size_t category = 0; category < shown_.Categories.size(); ++category)
        for (std::size_t slot = 0; slot < shown_.Categories[category].Bars.size(); ++slot) {
            const TBar& bar = shown_.Categories[category].Bars[slot];
            if (!bar.Interval || (axis.Logarithmic && bar.Interval->Low <= 0))
                continue; // a logarithmic axis has no place for it
            const auto x = static_cast<qreal>(category * positionsPerCategory_ + slot);
            const qreal low = AxisPosition(axis, std::max(bar.Interval->Low, axis.Low));
            const qreal high = AxisPosition(axis, bar.Interval->High);
            auto* line = new QLineSeries;
            line->setPen(QPen(Qt::black, 1.5));
            // Drawn in one stroke: the lower cap, the bar, the upper cap.
            line->append({{x - kCapHalfWidth, low},
                          {x + kCapHalfWidth, low},
                          {x, low},
                          {x, high},
                          {x - kCapHalfWidth, high},
                          {x + kCapHalfWidth, high}});
            chart->addSeries(line);
            line->attachAxis(positionAxis_);
            line->attachAxis(valueAxis_);
            for (QLegendMarker* marker : chart->legend()->markers(line))
                marker->setVisible(false);
        }
}

QString QtScoreChartWindow::BarToolTip(const QBarSet* set, int position) const {
    const auto drawn =
        std::find_if(drawnSets_.begin(), drawnSets_.end(), [set](const TDrawnSet& entry) { return entry.Set == set; });
    if (drawn == drawnSets_.end() || position < 0)
        return {};
    const std::size_t category = static_cast<std::size_t>(position) / positionsPerCategory_;
    const std::size_t slot = static_cast<std::size_t>(position) % positionsPerCategory_;
    if (category >= shown_.Categories.size() || slot != drawn->Slot || shown_.Categories[category].Tag != drawn->Tag)
        return {}; // another set's position, or the gap between categories
    return QString::fromStdString(shown_.Categories[category].Bars.at(slot).ToolTip);
}

void QtScoreChartWindow::ShowCompareProblem(const std::string& problem) {
    auto* box = new QMessageBox(QMessageBox::Warning, "Compare Two Exports", QString::fromStdString(problem),
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool QtScoreChartWindow::CompareExports(const QString& fileA, const QString& fileB) {
    if (const auto problem = state_.CompareExports(fileA.toStdString(), fileB.toStdString())) {
        ShowCompareProblem(*problem);
        return false;
    }
    Redraw();
    return true;
}

std::optional<QString> QtScoreChartWindow::ChooseExport(const QString& caption, const QString& folder) {
    const QString file =
        QFileDialog::getOpenFileName(this, caption, folder, "Exported results (*.json);;All files (*)");
    if (file.isEmpty())
        return std::nullopt;
    NoteRecentFile(file);
    // Said at once: the user should not choose a second file for a first that cannot be used.
    if (const auto problem = TScoreChartState::ExportProblem(file.toStdString())) {
        ShowCompareProblem(*problem);
        return std::nullopt;
    }
    return file;
}

void QtScoreChartWindow::RunCompareDialogs() {
    const auto fileA = ChooseExport("Compare: the first export (A)", RecentFolder(QDir::currentPath()));
    if (!fileA)
        return;
    const auto fileB = ChooseExport("Compare: the second export (B), shown as B / A", QFileInfo(*fileA).path());
    if (fileB)
        CompareExports(*fileA, *fileB);
}

void QtScoreChartWindow::SaveChart(const QString& fileName) {
    LayOutNow();
    if (QFileInfo(fileName).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        ReplaceFile(fileName, [this](QBuffer& file) {
            QSvgGenerator drawing;
            drawing.setOutputDevice(&file);
            drawing.setSize(view_->size());
            drawing.setViewBox(QRect(QPoint(0, 0), view_->size()));
            drawing.setTitle(view_->chart()->title());
            QPainter painter(&drawing);
            view_->render(&painter);
            return painter.end();
        });
        return;
    }
    ReplaceFile(fileName, [this](QBuffer& file) { return view_->grab().toImage().save(&file, "PNG"); });
}

void QtScoreChartWindow::RunSaveDialog() {
    QFileDialog dialog(this, "Save Chart", RecentFolder(QDir::currentPath()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kPngFilter, kSvgFilter});
    dialog.setDefaultSuffix("png");
    dialog.selectFile(QString::fromStdString(proposedFileName_) + ".png");
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = filter == kSvgFilter ? "svg" : "png";
        dialog.setDefaultSuffix(suffix);
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty())
            dialog.selectFile(QFileInfo(chosen.front()).completeBaseName() + "." + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    NoteRecentFile(dialog.selectedFiles().front());
    try {
        SaveChart(dialog.selectedFiles().front());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
    }
}

} // namespace glyphtrace
