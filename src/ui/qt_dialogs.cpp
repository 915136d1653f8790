/*
 * Shows each dialog record as a modal Qt dialog and turns the outcome into the program's own
 * terms. An Execute() fills a Qt dialog from the record, runs it, and returns false on cancel with
 * the record left as it was; where there is a choice to carry back, it is written only after
 * acceptance. File filters arrive as one string of description and pattern pairs, which two
 * helpers split in the same way, so that position i means the same filter in both lists.
 */
#include "qt_dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "pack_dialogs.h"
#include "qt_text.h"

namespace ui {
namespace {

QColor ToQColor(pictures::Color color) {
    return QColor(pictures::RedOf(color), pictures::GreenOf(color), pictures::BlueOf(color));
}

}  // namespace

QStringList QtFilterDescriptions(const std::string& filter) {
    // Pairs are read two parts at a time, and a last description without patterns is dropped:
    // "a|*.x|b" gives just "a". QtNameFilters must keep the same loop, since Execute(FileDialog&)
    // indexes both lists together.
    const QStringList parts = Q(filter).split('|');
    QStringList descriptions;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) descriptions << parts[i];
    return descriptions;
}

QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces, so "*.y;*.z" becomes "*.y *.z".
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

MessageAnswer QtDialogs::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                                     MessageButtons buttons) {
    const QMessageBox::Icon qtIcon = icon == MessageIcon::kError     ? QMessageBox::Critical
                                     : icon == MessageIcon::kWarning ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(qtIcon, Q(caption), Q(text),
                    buttons == MessageButtons::kOk ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No, parent_);
    // Stays null unless the third button is asked for; the box owns the button.
    QPushButton* scale =
        buttons == MessageButtons::kYesNoScale ? box.addButton(Q("Масштабировать"), QMessageBox::AcceptRole) : nullptr;
    const int answer = box.exec();
    if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
    // exec() returns a usable code only for standard buttons, so the added one is known by its
    // pointer. Without this test it would fall through to kNo, as anything but Yes does.
    if (scale != nullptr && box.clickedButton() == scale) return MessageAnswer::kScale;
    return answer == QMessageBox::Yes ? MessageAnswer::kYes : MessageAnswer::kNo;
}

bool QtDialogs::Execute(FileDialog& dialog) {
    using Kind = FileDialog::Kind;
    const bool saving = dialog.kind == Kind::kSave || dialog.kind == Kind::kSavePicture;
    QFileDialog qt(parent_, Q(dialog.title));
    qt.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    qt.setFileMode(dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Adds hidden entries to what the dialog lists, keeping the filter's other flags.
    qt.setFilter(qt.filter() | QDir::Hidden);
    if (!dialog.promptOverwrite) qt.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(dialog.filter);
    qt.setNameFilters(filters);
    // The descriptions already name their patterns: shown as they stand.
    qt.setOption(QFileDialog::HideNameFilterDetails);
    // filterIndex counts from 1: with two filters, 2 selects filters[1], while 0 or 3 leaves the
    // dialog's own first choice.
    if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
        qt.selectNameFilter(filters[dialog.filterIndex - 1]);
    QString suffix = Q(dialog.defaultExtension);
    // Turns "*.bmp" into "bmp", as Qt puts the dot before the suffix itself.
    suffix.remove("*.");
    qt.setDefaultSuffix(suffix);
    if (!dialog.fileName.empty()) qt.selectFile(Q(dialog.fileName));
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty()) return false;
    dialog.fileName = QDir::toNativeSeparators(qt.selectedFiles().front()).toStdString();
    // With the details hidden, the dialog names the chosen filter by its
    // description alone: it is found by either form.
    const QStringList descriptions = QtFilterDescriptions(dialog.filter);
    const QString chosen = qt.selectedNameFilter();
    // Writes the choice back counting from 1; when neither form matches, filterIndex keeps its old
    // value.
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i] == chosen || descriptions[i] == chosen) dialog.filterIndex = static_cast<int>(i) + 1;
    }
    return true;
}

bool QtDialogs::Execute(ColorDialog& dialog) {
    const QColor chosen = QColorDialog::getColor(ToQColor(dialog.color), parent_);
    // Cancelling yields an invalid colour.
    if (!chosen.isValid()) return false;
    // The channels of a QColor lie in 0 to 255, so the casts lose nothing.
    dialog.color =
        pictures::MakeColor(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                            static_cast<std::uint8_t>(chosen.blue()));
    return true;
}

bool QtDialogs::Execute(PackDetailsDialog& dialog) {
    PackDetailsWindow window(dialog, parent_);
    if (window.exec() != QDialog::Accepted) return false;
    // The window's fields reach the record only here, after acceptance.
    window.ReadInto(dialog);
    return true;
}

bool QtDialogs::Execute(ApplyPackDialog& dialog) {
    ApplyPackWindow window(dialog, parent_);
    return window.exec() == QDialog::Accepted;
}

std::optional<std::string> QtDialogs::BrowseForFolder(const std::string& text) {
    // The text stands above the folders, as the title and in place of "Look in".
    QFileDialog qt(parent_, Q(text));
    qt.setFileMode(QFileDialog::Directory);
    qt.setOption(QFileDialog::ShowDirsOnly);
    // A native dialog need not show the replaced "Look in" label, so Qt's own is used.
    qt.setOption(QFileDialog::DontUseNativeDialog);
    qt.setLabelText(QFileDialog::LookIn, Q(text));
    if (qt.exec() != QDialog::Accepted || qt.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = qt.selectedFiles().front();
    if (folder.isEmpty()) return std::nullopt;
    QString native = QDir::toNativeSeparators(folder);
    // No trailing separator except at a root ("/", "C:\").
    while (native.size() > 1 && native.endsWith(QDir::separator()) &&
           !native.endsWith(":" + QString(QDir::separator()))) {
        // "/home/me/" becomes "/home/me"; "/" is kept by the length test and "C:\" by the colon
        // test.
        native.chop(1);
    }
    return native.toStdString();
}

bool QtDialogs::OpenExternally(const std::string& file, const std::string& program) {
    // Without a program the desktop picks one for the file. Otherwise the file goes as a single
    // argument, so spaces in its path need no quoting, and true means only that the program
    // started.
    if (program.empty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(file)));
    return QProcess::startDetached(Q(program), {Q(file)});
}

}  // namespace ui
