// Page 2, browsing: opening a work directory, stepping through its entries
// and showing the current one.
#include <cstdio>
#include <stdexcept>

#include "codec/decoder.h"
#include "container/byte_order.h"
#include "container/img_entry.h"
#include "container/rounding.h"
#include "container/work_directory.h"
#include "main_form.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/hex_number.h"

namespace {

constexpr codec::Color kInitialDisplayColor = codec::MakeColor(236, 0, 140);

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Upper-case hexadecimal with at least two digits: 5 gives "05".
std::string H(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string D(std::uint64_t value) { return std::to_string(value); }

std::vector<std::uint8_t> ReadAt(const std::filesystem::path& path, std::uint64_t offset, std::size_t count) {
    platform::File file = platform::File::OpenForReading(path);
    std::vector<std::uint8_t> bytes(count);
    file.ReadExactAt(offset, bytes.data(), count);
    return bytes;
}

// The path of a work-directory file, matched in any letter case.
std::filesystem::path WorkFile(const std::string& workDir, const std::string& name) {
    const std::filesystem::path directory = platform::PathFromUtf8(workDir);
    return platform::FindFileIgnoringCase(directory, name).value_or(directory / name);
}

}  // namespace

void TMainForm::fsComboEdit3ButtonClick(QObject*) {
    const auto folder = dialogs_->BrowseForFolder("Выберите каталог");
    if (!folder) return;
    fsComboEdit3->setText(Q(*folder));
    fsComboEdit5->setText(Q(*folder));
}

void TMainForm::fsBitBtn2Click(QObject*) {
    std::string directory = fsComboEdit3->text().toStdString();
    if (directory.empty()) return;
    const platform::DirectoryListing listing(platform::PathFromUtf8(directory));
    if (!container::HasRequiredFiles(listing)) {
        dialogs_->ShowMessage("Каталог не содержит необходимых файлов!", "Ошибка", platform::MessageIcon::kError,
                              platform::MessageButtons::kOk);
        return;
    }
    fsListBox1->clear();

    const container::FirmwareInfo info =
        container::ParseFirmwareInfo(ReadAt(listing.PathFor("FirmWare.info"), 0, container::kInfoSize).data());
    fsListBox1->addItem(Q("Адрес таблицы картинок-" + H(info.TableOffset) + "h"));
    fsListBox1->addItem(Q("Адрес загрузки bin'а-" + H(info.LoadAddress) + "h"));

    const std::uint64_t count =
        container::DivideRoundHalfEven(std::filesystem::file_size(listing.PathFor(container::kImgTableFileName)),
                                       container::kEntrySize);
    if (count > 0xFFFF) {
        throw std::runtime_error("Таблица картинок содержит " + D(count) + " записей: больше 65535 не поддерживается");
    }
    fsListBox1->addItem(Q("Количество картинок-" + D(count)));

    const auto header = ReadAt(listing.PathFor(container::kHeaderFileName), 0, container::kHeaderSize);
    fsListBox1->addItem(Q("Размер bin'а-" + D(container::ReadU32(&header[container::kSizeFieldOffset]))));
    if (count == 0) throw std::runtime_error("Таблица картинок пуста");

    WorkDir = platform::PathToUtf8(platform::PathFromUtf8(directory) / "");
    PictureCount = static_cast<std::uint16_t>(count);
    ScrollBar1->setRange(0, PictureCount - 1);
    ScrollBar1->setValue(0);
    CurrentIndex = 0;
    fsEdit3->setText("0");
    fsEdit3->setEnabled(true);
    ScrollBar1->setEnabled(true);
    fsCheckBox1->setEnabled(true);
    DisplayColor = kInitialDisplayColor;
    Image4->FillSwatch(DisplayColor);
    ShowCurrentPicture();
}

void TMainForm::ScrollBar1Change(QObject*) {
    CurrentIndex = static_cast<std::uint16_t>(ScrollBar1->value());
    ShowCurrentPicture();
}

void TMainForm::fsEdit3KeyPress(QObject*, char key) {
    if (key != '\r') return;
    const auto index = platform::ParseIntegerText(fsEdit3->text().toStdString());
    if (!index || *index < 0 || *index > PictureCount - 1) {
        fsEdit3->setText(Q(D(CurrentIndex)));
        return;
    }
    ScrollBar1->setValue(*index);
}

void TMainForm::ShowCurrentPicture() {
    const auto entryBytes =
        ReadAt(WorkFile(WorkDir, container::kImgTableFileName), std::uint64_t{CurrentIndex} * container::kEntrySize,
               container::kEntrySize);
    const container::TImgEntry entry = container::ReadImgEntry(entryBytes.data());
    fsListBox2->clear();
    fsListBox2->addItem(Q("X: " + D(entry.Width) + " px."));
    fsListBox2->addItem(Q("Y: " + D(entry.Height) + " px."));

    const auto picture = platform::FindFileIgnoringCase(platform::PathFromUtf8(WorkDir),
                                                        container::PictureFileName(CurrentIndex));
    if (picture) {
        const std::vector<std::uint8_t> data = platform::ReadWholeFile(*picture);
        fsListBox2->addItem(Q("S: " + D(data.size()) + " b."));
        Image1->SetBitmap(codec::DecodePicture(data, DisplayColor, fsCheckBox1->isChecked()));
        CurrentIsC10 = true;
        fsBitBtn3->setEnabled(ReplacementLoaded);
        fsSpeedButton2->setEnabled(true);
    } else {
        CurrentIsC10 = false;
        fsBitBtn3->setEnabled(false);
        fsSpeedButton2->setEnabled(false);
        Image1->ShowText(128, 128, QString::fromUtf8("Не изменяемая"));
    }
    fsEdit3->setText(Q(D(CurrentIndex)));
}
