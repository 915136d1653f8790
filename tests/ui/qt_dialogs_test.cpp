// The real Qt boxes and dialogs, opened offscreen: their titles are exactly
// the texts given (no application name), filters read as given, and the
// buttons speak Russian.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/pack_dialogs.h"
#include "ui/qt_dialogs.h"
#include "ui/translations.h"

namespace {

// What a modal window showed, read while it is up.
struct Shown {
    std::string title;
    QStringList filters;
    QStringList buttons;
    QStringList labels;
};

}  // namespace

// ShowMessage and Execute do not return until the window closes, so each step arms a timer first.
// It fires inside the window's own event loop, copies what is shown into a local variable and
// closes the window, which lets the call return. The locals are captured by reference and outlive
// the timer for that reason.
TEST(QtDialogs, TitlesFiltersAndButtonsAreTheGivenTextsInRussian) {
    // Installed before the first box, because standard buttons take their text when they are
    // created.
    ui::InstallQtRussianTranslations(*QCoreApplication::instance());
    ui::QtDialogs dialogs(nullptr);

    Shown box;
    QTimer::singleShot(50, [&box] {
        auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        box.title = dialog->windowTitle().toStdString();
        // The ampersand marks the shortcut letter and is not part of the visible word.
        for (auto* button : dialog->buttons()) box.buttons << button->text().remove('&');
        dialog->reject();
    });
    dialogs.ShowMessage("Текст", "Предупреждение", ui::MessageIcon::kWarning, ui::MessageButtons::kYesNo);
    EXPECT_EQ(box.title, "Предупреждение");
    EXPECT_TRUE(box.buttons.contains("Да")) << box.buttons.join(", ").toStdString();
    EXPECT_TRUE(box.buttons.contains("Нет"));

    // The size question's third button answers kScale when clicked.
    QStringList sizeButtons;
    QTimer::singleShot(50, [&sizeButtons] {
        auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (auto* button : dialog->buttons()) sizeButtons << button->text().remove('&');
        // A separate loop: clicking closes the box, and all captions have been collected by then.
        for (auto* button : dialog->buttons()) {
            if (button->text() == "Масштабировать") button->click();
        }
    });
    EXPECT_EQ(
        dialogs.ShowMessage("Текст", "Предупреждение", ui::MessageIcon::kWarning, ui::MessageButtons::kYesNoScale),
        ui::MessageAnswer::kScale);
    EXPECT_EQ(sizeButtons.size(), 3) << sizeButtons.join(", ").toStdString();

    Shown file;
    QTimer::singleShot(50, [&file] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        file.title = dialog->windowTitle().toStdString();
        // fileTypeCombo is the object name inside Qt's own file dialog. A native dialog has no
        // such child, the list would stay empty and the comparison below would fail.
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < types->count(); ++i) file.filters << types->itemText(i);
        }
        dialog->reject();
    });
    // The filter string is a chain of label and pattern pairs split by bars: its four parts here
    // make two filters, of which the labels are shown. The final 1 selects the first filter,
    // counting from 1.
    ui::FileDialog open{ui::FileDialog::Kind::kOpenPicture,
                        "Выберите картинку",
                        "All (*.jpg;*.bmp)|*.jpg;*.bmp|Bitmaps (*.bmp)|*.bmp",
                        "",
                        false,
                        false,
                        {},
                        1};
    dialogs.Execute(open);
    EXPECT_EQ(file.title, "Выберите картинку");
    EXPECT_EQ(file.filters, (QStringList{"All (*.jpg;*.bmp)", "Bitmaps (*.bmp)"}));

    Shown folder;
    QTimer::singleShot(50, [&folder] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        folder.title = dialog->windowTitle().toStdString();
        for (auto* label : dialog->findChildren<QLabel*>()) folder.labels << label->text();
        for (auto* button : dialog->findChildren<QPushButton*>()) folder.buttons << button->text().remove('&');
        dialog->reject();
    });
    // Rejecting the window must give no value rather than an empty path.
    EXPECT_EQ(dialogs.BrowseForFolder("Выберите каталог"), std::nullopt);
    EXPECT_EQ(folder.title, "Выберите каталог");
    EXPECT_TRUE(folder.labels.contains("Выберите каталог")) << folder.labels.join(", ").toStdString();
    EXPECT_TRUE(folder.buttons.contains("Отмена")) << folder.buttons.join(", ").toStdString();
}

TEST(QtDialogs, ASaveDialogGivesTheTypedNameAndTheChosenFilter) {
    ui::QtDialogs dialogs(nullptr);
    const QString folder = QDir::tempPath();
    // Goes through each of the three filters, because the chosen one has to come back as the same
    // index.
    for (int filter : {1, 2, 3}) {
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Found by Qt's internal object name, so the test does not depend on the interface
            // language.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(folder + "/pic");  // typed, without an extension
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ui::FileDialog save{ui::FileDialog::Kind::kSavePicture,
                            "",
                            "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|Samsung C10 Image (*.c10)|*.c10",
                            "",
                            false,
                            false,
                            {},
                            filter};
        ASSERT_TRUE(dialogs.Execute(save)) << filter;
        EXPECT_EQ(save.filterIndex, filter);
        // The dialog returns the name as typed; whoever uses it has to add the extension for
        // filterIndex.
        EXPECT_EQ(std::filesystem::path(save.fileName).filename(), "pic") << save.fileName;
    }
}

// The pack dialogs: thumbnails where a picture is given (the old one left
// of the arrow, the new one right of it), the name and author read back
// trimmed, and the apply dialog's answer.
TEST(QtDialogs, ThePackDialogsShowTheirPicturesAndGiveBackTheNameAndTheAnswer) {
    ui::QtDialogs dialogs(nullptr);
    // A 4 x 4 picture needs 16 transparency flags, one for each pixel; all false makes it opaque
    // throughout.
    const auto solid = [](pictures::Color color) {
        return std::make_shared<const codec::DecodedPicture>(
            codec::DecodedPicture{pictures::Bitmap(4, 4, color), std::vector<bool>(16, false), true});
    };
    const auto red = solid(pictures::MakeColor(255, 0, 0)), blue = solid(pictures::MakeColor(0, 0, 255));

    // The second entry has no picture, which must give a row with a caption and a null icon.
    ui::PackDetailsDialog details{
        "Картинок в наборе: 2 (из каталога work).", {{"Запись 0", red, {}}, {"Запись 6", nullptr, {}}}, "Тема", "Вася"};
    QStringList captions;
    std::vector<bool> icons;
    QString shownName;
    QTimer::singleShot(50, [&] {
        auto* window = dynamic_cast<ui::PackDetailsWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        for (int i = 0; i < window->pictureList()->count(); ++i) {
            captions << window->pictureList()->item(i)->text();
            icons.push_back(!window->pictureList()->item(i)->icon().isNull());
        }
        shownName = window->nameField()->text();
        // Spaces on both sides, to show the trimming. The author field is left alone and must come
        // back as it was given.
        window->nameField()->setText("  Новая тема ");
        window->okButton()->click();
    });
    ASSERT_TRUE(dialogs.Execute(details));
    EXPECT_EQ(captions, (QStringList{"Запись 0", "Запись 6"}));
    EXPECT_EQ(icons, (std::vector<bool>{true, false}));
    EXPECT_EQ(shownName, "Тема");
    EXPECT_EQ(details.name, "Новая тема");
    EXPECT_EQ(details.author, "Вася");

    const ui::ApplyPackDialog apply{"Применить набор к каталогу work",
                                    "Набор «Тема» (pack.zip), автор: Вася. Каталог: work.",
                                    {{"Картинка 6 → запись 6", blue, red}},
                                    "Картинка 1: не найдена: её исходной картинки нет в этом каталоге\n",
                                    "Применить набор к каталогу /fw/work?"};
    // Both ways out are tried: reject must return false and the apply button true.
    for (const bool accept : {false, true}) {
        QImage icon;
        QStringList labels;
        QTimer::singleShot(50, [&] {
            auto* window = dynamic_cast<ui::ApplyPackWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            labels << window->windowTitle();
            for (auto* label : window->findChildren<QLabel*>()) labels << label->text();
            // Rendered at the list's icon size, so the pixel positions below match what the list
            // draws.
            icon = window->pictureList()->item(0)->icon().pixmap(window->pictureList()->iconSize()).toImage();
            if (accept) {
                window->applyButton()->click();
            } else {
                window->reject();
            }
        });
        // Execute can write to its argument, so each round starts from a fresh copy.
        ui::ApplyPackDialog shown = apply;
        EXPECT_EQ(dialogs.Execute(shown), accept);
        EXPECT_TRUE(labels.contains("Применить набор к каталогу work")) << labels.join(", ").toStdString();
        EXPECT_TRUE(labels.contains("Применить набор к каталогу /fw/work?"));
        // Half a thumbnail from the left edge is the centre of the left picture, and the same
        // distance from the right edge the centre of the right one. The row lists blue before red,
        // yet red, the old picture, has to be drawn on the left.
        const int middle = ui::kPackThumbnailSide / 2;
        EXPECT_EQ(icon.pixelColor(middle, middle), QColor(255, 0, 0));
        EXPECT_EQ(icon.pixelColor(icon.width() - middle, middle), QColor(0, 0, 255));
    }
}
