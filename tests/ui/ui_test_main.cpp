// The window's tests run headless in one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/application_font.h"
#include "ui/qt_synchronize.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Settings go to a folder of this run, never to the user's own (nor,
    // on Windows, to the registry, which outlives the run).
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication::setOrganizationName("c100pic-tests");
    QApplication::setApplicationName("c100pic-tests");
    QApplication::setFont(ui::ApplicationFont());
    ui::InstallQtSynchronize([](std::exception_ptr error) { std::rethrow_exception(error); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
