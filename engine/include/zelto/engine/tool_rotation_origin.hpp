#pragma once
// The selection box the canvas tools work on, its handle points, and the point the selection turns
// about: the box's centre unless the user moved it. A moved origin belongs to the selection it was
// set for and lives in the tab only (never saved, no undo).
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tools/selection_box.hpp"

namespace zelto {

// The box of the top-level layers among `ids`: one layer's own rotated rectangle; several sharing
// one rotation (not a quarter turn) a box turned with them; otherwise the axis-aligned union. None
// when no layer has a box.
std::optional<SelectionBox> tool_selection_box(const Document& doc, const std::vector<NodeId>& ids);
// Corners 0–3, the midpoints of edges 0–3, then the centre, in page space.
std::optional<std::array<Point, 9>> tool_selection_handle_points(const Document& doc, const std::vector<NodeId>& ids);

// The tab's record for an edit under command `cmd`: Unavailable ("nothing is selected") for an
// empty selection; otherwise bumps the revision and resets a record kept for another selection.
[[nodiscard]] std::expected<RotationOrigin*, CmdError> tool_rotation_origin_state(DocTab& tab, std::string_view cmd);
// The moved origin of the current selection in page space; none when not set for it or not finite.
std::optional<Point> tool_rotation_origin_custom(const DocTab& tab);
// The point the selection turns about: the moved origin, else the selection box's centre.
std::optional<Point> tool_rotation_origin(const DocTab& tab);
// Moves the origin to a page point (stored in the first selected layer's own coordinates) or back
// to the centre (no point, a layer that can't be inverted, or a point that maps to no number).
[[nodiscard]] CmdStatus tool_rotation_origin_set(DocTab& tab, std::optional<Point> page_point);

}  // namespace zelto
