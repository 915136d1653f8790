// Draws the window's three pages into PNG files, for the README:
// c100pic-screenshots OUTDIR (runs headless with QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QDir>

#include <iostream>

#include "application_font.h"
#include "error_box.h"
#include "main_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: c100pic-screenshots OUTDIR\n";
        return 2;
    }
    QApplication::setFont(ui::ApplicationFont());
    TMainForm form;
    form.show();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int page = 1;
    for (QWidget* sheet : {form.TabSheet1, form.TabSheet2, form.TabSheet3}) {
        form.PageControl1->setCurrentWidget(sheet);
        QApplication::processEvents();
        const QString name = out.filePath(QString("page%1.png").arg(page++));
        if (!form.grab().save(name)) {
            std::cerr << "cannot write " << name.toStdString() << '\n';
            return 1;
        }
    }
    return 0;
}
