#include "firmware_bytes.h"

namespace container {

std::span<const std::uint8_t> BytesAt(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t count) {
    if (offset > file.size() || count > file.size() - offset) throw ReadBeyondEnd();
    return file.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

}  // namespace container
