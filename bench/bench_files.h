/*
 * Gives the benchmarks a temporary directory that lives as long as its object, and plain functions
 * that write, read and count files at a given path. A benchmark declares the directory, builds
 * paths in it with operator/ and hands them to these functions and to the code it measures. When
 * the object goes out of scope, everything under the directory goes too.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace bench {

// A scratch directory for one benchmark, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        path_ = std::filesystem::temp_directory_path() / ("c100pic-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // With an error_code, a failed removal is not thrown, which out of a destructor would end
        // the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(path, bytes.data(), bytes.size());
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Reads the file once in chunks of 128 KiB through one buffer, as the table
// search does; returns a sum of the bytes so that the reading is kept.
inline std::uint64_t ReadInChunks(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(128 * 1024);
    std::uint64_t sum = 0;
    // A short last read sets the fail state, so gcount decides whether it still counts: 300 KiB
    // gives two full chunks, one of 44 KiB, then an empty read that ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        sum += static_cast<unsigned char>(buffer[0]) + static_cast<std::uint64_t>(in.gcount());
    }
    return sum;
}

// Counts direct entries, subdirectories included, without descending.
inline std::size_t CountFiles(const std::filesystem::path& directory) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

}  // namespace bench
