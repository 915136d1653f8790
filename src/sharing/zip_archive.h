#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Zip archives in memory, through libzip.
namespace sharing {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A zip holding `files` (name, bytes) in that order, each stored
// uncompressed.
std::vector<std::uint8_t> MakeStoredZip(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files);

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
