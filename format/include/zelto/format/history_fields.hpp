#pragma once
// What the version and branch indexes share: reading an index member as a value, taking an entry's
// id, texts, counts and image lists by the lenient rules of both, writing a table's image keys.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {

// The member read with its cap and parsed; failures `invalid`.
[[nodiscard]] std::expected<Json, FormatError> history_read_index(const ZipArchive& archive, std::string_view name,
                                                                  std::uint64_t cap, ReadBudget* budget = nullptr);
// The root's array member `key`, or none when the root is no object or the member no array.
const Json* history_list(const Json& root, std::string_view key);
// The entry's `id` when the entry is an object and the id a valid native id.
std::optional<std::string> history_entry_id(const Json& entry);
// The first `max_chars` characters of a string member, else empty.
std::string history_text(const Json& entry, std::string_view key, std::size_t max_chars);
// A non-negative integer member, else 0.
std::uint64_t history_count(const Json& entry, std::string_view key);
// The images of `table` named by the strings of the array member `key` (bytes shared).
std::map<std::string, ImageEntry> history_images(const Json& entry, std::string_view key,
                                                 const std::map<std::string, ImageEntry>& table);
// The largest document member a file or a branch holds, and the largest version or branch index.
inline constexpr std::uint64_t kDocumentMemberCap = 512ull << 20;
inline constexpr std::uint64_t kHistoryIndexCap = 16ull << 20;
// An index stops after this many skipped entries: a huge index of junk costs no more than that.
inline constexpr std::size_t kHistoryMaxSkipped = 1000;
// Warnings of one kind kept whole: the first 20, then one "{} more ..." line with the number dropped.
inline constexpr std::size_t kMaxWarningsOfAKind = 20;
// Appends `list` to `out`, the first kMaxWarningsOfAKind of it, then `more` filled with the number
// dropped when there were more.
void history_append_capped(std::vector<std::string>& out, std::vector<std::string> list, std::string_view more);

// The table's keys as an array in byte order.
void history_write_image_keys(JsonSink& s, const std::map<std::string, ImageEntry>& table);

}  // namespace zelto
