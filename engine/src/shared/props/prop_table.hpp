#pragma once
// The property table of the applier: one row per spelling of a key (an alias names the key it
// stands for), sorted by spelling. One lookup gives the function that applies the key, the order
// it is applied in, the override group a change of it records inside an instance, and its part of
// node.set's help.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "shared/props/prop_values.hpp"

namespace zelto {

enum class PropFamily : std::uint8_t { general, geometry, paint, layout, shape, boolean, text, docSide, style, textRange };

// One key of a props object being applied to one layer.
struct PropCall {
    std::string_view cmd;  // names the command in errors
    Document& doc;
    NodeId id;
    const Json& props;  // the whole object, for keys that read others (`start`, `end`)
    const std::string& key;  // as the caller spelled it
    const Json& value;
    const EngineServices& services;  // of the engine the call runs for: style links come from its table
};

using PropApply = CmdStatus (*)(const PropCall& call);

// The call's layer taken for writing before its value is read, then handed to `body`.
template <class F>
[[nodiscard]] CmdStatus prop_on_node(const PropCall& c, F&& body) {
    auto n = prop_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(n.error());
    return body(**n);
}

struct PropKey {
    std::string_view name;  // a spelling callers use
    std::string_view key;   // the key it spells: itself, or the key an alias stands for
    PropFamily family;
    PropApply apply;  // null: read by other keys and skipped by the key loop
    std::string_view override_group;
    int help_rank = -1;  // place of `help` in node.set's help; -1: mentioned with another key
    std::string_view help = {};
};

// Every row, sorted by spelling.
std::span<const PropKey> prop_keys();
// The row of a spelling (exact, case-sensitive), or null.
const PropKey* prop_key_find(std::string_view name);

// The group under which a layer inside an instance records a change of this key; "other" for none.
// Spellings outside the table (bound-variable fields) fall back to the text-style prefixes.
std::string_view cmd_prop_override_group(std::string_view key);

}  // namespace zelto
