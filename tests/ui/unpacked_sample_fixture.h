#pragma once

#include <gtest/gtest.h>

#include "../firmware_builder.h"
#include "../temp_dir.h"
#include "../unpack_runner.h"
#include "scripted_dialogs.h"
#include "ui/main_form.h"

namespace testing_support {

// The window with the sample firmware unpacked into temp/work (entries:
// 0 10x10 C10, 1 raw, 2 1x1 C10, 3 and 4 2x2 C10, 5 raw, 6 4x4 C10).
class UnpackedSampleTest : public ::testing::Test {
protected:
    TempDir temp;
    ScriptedDialogs dialogs;
    TMainForm form{&dialogs};
    std::filesystem::path workDir = temp / "work";

    void SetUp() override {
        WriteFile(temp / "fw.bin", SampleFirmware());
        ASSERT_EQ(Unpack(temp / "fw.bin", workDir).error, "");
    }

    // Opens `dir` on the picture page, as typing it and pressing "Открыть" does.
    void Open(const std::filesystem::path& dir) {
        form.picturePage->fsComboEdit3->setText(QString::fromStdString(dir.string()));
        form.Guarded([&] { form.picturePage->fsBitBtn2Click(form.picturePage->fsBitBtn2); });
    }
};

}  // namespace testing_support
