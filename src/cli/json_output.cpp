/*
 * Turns firmware facts and entry lists into JSON text. The ordered json type keeps keys in the
 * order written here, where the default type would sort them by name.
 */
#include "json_output.h"

#include <nlohmann/json.hpp>

#include "text/number_text.h"

namespace cli {

using Json = nlohmann::ordered_json;

// Every present file that is not a picture counts as "bin". The results are string literals, so
// ListedLine can keep the bare pointer.
const char* KindLabel(const std::optional<workdir::ItemFile>& file) {
    if (!file) return "none";
    return file->kind == container::ItemKind::kPicture ? "c10" : "bin";
}

std::string InfoJson(const container::FirmwareInfo& info, std::uint64_t pictures, std::uint32_t firmwareSize) {
    const Json json = {{"table_offset", info.TableOffset},
                       {"table_offset_hex", text::FormatHexNumber(info.TableOffset)},
                       {"load_address", info.LoadAddress},
                       {"load_address_hex", text::FormatHexNumber(info.LoadAddress)},
                       {"pictures", pictures},
                       {"firmware_size", firmwareSize}};
    return json.dump() + "\n";
}

std::string ListJson(const std::vector<ListedLine>& lines) {
    std::string text = "[";
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ListedLine& line = lines[index];
        // Each entry's object lives for one pass, so a long list is held as text and not as a
        // tree.
        const Json entry = {{"index", index},
                            {"width", line.width},
                            {"height", line.height},
                            {"kind", line.kind},
                            {"bytes", line.bytes}};
        // The separator goes before each entry, so no comma trails; an empty list gives "[]" and a
        // line end.
        text += (index == 0 ? "\n  " : ",\n  ") + entry.dump();
    }
    return text + (lines.empty() ? "]\n" : "\n]\n");
}

}  // namespace cli
