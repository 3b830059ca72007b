#pragma once
// The chart window: a Qt Charts drawing of the chart that TScoreChartState
// makes, the controls that change that state, tool tips and saving as PNG or SVG.

#include "BarChart.h"
#include "ScoreChartState.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QAbstractAxis;
class QBarSet;
class QPoint;
class QCategoryAxis;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QChart;
class QChartView;

namespace glyphtrace {

class QtScoreChartWindow : public QWidget {
public:
    // proposedFileName: what the save dialog offers, without its extension.
    QtScoreChartWindow(QWidget* owner, std::string proposedFileName);

    // The report view's rows as they are now, a relative row with its intervals; redrawn at once when
    // the window is shown.
    void ShowRows(const std::vector<TReportRow>& rows);
    // Shows the ratios of two exports; when a file cannot be used, a message box (which does not wait)
    // names it and says what is wrong, and the chart stays as it was. False then.
    bool CompareExports(const QString& fileA, const QString& fileB);
    // Writes the chart as PNG or SVG, by the file's extension; raises an error naming the file on failure.
    void SaveChart(const QString& fileName);

    const TScoreChartState& State() const { return state_; }
    const TBarChart& ShownChart() const { return shown_; }
    QChart* Chart() const;
    // The tool tip of a bar of the drawn chart, by its bar set and position.
    QString BarToolTip(const QBarSet* set, int position) const;

protected:
    void showEvent(QShowEvent* event) override;
    // The chart view's own tool tip, a moment after the pointer stops, would hide the bar's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TDrawnSet {
        const QBarSet* Set;
        std::size_t Slot;
        std::string Tag; // of the series the set belongs to
    };

    void BuildControls();
    void Redraw();
    void LayOutNow();
    void DrawBars(const TValueAxis& axis);
    // The value axis drawn linearly, labelled at the axis' ticks: a logarithmic one in decades.
    void ShowValueAxis(const TValueAxis& axis);
    // An I-shaped line over each bar that has an interval.
    void DrawErrorBars(const TValueAxis& axis);
    // The tool tip of the bar under the pointer, for as long as the pointer stays on it.
    void ShowHoveredToolTip(const QPoint& at);
    void RunSaveDialog();
    void RunCompareDialogs();
    // An export chosen for comparison; none when cancelled, or when it cannot be used (a box says why).
    std::optional<QString> ChooseExport(const QString& caption, const QString& folder);
    void ShowCompareProblem(const std::string& problem);
    // The controls that the mode gives a meaning.
    void EnableControls();

    TScoreChartState state_;
    std::string proposedFileName_;
    std::vector<TReportRow> rows_;
    bool stale_ = true;
    TBarChart shown_;
    std::vector<TDrawnSet> drawnSets_;
    std::size_t positionsPerCategory_ = 1; // its slots and the gap after them
    QString hoveredToolTip_;               // of the bar under the pointer; empty when there is none
    QComboBox* scoreChoice_ = nullptr;
    QCheckBox* logarithmicChoice_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QPushButton* reportScoresButton_ = nullptr;
    QLabel* notice_ = nullptr;      // over the chart, when the chart has something to say first
    QScrollArea* scroll_ = nullptr; // holds the chart when it is wider than the window
    QChartView* view_ = nullptr;
    QCategoryAxis* positionAxis_ = nullptr; // a position per bar slot, labelled by category
    QCategoryAxis* valueAxis_ = nullptr;
};

} // namespace glyphtrace
