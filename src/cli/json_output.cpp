#include "json_output.h"

#include <nlohmann/json.hpp>

#include "text/number_text.h"

namespace cli {

using Json = nlohmann::ordered_json;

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

std::string ListJson(const std::vector<workdir::ListedEntry>& entries, const std::vector<std::uintmax_t>& lengths) {
    std::string text = "[";
    for (const workdir::ListedEntry& e : entries) {
        const Json entry = {{"index", e.index},
                            {"width", e.entry.Width},
                            {"height", e.entry.Height},
                            {"kind", KindLabel(e.file)},
                            {"bytes", lengths[e.index]}};
        text += (e.index == 0 ? "\n  " : ",\n  ") + entry.dump();
    }
    return text + (entries.empty() ? "]\n" : "\n]\n");
}

}  // namespace cli
