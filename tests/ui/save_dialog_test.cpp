// "Сохранить картинку" through the real Qt file dialog (offscreen): every
// row of the page's table of filters and typed names, as a user meets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

#include "../firmware_builder.h"
#include "../temp_dir.h"
#include "../unpack_runner.h"
#include "platform/directory_listing.h"
#include "save_name_rows.h"
#include "ui/main_form.h"

using namespace testing_support;

namespace {

// Every file in `folder`, sorted.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(platform::PathToUtf8(entry.path().filename()));
    }
    // directory_iterator gives entries in no fixed order, so sorting is what lets the result be
    // compared with an expected vector.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SaveDialog, EveryRowOfTheTableThroughTheRealDialog) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
    TMainForm form;  // the window's own Qt dialogs
    form.picturePage->fsComboEdit3->setText(QString::fromStdString((temp / "work").string()));
    form.picturePage->fsBitBtn2Click(form.picturePage->fsBitBtn2);  // entry 0, a 10 x 10 picture

    const auto& rows = kSaveNameRows;
    for (const SaveNameRow& row : rows) {
        // The row's distance from the start of the vector numbers its folder, so each row saves
        // into an empty one: row 10, filter 3 with "pic", gets "out10".
        const std::filesystem::path out = temp / ("out" + std::to_string(&row - rows.data()));
        std::filesystem::create_directory(out);
        // Armed before the click because the modal dialog runs its own event loop inside
        // fsSpeedButton2Click. The lambda fires in that loop, while everything it captured by
        // reference is still alive.
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The table counts filters from 1 and the list from 0, so filter 3 picks
            // nameFilters()[2].
            dialog->selectNameFilter(dialog->nameFilters()[row.filter - 1]);
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString((out / row.typed).string()));
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        form.Guarded([&] { form.picturePage->fsSpeedButton2Click(form.picturePage->fsSpeedButton2); });
        EXPECT_EQ(EntriesOf(out), std::vector<std::string>{row.written}) << row.filter << " + " << row.typed;
    }
    // Row 10 saves entry 0 as C10, which has to give the same bytes as the unpacked file.
    EXPECT_EQ(ReadFile(temp / "out10" / "pic.c10"), ReadFile(temp / "work" / "Img0.c10"));
}
