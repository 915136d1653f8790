/*
 * Words the notice about an entry that keeps its address.
 */
#include "kept_address.h"

#include "text/number_text.h"

namespace build {

std::string KeptAddressText(std::size_t index, const container::TImgEntry& entry, const container::FirmwareInfo& info,
                            std::uint64_t newFileLength) {
    // An Address below LoadAddress wraps to a huge offset, so it usually reads as past the end.
    const std::uint32_t offset = entry.Address - info.LoadAddress;
    return "нет файла " + workdir::PictureFileName(index) + " или " + workdir::RawItemFileName(index) +
           "; её прежний адрес " + text::FormatHexNumber(entry.Address) + "h оставлен и указывает " +
           (offset < newFileLength ? "внутрь нового файла" : "за конец нового файла");
}

}  // namespace build
