// decode: C10 file to BMP, JPEG or PNG; encode: picture file to C10 file.
#include <iostream>
#include <memory>

#include "codec/decoder.h"
#include "commands.h"
#include "option_validators.h"
#include "picture_io/c10_file.h"
#include "picture_io/load_picture.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "quiet_output.h"

namespace cli {
namespace {

// Holds the arguments as typed, in UTF-8; RunDecode converts them to paths and a colour when the
// command runs.
struct DecodeOptions {
    std::string input;
    std::string output;
    std::string displayColor;  // empty: transparency display off
};

struct EncodeOptions {
    std::string input;
    std::string output;
    std::string transparent;  // empty: no colour becomes transparent
};

// Reads and decodes the whole input before the output is touched, so an input that cannot be read
// leaves an existing output file alone. Errors are not caught here; they pass up to Run in main,
// which reports them and sets the exit status.
int RunDecode(const DecodeOptions& options) {
    std::optional<pictures::Color> displayColor;
    // The text has already passed RgbColorValidator during parsing, so a mistyped colour ends the
    // call before this point.
    if (!options.displayColor.empty()) displayColor = ParseRgb(options.displayColor);
    const codec::DecodedPicture picture = picture_io::ReadC10File(platform::PathFromUtf8(options.input), displayColor);
    // Without a display colour, a PNG keeps the transparent pixels transparent.
    pictures::WritePictureFile(platform::PathFromUtf8(options.output), picture.bitmap,
                               displayColor ? std::vector<bool>{} : picture.transparent);
    // Reached only after the file is written; Report drops the line under -q.
    Report() << options.output << ": " << picture.bitmap.width() << " x " << picture.bitmap.height() << '\n';
    return 0;
}

// Mirrors RunDecode in the other direction: the picture is loaded together with its transparency,
// and both go to the writer along with the optional colour.
int RunEncode(const EncodeOptions& options) {
    const codec::DecodedPicture picture =
        picture_io::LoadPictureWithTransparency(platform::PathFromUtf8(options.input));
    // Left without a value when the option is absent, which the writer can tell apart from any
    // real colour, black included.
    std::optional<pictures::Color> transparent;
    if (!options.transparent.empty()) transparent = ParseRgb(options.transparent);
    // The encoded bytes are kept only for their count in the report, which reads like "star.c10:
    // 16 x 16, 300 байт".
    const std::vector<std::uint8_t> encoded =
        picture_io::WriteC10File(platform::PathFromUtf8(options.output), picture, transparent);
    Report() << options.output << ": " << picture.bitmap.width() << " x " << picture.bitmap.height() << ", "
             << encoded.size() << " байт\n";
    return 0;
}

}  // namespace

// The option objects are shared because add_option keeps references to their strings, and parsing
// fills those after this function has returned. Locals would be gone by then.
void AddPictureCommands(CLI::App& app, CommandAction& action) {
    auto decode = std::make_shared<DecodeOptions>();
    CLI::App* decodeCommand = AddCommand(app, action, "decode",
                                         Localized("Декодировать картинку C10 в файл BMP, JPEG или PNG",
                                                   "Decode a C10 picture file to BMP, JPEG or PNG"),
                                         RunDecode, decode);
    // Positional arguments are matched in the order they are added, so IN must stay ahead of OUT.
    // This one has no extension check, so a C10 picture can be decoded under any file name.
    decodeCommand
        ->add_option("IN", decode->input,
                     Localized("Файл C10 (картинка и её хвост)", "The C10 file (picture and trailer)"))
        ->required();
    // The extension is checked while the command line is parsed, so an unsupported output name
    // ends the call with status 2 before any file is read.
    decodeCommand
        ->add_option("OUT", decode->output,
                     Localized("Файл картинки для записи; если он есть, заменяется",
                               "The picture file to write; replaced if present"))
        ->required()
        ->check(ExtensionValidator(pictures::kPictureFileExtensions));
    decodeCommand->add_option("--display-color", decode->displayColor, DisplayColorHelp())->check(RgbColorValidator());
    // The colour is quoted in the example because a shell takes an unquoted # at the start of a
    // word as a comment and would drop it.
    decodeCommand->footer(Localized("Примеры:", "Examples:") +
                          "\n  c100pic-cli decode work/Img63.c10 star.png\n"
                          "  c100pic-cli decode work/Img63.c10 star.bmp --display-color '#FF00FF'");

    auto encode = std::make_shared<EncodeOptions>();
    CLI::App* encodeCommand = AddCommand(app, action, "encode",
                                         Localized("Закодировать картинку BMP, JPEG, PNG или C10 в файл C10",
                                                   "Encode a BMP, JPEG, PNG or C10 picture as a C10 file"),
                                         RunEncode, encode);
    // Unlike decode's input, this name must carry one of the listed extensions.
    encodeCommand->add_option("IN", encode->input, Localized("Картинка для кодирования", "The picture to encode"))
        ->required()
        ->check(ExtensionValidator(picture_io::kReplacementExtensions));
    encodeCommand
        ->add_option(
            "OUT", encode->output,
            Localized("Файл C10 для записи; если он есть, заменяется", "The C10 file to write; replaced if present"))
        ->required()
        ->check(ExtensionValidator({".c10"}));
    // Optional, so the string stays empty unless the user gives a colour, and RunEncode relies on
    // that.
    encodeCommand->add_option("--transparent", encode->transparent, TransparentColorHelp())->check(RgbColorValidator());
    encodeCommand->footer(Localized("Примеры:", "Examples:") +
                          "\n  c100pic-cli encode star.png star.c10\n"
                          "  c100pic-cli encode logo.bmp logo.c10 --transparent '#FF00FF'");
}

}  // namespace cli
