// Start-up: the application object, its title and font, the main window,
// the message loop.
#include <QApplication>
#include <iostream>

#include "app_icon.h"
#include "application_font.h"
#include "error_box.h"
#include "main_form.h"
#include "platform/command_line.h"
#include "platform/user_language.h"
#include "qt_synchronize.h"
#include "translations.h"

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::cout << platform::InUserLanguage(
            "Вызов: c100pic [ФАЙЛ_ПРОШИВКИ | РАБОЧИЙ_КАТАЛОГ]\n\n"
            "Окно для замены картинок в прошивке Samsung C100. Файл прошивки заполняет страницу 1,\n"
            "рабочий каталог открывается на странице 2. Для пакетной работы без окна: c100pic-cli --help\n",
            "Usage: c100pic [FIRMWARE | WORKDIR]\n\n"
            "The window for changing the pictures of Samsung C100 firmware. A firmware file fills page 1;\n"
            "a work directory is opened on page 2. For batch work without a window: c100pic-cli --help\n");
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName("c100pic");
    QApplication::setApplicationName("c100pic");
    // The main window sets its own title; boxes and dialogs carry only theirs.
    ui::InstallQtRussianTranslations(application);
    QApplication::setFont(ui::ApplicationFont());
    QApplication::setWindowIcon(ui::AppIcon());
    QGuiApplication::setDesktopFileName("c100pic");  // the desktop entry, for the icon under Wayland

    TMainForm MainForm;
    ui::InstallQtSynchronize(
        [&MainForm](const std::exception_ptr& error) { ui::ShowErrorBox(MainForm.dialogs(), error); });
    MainForm.show();
    MainForm.Guarded([&] { MainForm.RestoreSettings(); });
    // c100pic FIRMWARE fills page 1; c100pic WORKDIR opens it on page 2.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) MainForm.Guarded([&] { MainForm.TakeCommandLinePath(arguments[1].toStdString()); });
    return application.exec();
}
