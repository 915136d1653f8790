#pragma once

#include <string>

// File names as the pages treat them: the extension runs from the last dot
// of the name itself (not of a folder's name) to the end.
namespace ui {

std::string WithoutExtension(const std::string& name);
// In lower case, dot included; empty when there is none.
std::string LowerExtension(const std::string& name);
// The name with its extension replaced by (or, without one, added) `extension`.
std::string ChangeExtension(const std::string& name, const std::string& extension);

// Whether two paths name one folder (the same folder on the disk, or, where
// one does not exist, the same path once normalised).
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace ui
