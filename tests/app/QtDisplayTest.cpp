// What only a real display shows: run under a virtual X display (xvfb-run), with the pointer moved
// as a user's hand moves it.

#include "HangBound.h"
#include "QtScoreChartWindow.h"
#include "TextRows.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace glyphtrace;

namespace {

class QtDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "glyphtrace_qt_display_test";
        static char* argv[] = {name, nullptr};
        static const QApplication* application = new QApplication(argc, argv);
        static_cast<void>(application);
    }
};

// Qt hides a tip after about ten seconds; a bar's row stays readable for as long as the pointer rests.
TEST_F(QtDisplayTest, ABarsToolTipStaysWhileThePointerRestsOnTheBar) {
    QWidget owner;
    QtScoreChartWindow window(&owner, "Glyphtrace_Results_Test_Chart");
    window.ShowRows(RowsOfText({"Glyphtrace_QRV_SSE2_7_a\t0\t1000\t1200\t2200"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangBoundMilliseconds));
    window.activateWindow();

    QChart* chart = window.Chart();
    auto* bars = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    auto* view = window.findChild<QChartView*>("ChartView");
    ASSERT_NE(view, nullptr);
    // Halfway up the one bar: category 0, slot 0.
    const QPointF inChart = chart->mapToPosition(QPointF(0, bars->barSets().front()->at(0) / 2), bars);
    const QPoint inViewport = view->mapFromScene(chart->mapToScene(inChart));
    QTest::mouseMove(view->viewport(), inViewport - QPoint(0, 5));
    QTest::mouseMove(view->viewport(), inViewport);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, kHangBoundMilliseconds)) << "no tip over the bar";
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.startsWith("Glyphtrace_QRV_SSE2_7_a")) << tip.toStdString();

    QTest::qWait(13000); // past the time after which Qt would have hidden it
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), tip.toStdString());

    QTest::mouseMove(view->viewport(), QPoint(2, 2)); // off every bar
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kHangBoundMilliseconds))
        << "gone once the pointer leaves";
}

} // namespace
