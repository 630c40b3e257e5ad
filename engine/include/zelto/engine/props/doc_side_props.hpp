#pragma once
// Links of a layer to the document's local styles.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/doc/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// key: fillStyle, strokeStyle, textStyle, effectStyle or gridStyle. With a reference (a style id
// or name) the style's values are copied onto the layer and its id recorded ("no such style `{}`",
// "style doesn't fit `{}`"); without one the link is cleared (a text layer's characters are
// detached from their style, keeping the look).
[[nodiscard]] CmdStatus style_apply_ref(Document& doc, NodeId id, std::string_view key, const std::optional<std::string>& ref);

}  // namespace zelto
