#pragma once
// Re-applying a drag's whole edit to a fresh copy of the document its gesture began with, on every
// pointer move: nothing accumulates from move to move, so the result depends only on the snapshot
// and the move's own inputs.
#include <expected>
#include <type_traits>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tools/drag_state.hpp"

namespace zelto {

class Engine;
struct DocTab;

namespace gesture_detail {
// A private copy of the open gesture's document (node records stay shared until written):
// NoDocument without a tab, a message without an open gesture.
[[nodiscard]] std::expected<Document, CmdError> working_copy(const DocTab* tab);
// Brings the edited copy's derived data up to date and, unless it equals the tab's document with
// the gesture's selection already in place, makes it the tab's document with that selection.
void commit(Engine& e, DocTab& tab, Document work);
}  // namespace gesture_detail

// Runs `edit(Document&)`, which returns std::expected<T, CmdError>, on a copy of the gesture's
// snapshot document and puts the result in the tab. A failed edit leaves the tab as the previous
// move left it; a move that changes nothing leaves its revision alone.
template <class Edit>
    requires std::is_invocable_v<Edit&, Document&>
auto engine_gesture_reapply(Engine& e, DocTab* tab, Edit&& edit) -> std::invoke_result_t<Edit&, Document&> {
    using Result = std::invoke_result_t<Edit&, Document&>;
    auto work = gesture_detail::working_copy(tab);
    if (!work) return Result(std::unexpect, std::move(work.error()));
    Result r = edit(*work);
    if (!r) return r;
    gesture_detail::commit(e, *tab, std::move(*work));
    return r;
}

// The Line and Arrow tools' drag on the tab: the line from `start` to `end` (with Shift in steps of
// 45 degrees, keeping its length) as the layer's world placement and width.
[[nodiscard]] CmdStatus tool_drag_line(Engine& e, DocTab* tab, Point end, Point start, const PointerEvent& pointer,
                                       NodeId layer);

// Applies the props to the layer on the tab as `node.set` would.
[[nodiscard]] CmdStatus tool_drag_set_props(Engine& e, DocTab* tab, NodeId layer, const Json& props);

}  // namespace zelto
