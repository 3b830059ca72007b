#include "QtScoreChartWindow.h"
#include "TempFolder.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLogValueAxis>
#include <QSvgRenderer>
#include <QToolTip>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace glyphtrace;

namespace {

class QtScoreChartWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "QtScoreChartWindowTest";
        static char* argv[] = {name, nullptr};
        // Never destroyed: at exit it would outlive Qt's own statics.
        static const QApplication* application = new QApplication(argc, argv);
        static_cast<void>(application);
    }

    QList<QBarSeries*> Series() const {
        QList<QBarSeries*> series;
        for (QAbstractSeries* one : window.Chart()->series())
            series.append(qobject_cast<QBarSeries*>(one));
        return series;
    }
    QStringList Categories() const {
        const auto axes = window.Chart()->axes(Qt::Horizontal);
        return axes.isEmpty() ? QStringList() : qobject_cast<QBarCategoryAxis*>(axes.front())->categories();
    }
    QAbstractAxis* ValueAxis() const { return window.Chart()->axes(Qt::Vertical).value(0); }

    QWidget owner;
    QtScoreChartWindow window{&owner, "Glyphtrace_Results_Test_Chart"};
    const std::vector<std::string> rows = {
        "Glyphtrace_QRV_SSE2_7_b\t4\t100\t120\t220",   "Glyphtrace_QRV_SSE2_7_a\t0\t130\t140\t270",
        "Glyphtrace_QRV_Pas_10_d\t8\t900\t1100\t2000", "Glyphtrace_QRV_SSE2_7_c\tFailed\t9999\t9999\t9999",
        "Glyphtrace_QRV_Pas_10_a\t0\tPassed",
    };
};

TEST_F(QtScoreChartWindowTest, DrawsOneSeriesPerInstructionSetWithABarSetPerCopy) {
    window.ShowRows(rows);
    window.show();
    EXPECT_EQ(Categories(), (QStringList{"QRV_Pas_10", "QRV_SSE2_7 (failed: c)"}));
    const QList<QBarSeries*> series = Series();
    ASSERT_EQ(series.size(), 2);
    for (QBarSeries* one : series)
        ASSERT_EQ(one->count(), 4);
    const double low = qobject_cast<QValueAxis*>(ValueAxis())->min();
    EXPECT_EQ(low, 0);
    // Pas: only _d measured, in the first category; the SSE2 category is empty in this series.
    EXPECT_EQ(series[0]->barSets()[3]->at(0), 2000);
    EXPECT_EQ(series[0]->barSets()[0]->at(0), low) << "a validation row is no score";
    EXPECT_EQ(series[0]->barSets()[3]->at(1), low);
    EXPECT_EQ(series[1]->barSets()[0]->at(1), 270);
    EXPECT_EQ(series[1]->barSets()[1]->at(1), 220);
    EXPECT_EQ(series[1]->barSets()[2]->at(1), low) << "a failed copy is missing, not 9999";
    EXPECT_NE(series[0]->barSets()[0]->color(), series[1]->barSets()[0]->color());
    EXPECT_GE(qobject_cast<QValueAxis*>(ValueAxis())->max(), 2000);
    EXPECT_LT(qobject_cast<QValueAxis*>(ValueAxis())->max(), 9999);
}

TEST_F(QtScoreChartWindowTest, TheScoreChoiceAndTheLogarithmicAxisRedraw) {
    window.ShowRows(rows);
    window.show();
    auto* choice = window.findChild<QComboBox*>("ScoreChoice");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "Bench");
    choice->setCurrentText("SubBench1");
    EXPECT_EQ(window.State().Score, TChartScore::SubBench1);
    EXPECT_EQ(Series()[1]->barSets()[1]->at(1), 100);
    EXPECT_TRUE(ValueAxis()->titleText().startsWith("SubBench1"));
    choice->setCurrentText("SubBench2");
    EXPECT_EQ(Series()[0]->barSets()[3]->at(0), 1100);

    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(true);
    auto* logarithmic = qobject_cast<QLogValueAxis*>(ValueAxis());
    ASSERT_NE(logarithmic, nullptr);
    EXPECT_EQ(logarithmic->min(), 100);
    EXPECT_EQ(logarithmic->max(), 10000);
    EXPECT_EQ(Series()[1]->barSets()[2]->at(1), 100) << "an empty slot sits on the axis' bottom";
    window.findChild<QCheckBox*>("LogarithmicAxis")->setChecked(false);
    EXPECT_NE(qobject_cast<QValueAxis*>(ValueAxis()), nullptr);
}

TEST_F(QtScoreChartWindowTest, ABarsToolTipShowsItsRow) {
    window.ShowRows(rows);
    window.show();
    const QList<QBarSeries*> series = Series();
    QBarSet* sse2CopyB = series[1]->barSets()[1];
    EXPECT_EQ(window.BarToolTip(sse2CopyB, 1), "Glyphtrace_QRV_SSE2_7_b   4   100   120   220");
    EXPECT_EQ(window.BarToolTip(sse2CopyB, 0), "") << "the SSE2 series has nothing in the Pas category";
    EXPECT_EQ(window.BarToolTip(series[1]->barSets()[2], 1), "") << "the failed copy has no bar";
    emit series[1]->hovered(true, 1, sse2CopyB);
    EXPECT_EQ(QToolTip::text().toStdString(), "Glyphtrace_QRV_SSE2_7_b   4   100   120   220");
}

TEST_F(QtScoreChartWindowTest, WithoutScoresTheChartSaysWhyAndDrawsNothing) {
    for (const std::vector<std::string>& view :
         {std::vector<std::string>{}, std::vector<std::string>{"Glyphtrace_QRV_Pas_10_a\t0\tPassed"}}) {
        window.ShowRows(view);
        window.show();
        EXPECT_TRUE(window.Chart()->series().isEmpty());
        EXPECT_TRUE(window.Chart()->title().startsWith("The report view"));
    }
}

TEST_F(QtScoreChartWindowTest, FollowsTheRowsAtOnceWhenShownAndOnShowingWhenHidden) {
    window.ShowRows(rows);
    EXPECT_TRUE(window.Chart()->series().isEmpty()) << "a hidden window draws nothing";
    window.show();
    EXPECT_EQ(Series().size(), 2);
    std::vector<std::string> more = rows;
    more.push_back("Glyphtrace_RSK_IA32_2_a\t2\t300\t310\t610");
    window.ShowRows(more);
    EXPECT_EQ(Series().size(), 3);
    EXPECT_EQ(Categories().back(), "RSK_IA32_2");
}

TEST_F(QtScoreChartWindowTest, SavesValidPngAndSvgFiles) {
    window.ShowRows(rows);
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

} // namespace
