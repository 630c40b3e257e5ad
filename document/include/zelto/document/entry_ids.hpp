#pragma once
// Entry ids (variables, collections, modes, styles, comment threads) and id spaces. Every number,
// node ids included, is drawn from the document's one counter `next_id`; in a live session each
// participant draws inside its own id space (high 32 bits = client number).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::string_view kVariableIdPrefix = "VariableID:";
inline constexpr std::string_view kCollectionIdPrefix = "VariableCollectionId:";
inline constexpr std::string_view kStyleIdPrefix = "S:";
inline constexpr std::string_view kModeIdMarker = "/mode";

// The plain decimal number after the prefix (digits only; leading zeros read), or none.
std::optional<std::uint64_t> doc_id_number_after_prefix(std::string_view text, std::string_view prefix);
// The number after the last "/mode".
std::optional<std::uint64_t> doc_mode_number(std::string_view mode_id);
std::vector<std::uint64_t> doc_variable_id_numbers(const VariableList& variables);
std::vector<std::uint64_t> doc_collection_id_numbers(const std::vector<Collection>& collections);
std::vector<std::uint64_t> doc_style_id_numbers(const std::vector<Style>& styles);
std::vector<std::uint64_t> doc_mode_id_numbers(const std::vector<Collection>& collections);

// A number of the document's id space above every used number of that space; none without an id
// space or when the space is exhausted. A number is handed out only when the counter can move past
// it, so no number is given twice.
std::optional<std::uint64_t> doc_next_number_in_space(Document& doc, std::vector<std::uint64_t> used);
// The same, given the largest used number of the document's space (none when the space has none).
std::optional<std::uint64_t> doc_next_number_above(Document& doc, std::optional<std::uint64_t> top_in_space);
std::string doc_new_prefixed_id(Document& doc, std::string_view prefix, std::vector<std::uint64_t> used);
std::string doc_new_variable_id(Document& doc);
std::string doc_new_collection_id(Document& doc);
std::string doc_new_style_id(Document& doc);
std::optional<std::string> doc_new_mode_id(Document& doc, std::string_view collection_id);
std::uint64_t doc_new_comment_id(Document& doc);

// Switches to the id space of a client (0: none) and sets `next_id` above the space's node ids.
void doc_set_id_space(Document& doc, std::uint32_t client);
// The largest client number that any id of the document carries.
std::uint32_t max_numeric_id(const Document& doc);

}  // namespace zelto
