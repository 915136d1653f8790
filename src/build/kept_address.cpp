#include "kept_address.h"

#include "container/hex_text.h"

namespace build {

std::string KeptAddressText(std::size_t index, const container::TImgEntry& entry, const container::FirmwareInfo& info,
                            std::uint64_t newFileLength) {
    const std::uint32_t offset = entry.Address - info.LoadAddress;
    return "нет файла " + container::PictureFileName(index) + " или " + container::RawItemFileName(index) +
           "; её прежний адрес " + container::HexText(entry.Address) + "h оставлен и указывает " +
           (offset < newFileLength ? "внутрь нового файла" : "за конец нового файла");
}

}  // namespace build
