#pragma once

// The main() of a benchmark program that draws the window offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/application_font.h"

namespace bench {

inline int RunOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(ui::ApplicationFont());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
