/*
 * Helpers shared by the property keys: they read text, build invalid-params errors and fetch a
 * node for writing, turning the document's error into a command error.
 */
#include "zelto/base/json.hpp"
#include "shared/props/prop_values.hpp"

#include "zelto/codec/json_write.hpp"
#include "core/cmd_error_doc.hpp"

namespace zelto {

std::optional<std::string> prop_text_or_number(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    // A number becomes its JSON text; null, booleans, arrays and objects give nothing.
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
