// Every JSON text that sharing writes or reads, through nlohmann-json (so
// that strings are escaped): the pack manifest, a patch's metadata and the
// list of differences.
#include "json_texts.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "text/number_text.h"
#include "work_directory_diff.h"

namespace sharing {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "c100pic-pack";
constexpr int kVersion = 1;

std::string Crc32Text(std::uint32_t crc) { return text::FormatHexDigits(crc, 8); }

// Never returns, so the readers below need no value to give back after calling it.
[[noreturn]] void Refuse(const std::string& what) { throw std::runtime_error("manifest.json: " + what); }

// The presence test has to come first, because indexing a const nlohmann-json object with an
// absent key is undefined. Text that does not parse is reported as a manifest error that names the
// field.
std::uint32_t HexField(const Json& object, const char* key) {
    if (!object.contains(key) || !object[key].is_string()) Refuse(std::string("нет поля ") + key);
    try {
        return text::ParseHexNumber(object[key].get<std::string>());
    } catch (const text::ConversionError&) {
        Refuse(std::string("поле ") + key + " не шестнадцатеричное число");
    }
}

// Only whole numbers without a sign pass: -1, 1.0 and a quoted 1 are refused. The comparison is
// made in 64 bits before the cast, since 65537 cast to 16 bits would become 1 and look valid.
template <typename T>
T NumberField(const Json& object, const char* key, T most) {
    if (!object.contains(key) || !object[key].is_number_unsigned() ||
        object[key].get<std::uint64_t>() > static_cast<std::uint64_t>(most)) {
        Refuse(std::string("поле ") + key + " не число от 0 до " + std::to_string(most));
    }
    return static_cast<T>(object[key].get<std::uint64_t>());
}

std::string TextField(const Json& object, const char* key) {
    if (!object.contains(key) || !object[key].is_string()) Refuse(std::string("нет поля ") + key);
    return object[key].get<std::string>();
}

// Refuses a text that nests deeper than kDeepestManifest or holds more
// than kMostManifestValues values, in one pass that builds nothing: the
// parser would build every level and value before any check could run.
void RefuseTooLarge(const std::string& text) {
    // The value count starts at 1 for the outermost value and grows with each comma and colon
    // outside strings: {"a":1,"b":2} has two colons and one comma and gives 4.
    std::size_t depth = 0, values = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so in "a\"]" the inner quote does
            // not end the string and the bracket is not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > kDeepestManifest) Refuse("слишком глубокая вложенность");
                break;
            case ']':
            case '}':
                // A closing bracket without an opening one must not wrap the unsigned depth round
                // to a huge number; the parser refuses such text afterwards.
                if (depth > 0) --depth;
                break;
            case ',':
            case ':':
                if (++values > kMostManifestValues) Refuse("слишком много значений");
                break;
            default: break;
        }
    }
}

// An absent occurrence is accepted, but one that is present must be a valid number. A preview that
// is absent or not a string is passed over; the other fields are required.
PackPicture ParsePicture(const Json& record) {
    if (!record.is_object()) Refuse("запись картинки не объект");
    PackPicture picture;
    picture.index = NumberField<std::size_t>(record, "index", 0xFFFE);
    picture.width = NumberField<std::uint16_t>(record, "width", 0xFFFF);
    picture.height = NumberField<std::uint16_t>(record, "height", 0xFFFF);
    picture.original = TextField(record, "original");
    if (record.contains("occurrence")) picture.occurrence = NumberField<std::size_t>(record, "occurrence", 0xFFFE);
    picture.file = TextField(record, "file");
    if (record.contains("preview") && record["preview"].is_string()) picture.preview = record["preview"];
    return picture;
}

}  // namespace

// Keys come out in the order they are assigned here, as ordered_json keeps insertion order. An
// unknown size or CRC is written as null, while an unset occurrence gets no key at all, because
// ParsePicture would refuse a null there.
std::string ManifestJson(const PackManifest& manifest) {
    Json json;
    json["format"] = kFormat;
    json["version"] = kVersion;
    json["name"] = manifest.name;
    json["author"] = manifest.author;
    Json source;
    source["size"] = manifest.sourceSize ? Json(*manifest.sourceSize) : Json(nullptr);
    source["crc32"] = manifest.sourceCrc ? Json(Crc32Text(*manifest.sourceCrc)) : Json(nullptr);
    source["table_offset"] = text::FormatHexNumber(manifest.tableOffset);
    source["load_address"] = text::FormatHexNumber(manifest.loadAddress);
    json["source"] = source;
    json["pictures"] = Json::array();
    for (const PackPicture& picture : manifest.pictures) {
        Json record;
        record["index"] = picture.index;
        record["width"] = picture.width;
        record["height"] = picture.height;
        record["original"] = picture.original;
        if (picture.occurrence) record["occurrence"] = *picture.occurrence;
        record["file"] = picture.file;
        record["preview"] = picture.preview;
        json["pictures"].push_back(record);
    }
    return json.dump(2) + "\n";
}

// Format and version are settled before any other field is read, so a foreign file is named as
// such and not by some missing field. Each refusal throws, so the caller gets a whole manifest or
// none.
PackManifest ParseManifest(const std::string& text) {
    RefuseTooLarge(text);
    // With exceptions turned off, parse returns a discarded value for bad JSON, which the next
    // check reports through Refuse like the other errors.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) Refuse("не JSON-объект");
    if (!json.contains("format") || json["format"] != kFormat) Refuse("это не набор картинок c100pic");
    // Version 2 is refused as unsupported; 1001 or a missing version already fails in NumberField
    // with the range message.
    if (NumberField<int>(json, "version", 1000) != kVersion) Refuse("версия набора не поддерживается");
    PackManifest manifest;
    if (json.contains("name") && json["name"].is_string()) manifest.name = json["name"];
    if (json.contains("author") && json["author"].is_string()) manifest.author = json["author"];
    if (!json.contains("source") || !json["source"].is_object()) Refuse("нет поля source");
    const Json& source = json["source"];
    manifest.tableOffset = HexField(source, "table_offset");
    manifest.loadAddress = HexField(source, "load_address");
    if (source.contains("size") && source["size"].is_number_unsigned()) manifest.sourceSize = source["size"];
    // The null that ManifestJson writes for an unknown CRC leaves the value unset, but a string
    // that is not hexadecimal refuses the whole manifest.
    if (source.contains("crc32") && source["crc32"].is_string()) manifest.sourceCrc = HexField(source, "crc32");
    if (!json.contains("pictures") || !json["pictures"].is_array()) Refuse("нет списка pictures");
    for (const Json& record : json["pictures"]) manifest.pictures.push_back(ParsePicture(record));
    return manifest;
}

// Gives a single line with no newline at its end, unlike the other two texts.
std::string PatchMetadataJson(std::optional<std::uint32_t> tableOffset) {
    Json metadata;
    metadata["tool"] = "c100pic-cli";
    metadata["phone"] = "Samsung SGH-C100";
    metadata["table_offset"] = tableOffset ? Json(text::FormatHexNumber(*tableOffset)) : Json(nullptr);
    return metadata.dump();
}

std::string DiffJson(const std::vector<EntryChange>& changes) {
    Json list = Json::array();
    // Each inner pair begins with a string, so nlohmann-json takes the braces as an object and not
    // as an array. Without changes the text is an empty array.
    for (const EntryChange& change : changes)
        list.push_back({{"index", change.index}, {"change", ChangeName(change.change)}});
    return list.dump(2) + "\n";
}

}  // namespace sharing
