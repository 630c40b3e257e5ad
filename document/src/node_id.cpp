/*
 * Writes node ids as decimal text and parses them back, reporting why a text was refused.
 */
#include "zelto/document/node_id.hpp"

#include "record_text.hpp"

namespace zelto {

std::string doc_node_id_text(NodeId id) { return std::to_string(id); }

std::expected<NodeId, NodeIdParseError> doc_parse_node_id(std::string_view text) {
    std::string_view s = record_text::trim(text);
    // Only the part after the last colon counts and the rest is not checked: "12:34" gives 34,
    // while "12:" is refused as empty.
    if (auto colon = s.rfind(':'); colon != std::string_view::npos) s = s.substr(colon + 1);
    if (s.empty()) return std::unexpected(NodeIdParseError::empty);
    if (s[0] == '+') {
        s.remove_prefix(1);
        if (s.empty()) return std::unexpected(NodeIdParseError::invalidDigit);
    }
    NodeId v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::unexpected(NodeIdParseError::invalidDigit);
        auto d = static_cast<NodeId>(ch - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently.
        // 18446744073709551615 still passes; the same number ending in 6 is too large.
        if (v > (UINT64_MAX - d) / 10) return std::unexpected(NodeIdParseError::tooLarge);
        v = v * 10 + d;
    }
    return v;
}

std::string_view doc_node_id_parse_error_text(NodeIdParseError e) {
    switch (e) {
        case NodeIdParseError::empty: return "empty text";
        case NodeIdParseError::invalidDigit: return "invalid digit";
        case NodeIdParseError::tooLarge: return "number too large";
    }
    return "invalid digit";
}

}  // namespace zelto
