// The folders of src/ depend on each other in one direction only:
//
//   codec  <-  container  <-  workdir  <-  unpack, build  <-  sharing  <-  ui, cli  <-  tools
//
// with the BPS patches (patch, pure) under sharing, platform (files, locks,
// threads), the BMP/JPEG/PNG files (pictures), picture files of every
// format with C10 files (picture_io, above codec) and the sheets of
// pictures (sheets) below workdir, and numbers and names as text (text)
// below everything; the codec and the sheets take from pictures only the
// plain bitmap type (pictures/bitmap.h), and any folder may take
// platform's large buffers (memory, no files). This test reads the #include
// lines of src/ and fails on any that runs against that direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// For each folder, the folders its files may include from (besides its own).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"text", {}},
    {"platform", {}},
    {"pictures", {"platform"}},
    {"codec", {}},   // and pictures/bitmap.h, below
    {"sheets", {}},  // the same
    {"picture_io", {"codec", "platform", "pictures"}},
    {"container", {"codec"}},
    {"workdir", {"codec", "container", "platform", "pictures", "picture_io", "sheets"}},
    {"unpack", {"codec", "container", "workdir", "platform", "pictures", "picture_io"}},
    {"build", {"codec", "container", "workdir", "platform", "pictures", "picture_io"}},
    {"patch", {}},
    {"sharing",
     {"codec", "container", "workdir", "unpack", "build", "platform", "pictures", "picture_io", "sheets", "patch"}},
    {"ui",
     {"codec", "container", "workdir", "unpack", "build", "platform", "pictures", "picture_io", "sheets", "sharing"}},
    {"cli",
     {"codec", "container", "workdir", "unpack", "build", "platform", "pictures", "picture_io", "sheets", "patch",
      "sharing"}},
    {"tools",
     {"codec", "container", "workdir", "unpack", "build", "platform", "pictures", "picture_io", "sheets", "ui"}},
};

// Base types that every folder may use.
const std::set<std::string> kBaseTypes = {"pictures/bitmap.h", "platform/large_buffer.h"};
// Folders that every folder may include from: pure, and below all others.
const std::set<std::string> kBaseFolders = {"text"};

// The "folder/file" of an #include "folder/file" line; empty for any other line.
std::string IncludedPath(const std::string& line) {
    const std::size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line[hash] != '#') return {};
    const std::size_t word = line.find_first_not_of(" \t", hash + 1);
    if (word == std::string::npos || line.compare(word, 7, "include") != 0) return {};
    const std::size_t open = line.find('"', word);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) return {};
    const std::string path = line.substr(open + 1, close - open - 1);
    return path.find('/') == std::string::npos ? std::string() : path;
}

}  // namespace

TEST(DependencyDirection, EveryIncludeBetweenFoldersFollowsTheDirection) {
    const std::filesystem::path source = C100PIC_SOURCE_DIR;
    std::size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        const std::string folder = std::filesystem::relative(entry.path(), source).begin()->string();
        ASSERT_TRUE(kAllowed.count(folder)) << "a folder without a place in the direction: " << folder;
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            const std::string path = IncludedPath(line);
            if (path.empty()) continue;
            const std::string target = path.substr(0, path.find('/'));
            if (target == folder || kBaseTypes.count(path) || kBaseFolders.count(target)) continue;
            ++checked;
            EXPECT_TRUE(kAllowed.at(folder).count(target)) << entry.path().filename().string() << ":" << number
                                                           << " includes " << path << ", against the direction";
        }
    }
    EXPECT_GT(checked, 0u);
}
