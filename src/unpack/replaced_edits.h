#pragma once

#include <string>
#include <vector>

namespace unpack {

// What an unpack over an earlier one says before it replaces item files
// that differ from the new firmware's (a user's edits, perhaps):
// "Каталог work уже содержит распакованную прошивку, и 2 картинки в нём
// отличаются от картинок этого файла (Img2.c10, Img7.c10): распаковка
// заменит их." Five names at most are listed, then "…".
std::string ReplacedEditsSentence(const std::string& folder, const std::vector<std::string>& names);

}  // namespace unpack
