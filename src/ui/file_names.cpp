/*
 * Handles extensions purely as text, with ExtensionStart as the one place that decides where they
 * begin; only SameFolder asks the disk.
 */
#include "file_names.h"

#include <filesystem>

#include "platform/directory_listing.h"
#include "text/letter_case.h"

namespace ui {
namespace {

std::size_t ExtensionStart(const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // In "/a.b/fw" the dot at 2 comes before the separator at 4, so it belongs to the folder and
    // the extension is empty.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name.size();
    return dot;
}

}  // namespace

std::string WithoutExtension(const std::string& name) { return name.substr(0, ExtensionStart(name)); }

std::string LowerExtension(const std::string& name) { return text::FoldLetterCase(name.substr(ExtensionStart(name))); }

std::string ChangeExtension(const std::string& name, const std::string& extension) {
    return WithoutExtension(name) + extension;
}

bool SameFolder(const std::string& a, const std::string& b) {
    const std::filesystem::path first = platform::PathFromUtf8(a), second = platform::PathFromUtf8(b);
    std::error_code error;
    if (std::filesystem::equivalent(first, second, error)) return true;
    // Appending "" ends both paths with a separator, so "/a/b" and "/a/b/" compare equal.
    return (first / "").lexically_normal() == (second / "").lexically_normal();
}

}  // namespace ui
