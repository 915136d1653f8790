/*
 * Drives the window into one failure after another and checks the last line the user is left with.
 * Each row of a table pairs an action with the text it must end in; the parameterised test runs
 * the action on a fresh fixture, then compares. The actions go through the same page handlers as
 * the window's controls, mostly inside Guarded, so a thrown error ends up in a recorded box. The
 * text is then looked for in the boxes first and in the status lines after that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui_helpers.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

// Declared early because the two types need each other: Situation's action takes the fixture, and
// the fixture takes Situation as its parameter type.
class MessagesTest;

// A situation where something goes wrong, and the Russian line that the
// window ends it with (after the system's own text where that comes first).
struct Situation {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(MessagesTest&)> act;
    // A function and not a plain string, because some texts contain the temporary folder's path,
    // known only once the fixture exists.
    std::function<std::string(const std::filesystem::path& temp)> expected;
};

// GoogleTest finds this by argument lookup when it prints the parameter; without it a failure
// would show the struct's raw bytes.
void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.name; }

// The base is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MessagesTest : public UnpackedSampleTest, public ::testing::WithParamInterface<Situation> {
public:
    // For the situations, which are written outside the fixture.
    using UnpackedSampleTest::dialogs;
    using UnpackedSampleTest::form;
    using UnpackedSampleTest::Open;
    using UnpackedSampleTest::temp;
    using UnpackedSampleTest::workDir;

    // The last box's last line, else page 2's status line, else page 1's.
    std::string WhatTheUserReads() {
        if (!dialogs.messages.empty()) {
            const std::string& text = dialogs.messages.back().text;
            // With no line break rfind gives npos, and npos + 1 wraps to 0, so a text of one line
            // is returned whole.
            return text.substr(text.rfind('\n') + 1);
        }
        const std::string pictureStatus = form.picturePage->PictureStatus->toolTip().toStdString();
        // Page 2's line wins whenever it is not empty, so a situation that reports on page 1 must
        // leave it empty.
        return pictureStatus.empty() ? form.unpackPage->fsLabel4->text().toStdString() : pictureStatus;
    }

    // Fills in page 1 and starts it, with a target folder of its own so that the sample's work
    // folder is not the one written to.
    void UnpackInTheWindow(const std::filesystem::path& firmware, const QString& offset = "C8") {
        form.unpackPage->fsComboEdit1->setText(QString::fromStdString(firmware.string()));
        form.unpackPage->fsComboEdit2->setText(QString::fromStdString((temp / "again").string()));
        form.unpackPage->fsEdit1->setText(offset);
        form.Guarded([&] { form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1); });
        // The handler can return while the unpacking still runs, so events are processed until the
        // flag drops. If it never started, the wait ends at once. A timeout here leaves only this
        // helper; the test body still goes on to its comparison.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; }));
    }

    void Build(const std::filesystem::path& target) {
        form.buildPage->fsComboEdit5->setText(QString::fromStdString(workDir.string()));
        form.buildPage->fsComboEdit4->setText(QString::fromStdString(target.string()));
        form.Guarded([&] { form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4); });
    }
};

std::string In(const std::filesystem::path& temp, const char* name) { return (temp / name).string(); }

// Stands after the class because the lambdas call its members, which needs the complete type. They
// capture nothing and get the running fixture as their argument.
const Situation kSituations[] = {
    {"FirmwareFileAbsent", [](MessagesTest& t) { t.UnpackInTheWindow(t.temp / "absent.bin"); },
     [](auto&) { return "Файл или каталог не найден: проверьте имя и путь."; }},
    {"TableAddressNotHex", [](MessagesTest& t) { t.UnpackInTheWindow(t.temp / "fw.bin", "GHIJ"); },
     [](auto&) {
         return "Адрес должен быть шестнадцатеричным числом: цифры 0–9 и буквы A–F, без пробелов и префикса.";
     }},
    {"TableAddressPastTheEnd", [](MessagesTest& t) { t.UnpackInTheWindow(t.temp / "fw.bin", "FFFF00"); },
     [](auto&) {
         // FFFF00 is well-formed hex (16,776,960), so unlike the row above this one fails on where
         // the address points, and the advice is the last line.
         return "Возможно, адрес таблицы картинок указан неверно: в режиме «автоматически» таблица будет найдена "
                "поиском.";
     }},
    {"WorkDirectoryAbsent", [](MessagesTest& t) { t.Open(t.temp / "absent"); },
     [](auto& temp) { return "Каталог не найден: " + In(temp, "absent"); }},
    {"EntryPastTheLast",
     [](MessagesTest& t) {
         t.Open(t.workDir);
         t.form.picturePage->fsEdit3->setText("99999");
         // setText() only fills the field; the carriage return stands for Enter, which asks for
         // the entry. The sample's entries run from 0 to 6.
         t.form.Guarded([&] { t.form.picturePage->fsEdit3KeyPress(t.form.picturePage->fsEdit3, '\r'); });
     },
     [](auto&) { return "Нет записи 99999: последняя — 6."; }},
    {"PngThatIsNoPng",
     [](MessagesTest& t) {
         const std::string text = "a text file, named .png";
         WriteFile(t.temp / "text.png", Bytes(text.begin(), text.end()));
         t.Open(t.workDir);
         // The answer is queued before the click, because the handler asks for a file while it
         // runs.
         t.dialogs.files.push_back((t.temp / "text.png").string());
         t.form.Guarded([&] { t.form.picturePage->fsSpeedButton1Click(nullptr); });
     },
     [](auto& temp) {
         return "Файл «" + In(temp, "text.png") +
                "» не читается как картинка PNG: это не файл PNG (он начинается не так, как PNG)";
     }},
    {"PackThatIsNoZip",
     [](MessagesTest& t) {
         t.Open(t.workDir);
         // A file that does exist, so the refusal is about its content and not its absence.
         t.dialogs.files.push_back((t.temp / "fw.bin").string());
         t.form.Guarded([&] { t.form.picturePage->ApplyPicturePack(); });
     },
     // No full stop after a closing bracket, as in every error box.
     [](auto& temp) { return In(temp, "fw.bin") + ": это не набор картинок (не zip-архив)"; }},
    {"NewFileFieldEmpty", [](MessagesTest& t) { t.Build(""); }, [](auto&) { return "Не выбран новый файл прошивки!"; }},
    {"NewFileFolderAbsent", [](MessagesTest& t) { t.Build(t.temp / "absent" / "new.bin"); },
     [](auto& temp) { return "Нет каталога для нового файла: " + In(temp, "absent") + "."; }},
    {"HeaderCutShort",
     [](MessagesTest& t) {
         // Cuts the header to ten bytes but leaves it in place, so the build meets a short file
         // and not a missing one.
         WriteFile(t.workDir / "Header.bin", Bytes(10, 0));
         t.Build(t.temp / "new.bin");
     },
     [](auto&) { return "Файл короче, чем нужно: он обрезан, повреждён или это не тот файл."; }},
};

}  // namespace

TEST_P(MessagesTest, EndsInARussianLineThatSaysWhatHappened) {
    // The action comes first: the line to compare exists only after it has run.
    GetParam().act(*this);
    EXPECT_EQ(WhatTheUserReads(), GetParam().expected(temp.path()));
}

// Names each test after its row, as in
// Window/MessagesTest.EndsInARussianLineThatSaysWhatHappened/HeaderCutShort, where the default
// would be a bare index that shifts when rows are added.
INSTANTIATE_TEST_SUITE_P(Window, MessagesTest, ::testing::ValuesIn(kSituations),
                         [](const ::testing::TestParamInfo<Situation>& info) { return info.param.name; });
