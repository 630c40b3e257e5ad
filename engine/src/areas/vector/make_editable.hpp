#pragma once
// Entering vector edit mode: shapes become vector layers in place, and the tab gets a new session.
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct DocTab;

// A vector layer is left as it is; a rectangle, ellipse, polygon, star, line or boolean group
// becomes a vector layer of its fill outline (a boolean group's operands leave the document with
// it); any other kind fails with "{} layers can't be edited as vectors".
// Rectangles, ellipses, polygons, stars, lines and boolean groups: the kinds entering turns into vectors.
bool vec_convertible_kind(const Node& n);
// Those and vector layers.
bool vec_editable_kind(const Node& n);
[[nodiscard]] CmdStatus vec_make_editable(Document& doc, NodeId id);

// The body of `vector.edit.begin`: the document is taken for writing only when a shape needs
// converting. Answers {"id": active layer, "layers": [...]}.
[[nodiscard]] CmdResult vec_edit_begin(DocTab* tab, const std::vector<NodeId>& ids);

}  // namespace zelto
