#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"

// Zip archives through libzip: written into a file, read from memory.
namespace sharing {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes into `out`, from its start, a zip holding `files` (name, bytes)
// in that order, each stored uncompressed. The file's own errors are
// raised as they are.
void WriteStoredZip(const std::vector<std::pair<std::string, std::span<const std::uint8_t>>>& files,
                    platform::File& out);

// Reads the files of a zip held in memory (the bytes must outlive it).
class ZipReader {
public:
    explicit ZipReader(std::span<const std::uint8_t> zip);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The file `name`, when the zip holds it and it is no longer than
    // `mostBytes` (longer: a ZipError).
    std::optional<std::vector<std::uint8_t>> Read(const std::string& name, std::uint64_t mostBytes) const;

private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
};

}  // namespace sharing
