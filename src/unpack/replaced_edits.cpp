/*
 * Builds the Russian warning about pictures an unpack would replace: the full count picks the noun
 * and verb forms, while the list of names is cut short.
 */
#include "replaced_edits.h"

namespace unpack {
namespace {

constexpr std::size_t kMostNamesListed = 5;

// Russian agreement with a number: 1 картинка отличается, 2 картинки
// отличаются, 5 картинок отличаются (11-14 as 5).
std::string CountedPictures(std::size_t count) {
    const std::size_t lastTwo = count % 100, last = count % 10;
    // The last two digits decide first: 21 takes the singular, but 111 ends in 11 and takes the
    // last form.
    const bool teens = lastTwo >= 11 && lastTwo <= 14;
    if (last == 1 && !teens) return std::to_string(count) + " картинка в нём отличается";
    if (last >= 2 && last <= 4 && !teens) return std::to_string(count) + " картинки в нём отличаются";
    return std::to_string(count) + " картинок в нём отличаются";
}

}  // namespace

std::string ReplacedEditsSentence(const std::string& folder, const std::vector<std::string>& names) {
    std::string listed;
    for (std::size_t i = 0; i < names.size() && i < kMostNamesListed; ++i) listed += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kMostNamesListed) listed += ", …";
    // The count includes unlisted names: seven names give 7 with five shown.
    return "Каталог " + folder + " уже содержит распакованную прошивку, и " + CountedPictures(names.size()) +
           " от картинок этого файла (" + listed + "): распаковка заменит " + (names.size() == 1 ? "её" : "их") + ".";
}

}  // namespace unpack
