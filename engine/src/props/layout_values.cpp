/*
 * Provides the small helpers that the property key handlers share: comparing names, turning plain
 * values into text, building parameter errors and fetching a layer for change with the document's
 * error converted.
 */
#include "zelto/engine/props/prop_values.hpp"

#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/json_text.hpp"

namespace zelto {

// Folds only A to Z, so the result doesn't depend on the locale, and bytes outside ASCII must
// match exactly.
bool prop_ascii_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lo = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lo(a[i]) != lo(b[i])) return false;
    return true;
}

// Numbers come back as their JSON text; null, booleans, lists and objects give no value, which
// callers use as "clear" or "unlink".
std::optional<std::string> prop_text_or_number(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return json_write(v);
    return std::nullopt;
}

CmdError prop_bad(std::string_view cmd, std::string msg) {
    return CmdError::invalid_params(std::string(cmd), std::move(msg));
}

std::expected<Node*, CmdError> prop_node_mut(Document& doc, NodeId id) {
    auto n = doc_node_mut(doc, id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

}  // namespace zelto
