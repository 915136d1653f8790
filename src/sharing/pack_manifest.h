#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// manifest.json, the description of a picture pack:
//   {"format": "c100pic-pack", "version": 1, "name": ..., "author": ...,
//    "source": {"size": N | null, "crc32": "8 hex digits" | null,
//               "table_offset": "hex", "load_address": "hex"},
//    "pictures": [{"index": N, "width": W, "height": H,
//                  "original": "sha256:...", "occurrence": I (only when the
//                  original occurs more than once; 0 is the first, in index
//                  order), "file": "pictures/ImgN.c10",
//                  "preview": "pictures/ImgN.png"}, ...]}
namespace sharing {

inline constexpr const char* kManifestName = "manifest.json";

struct PackPicture {
    std::size_t index = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string original;  // PictureHash of the picture it replaces
    std::optional<std::size_t> occurrence;
    std::string file;  // the replacement's whole .c10 file, trailer included
    std::string preview;
};

struct PackManifest {
    std::string name;
    std::string author;
    std::optional<std::uint64_t> sourceSize;
    std::optional<std::uint32_t> sourceCrc;
    std::uint32_t tableOffset = 0;
    std::uint32_t loadAddress = 0;
    std::vector<PackPicture> pictures;
};

// A manifest is read whole: no longer than this (a record of each of 65,535
// pictures takes about 250 bytes).
inline constexpr std::uint64_t kLongestManifest = std::uint64_t{32} << 20;
// Its JSON nests no deeper than this, and holds no more values: a text that
// asks for more is refused before anything is built of it.
inline constexpr std::size_t kDeepestManifest = 8;
inline constexpr std::size_t kMostManifestValues = 1'000'000;

std::string ManifestJson(const PackManifest& manifest);
// Refuses, naming what is wrong, a manifest that is not one.
PackManifest ParseManifest(const std::string& json);

}  // namespace sharing
