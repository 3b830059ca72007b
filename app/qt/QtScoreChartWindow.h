#pragma once
// The chart window: a Qt Charts drawing of the chart that TScoreChartState
// makes, the controls that change that state, tool tips and saving as PNG or SVG.

#include "BarChart.h"
#include "ScoreChartState.h"

#include <QWidget>

#include <string>
#include <vector>

class QBarSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QChart;
class QChartView;

namespace glyphtrace {

class QtScoreChartWindow : public QWidget {
public:
    // proposedFileName: what the save dialog offers, without its extension.
    QtScoreChartWindow(QWidget* owner, std::string proposedFileName);

    // The report view's rows as they are now; redrawn at once when the window is shown.
    void ShowRows(const std::vector<std::string>& rows);
    // Writes the chart as PNG or SVG, by the file's extension; raises an error naming the file on failure.
    void SaveChart(const QString& fileName);

    const TScoreChartState& State() const { return state_; }
    const TBarChart& ShownChart() const { return shown_; }
    QChart* Chart() const;
    // The tool tip of a bar of the drawn chart, by its bar set and category.
    QString BarToolTip(const QBarSet* set, int category) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TDrawnSet {
        const QBarSet* Set;
        std::size_t Slot;
        std::string Tag; // of the series the set belongs to
    };

    void BuildControls();
    void Redraw();
    void DrawBars(const TValueRange& range);
    void RunSaveDialog();

    TScoreChartState state_;
    std::string proposedFileName_;
    std::vector<std::string> rows_;
    bool stale_ = true;
    TBarChart shown_;
    std::vector<TDrawnSet> drawnSets_;
    QComboBox* scoreChoice_ = nullptr;
    QCheckBox* logarithmicAxis_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QChartView* view_ = nullptr;
};

} // namespace glyphtrace
