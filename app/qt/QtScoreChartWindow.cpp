#include "QtScoreChartWindow.h"

#include "InstructionSetColours.h"
#include "LocaleFormats.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <stdexcept>

namespace glyphtrace {

namespace {
constexpr QSize kInitialSize{1100, 640};
constexpr qreal kBarWidth = 0.85;     // of a category's width: the copies stand close together
constexpr int kSlotLightening = 18;   // percent each later slot is lighter, so that copies stay apart
constexpr int kUprightLabelsUpTo = 8; // more categories than this get their labels turned upright
const char* const kPngFilter = "PNG picture (*.png)";
const char* const kSvgFilter = "SVG drawing (*.svg)";

QColor SlotColour(const std::string& tag, std::size_t slot) {
    const TChartColour colour = InstructionSetColour(tag);
    return QColor(colour.Red, colour.Green, colour.Blue).lighter(100 + kSlotLightening * static_cast<int>(slot));
}

// Writes through a temporary file that replaces the old one only when everything was written.
template <class Write>
void ReplaceFile(const QString& fileName, Write write) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw std::runtime_error("The chart could not be saved as \"" + fileName.toStdString() +
                                 "\": " + file.errorString().toStdString());
}
} // namespace

QtScoreChartWindow::QtScoreChartWindow(QWidget* owner, std::string proposedFileName)
    : QWidget(owner, Qt::Window), proposedFileName_(std::move(proposedFileName)) {
    setObjectName("ScoreChartWindow");
    setWindowTitle("Chart");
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
    logarithmicAxis_ = new QCheckBox("&Logarithmic axis");
    logarithmicAxis_->setObjectName("LogarithmicAxis");
    saveButton_ = new QPushButton("Save &Picture...");
    saveButton_->setObjectName("SavePicture");

    auto* controls = new QHBoxLayout;
    controls->addWidget(scoreLabel);
    controls->addWidget(scoreChoice_);
    controls->addWidget(logarithmicAxis_);
    controls->addStretch(1);
    controls->addWidget(saveButton_);

    view_ = new QChartView;
    view_->setObjectName("ChartView");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->chart()->setAnimationOptions(QChart::NoAnimation); // it follows Benchmark All, which waits for nothing

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);

    connect(scoreChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        state_.Score = static_cast<TChartScore>(index);
        Redraw();
    });
    connect(logarithmicAxis_, &QCheckBox::toggled, this, [this](bool on) {
        state_.Logarithmic = on;
        Redraw();
    });
    connect(saveButton_, &QPushButton::clicked, this, &QtScoreChartWindow::RunSaveDialog);
}

void QtScoreChartWindow::ShowRows(const std::vector<std::string>& rows) {
    if (rows == rows_ && !stale_)
        return;
    rows_ = rows;
    stale_ = true;
    if (!isVisible())
        return; // drawn when shown
    Redraw();
    // Benchmark All lets no event through: lay the chart out and paint it now.
    QCoreApplication::sendPostedEvents(view_->chart(), QEvent::LayoutRequest);
    view_->viewport()->repaint();
}

void QtScoreChartWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        Redraw();
}

void QtScoreChartWindow::Redraw() {
    stale_ = false;
    shown_ = state_.Chart(rows_, UserDecimalSeparator());
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    drawnSets_.clear();
    const bool empty = shown_.Categories.empty();
    chart->setTitle(QString::fromStdString(empty ? shown_.EmptyText : shown_.Title));
    chart->legend()->setVisible(!empty);
    if (empty)
        return;

    const TValueRange range = ValueAxisRange(shown_, state_.Logarithmic);
    auto* categoryAxis = new QBarCategoryAxis;
    for (const TBarCategory& category : shown_.Categories)
        categoryAxis->append(QString::fromStdString(category.Label));
    if (shown_.Categories.size() > kUprightLabelsUpTo)
        categoryAxis->setLabelsAngle(-90);
    categoryAxis->setTitleText(QString::fromStdString(shown_.CategoryTitle));
    chart->addAxis(categoryAxis, Qt::AlignBottom);

    QAbstractAxis* valueAxis = nullptr;
    if (state_.Logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setMinorTickCount(8);
        axis->setLabelFormat("%g");
        axis->setRange(range.Low, range.High);
        valueAxis = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setRange(range.Low, range.High);
        axis->setLabelFormat("%g");
        axis->applyNiceNumbers();
        valueAxis = axis;
    }
    valueAxis->setTitleText(QString::fromStdString(shown_.ValueTitle));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    DrawBars(range);
}

// One series per instruction set, each with a bar set per slot. A series has values only in its own
// set's categories and empty slots elsewhere, so the series lie over each other without hiding a bar.
void QtScoreChartWindow::DrawBars(const TValueRange& range) {
    QChart* chart = view_->chart();
    std::vector<std::string> tags;
    for (const TBarCategory& category : shown_.Categories)
        if (std::find(tags.begin(), tags.end(), category.Tag) == tags.end())
            tags.push_back(category.Tag);
    for (const std::string& tag : tags) {
        auto* series = new QBarSeries;
        series->setBarWidth(kBarWidth);
        for (std::size_t slot = 0; slot < shown_.SlotNames.size(); ++slot) {
            auto* set = new QBarSet(QString::fromStdString(tag.empty() ? "other" : tag));
            set->setColor(SlotColour(tag, slot));
            set->setPen(Qt::NoPen); // an empty slot leaves no line on the axis
            for (const TBarCategory& category : shown_.Categories) {
                const auto& value = category.Bars.at(slot).Value;
                const bool drawn = category.Tag == tag && value && *value > range.Low;
                set->append(drawn ? *value : range.Low);
            }
            series->append(set);
            drawnSets_.push_back({set, slot, tag});
        }
        connect(series, &QBarSeries::hovered, this, [this](bool entered, int category, QBarSet* set) {
            const QString text = entered ? BarToolTip(set, category) : QString();
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(QCursor::pos(), text, view_);
        });
        chart->addSeries(series);
        series->attachAxis(chart->axes(Qt::Horizontal).front());
        series->attachAxis(chart->axes(Qt::Vertical).front());
        // The legend names each instruction set once.
        const QList<QLegendMarker*> markers = chart->legend()->markers(series);
        for (qsizetype marker = 1; marker < markers.size(); ++marker)
            markers[marker]->setVisible(false);
    }
}

QString QtScoreChartWindow::BarToolTip(const QBarSet* set, int category) const {
    const auto drawn =
        std::find_if(drawnSets_.begin(), drawnSets_.end(), [set](const TDrawnSet& entry) { return entry.Set == set; });
    if (drawn == drawnSets_.end() || category < 0 || static_cast<std::size_t>(category) >= shown_.Categories.size())
        return {};
    const TBarCategory& shownCategory = shown_.Categories[static_cast<std::size_t>(category)];
    if (shownCategory.Tag != drawn->Tag)
        return {}; // an empty slot of another instruction set's series
    return QString::fromStdString(shownCategory.Bars.at(drawn->Slot).ToolTip);
}

void QtScoreChartWindow::SaveChart(const QString& fileName) {
    if (QFileInfo(fileName).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        ReplaceFile(fileName, [this](QSaveFile& file) {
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
    ReplaceFile(fileName, [this](QSaveFile& file) { return view_->grab().toImage().save(&file, "PNG"); });
}

void QtScoreChartWindow::RunSaveDialog() {
    QFileDialog dialog(this, "Save Chart");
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
    try {
        SaveChart(dialog.selectedFiles().front());
    } catch (const std::exception& error) {
        QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
    }
}

} // namespace glyphtrace
