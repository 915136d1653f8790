// The folders of src/ depend on each other in one direction only:
//
//   codec  <-  container  <-  workdir  <-  unpack, build  <-  ui, cli
//
// with platform (files, threads, dialogs, picture files) below everything
// but the plain bitmap type it carries (codec/bitmap.h). This test reads the
// #include lines of src/ and fails on any that runs against that direction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// For each folder, the folders its files may include from (besides its own).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"codec", {}},
    {"container", {"codec"}},
    {"platform", {}},  // and codec/bitmap.h, below
    {"workdir", {"codec", "container", "platform"}},
    {"unpack", {"codec", "container", "workdir", "platform"}},
    {"build", {"codec", "container", "workdir", "platform"}},
    {"ui", {"codec", "container", "workdir", "unpack", "build", "platform"}},
    {"cli", {"codec", "container", "workdir", "unpack", "build", "platform"}},
};

// Base types that a lower folder may carry.
const std::set<std::string> kBaseTypes = {"codec/bitmap.h"};

}  // namespace

TEST(DependencyDirection, EveryIncludeBetweenFoldersFollowsTheDirection) {
    const std::filesystem::path source = C100PIC_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/([^"]+)\")");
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
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            const std::string target = match[1].str();
            if (target == folder || kBaseTypes.count(target + "/" + match[2].str())) continue;
            ++checked;
            EXPECT_TRUE(kAllowed.at(folder).count(target))
                << entry.path().filename().string() << ":" << number << " includes " << target << "/" << match[2].str()
                << ", against the direction";
        }
    }
    EXPECT_GT(checked, 0u);
}
