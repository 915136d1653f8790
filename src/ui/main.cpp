// Start-up: the application object, its title and font, the main window,
// the message loop.
#include <QApplication>

#include "application_font.h"
#include "error_box.h"
#include "main_form.h"
#include "platform/qt_synchronize.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(ui::kApplicationTitle));
    QApplication::setFont(ui::ApplicationFont());

    TMainForm MainForm;
    platform::InstallQtSynchronize(
        [&MainForm](const std::exception_ptr& error) { ui::ShowErrorBox(MainForm.dialogs(), error); });
    MainForm.show();
    return application.exec();
}
