#pragma once
// Small readers shared by the key families of the property applier.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/props/apply_props.hpp"

namespace zelto {

// An enumeration member named by lenient text (prop_enum_word, then an exact name); none otherwise.
template <class E>
std::optional<E> prop_enum(const Json& v) {
    auto word = prop_enum_word(v);
    if (!word) return std::nullopt;
    return doc_enum_from_name<E>(*word);
}

// A text as it is, a number as the JSON writer prints it; none for anything else.
std::optional<std::string> prop_text_or_number(const Json& v);

// InvalidParams carrying the command id.
CmdError prop_bad(std::string_view cmd, std::string msg);

// The layer for writing, or "no such node {}".
[[nodiscard]] std::expected<Node*, CmdError> prop_node_mut(Document& doc, NodeId id);

}  // namespace zelto
