#include "HangBound.h"
#include "QtScoreChartWindow.h"
#include "QtTestApplication.h"
#include "ResultsJson.h"
#include "TempFolder.h"
#include "TextRows.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace glyphtrace;

namespace {

class QtScoreChartWindowTest : public testing::Test {
protected:
    // Runs before the first fixture object is built, which matters because the fixture holds
    // widgets and Qt needs its application object before any QWidget exists.
    static void SetUpTestSuite() { StartQtTestApplication(); }

    // The one stacked series that holds every bar.
    QAbstractBarSeries* Bars() const {
        const QList<QAbstractSeries*> series = window.Chart()->series();
        EXPECT_EQ(series.size(), 1);
        return series.isEmpty() ? nullptr : qobject_cast<QAbstractBarSeries*>(series.front());
    }
    // A bar: its value and its set, found by category and slot; none when nothing stands there.
    std::optional<std::pair<double, QBarSet*>> Bar(int category, int slot) const {
        const int position = category * 5 + slot; // four slots and a gap
        std::optional<std::pair<double, QBarSet*>> bar;
        for (QBarSet* set : Bars()->barSets())
            if (set->at(position) > 0) { // no bar is a value of 0; every score is above it
                EXPECT_FALSE(bar) << "two sets at " << position;
                bar = std::pair{set->at(position), set};
            }
        return bar;
    }
    double Value(int category, int slot) const {
        const auto bar = Bar(category, slot);
        return bar ? bar->first : 0;
    }
    QStringList Categories() const {
        auto* axis = qobject_cast<QCategoryAxis*>(window.Chart()->axes(Qt::Horizontal).value(0));
        EXPECT_NE(axis, nullptr);
        return axis ? axis->categoriesLabels() : QStringList();
    }
    // The value axis' labels, bottom to top.
    QStringList ValueLabels() const {
        auto* axis = qobject_cast<QCategoryAxis*>(ValueAxis());
        EXPECT_NE(axis, nullptr);
        return axis ? axis->categoriesLabels() : QStringList();
    }
    // Writes an export of `exportedRows` into `folder`; its path.
    static QString Exported(const TempFolder& folder, const char* name, const std::vector<std::string>& exportedRows) {
        const std::string path = folder.Path() + "/" + name;
        WriteResultsJson(path, TExportContext{}, RowsOfText(exportedRows));
        return QString::fromStdString(path);
    }
    QAbstractAxis* ValueAxis() const {
        QAbstractAxis* shown = nullptr;
        for (QAbstractAxis* axis : window.Chart()->axes(Qt::Vertical))
            if (axis->isVisible()) {
                EXPECT_EQ(shown, nullptr) << "two value axes shown";
                shown = axis;
            }
        return shown;
    }

    // Declared before the window because members are built in order and destroyed in reverse: the
    // window receives a finished owner and is gone before the owner is.
    QWidget owner;
    QtScoreChartWindow window{&owner, "Glyphtrace_Results_Test_Chart"};
    // Tab-separated: after the name and one further column come SubBench1, SubBench2 and Bench.
    // The last letter of the name picks the slot, a to d being 0 to 3, and the rest forms the
    // category. One row has failed and one holds no scores, so both kinds of missing bar are
    // covered.
    const std::vector<std::string> rows = {
        "Glyphtrace_QRV_SSE2_7_b\t4\t100\t120\t220",   "Glyphtrace_QRV_SSE2_7_a\t0\t130\t140\t270",
        "Glyphtrace_QRV_Pas_10_d\t8\t900\t1100\t2000", "Glyphtrace_QRV_SSE2_7_c\tFailed\t9999\t9999\t9999",
        "Glyphtrace_QRV_Pas_10_a\t0\tPassed",
    };
};

TEST_F(QtScoreChartWindowTest, DrawsEveryCopyInItsSlotColouredByItsInstructionSet) {
    window.ShowRows(RowsOfText(rows));
    window.show();
    EXPECT_EQ(Categories(), (QStringList{"QRV_Pas_10", "QRV_SSE2_7 (failed: c)"}));
    EXPECT_EQ(Bars()->count(), 8) << "a bar set per instruction set and copy";
    EXPECT_EQ(Value(0, 3), 2000);
    EXPECT_FALSE(Bar(0, 0)) << "a validation row is no score";
    EXPECT_EQ(Value(1, 0), 270);
    EXPECT_EQ(Value(1, 1), 220);
    EXPECT_FALSE(Bar(1, 2)) << "a failed copy is missing, not 9999";
    EXPECT_FALSE(Bar(1, 3));
    for (const QBarSet* set : Bars()->barSets())
        EXPECT_EQ(set->at(4), 0) << "the gap between the categories stays empty";
    EXPECT_NE(Bar(0, 3)->second->color().hue(), Bar(1, 0)->second->color().hue()) << "Pas and SSE2 differ";
    EXPECT_EQ(Bar(1, 0)->second->color().hue(), Bar(1, 1)->second->color().hue()) << "one instruction set";
    EXPECT_NE(Bar(1, 0)->second->color(), Bar(1, 1)->second->color()) << "copies apart";
    EXPECT_GE(qobject_cast<QCategoryAxis*>(ValueAxis())->max(), 2000);
    EXPECT_LT(qobject_cast<QCategoryAxis*>(ValueAxis())->max(), 9999);
    EXPECT_EQ(ValueLabels(), (QStringList{"0", "500", "1000", "1500", "2000", "2500"}));
}

TEST_F(QtScoreChartWindowTest, TheScoreChoiceAndTheLogarithmicAxisRedraw) {
    window.ShowRows(RowsOfText(rows));
    window.show();
    auto* choice = window.findChild<QComboBox*>("ScoreChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "Bench");
    choice->setCurrentText("SubBench1");
    EXPECT_EQ(window.State().Score, TChartScore::SubBench1);
    EXPECT_EQ(Value(1, 1), 100);
    EXPECT_TRUE(ValueAxis()->titleText().startsWith("SubBench1"));
    choice->setCurrentText("SubBench2");
    EXPECT_EQ(Value(0, 3), 1100);

    // Drawn in decades: a bar's height is its value's logarithm, the labels are the values.
    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(true);
    auto* logarithmic = qobject_cast<QCategoryAxis*>(ValueAxis());
    ASSERT_NE(logarithmic, nullptr);
    EXPECT_DOUBLE_EQ(logarithmic->max(), 4);
    EXPECT_EQ(ValueLabels(), (QStringList{"100", "200", "500", "1000", "2000", "5000", "10000"}));
    EXPECT_DOUBLE_EQ(logarithmic->endValue("1000"), 3);
    EXPECT_DOUBLE_EQ(Value(1, 0), std::log10(140));
    EXPECT_FALSE(Bar(1, 2));
    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(false);
    EXPECT_EQ(Value(1, 0), 140);
}

TEST_F(QtScoreChartWindowTest, ABarsToolTipShowsItsRow) {
    window.ShowRows(RowsOfText(rows));
    window.show();
    QBarSet* sse2CopyB = Bar(1, 1)->second;
    const int position = 1 * 5 + 1;
    EXPECT_EQ(window.BarToolTip(sse2CopyB, position).toStdString(), "Glyphtrace_QRV_SSE2_7_b   4   100   120   220");
    EXPECT_EQ(window.BarToolTip(sse2CopyB, 0 * 5 + 1), "") << "the SSE2 set has nothing in the Pas category";
    EXPECT_EQ(window.BarToolTip(sse2CopyB, 1 * 5 + 2), "") << "nor in another copy's slot";
    EXPECT_EQ(window.BarToolTip(sse2CopyB, 4), "") << "nor in the gap";
    auto* viewport = window.findChild<QChartView*>("ChartView")->viewport();
    const QPoint pointer = viewport->mapToGlobal(viewport->rect().center());
    QCursor::setPos(pointer);
    emit Bars()->hovered(true, position, sse2CopyB);
    EXPECT_EQ(QToolTip::text().toStdString(), "Glyphtrace_QRV_SSE2_7_b   4   100   120   220");

    // The view's own tool tip, which comes once the pointer rests, keeps the bar's instead of hiding it.
    QHelpEvent rest(QEvent::ToolTip, viewport->mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(viewport, &rest);
    QTest::qWait(1000); // a tip being hidden goes within a few tenths of a second
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "Glyphtrace_QRV_SSE2_7_b   4   100   120   220");
    emit Bars()->hovered(false, position, sse2CopyB);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kHangBoundMilliseconds))
        << "gone once the pointer leaves the bar";
}

TEST_F(QtScoreChartWindowTest, WithoutScoresTheChartSaysWhyAndDrawsNothing) {
    for (const std::vector<std::string>& view :
         {std::vector<std::string>{}, std::vector<std::string>{"Glyphtrace_QRV_Pas_10_a\t0\tPassed"}}) {
        window.ShowRows(RowsOfText(view));
        window.show();
        EXPECT_TRUE(window.Chart()->series().isEmpty());
        EXPECT_TRUE(window.Chart()->title().startsWith("The report view"));
        EXPECT_EQ(ValueAxis(), nullptr);
    }
}

TEST_F(QtScoreChartWindowTest, FollowsTheRowsAtOnceWhenShownAndOnShowingWhenHidden) {
    window.ShowRows(RowsOfText(rows));
    EXPECT_TRUE(window.Chart()->series().isEmpty()) << "a hidden window draws nothing";
    window.show();
    EXPECT_EQ(Categories().size(), 2);
    std::vector<std::string> more = rows;
    more.push_back("Glyphtrace_RSK_IA32_2_a\t2\t300\t310\t610");
    window.ShowRows(RowsOfText(more));
    EXPECT_EQ(Categories().size(), 3);
    EXPECT_EQ(Categories().back(), "RSK_IA32_2");
    EXPECT_EQ(Value(2, 0), 610);
}

TEST_F(QtScoreChartWindowTest, SavesValidPngAndSvgFiles) {
    window.ShowRows(RowsOfText(rows));
    window.show();
    const TempFolder folder;
    const QString png = QString::fromStdString(folder.Path() + "/chart.png");
    const QString svg = QString::fromStdString(folder.Path() + "/chart.svg");
    window.SaveChart(png);
    window.SaveChart(svg);
    const QImage picture(png, "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);
    EXPECT_GT(picture.height(), 100);
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor());
    QSvgRenderer drawing(svg);
    EXPECT_TRUE(drawing.isValid());
    EXPECT_GT(drawing.defaultSize().width(), 100);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"chart.png", "chart.svg"})) << "no temporary file left";

    // A file that cannot be written: the error names it.
    const QString inMissingFolder = QString::fromStdString(folder.Path() + "/missing/chart.png");
    try {
        window.SaveChart(inMissingFolder);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(inMissingFolder.toStdString()), std::string::npos) << error.what();
    }
}

TEST_F(QtScoreChartWindowTest, ComparesTwoExportsAndABadOneLeavesTheChartAsItWas) {
    const TempFolder folder;
    const QString a = Exported(
        folder, "A.json", {"Glyphtrace_QRV_SSE2_7_a\t0\t100\t100\t200", "Glyphtrace_RSK_IA32_2_b\t0\t100\t100\t200"});
    const QString b = Exported(
        folder, "B.json", {"Glyphtrace_QRV_SSE2_7_a\t0\t50\t50\t100", "Glyphtrace_RSK_IA32_2_b\t0\t150\t150\t300"});
    folder.Write("Cut.json", folder.Read("B.json").substr(0, 40));
    window.ShowRows(RowsOfText(rows));
    window.show();
    auto* scoreChoice = window.findChild<QComboBox*>("ScoreChoice");
    auto* reportScores = window.findChild<QPushButton*>("ReportScores");
    EXPECT_TRUE(scoreChoice->isEnabled());
    EXPECT_FALSE(reportScores->isEnabled());

    // A bad file first: a message that does not wait, and the view's scores stay.
    const QString cut = QString::fromStdString(folder.Path() + "/Cut.json");
    EXPECT_FALSE(window.CompareExports(a, cut));
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(cut)) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("truncated")) << box->text().toStdString();
    box->close();
    EXPECT_EQ(Categories(), (QStringList{"QRV_Pas_10", "QRV_SSE2_7 (failed: c)"}));

    ASSERT_TRUE(window.CompareExports(a, b));
    EXPECT_EQ(Categories(), (QStringList{"QRV_SSE2_7_a", "RSK_IA32_2_b"}));
    EXPECT_EQ(Bars()->barSets().size(), 2) << "one slot per category, a set per instruction set";
    EXPECT_FALSE(scoreChoice->isEnabled()) << "the ratios are Bench's";
    EXPECT_TRUE(reportScores->isEnabled());
    EXPECT_TRUE(window.Chart()->title().contains("B.json"));

    reportScores->click();
    EXPECT_EQ(Categories(), (QStringList{"QRV_Pas_10", "QRV_SSE2_7 (failed: c)"}));
    EXPECT_TRUE(scoreChoice->isEnabled());
}

// Two methods' exports: the chart says so above it, and a change beyond both intervals stands out, with a legend.
TEST_F(QtScoreChartWindowTest, ACompareOfTwoMethodsSaysSoAndMarksTheChangesBeyondBothIntervals) {
    const TempFolder folder;
    const auto exported = [&folder](const char* name, const char* method, double bench) {
        TExportContext context;
        context.BenchmarkMethod = method;
        std::vector<TReportRow> relative =
            RowsOfText({"Glyphtrace_QRV_SSE2_7_a\t0\t50\t50\t" + std::to_string(static_cast<int>(bench)),
                        "Glyphtrace_QRV_SSE2_7_b\t0\t50\t50\t" + std::to_string(static_cast<int>(bench) / 25 + 100)});
        // The first copy changes beyond both intervals; the second's change is within them.
        relative[0].Uncertainty = TRowUncertainty{{49, 51}, {49, 51}, {bench - 1, bench + 1}, bench, {}};
        relative[1].Uncertainty = TRowUncertainty{{49, 51}, {49, 51}, {90, 115}, 100, {}};
        const std::string path = folder.Path() + "/" + name;
        WriteResultsJson(path, context, relative);
        return QString::fromStdString(path);
    };
    window.show();
    ASSERT_TRUE(window.CompareExports(exported("A.json", "spec", 100), exported("B.json", "relative", 150)));
    const auto* notice = window.findChild<QLabel*>("ComparisonNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(),
              "A.json and B.json differ in more than their copies: measuring method ten-run and relative");
    // By ratio: _b (106 / 104) first, then _a (150 / 100); a category is its one slot.
    EXPECT_EQ(Categories(), (QStringList{"QRV_SSE2_7_b", "QRV_SSE2_7_a"}));
    const auto setAt = [this](int position) {
        for (QBarSet* set : Bars()->barSets())
            if (set->at(position) > 0) // every ratio here is above 1
                return set;
        return static_cast<QBarSet*>(nullptr);
    };
    const QBarSet* within = setAt(0);
    const QBarSet* beyond = setAt(1);
    ASSERT_TRUE(within && beyond);
    EXPECT_NE(beyond->brush().style(), within->brush().style()) << "drawn apart";
    EXPECT_EQ(within->brush().style(), Qt::SolidPattern);
    QStringList legend;
    QCoreApplication::processEvents(); // the legend lays its markers out on a posted request
    for (QLegendMarker* marker : window.Chart()->legend()->markers())
        if (marker->isVisible())
            legend.append(marker->label());
    EXPECT_EQ(legend, (QStringList{"SSE2", "change beyond both intervals"}));

    ASSERT_TRUE(window.CompareExports(exported("A.json", "spec", 100), exported("C.json", "spec", 100)));
    EXPECT_FALSE(notice->isVisible()) << "alike exports: nothing to say";
}

// Ratios just below 1, which an axis from 0 (0, 1, 2) or between powers of ten (only "1") cannot tell apart.
TEST_F(QtScoreChartWindowTest, TheComparisonsAxisFitsItsRatiosOnEitherScaleAndNoZeroReachesALogarithm) {
    const TempFolder folder;
    const QString a = Exported(folder, "A.json",
                               {"Glyphtrace_QRV_SSE2_7_a\t0\t50\t50\t100", "Glyphtrace_RSK_IA32_2_b\t0\t50\t50\t100",
                                "Glyphtrace_TMW_Pas_11_a\t0\t50\t50\t100"});
    const QString b = Exported(folder, "B.json",
                               {"Glyphtrace_QRV_SSE2_7_a\t0\t45\t46\t91", "Glyphtrace_RSK_IA32_2_b\t0\t47\t48\t95",
                                "Glyphtrace_TMW_Pas_11_a\t0\t50\t50\t100"});
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg)
                warnings.append(text);
        });
    window.show();
    ASSERT_TRUE(window.CompareExports(a, b));
    const QStringList ticks{"0.90", "0.92", "0.94", "0.96", "0.98", "1.00", "1.02"};
    EXPECT_EQ(ValueLabels(), ticks) << "linear";
    // A bar stands on 1: the one of 0.91 reaches down 0.09 from it, the one of 1 has no height.
    auto* axis = qobject_cast<QCategoryAxis*>(ValueAxis());
    EXPECT_NEAR(axis->endValue("1.00"), 0, 1e-12);
    const auto height = [this](int position) {
        double sum = 0;
        for (const QBarSet* set : Bars()->barSets())
            sum += set->at(position);
        return sum;
    };
    EXPECT_NEAR(height(0), 0.91 - 1, 1e-9);
    EXPECT_NEAR(height(2), 0, 1e-9);

    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(true);
    EXPECT_EQ(ValueLabels(), ticks) << "logarithmic";
    axis = qobject_cast<QCategoryAxis*>(ValueAxis());
    EXPECT_NEAR(axis->endValue("0.90"), std::log10(0.9), 1e-12);
    EXPECT_NEAR(axis->min(), std::log10(0.9), 1e-12);
    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(false);
    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(true);
    window.findChild<QPushButton*>("ReportScores")->click(); // scores on the logarithmic axis, empty slots among them
    window.ShowRows(RowsOfText(rows));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter("Logarithm").isEmpty()) << warnings.join('\n').toStdString();
}

// An export that cannot be used is said when it is chosen, before a second one is asked for.
TEST_F(QtScoreChartWindowTest, CompareChecksTheFirstExportAsItIsChosen) {
    const TempFolder folder;
    folder.Write("Cut.json", "{\"context\": {");
    const QString cut = QString::fromStdString(folder.Path() + "/Cut.json");
    window.ShowRows(RowsOfText(rows));
    window.show();
    int dialogs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            ++dialogs;
            ChooseInFileDialog(*dialog, cut);
        }
    });
    poll.start(5);
    window.findChild<QPushButton*>("CompareExports")->click();
    poll.stop();
    EXPECT_EQ(dialogs, 1) << "no second file asked for";
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(cut)) << box->text().toStdString();
    box->close();
    EXPECT_EQ(window.State().Mode(), TChartMode::ReportScores);
}

} // namespace

namespace {

TEST(QtScoreChartErrorBars, EachBarWithAnIntervalGetsALineFromItsLowToItsHighEnd) {
    StartQtTestApplication();
    QWidget owner;
    QtScoreChartWindow window{&owner, "Glyphtrace_Results_Test_Chart"};
    std::vector<TReportRow> rows =
        RowsOfText({"Glyphtrace_QRV_SSE2_7_b\t4\t100\t120\t220", "Glyphtrace_QRV_SSE2_7_a\t0\t130\t140\t270"});
    rows[0].Uncertainty = TRowUncertainty{{99, 101}, {119, 121}, {215, 226}, 220, {}};
    window.ShowRows(rows);
    window.show();
    std::vector<QLineSeries*> lines;
    for (QAbstractSeries* series : window.Chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << "only the relative row has an interval";
    qreal low = 1e9, high = 0;
    for (const QPointF& point : lines[0]->points()) {
        EXPECT_NEAR(point.x(), 1, 0.3) << "at copy _b's position";
        low = std::min(low, point.y());
        high = std::max(high, point.y());
    }
    EXPECT_EQ(low, 215);
    EXPECT_EQ(high, 226);
}

} // namespace
