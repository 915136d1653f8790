#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "replacing_file.h"

namespace platform {

// Many files replaced together, as an unpack, an import or an export does:
// each is written whole under its temporary name; Commit() flushes them all
// to the disk in one go, then moves each over its target and flushes the
// folders. One flush for the batch costs far less than one per file, and a
// power cut still leaves each target old or new, never empty. Until
// Commit() no target changes; a batch destroyed without Commit() removes its
// temporary files. Add() may be called from several threads.
class ReplacingFileBatch {
public:
    ReplacingFileBatch() = default;
    ReplacingFileBatch(const ReplacingFileBatch&) = delete;
    ReplacingFileBatch& operator=(const ReplacingFileBatch&) = delete;

    void Add(const std::filesystem::path& target, std::initializer_list<std::span<const std::uint8_t>> pieces);
    void Commit();

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ReplacingFile>> files_;
};

}  // namespace platform
