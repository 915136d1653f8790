// One step of the picture page (ShowCurrentPicture through the scroll bar)
// over a work directory of 128 x 128 pictures, drawn offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_files.h"
#include "offscreen_bench_main.h"
#include "run_unpack.h"
#include "synthetic_firmware.h"
#include "ui/main_form.h"

namespace {

void BM_ShowCurrentPicture(benchmark::State& state) {
    bench::ScratchDir scratch;
    const auto fw = bench::MakeFirmware(200, 128, 4000);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    bench::RunUnpack(scratch / "fw.bin", scratch / "work", fw.tableOffset);
    TMainForm form;
    form.show();
    form.picturePage->fsComboEdit3->setText(QString::fromStdString((scratch / "work").string()));
    form.picturePage->fsBitBtn2Click(nullptr);
    int step = 0;
    for (auto _ : state) {
        // Every other entry is a picture, so the steps alternate between a
        // decoded picture and the "Не изменяемая" box.
        form.picturePage->ScrollBar1->setValue(++step % form.picturePage->PictureCount);
        form.picturePage->Image1->repaint();
    }
}
BENCHMARK(BM_ShowCurrentPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunOffscreenBenchmarks(argc, argv); }
