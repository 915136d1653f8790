// The unpack job on arbitrary firmware bytes, table offset and load address.
// Mostly the size field is made to match, so the job gets past its first check.
#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "fuzz_input.h"
#include "platform/file.h"
#include "scratch_dir.h"
#include "unpack/unpack_job.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::uint32_t tableOffset = flags & 1 ? unpack::kSearchForTable : input.U32() % 4096;
    const std::uint32_t loadAddress = flags & 2 ? input.U32() : 0x2000000;
    std::vector<std::uint8_t> firmware(input.Rest().begin(), input.Rest().end());
    if ((flags & 4) == 0 && firmware.size() >= container::kHeaderSize) {
        container::WriteU32(&firmware[container::kSizeFieldOffset], static_cast<std::uint32_t>(firmware.size()));
    }

    EmptyScratchDir();
    platform::WriteWholeFile(ScratchDir() / "fw.bin", firmware);
    const unpack::UnpackReport report = unpack::UnpackFirmware(
        {(ScratchDir() / "fw.bin").string(), (ScratchDir() / "work").string(), tableOffset, loadAddress}, {});
    if (report.checkResult > unpack::kTableNotFound) __builtin_trap();
    return 0;
}
