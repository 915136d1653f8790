/*
 * Checks the platform file layer against real directories, then the parsing and printing of
 * numbers typed as text. The file tests follow one pattern: a fresh TempDir is filled, one
 * operation runs, and both the bytes and the directory listing are compared, so a leftover
 * temporary fails a test as surely as wrong contents do. Expected failures go mostly through
 * FileErrorOf, which yields the error's text for comparison. Replacement is tried both abandoned,
 * by letting the object leave its scope, and completed. The tests share no state, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/replacing_file.h"
#include "platform/replacing_file_batch.h"
#include "platform/temporary_files.h"
#include "temp_dir.h"
#include "text/number_text.h"

using namespace platform;
using namespace text;
using testing_support::FileErrorOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Every name in a directory, files, folders and links alike, sorted; a
// staging folder shown as ".c100pic-staging-*".
std::vector<std::string> EntryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        // Filled in by the name check and not used here; the listing needs just the yes or no.
        long processId = 0;
        // A staging name carries a process number and a further part that a test cannot predict,
        // so it is replaced by a fixed pattern before sorting to keep expected lists constant.
        if (IsStagingFolderName(name, processId)) name = ".c100pic-staging-*";
        names.push_back(name);
    }
    // directory_iterator promises no order, so comparing unsorted lists would depend on the file
    // system.
    std::sort(names.begin(), names.end());
    return names;
}

// A link at `link` to `target`, where the system lets this user make one
// (Windows asks for a privilege).
bool MadeLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    // Windows keeps separate kinds of link for files and folders, so the target must exist before
    // the link is made for the right kind to be chosen.
    if (std::filesystem::is_directory(target)) {
        std::filesystem::create_directory_symlink(target, link, error);
    } else {
        std::filesystem::create_symlink(target, link, error);
    }
    // The error_code overloads report a refusal here instead of throwing, which lets a caller skip
    // its link checks.
    return !error;
}

}  // namespace

TEST(FileErrorText, MapsSystemErrorsToThePlatformTexts) {
    EXPECT_EQ(FileErrorText(ENOENT), "File not found");
    EXPECT_EQ(FileErrorText(EACCES), "File access denied");
    EXPECT_EQ(FileErrorText(EROFS), "File access denied");
    EXPECT_EQ(FileErrorText(ENOSPC), "Disk full");
    EXPECT_EQ(FileErrorText(EMFILE), "Too many open files");
    EXPECT_EQ(FileErrorText(ENAMETOOLONG), "Invalid filename");
    // The number is taken from EIO itself because errno values are the platform's own; an error
    // without a fixed text keeps its code in the message.
    EXPECT_EQ(FileErrorText(EIO), "I/O error " + std::to_string(EIO));
}

// Each fixed English text is followed, for the user, by a Russian line that
// says what happened and what to do.
TEST(FileErrorHint, EachSystemTextHasItsRussianLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"File not found", "Файл или каталог не найден: проверьте имя и путь."},
        {"Invalid filename", "Недопустимое имя файла: в нём запрещённые знаки, или путь слишком длинный."},
        {"Too many open files", "Открыто слишком много файлов: закройте другие программы и повторите."},
        {"File access denied",
         "Нет доступа: файл или каталог защищён от записи, занят другой программой или недоступен вам."},
        {"Disk full", "Диск заполнен: освободите место и повторите."},
        {"Read beyond end of file", "Файл короче, чем нужно: он обрезан, повреждён или это не тот файл."},
        {"I/O error 5", "Ошибка чтения или записи (код 5): диск или носитель не отвечает как надо."},
        {kFileInUse, ""},  // Russian already
    };
    for (const auto& [text, hint] : cases) EXPECT_EQ(FileErrorHint(text), hint) << text;
    // EINVAL has no expected wording in these tests; it just has to lead to some hint through
    // whatever text it maps to.
    for (const int code : {ENOENT, EACCES, ENOSPC, EMFILE, EINVAL, EIO}) {
        EXPECT_FALSE(FileErrorHint(FileErrorText(code)).empty()) << code;  // no system text goes without one
    }
}

TEST(File, ReadsExactCountsAndRefusesShortReads) {
    TempDir dir;
    WriteFile(dir / "a.bin", {1, 2, 3, 4, 5});
    File file = File::OpenForReading(dir / "a.bin");
    EXPECT_EQ(file.Length(), 5u);
    std::uint8_t buffer[3] = {};
    // Offset 2 and count 3 cover bytes 2 to 4, the values 3, 4, 5, which end exactly at the file's
    // end and must still succeed.
    file.ReadExactAt(2, buffer, 3);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(buffer[2], 5);
    // Starting one byte later needs bytes 3 to 5 of a five-byte file. The two bytes that exist are
    // not accepted as a partial result.
    EXPECT_EQ(FileErrorOf([&] { file.ReadExactAt(3, buffer, 3); }), "Read beyond end of file");
}

TEST(File, FailuresCarryThePlatformTextAndThePath) {
    TempDir dir;
    EXPECT_EQ(FileErrorOf([&] { File::OpenForReading(dir / "missing.bin"); }), "File not found");
    EXPECT_EQ(FileErrorOf([&] { File::Create(dir / "no-such-dir" / "x.bin"); }), "File not found");
    EXPECT_EQ(FileErrorOf([&] { File::Create(dir.path()); }), "File access denied");
    // FileErrorOf gives back the text alone, so the path is checked by catching the error
    // directly.
    try {
        File::OpenForReading(dir / "missing.bin");
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "missing.bin");
    }
}

TEST(File, CreateReplacesAnExistingFile) {
    TempDir dir;
    WriteFile(dir / "a.bin", {9, 9, 9, 9});
    // The new contents are shorter than the old, so a file overwritten without being cut would
    // still end in 9, 9.
    WriteWholeFile(dir / "a.bin", std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(ReadFile(dir / "a.bin"), (std::vector<std::uint8_t>{1, 2}));
}

TEST(ReplacingFile, TargetChangesOnlyOnCommit) {
    TempDir dir;
    WriteFile(dir / "fw.bin", {7, 7, 7});
    {
        // The inner block matters: its end destroys the output without a commit, and the checks
        // after it look at what that leaves behind.
        ReplacingFile output(dir / "fw.bin");
        output.file().Write(std::vector<std::uint8_t>{1});
        // Abandoned: an error on the way leaves the old file and no temporary.
    }
    EXPECT_EQ(ReadFile(dir / "fw.bin"), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_EQ(testing_support::FileNames(dir.path()), std::vector<std::string>{"fw.bin"});

    // The pieces are written one after another as a single file: {1, 2} and {3} give 1, 2, 3.
    ReplaceWholeFile(dir / "fw.bin", {std::vector<std::uint8_t>{1, 2}, std::vector<std::uint8_t>{3}});
    EXPECT_EQ(ReadFile(dir / "fw.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(testing_support::FileNames(dir.path()), std::vector<std::string>{"fw.bin"});
}

TEST(File, CreateNewNeverWritesThroughWhatIsAlreadyThere) {
    TempDir dir;
    WriteFile(dir / "victim", {1});
    if (!MadeLink(dir / "victim", dir / "planted")) GTEST_SKIP() << "links need a privilege here";
    // Opening the link the ordinary way would follow it and empty the victim. The name being
    // taken, even by a link, has to be an error.
    EXPECT_EQ(FileErrorOf([&] { File::CreateNew(dir / "planted", dir / "planted"); }), "File access denied");
    EXPECT_EQ(ReadFile(dir / "victim"), (std::vector<std::uint8_t>{1}));
}

TEST(ReplacingFileBatch, FilesWaitInOneHiddenFolderThatOnlyTheCommitEmpties) {
    TempDir dir;
    WriteFile(dir / "a.bin", {7});
    {
        ReplacingFileBatch batch;
        batch.Add(dir / "a.bin", {std::vector<std::uint8_t>{1}});
        batch.Add(dir / "b.bin", {std::vector<std::uint8_t>{2}});
        // b.bin is missing from the list and a.bin still holds 7: added files stay out of sight
        // under their final names until the commit.
        EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{".c100pic-staging-*", "a.bin"}));
        EXPECT_EQ(ReadFile(dir / "a.bin"), (std::vector<std::uint8_t>{7}));
        // Abandoned, as by an error or an interruption: nothing changes.
    }
    EXPECT_EQ(EntryNames(dir.path()), std::vector<std::string>{"a.bin"});
    EXPECT_EQ(ReadFile(dir / "a.bin"), (std::vector<std::uint8_t>{7}));

    ReplacingFileBatch batch;
    batch.Add(dir / "a.bin", {std::vector<std::uint8_t>{1}});
    batch.Add(dir / "b.bin", {std::vector<std::uint8_t>{2}, std::vector<std::uint8_t>{3}});
    batch.Commit();
    EXPECT_EQ(EntryNames(dir.path()), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(ReadFile(dir / "b.bin"), (std::vector<std::uint8_t>{2, 3}));
}

// A batch that replaces many files moves them on several threads: each
// target gets its own new bytes, and nothing stays behind.
TEST(ReplacingFileBatch, ABatchOfManyReplacedFilesPutsEachInPlace) {
    TempDir dir;
    // Must stay at 255 or below: the counter is a uint8_t and would wrap before reaching 256, and
    // k also serves as the file's contents, which tell the files apart.
    constexpr std::uint8_t kFiles = 200;
    ReplacingFileBatch batch;
    for (std::uint8_t k = 0; k < kFiles; ++k) {
        const std::filesystem::path name = dir / ("f" + std::to_string(k));
        // The old file is put there first so that the commit has to replace it; its single 0
        // differs in length from the new two bytes, even for k = 0.
        WriteFile(name, {0});
        batch.Add(name, {std::vector<std::uint8_t>{k, k}});
    }
    // One target without an old file, so the same commit mixes replacing and creating.
    batch.Add(dir / "new", {std::vector<std::uint8_t>{1}});
    batch.Commit();
    for (std::uint8_t k = 0; k < kFiles; ++k) {
        EXPECT_EQ(ReadFile(dir / ("f" + std::to_string(k))), (std::vector<std::uint8_t>{k, k})) << int{k};
    }
    EXPECT_EQ(ReadFile(dir / "new"), (std::vector<std::uint8_t>{1}));
    // 200 replaced files and "new" make 201 entries; EntryNames counts folders too, so a surviving
    // staging folder would make it 202.
    EXPECT_EQ(EntryNames(dir.path()).size(), kFiles + 1u);  // no staging folder left
}

TEST(TemporaryFiles, TheSweepRemovesOnlyWhatEndedRunsLeft) {
    TempDir dir;
    const std::string ended = ".c100pic-staging-99999999-0123456789abcdef";  // no such process
    std::filesystem::create_directory(dir / ended);
    WriteFile(dir / ended / "0", {1});
    // A loose temporary file, whose name holds the process number in the middle, is swept as well
    // as a whole folder.
    WriteFile(dir / "Img1.c10.99999999-00000000000000a3.c100pic-tmp", {1});
    const std::string running = NewStagingFolderName();  // this process's
    std::filesystem::create_directory(dir / running);
    std::filesystem::create_directory(dir / "mine");
    WriteFile(dir / "mine" / "keep", {1});
    // The link bears an ended run's name but leads to a user's folder; a sweep that followed it
    // would delete "keep".
    const bool linked = MadeLink(dir / "mine", dir / ".c100pic-staging-99999999-fedcba9876543210");
    WriteFile(dir / ".c100pic-staging-99999999-00000000000000ff", {1});  // a file of a folder's name

    SweepStaleTemporaryFiles(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir / ended));
    EXPECT_FALSE(std::filesystem::exists(dir / "Img1.c10.99999999-00000000000000a3.c100pic-tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir / running));
    if (linked) {
        // is_symlink looks at the link itself, whereas exists would follow it and report on
        // "mine".
        EXPECT_TRUE(std::filesystem::is_symlink(dir / ".c100pic-staging-99999999-fedcba9876543210"));
    }
    EXPECT_EQ(ReadFile(dir / "mine" / "keep"), (std::vector<std::uint8_t>{1}));
    EXPECT_TRUE(std::filesystem::exists(dir / ".c100pic-staging-99999999-00000000000000ff"));
}

TEST(ReplacingFile, RefusesATargetThatIsADirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(FileErrorOf([&] { ReplaceWholeFile(dir / "sub", {std::vector<std::uint8_t>{1}}); }),
              "File access denied");
    // FileNames leaves folders out, so the list is empty although "sub" is still there.
    EXPECT_EQ(testing_support::FileNames(dir.path()), std::vector<std::string>{});  // no temporary left
}

TEST(HexNumber, AcceptsWhatTheHexFieldsAccept) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // The limit is on the value, not the digit count: sixteen digits pass when the leading ones
    // are zeros, while "123456789" below has nine significant digits, needs 33 bits and is
    // refused.
    for (const Case& c : {Case{"37CFC8", 0x37CFC8}, Case{"37cfc8", 0x37CFC8}, Case{"0", 0},
                          Case{"00000000FFFFFFFF", 0xFFFFFFFF}, Case{"2000000", 0x2000000}}) {
        EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
    }
    for (const char* bad : {"", "$37CFC8", "0x37CFC8", "37CFC8 ", " 1", "123456789", "G"}) {
        try {
            ParseHexNumber(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            // The message puts its own $ before the text as typed, so the input "$37CFC8" is
            // reported as '$$37CFC8'.
            EXPECT_EQ(e.what(), "'$" + std::string(bad) + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(FormatHexNumber(0x37CFC8), "37CFC8");
    EXPECT_EQ(FormatHexNumber(0), "0");
}

TEST(IntegerText, ReadsTypedIndexesAsTheIndexFieldDoes) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hexadecimal text may fill all 32 bits and is read as a signed pattern, so $FFFFFFFF is -1
    // and $100000000 is refused. Decimal text must fit the signed range: -2147483648 passes,
    // 2147483648 does not. Blanks are accepted before the number, but not after it or between sign
    // and digits.
    for (const Case& c :
         {Case{"7", 7}, Case{"  7", 7}, Case{"$7", 7}, Case{"0x1F", 31}, Case{"+5", 5}, Case{"-1", -1},
          Case{"-$10", -16}, Case{"$FFFFFFFF", -1}, Case{"-2147483648", INT32_MIN}, Case{"2147483648", std::nullopt},
          Case{"7 ", std::nullopt}, Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"$", std::nullopt},
          Case{"- 1", std::nullopt}, Case{"$100000000", std::nullopt}}) {
        EXPECT_EQ(ParseIntegerText(c.text), c.value) << c.text;
    }
}
