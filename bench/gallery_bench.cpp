// The gallery on 3,500 and on 65,535 entries, offscreen: from opening it until every
// entry of its first screen shows its thumbnail, and the longest time one
// scroll step holds the window (decoding happens on the decoder's thread).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

#include "bench_files.h"
#include "offscreen_bench_main.h"
#include "run_unpack.h"
#include "synthetic_firmware.h"
#include "ui/main_form.h"

namespace {

// True once every entry in view has its thumbnail (or has none to show).
bool FirstScreenShown(const ui::TGalleryWindow& gallery) {
    const QRect viewport = gallery.view()->viewport()->rect();
    const ui::GalleryModel& model = *gallery.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (!gallery.view()->visualRect(index).intersects(viewport)) break;
        if (model.data(index, Qt::DisplayRole).toString().contains(' ')) continue;  // raw or no item
        if (!model.HasThumbnail(row)) return false;
    }
    return true;
}

void MeasureGallery(benchmark::State& state, std::size_t entries, std::uint16_t side) {
    bench::ScratchDir scratch;
    const auto fw = bench::MakeFirmware(entries, side, 1500);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    bench::RunUnpack(scratch / "fw.bin", scratch / "work", fw.tableOffset);
    double longestStep = 0;
    for (auto _ : state) {
        TMainForm form;
        form.picturePage->fsComboEdit3->setText(QString::fromStdString((scratch / "work").string()));
        form.picturePage->fsBitBtn2Click(nullptr);
        QElapsedTimer timer;
        timer.start();
        form.picturePage->ShowGallery();
        QCoreApplication::processEvents();
        while (!FirstScreenShown(*form.picturePage->Gallery)) {
            QCoreApplication::processEvents();
            QThread::usleep(100);
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // Scrolling down a screen at a time: how long each step holds the window.
        QScrollBar* bar = form.picturePage->Gallery->view()->verticalScrollBar();
        for (int step = 0; step < 20; ++step) {
            timer.restart();
            bar->setValue(bar->value() + bar->pageStep());
            QCoreApplication::processEvents();
            longestStep = std::max(longestStep, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_scroll_step_ms"] = longestStep;
}

void BM_GalleryFirstScreen3500(benchmark::State& state) { MeasureGallery(state, 3500, 48); }
BENCHMARK(BM_GalleryFirstScreen3500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The most entries a table can have, with small pictures.
void BM_GalleryFirstScreen65535(benchmark::State& state) { MeasureGallery(state, 65535, 8); }
BENCHMARK(BM_GalleryFirstScreen65535)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreenBenchmarks(argc, argv); }
