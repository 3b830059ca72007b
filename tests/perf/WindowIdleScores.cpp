// Benchmark's scores with the window open and idle, each command clicked and run on the command
// thread, against the same copies measured as an unattended run measures them (on a command thread,
// no window to serve), and on the calling thread with no command thread at all. All in one process,
// taking turns copy by copy, so that the machine's drift falls on all alike. Run by hand, in a real
// window (xvfb-run) or offscreen: glyphtrace_window_idle_scores [copies] [rounds] (default 6, 3).

#include "LocaleFormats.h"
#include "MainUnit.h"
#include "NullToolkit.h"
#include "PerfProcess.h"
#include "QtMainWindow.h"
#include "SpreadAnalysis.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace glyphtrace;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The one row's Bench, once the form's command has ended.
double OnlyBench(const TMainForm& form) {
    return BenchValue(form.ReportRichEdit.Lines().at(0), UserDecimalSeparator());
}

// The forms move the one current candidate: each selects its copy afresh before measuring it.
// In the window: clicks the copy and Benchmark, and lets the window's loop wait, idle, for the end.
double BenchmarkInTheWindow(QtMainWindow& window, TMainForm& form, int copy) {
    form.ClearButtonClick();
    form.FunctionSelectionRadioGroup.SetItemIndex(-1);
    window.findChildren<QRadioButton*>()[copy]->click();
    window.findChild<QPushButton*>("BenchmarkButton")->click();
    QEventLoop idle;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &idle, [&] {
        if (!form.CommandRunning() && window.findChild<QPushButton*>("ClearButton")->isEnabled())
            idle.quit();
    });
    check.start(250);
    idle.exec();
    return OnlyBench(form);
}

void SelectAfresh(TMainForm& form, int copy) {
    form.ClearButtonClick();
    form.FunctionSelectionRadioGroup.SetItemIndex(-1);
    form.FunctionSelectionRadioGroup.SetItemIndex(copy);
}

double BenchmarkOnACommandThread(TMainForm& form, int copy) {
    SelectAfresh(form, copy);
    form.StartCommand(&form.BenchmarkButton, [&form] { form.BenchmarkButtonClick(); });
    while (form.CommandRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return OnlyBench(form);
}

double BenchmarkOnTheCallingThread(TMainForm& form, int copy) {
    SelectAfresh(form, copy);
    form.BenchmarkButtonClick();
    return OnlyBench(form);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t copies = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 6;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    char folder[] = "/tmp/glyphtrace-idle-XXXXXX";
    if (!StartPerfProcess(folder, copies))
        return 1;
    QApplication application(argc, argv);
    QtMainWindow window;
    TMainForm windowed(window);
    window.Bind(windowed);
    windowed.HandleEvent([&windowed] { windowed.FormCreate(); });
    window.show();
    NullToolkit none;
    TMainForm unattended(none);
    unattended.FormCreate();
    TMainForm calling(none);
    calling.FormCreate();

    const auto& names = calling.FunctionSelectionRadioGroup.Items();
    constexpr int kWays = 3;
    const std::function<double(int)> ways[kWays] = {
        [&](int copy) { return BenchmarkInTheWindow(window, windowed, copy); },
        [&](int copy) { return BenchmarkOnACommandThread(unattended, copy); },
        [&](int copy) { return BenchmarkOnTheCallingThread(calling, copy); }};
    std::vector<std::array<std::vector<double>, kWays>> benches(names.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t copy = 0; copy < names.size(); ++copy)
            for (int turn = 0; turn < kWays; ++turn) {
                // Which goes first turns, so that none always follows another.
                const int way = (turn + round + static_cast<int>(copy)) % kWays;
                benches[copy][static_cast<std::size_t>(way)].push_back(ways[way](static_cast<int>(copy)));
            }
    // The fastest round is the least disturbed by the machine's other work; the median is shown beside it.
    std::printf("fastest (median) Bench of %d rounds, then each round's\n%-26s %14s %14s %14s %7s %7s\n", rounds,
                "copy", "window idle", "unattended", "calling", "ratio", "ratio");
    double logSums[kWays] = {};
    for (std::size_t copy = 0; copy < names.size(); ++copy) {
        double fastest[kWays], medians[kWays];
        for (std::size_t way = 0; way < kWays; ++way) {
            fastest[way] = *std::min_element(benches[copy][way].begin(), benches[copy][way].end());
            medians[way] = Median(benches[copy][way]);
        }
        logSums[0] += std::log(fastest[0] / fastest[1]);
        logSums[2] += std::log(fastest[2] / fastest[1]);
        std::printf("%-26s %6.0f (%5.0f) %6.0f (%5.0f) %6.0f (%5.0f) %7.3f %7.3f ", names[copy].c_str(), fastest[0],
                    medians[0], fastest[1], medians[1], fastest[2], medians[2], fastest[0] / fastest[1],
                    fastest[2] / fastest[1]);
        for (std::size_t way = 0; way < kWays; ++way) {
            std::printf(" |");
            for (const double bench : benches[copy][way])
                std::printf(" %.0f", bench);
        }
        std::printf("\n");
    }
    const double count = static_cast<double>(names.size());
    std::printf("geometric mean of the fastest rounds' ratios to the unattended run's: window idle %.4f, calling "
                "thread %.4f\n",
                std::exp(logSums[0] / count), std::exp(logSums[2] / count));
    FinaliseUnits();
    return 0;
}
