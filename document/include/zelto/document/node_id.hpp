#pragma once
// Node ids: high 32 bits are the client number of the id space, low 32 bits count.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace zelto {

using NodeId = std::uint64_t;

enum class NodeIdParseError : std::uint8_t { empty, invalidDigit, tooLarge };

// Plain decimal text, the only displayed form of an id.
std::string doc_node_id_text(NodeId id);

// Trims, keeps what follows the last ':' and reads an unsigned decimal with an optional '+'.
[[nodiscard]] std::expected<NodeId, NodeIdParseError> doc_parse_node_id(std::string_view text);

// Short English text of an id parse failure: "empty text", "invalid digit", "number too large".
std::string_view doc_node_id_parse_error_text(NodeIdParseError e);

}  // namespace zelto
