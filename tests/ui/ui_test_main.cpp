// The window's tests run headless in one application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt_synchronize.h"
#include "ui/application_font.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setFont(ui::ApplicationFont());
    platform::InstallQtSynchronize([](std::exception_ptr error) { std::rethrow_exception(error); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
