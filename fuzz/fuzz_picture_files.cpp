// The BMP, JPEG and PNG readers on arbitrary bytes.
#include "fuzz_input.h"
#include "pictures/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    // The remainder keeps the cast within the three formats, whatever the byte.
    const auto format = static_cast<pictures::PictureFormat>(input.Byte() % 3);
    std::vector<bool> transparent;
    try {
        const pictures::Bitmap bitmap = pictures::DecodePictureBytes(input.Rest(), format, &transparent);
        // An empty mask is accepted; a filled one needs one flag per pixel.
        if (!transparent.empty() && transparent.size() != bitmap.pixels().size()) __builtin_trap();
    } catch (const pictures::PictureFileError&) {}
    return 0;
}
