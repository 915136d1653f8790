// Writes the program's icon:
//   c100pic-icons OUTDIR      ->  OUTDIR/<N>x<N>/apps/c100pic.png for each size,
//                                 for a desktop icon theme (the build runs it;
//                                 the install puts it under share/icons/hicolor);
//   c100pic-icons --ico FILE  ->  the Windows icon file, every size in one:
//     build/bin/c100pic-icons --ico packaging/windows/c100pic.ico
//   (the Windows build takes it from there; a test compares it with the drawing).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "icon_file.h"
#include "platform/command_line.h"
#include "ui/app_icon.h"

namespace {

int WriteThemeIcons(const QString& outDir) {
    for (const int size : ui::kAppIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(folder) || !ui::AppIconImage(size).save(folder + "/c100pic.png")) {
            std::fprintf(stderr, "c100pic-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}

int WriteIconFile(const QString& path) {
    QFile file(path);
    const QByteArray bytes = tools::AppIconFile();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "c100pic-icons: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "Usage: c100pic-icons OUTDIR | c100pic-icons --ico FILE\n";
    if (platform::AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        std::fputs("Writes the icon at each size as OUTDIR/<N>x<N>/apps/c100pic.png, or as one Windows icon file.\n",
                   stdout);
        return 0;
    }
    const bool iconFile = argc == 3 && std::strcmp(argv[1], "--ico") == 0;
    if (argc != 2 && !iconFile) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    return iconFile ? WriteIconFile(QString::fromLocal8Bit(argv[2])) : WriteThemeIcons(QString::fromLocal8Bit(argv[1]));
}
