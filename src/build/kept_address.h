#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "container/firmware_info.h"
#include "container/img_entry.h"
#include "workdir/work_directory_files.h"

namespace build {

// An entry with non-zero sides whose work directory holds neither
// Img<N>.c10 nor Img<N>.bin gets no item and keeps the Address that
// ImgTbl.bin holds; in the new file that address points at whatever lies
// there now, or past its end. What to tell the user of it:
// "нет файла Img3.c10 или Img3.bin; её прежний адрес 2004A1Ch оставлен и
// указывает внутрь нового файла".
std::string KeptAddressText(std::size_t index, const container::TImgEntry& entry, const container::FirmwareInfo& info,
                            std::uint64_t newFileLength);

}  // namespace build
