// Writes the program's icon for a desktop icon theme:
//   c100pic-icons OUTDIR  ->  OUTDIR/<N>x<N>/apps/c100pic.png for each size.
// The build runs it; the install puts the result under share/icons/hicolor.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "platform/command_line.h"
#include "ui/app_icon.h"

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::fputs("Usage: c100pic-icons OUTDIR\nWrites the icon at each size as OUTDIR/<N>x<N>/apps/c100pic.png.\n",
                   stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: c100pic-icons OUTDIR\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (const int size : ui::kAppIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(folder) || !ui::AppIconImage(size).save(folder + "/c100pic.png")) {
            std::fprintf(stderr, "c100pic-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
