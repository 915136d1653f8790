#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "file.h"

namespace platform {

// The whole of a file opened for reading, as bytes in memory: mapped
// read-only where the system can (pages are read in as they are touched, so
// only the parts used take memory), else read in whole. The file must keep
// its length while the view lives.
class MappedFile {
public:
    MappedFile(File& file, std::uint64_t length);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
    void* mapping_ = nullptr;
    std::vector<std::uint8_t> copy_;  // where mapping is not possible
};

}  // namespace platform
