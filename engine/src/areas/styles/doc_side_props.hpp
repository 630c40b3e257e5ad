#pragma once
// Links of a layer to the document's local styles.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// slot: fillStyle, strokeStyle, textStyle, effectStyle or gridStyle. With a reference (a style id
// or name) the style's value, resolved in the layer's modes when it has bindings, is copied onto the
// layer, the layer's own bindings of that property go and the style's id is recorded ("no such
// style `{}`", "style doesn't fit `{}`", both before anything is written); without one the link is
// cleared (a text layer's characters are detached from their style, keeping the look).
[[nodiscard]] CmdStatus style_apply_to_node(Document& doc, NodeId id, std::string_view slot,
                                            const std::optional<std::string>& ref);

}  // namespace zelto
