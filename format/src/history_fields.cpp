/*
 * Reads and writes the JSON fields of a history index. Reading the index itself reports errors,
 * but the field readers are lenient: a value that is missing or of the wrong type comes back
 * empty, null or zero, so one bad field doesn't cost the whole history. Image keys are written as
 * an array of strings, the form `history_images` looks up again.
 */
#include "zelto/format/history_fields.hpp"

#include <iterator>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/native_ids.hpp"

namespace zelto {

// A failed read passes its error on as it is; text that doesn't parse becomes an `invalid` error.
std::expected<Json, FormatError> history_read_index(const ZipArchive& archive, std::string_view name, std::uint64_t cap,
                                                   ReadBudget* budget) {
    auto bytes = read_zip_member(archive, name, cap, budget);
    if (!bytes) return std::unexpected(bytes.error());
    auto value = codec_parse_json(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!value) return std::unexpected(FormatError::invalid(value.error().text));
    return std::move(*value);
}

// Points into `root`, so it holds only while `root` lives unchanged. An empty array is returned as
// such, not as null.
const Json* history_list(const Json& root, std::string_view key) {
    if (!root.is_object()) return nullptr;
    auto it = root.find(key);
    return it != root.end() && it->is_array() ? &*it : nullptr;
}

// An id that `native_id_valid` refuses counts as no id at all.
std::optional<std::string> history_entry_id(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find("id");
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    const auto& id = it->get_ref<const std::string&>();
    if (!native_id_valid(id)) return std::nullopt;
    return id;
}

std::string history_text(const Json& entry, std::string_view key, std::size_t max_chars) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return {};
    return utf8_prefix(it->get_ref<const std::string&>(), max_chars);
}

// Counts must be stored as unsigned numbers: -1, 2.5 and "3" all give 0.
std::uint64_t history_count(const Json& entry, std::string_view key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

// Keys that aren't text or aren't in `table` are skipped, and a repeated key is kept once, as the
// result is a map.
std::map<std::string, ImageEntry> history_images(const Json& entry, std::string_view key,
                                                 const std::map<std::string, ImageEntry>& table) {
    std::map<std::string, ImageEntry> out;
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array()) return out;
    for (const Json& h : *it) {
        if (!h.is_string()) continue;
        auto found = table.find(h.get_ref<const std::string&>());
        if (found != table.end()) out.insert(*found);
    }
    return out;
}

// `more` is a format string that receives the number left out: a list 3 over the limit adds its
// first `kMaxWarningsOfAKind` texts, then `more` with 3. It is parsed at run time, so a malformed
// one throws here and isn't caught when building.
void history_append_capped(std::vector<std::string>& out, std::vector<std::string> list, std::string_view more) {
    const std::size_t dropped = list.size() > kMaxWarningsOfAKind ? list.size() - kMaxWarningsOfAKind : 0;
    if (dropped) list.resize(kMaxWarningsOfAKind);
    out.insert(out.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    if (dropped) out.push_back(fmt::format(fmt::runtime(more), dropped));
}

void history_write_image_keys(JsonSink& s, const std::map<std::string, ImageEntry>& table) {
    auto a = JsonFrame::array(s, table.empty());
    for (const auto& [key, entry] : table) a.element().string(key);
    a.close();
}

}  // namespace zelto
